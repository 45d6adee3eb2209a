/*
 * Carries out the game's bridge commands for a line-based TCP host and client, and reports back
 * what happens on the sockets. Command handlers create at most one host half and one client half;
 * these post their work to the network loop, and socket events return through one shared reporter.
 * The halves' events hold the reporter, not the halves, so they stay valid while a destroyed half
 * is still closing. On destruction the reporter is detached before the halves go.
 */
#include "native/harness/TcpHostAndClientApp.h"

#include <jansson.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "game/bridge/BridgeMessages.h"
#include "native/net/LineServer.h"
#include "native/net/LineSocket.h"
#include "native/net/NetLoop.h"
#include "native/net/PeerMessageBudget.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/platform/NativeSettings.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Read once when a server is built, so a change reaches only servers made later.
std::atomic<int64_t> firstTimeoutMs{TcpServerDelegate::kFirstReadTimeout.count()};
std::atomic<int64_t> extensionMs{TcpServerDelegate::kReadExtension.count()};

// One count for the whole process, starting at 1. If a host had clients 1 and 2, the first client
// of the next host is 3, so a number the game still remembers cannot mean someone else.
uint64_t nextClientNumber() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1);
}

}  // namespace

// On the wire a line break ends a message, so one inside the text would split it in two for the
// receiver. Each character is replaced singly and the length stays the same: "a\r\nb" becomes "a",
// two spaces, "b".
std::string asOneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

// TcpServerDelegate

TcpServerDelegate::TcpServerDelegate(NetLoop& loop, std::shared_ptr<NativeReporter> reporter) : _loop(loop) {
    LineServer::Events events;
    events.opened = [reporter](uint64_t number) {
        reporter->send(bridge::kNativeServerUserOpened,
                       jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(number))}}));
    };
    // The events run on the loop thread only.
    auto budget = std::make_shared<PeerMessageBudget>("TcpServerDelegate");
    events.line = [reporter, budget](uint64_t number, std::string&& line) {
        // The budget is charged before the text is checked, so lines that are not UTF-8 count too.
        // It is kept per client number; a refused line is dropped without a report.
        if (!budget->take(std::to_string(number), line.size())) return;
        // The line goes on as JSON text, and jansson takes only valid UTF-8.
        if (!isValidUtf8(line)) {
            nativeLog("TcpServerDelegate: a line from %llu that is not UTF-8 dropped",
                      static_cast<unsigned long long>(number));
            return;
        }
        reporter->send(bridge::kNativeServerHostReceiveMessage,
                       jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(number))},
                                   {bridge::param::kMessage, jsonText(line)}}));
    };
    events.closed = [reporter](uint64_t number) {
        reporter->send(bridge::kNativeServerUserClosed,
                       jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(number))}}));
    };
    events.keepOpen = [](uint64_t) { return std::string(bridge::kKeepOpenServer) + "\r\n"; };
    _server = LineServer::create(
        loop.context(), std::move(events), nextClientNumber,
        {std::chrono::milliseconds(firstTimeoutMs.load()), std::chrono::milliseconds(extensionMs.load())});
}

TcpServerDelegate::~TcpServerDelegate() {
    // The task holds the server, so it lives on until it has been closed on the loop.
    _loop.post([server = _server] { server->close(); });
}

// The first argument is not used; the bind address comes from the settings. Listening is done
// before this returns, so the caller learns of a failure at once and can ask for the port, while
// connections are taken only after the posted start.
bool TcpServerDelegate::openHost(const std::string&, int port) {
    boost::system::error_code error;
    if (!_server->listen(NativeSettings::getLanBindAddress(), port, error)) {
        nativeLog("did NOT acceptOnPort %d: %s", port, error.message().c_str());
        return false;
    }
    nativeLog("did acceptOnPort %d", _server->port());
    _loop.post([server = _server] { server->start(); });
    return true;
}

int TcpServerDelegate::port() const { return _server->port(); }

