#pragma once
// A peer's LAN connection to its host: one WebSocket connection to "ws://" and the host's address.
#include <memory>
#include <string>

#include "native/net/NetWrapper.h"

class NativeReporter;
class NetLoop;

class WSClient : public NetWrapperClient {
public:
    explicit WSClient(NetLoop& loop);
    ~WSClient() override;

    // `address` is "host:port" ("[v6 address]:port" for IPv6).
    void open(const std::string& address) override;
    // Dropped until the connection is open.
    void send(const std::string& message) override;
    void close() override;
    void silence() override;

private:
    class Session;
    NetLoop& _loop;
    std::shared_ptr<Session> _session;
    std::shared_ptr<NativeReporter> _reporter;
};
