#pragma once
// A WebSocket server on 127.0.0.1 (Boost.Beast) for the client tests, one thread per connection.
// It echoes every message with its kind, except two text commands: "fragments" is answered with one
// text message sent as the three fragments "alpha", "beta", "gamma", and "close" makes the server
// close the connection. It answers the first sub-protocol the client offers.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tern::test {

class LoopbackWebSocketServer {
public:
    struct Message {
        bool binary = false;
        std::string payload;
    };

    LoopbackWebSocketServer();
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& path = "/") const;
    std::vector<Message> received() const;
    // Connections that ended from the client's side (a close frame or the socket going away).
    int closedByClient() const;
    int connections() const;

private:
    void acceptLoop();
    void serve(int fd);

    int _listenFd = -1;
    int _port = 0;
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::vector<int> _openFds;
    std::vector<Message> _received;
    int _closedByClient = 0;
    int _connectionCount = 0;
    bool _stopping = false;
};

}  // namespace tern::test