void TcpServerDelegate::sendToSingleClient(uint64_t clientNumber, const std::string& message) {
    _loop.post(
        [server = _server, clientNumber, line = asOneLine(message) + "\r\n"] { server->sendTo(clientNumber, line); });
}

void TcpServerDelegate::broadcastMessage(const std::string& message) {
    _loop.post([server = _server, line = asOneLine(message) + "\r\n"] { server->broadcast(line); });
}

void TcpServerDelegate::setReadTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds extension) {
    firstTimeoutMs = first.count();
    extensionMs = extension.count();
}

// TcpClientDelegate

struct TcpClientDelegate::State {
    std::shared_ptr<LineSocket> clientSocket;
    bool connected = false;          // loop thread
    std::atomic<bool> ended{false};  // set on the loop thread, read on the main thread
};

TcpClientDelegate::TcpClientDelegate(NetLoop& loop, std::shared_ptr<NativeReporter> reporter)
    : _loop(loop), _state(std::make_shared<State>()) {
    // The state owns the socket and the socket is given these events, so they hold the state
    // weakly to avoid a circle that would never be freed.
    std::weak_ptr<State> weak = _state;
    LineSocket::Events events;
    events.connected = [reporter, weak] {
        if (auto state = weak.lock()) state->connected = true;
        reporter->send(bridge::kNativeClientReceiveOpenEventFromHost, jsonParams());
    };
    events.line = [reporter, weak](std::string&& line) {
        if (!isValidUtf8(line)) {
            nativeLog("TcpClientDelegate: a line that is not UTF-8 dropped");
            return;
        }
        if (reporter->sendFromHost(line)) return;
        // The game was told; the reporter is detached, so the end that follows says nothing more.
        auto state = weak.lock();
        if (state && state->clientSocket) state->clientSocket->close();
    };
    events.ended = [reporter, weak](const std::string& why) {
        auto state = weak.lock();
        nativeLog("TcpClientDelegate: disconnected: %s", why.c_str());
        // Set before the report goes out, so that a game answering the report with a new connect
        // finds this half ended and gets it replaced.
        if (state) state->ended = true;
        // Tells a lost connection from one that never came about: a refused connect is reported as
        // the error "can not connect", an end after the connected event as "closed".
        if (state && state->connected) {
            reporter->send(bridge::kNativeClientReceiveCloseEventFromHost,
                           jsonParams({{bridge::param::kMessage, jsonText("closed")}}));
        } else {
            reporter->send(bridge::kNativeClientReceiveErrorFromHost,
                           jsonParams({{bridge::param::kMessage, jsonText("can not connect")}}));
        }
    };
    _state->clientSocket = LineSocket::create(loop.context(), std::move(events));
}

TcpClientDelegate::~TcpClientDelegate() {
    _loop.post([state = _state] { state->clientSocket->close(); });
}

// False means that nothing was posted, so no event will follow and the caller has to report the
// failure itself. After true, the outcome arrives through the connected or ended event.
bool TcpClientDelegate::connectToHost(const std::string& host, int port) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    _loop.post([state = _state, host, port] { state->clientSocket->connect(host, port); });
    return true;
}

bool TcpClientDelegate::hasEnded() const { return _state->ended; }

void TcpClientDelegate::sendToHost(const std::string& message) {
    _loop.post([state = _state, line = asOneLine(message) + "\r\n"] { state->clientSocket->write(line); });
}

// TcpHostAndClientApp

