#pragma once
// A member's side of the relay transport: one TCP connection to the relay, on which it joins a room
// and talks to the room's host once the host has greeted it. It reports with the LAN client's native
// messages.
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

private:
    class Link;
    NetLoop& _loop;
    std::shared_ptr<Link> _link;
    std::shared_ptr<NativeReporter> _reporter;
};
