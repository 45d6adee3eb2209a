/*
 * Answers the game's messages to the platform by driving the network, discovery and window objects
 * it owns. The constructor maps each message name to a handler and registers this object as the
 * receiver; a handler reads its parameters and passes the work to the current server, client,
 * publisher or browser. Names that the browser and the relay's room client find go back to the
 * game through sendHostList. At most one server and one client exist at a time, and starting a new
 * one closes the one before it. Once shutdown has set _shutDown, messages are ignored.
 */
#include "native/app/WSHostAndClientApp.h"

#include <jansson.h>

#include <GLFW/glfw3.h>

#include <sstream>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/HostNames.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/Goodbyes.h"
#include "native/platform/DeviceName.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "native/platform/Relauncher.h"
#include "native/relay/ProxyClient.h"
#include "native/relay/ProxyServer.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/scene/Director.h"

namespace {

// Asks the window to close: the frame loop ends at its next check and the program leaves main.
void closeWindow() {
    // The cast gives null both when there is no view and when the view is of another kind, so
    // either case ends in the log line. Setting the flag closes nothing by itself.
    auto* view = dynamic_cast<tern::GLViewImpl*>(tern::Director::getInstance()->getOpenGLView());
    if (view && view->getWindow()) {
        glfwSetWindowShouldClose(view->getWindow(), 1);
    } else {
        nativeLog("WSHostAndClientApp: no window to close");
    }
}

// Tells the game the names found by one source (bridge::kHostListFromLan or bridge::kHostListFromRelay).
void sendHostList(const std::vector<std::string>& names, const char* source) {
    json_t* list = json_array();
    for (const std::string& name : names) {
        // A name for which jsonText gives null is left out of the list. json_array_append_new
        // takes over the reference, so text must not be released here.
        if (json_t* text = jsonText(name)) json_array_append_new(list, text);
    }
    DesktopNativeHelper::sendMessage(
        bridge::kNativeClientReceiveHostList,
        jsonParams({{bridge::param::kHostList, list}, {bridge::param::kOperator, jsonText(source)}}));
}

// "UID=BYTES" separated by spaces (bridge::param::kCausedBy); what is not of that form is skipped.
NetWrapperServer::Causes readCauses(const std::string& text) {
    NetWrapperServer::Causes causes;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // The last '=' splits the word, so a UID may contain '=' itself: "a=b=7" gives UID "a=b"
        // with 7 bytes. "=5", "x=" and "x" are skipped.
        const size_t equals = word.rfind('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == word.size()) continue;
        const std::string digits = word.substr(equals + 1);
        // Nine digits allow at most 999999999, which fits an unsigned long, so std::stoul cannot
        // throw for range; as the digits are also checked, it cannot throw for form either. "x=-1"
        // and "x=1a" are skipped here.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        causes.emplace_back(word.substr(0, equals), size_t(std::stoul(digits)));
    }
    return causes;
}

}  // namespace

WSHostAndClientApp::WSHostAndClientApp()
    : _netLoop(std::make_unique<NetLoop>()),
      _roomClient(*_netLoop),
      _adressPublish(_avahi),
      _adressBrowser(_avahi),
      _terminate(closeWindow),
      _relaunch(Relauncher::requestRestart),
      _deviceName([] { return deviceName(); }) {
    // Wraps each handler in the _shutDown test, so a message that comes after shutdown no longer
    // reaches the connections. Handlers called directly, as shutdown does with
    // cppCloseAllConnections, bypass the test.
    auto bind = [this](const char* name, void (WSHostAndClientApp::*handler)(const NativeParams&)) {
        addHandler(name, [this, handler](const NativeParams& params) {
            if (!_shutDown) (this->*handler)(params);
        });
    };
    bind(bridge::kCppQuitApp, &WSHostAndClientApp::cppQuitApp);
    bind(bridge::kCppRequestDeviceData, &WSHostAndClientApp::cppRequestDeviceData);
    bind(bridge::kCppCloseAllConnections, &WSHostAndClientApp::cppCloseAllConnections);
    bind(bridge::kCppHostPublish, &WSHostAndClientApp::cppHostPublish);
    bind(bridge::kCppHostStart, &WSHostAndClientApp::cppHostStart);
    bind(bridge::kCppHostBroadcastMessage, &WSHostAndClientApp::cppHostBroadcastMessage);
    bind(bridge::kCppHostSendMessageToSingleClient, &WSHostAndClientApp::cppHostSendMessageToSingleClient);
    bind(bridge::kCppHostSlotHolders, &WSHostAndClientApp::cppHostSlotHolders);
    bind(bridge::kCppClientLoadHostList, &WSHostAndClientApp::cppClientLoadHostList);
    bind(bridge::kCppClientConnectToHost, &WSHostAndClientApp::cppClientConnectToHost);
    bind(bridge::kCppClientSendToHost, &WSHostAndClientApp::cppClientSendToHost);
    DesktopNativeHelper::setNativeReceiver(this);
}

