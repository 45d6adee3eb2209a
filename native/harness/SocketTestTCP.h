#pragma once
// The TCP echo harness: a client that sends its counter as a line every tick, and a server that
// numbers its connections from 0, echoes every line, and asks a silent connection once whether it is
// still there before dropping it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class LineServer;
class NetLoop;

class SocketTestTCPClient {
public:
    explicit SocketTestTCPClient(NetLoop& loop);
    ~SocketTestTCPClient();
    // False when there is nothing to connect to; the ticks start once connected.
    bool connectToHost(const std::string& host, int port);
    void sendToHost(const std::string& text);

private:
    struct State;
    NetLoop& _loop;
    std::shared_ptr<State> _state;
};

class SocketTestTCPServer {
public:
    explicit SocketTestTCPServer(NetLoop& loop);
    ~SocketTestTCPServer();
    // The host is not used; the server listens on the harness's LAN address.
    bool openHost(const std::string& host, int port);
    int port() const;
    void sendToSingleClient(unsigned long number, const std::string& text);
    void broadcastMessage(const std::string& text);

    static void setReadTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds extension);

private:
    NetLoop& _loop;
    std::shared_ptr<LineServer> _server;
    std::shared_ptr<uint64_t> _counter;
};

class SocketTestTCP {
public:
    explicit SocketTestTCP(NetLoop& loop) : _loop(loop) {}
    // A client of the relay's address, port 3002.
    void testClient();
    // A server on port 3000.
    void testHost();

private:
    NetLoop& _loop;
    std::unique_ptr<SocketTestTCPServer> _server;
    std::unique_ptr<SocketTestTCPClient> _client;
};