TcpHostAndClientApp::TcpHostAndClientApp(NetLoop& loop) : _loop(loop), _reporter(std::make_shared<NativeReporter>()) {
    // The network play sends "ipOrServiceName" ("host:port") where this receiver reads "host" and "port".
    auto hostAndPort = [](const NativeParams& params, std::string& host, int& port) {
        bool present = false;
        host = params.getString("host", &present);
        port = params.getInt(bridge::param::kPort);
        std::string address = params.getString(bridge::param::kIpOrServiceName);
        std::string portText;
        // A "host" that is present wins and the combined address is ignored. Without it,
        // "localhost:3000" gives the host "localhost" and replaces the port with 3000. A port text
        // that is no number becomes 0, which connectToHost refuses.
        if (!present && !address.empty() && splitHostPort(address, host, portText)) port = std::atoi(portText.c_str());
    };
    addHandler(bridge::kCppClientConnectToHost, [this, hostAndPort](const NativeParams& params) {
        // A half whose connection failed or ended makes way for the new one.
        if (_clientDelegate && !_clientDelegate->hasEnded()) return;
        std::string host;
        int port = 0;
        hostAndPort(params, host, port);
        _clientDelegate = std::make_unique<TcpClientDelegate>(_loop, _reporter);
        if (!_clientDelegate->connectToHost(host, port)) {
            // A refused half never started, so it would never count as ended; left in place, it
            // would block every later connect.
            _clientDelegate.reset();
            _reporter->send(bridge::kNativeClientReceiveErrorFromHost,
                            jsonParams({{bridge::param::kMessage, jsonText("can not connect")}}));
        }
    });
    addHandler(bridge::kCppClientSendToHost, [this](const NativeParams& params) {
        bool present = false;
        std::string message = params.getString(bridge::param::kMessage, &present);
        // A command without a message is dropped. One whose message is present but empty is sent,
        // as a bare line ending.
        if (_clientDelegate && present) _clientDelegate->sendToHost(message);
    });
    addHandler(bridge::kCppHostStart, [this, hostAndPort](const NativeParams& params) {
        // A second start while a host half exists does nothing and reports nothing.
        if (_hostDelegate) return;
        std::string host;
        int port = 0;
        hostAndPort(params, host, port);
        _hostDelegate = std::make_unique<TcpServerDelegate>(_loop, _reporter);
        if (_hostDelegate->openHost(host, port)) {
            // The game is told the port the server reports, not the one it asked for.
            int bound = _hostDelegate->port();
            _reporter->send(
                bridge::kNativeServerHostStarted,
                jsonParams({{bridge::param::kIpOrServiceName, jsonText("localhost:" + std::to_string(bound))},
                            {bridge::param::kPort, json_integer(bound)}}));
        } else {
            // A half that never listened would refuse every later start.
            _hostDelegate.reset();
            _reporter->send(bridge::kNativeServerHostError,
                            jsonParams({{bridge::param::kMessage, jsonText("cannot acceptOnPort")}}));
        }
    });
    addHandler(bridge::kCppHostBroadcastMessage, [this](const NativeParams& params) {
        bool present = false;
        std::string message = params.getString(bridge::param::kMessage, &present);
        if (_hostDelegate && present) _hostDelegate->broadcastMessage(message);
    });
    addHandler(bridge::kCppHostSendMessageToSingleClient, [this](const NativeParams& params) {
        bool present = false;
        std::string message = params.getString(bridge::param::kMessage, &present);
        int number = params.getInt(bridge::param::kClientUID);
        // Client numbers start at 1, so 0 and below name nobody. The test also has to come before
        // the cast, which would turn -1 into 18446744073709551615.
        if (_hostDelegate && present && number > 0) _hostDelegate->sendToSingleClient(uint64_t(number), message);
    });
    // Comes last, so that commands find all the handlers in place.
    DesktopNativeHelper::setNativeReceiver(this);
}

TcpHostAndClientApp::~TcpHostAndClientApp() {
    // Detached first, because the halves are destroyed after this body and their sockets end later
    // on the loop; those ends must not be reported for an object that is gone.
    _reporter->detach();
    // Another receiver may have been registered since; only this object's own registration is
    // removed.
    if (DesktopNativeHelper::getHelperInstance() == this) DesktopNativeHelper::setNativeReceiver(nullptr);
}