WSHostAndClientApp::~WSHostAndClientApp() {
    shutdown();
    // Another receiver may have been registered since; it is left in place. Otherwise the bridge
    // would keep a pointer to a destroyed object.
    if (DesktopNativeHelper::getHelperInstance() == this) DesktopNativeHelper::setNativeReceiver(nullptr);
}

void WSHostAndClientApp::shutdown() {
    // The destructor calls this again after an explicit shutdown, and the second call must do
    // nothing.
    if (_shutDown) return;
    _shutDown = true;
    cppCloseAllConnections(NativeParams(nullptr));
    _roomClient.stop();
    _adressBrowser.stopListener();
    _adressPublish.stopPublish();
    _netLoop->sync();
    // A host's goodbyes go out on the network thread, which ends with this object. Each closing
    // connection gives up by itself after the flush; the wait is bounded all the same.
    const std::chrono::milliseconds flush = NativeSettings::getGoodbyeFlush();
    // The limit is a quarter longer than the flush itself, to let a connection reach its own limit
    // first: a flush of 400 ms is waited for up to 500 ms.
    if (!Goodbyes::waitUntilSaid(flush + flush / 4)) {
        nativeLog("WSHostAndClientApp: a goodbye was still going out after %lld ms; its peer may read a lost host",
                  static_cast<long long>(flush.count()));
    }
}

void WSHostAndClientApp::cppQuitApp(const NativeParams& params) {
    // The relaunch comes first because _terminate starts the program's end. Any value of the
    // parameter other than 1 is a plain quit.
    if (params.getInt(bridge::param::kRestart) == 1) _relaunch();
    _terminate();
}

void WSHostAndClientApp::cppRequestDeviceData(const NativeParams&) {
    std::string name = _deviceName();
    if (name.empty()) name = "unknownName";
    DesktopNativeHelper::sendMessage(bridge::kNativeReceiveDeviceData,
                                     jsonParams({{bridge::param::kName, jsonText(name)}}));
}

void WSHostAndClientApp::cppCloseAllConnections(const NativeParams&) {
    // Both go quiet before either closes: the host's own client closing would otherwise reach the
    // game as a peer that left, and the server closing as a lost host.
    if (_serverWrapper) _serverWrapper->silence();
    if (_clientWrapper) _clientWrapper->silence();
    if (_serverWrapper) {
        _serverWrapper->stop();
        _serverWrapper.reset();
        // _proxyServer does not own the server, so it is cleared wherever _serverWrapper is reset;
        // otherwise cppHostPublish would call a destroyed object.
        _proxyServer = nullptr;
    }
    if (_clientWrapper) {
        _clientWrapper->close();
        _clientWrapper.reset();
    }
}

void WSHostAndClientApp::cppHostPublish(const NativeParams& params) {
    std::string type = params.getString(bridge::param::kType);
    int port = params.getInt(bridge::param::kPort);
    bool publish = params.getInt(bridge::param::kPublish) != 0;
    if (params.getFlag(bridge::param::kOnlineMultiplayer)) {
        // An online match is shown or hidden at the relay, and the LAN publisher is left as it is.
        // Without a relay server the request is dropped.
        if (_proxyServer) publish ? _proxyServer->showRoom() : _proxyServer->hideRoom();
        return;
    }
    if (publish) {
        _adressPublish.publish(type, port);
    } else {
        _adressPublish.stopPublish();
    }
}

