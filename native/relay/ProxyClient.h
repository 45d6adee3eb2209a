#pragma once
// A member's side of the relay transport: one TCP connection to the relay, on which it joins a room
// and talks to the room's host once the host has greeted it. It reports with the LAN client's native
// messages. A member the host has not greeted within peercost::kRelayGreetingWait, or that hears
// nothing from the relay for the silence timeout (NativeSettings, read at open) once greeted, reports
// the connection closed.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "native/net/NetWrapper.h"

class NativeReporter;
class NetLoop;

class ProxyClient : public NetWrapperClient {
public:
    explicit ProxyClient(NetLoop& loop);
    ~ProxyClient() override;

    // `address` is the room's name.
    void open(const std::string& address) override;
    void send(const std::string& message) override;
    void close() override;
    void silence() override;
    // The clock the greeting's wait and silences are measured by, read on the loop's thread; the steady
    // clock unless a test holds it. Takes effect at the next open.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { _clock = std::move(clock); }

private:
    class Link;
    NetLoop& _loop;
    std::shared_ptr<Link> _link;
    std::shared_ptr<NativeReporter> _reporter;
    Clock _clock = [] { return std::chrono::steady_clock::now(); };
};
