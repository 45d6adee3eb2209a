#pragma once
// An alternative platform receiver for developers: it carries match traffic as plain TCP lines (text
// and CR LF) instead of WebSocket messages. Nothing starts it; a build that wants it creates it in
// place of WSHostAndClientApp. It answers only the host and connection messages; the others are
// logged as messages without a handler.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "native/platform/DesktopNativeHelper.h"

class LineServer;
class NetLoop;
class NativeReporter;

// The host half: accepts peers, numbers them from 1 (per process, never reused), and keeps a silent
// peer open with a "keepopen_server" line once before dropping it.
class TcpServerDelegate {
public:
    TcpServerDelegate(NetLoop& loop, std::shared_ptr<NativeReporter> reporter);
    ~TcpServerDelegate();

    // Listens on the port (the host is not used: every interface, or the LAN bind address setting);
    // false when that fails. Port 0 takes a free one (port()).
    bool openHost(const std::string& host, int port);
    int port() const;
    void sendToSingleClient(uint64_t clientNumber, const std::string& message);
    void broadcastMessage(const std::string& message);

    // How long a read waits before the keep-open line, and how much longer after it.
    static constexpr std::chrono::milliseconds kFirstReadTimeout{15000};
    static constexpr std::chrono::milliseconds kReadExtension{10000};
    static void setReadTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds extension);

private:
    NetLoop& _loop;
    std::shared_ptr<LineServer> _server;
};

// The peer half: one connection to the host.
class TcpClientDelegate {
public:
    TcpClientDelegate(NetLoop& loop, std::shared_ptr<NativeReporter> reporter);
    ~TcpClientDelegate();

    // False when there is nothing to connect to; a failed connection is reported later.
    bool connectToHost(const std::string& host, int port);
    void sendToHost(const std::string& message);
    // True once the connection failed or ended; from any thread.
    bool hasEnded() const;

private:
    struct State;
    NetLoop& _loop;
    std::shared_ptr<State> _state;
};

class TcpHostAndClientApp : public NativeReceiver {
public:
    // Registers itself as the bridge's receiver.
    explicit TcpHostAndClientApp(NetLoop& loop);
    ~TcpHostAndClientApp() override;

private:
    NetLoop& _loop;
    std::shared_ptr<NativeReporter> _reporter;
    std::unique_ptr<TcpClientDelegate> _clientDelegate;
    std::unique_ptr<TcpServerDelegate> _hostDelegate;
};

// The text as one line: CR and LF (JSON white space where valid JSON holds them) become blanks.
std::string asOneLine(const std::string& text);