void WSHostAndClientApp::cppHostStart(const NativeParams& params) {
    if (_serverWrapper) {
        _serverWrapper->stop();
        _serverWrapper.reset();
        _proxyServer = nullptr;
    }
    int port = params.getInt(bridge::param::kPort);
    if (params.getFlag(bridge::param::kOnlineMultiplayer)) {
        auto proxy = std::make_unique<ProxyServer>(*_netLoop);
        // The plain pointer is taken before the move, which leaves proxy null. It gives
        // cppHostPublish the room calls of the relay's server, which it makes through _proxyServer
        // and not through _serverWrapper.
        _proxyServer = proxy.get();
        _serverWrapper = std::move(proxy);
    } else {
        _serverWrapper = std::make_unique<WSServer>(*_netLoop, NativeSettings::getLanBindAddress());
        // A configured port replaces the game's; a negative setting means there is none. Zero
        // counts as configured.
        if (NativeSettings::getLanPort() >= 0) port = NativeSettings::getLanPort();
    }
    _serverWrapper->start(port);
}

void WSHostAndClientApp::cppHostBroadcastMessage(const NativeParams& params) {
    bool present = false;
    std::string message = params.getString(bridge::param::kMessage, &present);
    // Only a missing message is dropped; one that is present but empty is still sent.
    if (!_serverWrapper || !present) return;
    _serverWrapper->broadcastCaused(message, readCauses(params.getString(bridge::param::kCausedBy)));
}

void WSHostAndClientApp::cppHostSendMessageToSingleClient(const NativeParams& params) {
    bool present = false;
    std::string message = params.getString(bridge::param::kMessage, &present);
    if (!_serverWrapper || !present) return;
    _serverWrapper->sendMessageToSingleClient(message, params.getString(bridge::param::kClientUID));
}

void WSHostAndClientApp::cppHostSlotHolders(const NativeParams& params) {
    if (!_serverWrapper) return;
    // The UIDs are separated by white space: "u1 u2" gives two entries. An empty text gives an
    // empty list, which is passed on too and so replaces the earlier holders.
    std::istringstream text(params.getString(bridge::param::kClientUIDs));
    std::vector<std::string> clientUIDs;
    for (std::string clientUID; text >> clientUID;) clientUIDs.push_back(std::move(clientUID));
    _serverWrapper->setSlotHolders(clientUIDs);
}

void WSHostAndClientApp::cppClientLoadHostList(const NativeParams& params) {
    // Set before the browse starts, so that the first list reported already leaves out this
    // computer's own match.
    _adressBrowser.ignoreHost(_adressPublish.getPublishedHostName());
    if (params.getFlag(bridge::param::kUpdate)) {
        // The completion can run on Avahi's poll thread, so it captures nothing and touches no
        // member of this object.
        _adressBrowser.listServers(params.getString(bridge::param::kType), [](const std::vector<std::string>& names) {
            sendHostList(names, bridge::kHostListFromLan);
        });
        // With a relay, its open rooms are listed too, so that online matches can be joined.
        if (!NativeSettings::getRelay().host.empty()) {
            _roomClient.start(
                [](const std::vector<std::string>& rooms) { sendHostList(rooms, bridge::kHostListFromRelay); });
        }
    } else {
        _roomClient.stop();
        _adressBrowser.stopListener();
    }
}

void WSHostAndClientApp::cppClientConnectToHost(const NativeParams& params) {
    std::string name = params.getString(bridge::param::kIpOrServiceName);
    if (_clientWrapper) {
        _clientWrapper->close();
        _clientWrapper.reset();
    }
    std::optional<std::vector<std::string>> addresses = _adressBrowser.getHostAdressListByName(name);
    // The name alone decides between relay and LAN; the addresses looked up above count only for
    // the LAN.
    if (joinsThroughRelay(name)) {
        _clientWrapper = std::make_unique<ProxyClient>(*_netLoop);
        _clientWrapper->open(name);
        return;
    }
    _clientWrapper = std::make_unique<WSClient>(*_netLoop);
    // A service the browser has resolved is opened at its first address. A name it does not know,
    // or knows without an address, is passed on as it stands, which lets the player enter an
    // address directly.
    _clientWrapper->open(addresses && !addresses->empty() ? addresses->front() : name);
}

void WSHostAndClientApp::cppClientSendToHost(const NativeParams& params) {
    bool present = false;
    std::string message = params.getString(bridge::param::kMessage, &present);
    if (_clientWrapper && present) _clientWrapper->send(message);
}
