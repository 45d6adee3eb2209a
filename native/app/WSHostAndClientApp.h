#pragma once
// The platform receiver: it answers every message the game sends to the platform side ("cpp..."),
// on the main thread. It owns the network thread, the host's server and the peer's connection (LAN
// WebSocket or relay, chosen per start and per connection), the service publisher and browser, and the
// relay's room-list client; it reports the computer's name and quits or restarts the program.
//
// Start-up: create it before the application delegate (it registers itself as the bridge's receiver);
// it lives for the whole program. After the frame loop has ended call shutdown.
#include <functional>
#include <memory>
#include <string>

#include "native/discovery/AvahiSession.h"
#include "native/discovery/LocalAdressBrowser.h"
#include "native/discovery/LocalAdressPublish.h"
#include "native/net/NetLoop.h"
#include "native/net/NetWrapper.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/relay/RoomClient.h"

class ProxyServer;

class WSHostAndClientApp : public NativeReceiver {
public:
    WSHostAndClientApp();
    ~WSHostAndClientApp() override;
    WSHostAndClientApp(const WSHostAndClientApp&) = delete;
    WSHostAndClientApp& operator=(const WSHostAndClientApp&) = delete;

    // Closes every connection, stops browsing and publishing, and lets the network thread finish
    // what was asked of it, a host's goodbyes to its peers included (within
    // NativeSettings::getGoodbyeFlush()). The receiver answers nothing afterwards.
    void shutdown();

    // What quitting does: by default the window is asked to close, so the frame loop ends.
    void setTerminateFunction(std::function<void()> terminate) { _terminate = std::move(terminate); }
    // What a restart does before quitting: by default it asks for the program again once it has shut
    // down (Relauncher::requestRestart).
    void setRelaunchFunction(std::function<void()> relaunch) { _relaunch = std::move(relaunch); }
    // Where the computer's name comes from (deviceName by default).
    void setDeviceNameFunction(std::function<std::string()> name) { _deviceName = std::move(name); }

    NetLoop& netLoop() { return *_netLoop; }
    LocalAdressBrowser& getBrowser() { return _adressBrowser; }
    LocalAdressPublish& getPublisher() { return _adressPublish; }
    NetWrapperServer* getServerWrapper() { return _serverWrapper.get(); }
    NetWrapperClient* getClientWrapper() { return _clientWrapper.get(); }

private:
    void cppQuitApp(const NativeParams& params);
    void cppRequestDeviceData(const NativeParams& params);
    void cppCloseAllConnections(const NativeParams& params);
    void cppHostPublish(const NativeParams& params);
    void cppHostStart(const NativeParams& params);
    void cppHostBroadcastMessage(const NativeParams& params);
    void cppHostSendMessageToSingleClient(const NativeParams& params);
    void cppHostSlotHolders(const NativeParams& params);
    void cppClientLoadHostList(const NativeParams& params);
    void cppClientConnectToHost(const NativeParams& params);
    void cppClientSendToHost(const NativeParams& params);

    // Declared first: the network thread outlives every transport that posts to it.
    std::unique_ptr<NetLoop> _netLoop;
    AvahiSession _avahi;  // before the publisher and the browser, which hold Avahi objects of its client
    RoomClient _roomClient;
    LocalAdressPublish _adressPublish;
    LocalAdressBrowser _adressBrowser;
    std::unique_ptr<NetWrapperServer> _serverWrapper;
    ProxyServer* _proxyServer = nullptr;  // _serverWrapper when it is the relay's
    std::unique_ptr<NetWrapperClient> _clientWrapper;
    bool _shutDown = false;

    std::function<void()> _terminate;
    std::function<void()> _relaunch;
    std::function<std::string()> _deviceName;
};
