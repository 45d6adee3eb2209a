#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: one thread per connection, one
// request per connection, answered by the test's handler. A reply can stop part-way through its
// body until the test releases it, which lets a test catch a transfer in the middle.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tern::test {

struct HttpExchange {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of the first header of that name (any case), or empty.
    std::string header(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Send only this many body bytes, then wait until release(holdKey) or the server stops.
    size_t holdAfter = std::string::npos;
    std::string holdKey;
    // Leave out Content-Length: the body then ends with the connection.
    bool noLength = false;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;

    // The handler runs on the connection's thread.
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& target) const;
    // The requests received so far, in order of arrival.
    std::vector<HttpExchange> exchanges() const;
    size_t exchangeCount() const;
    // Lets every held reply with this key go on (also those held later).
    void release(const std::string& holdKey);

    // A loopback port on which nothing listens.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);

    Handler _handler;
    int _listenFd = -1;
    int _port = 0;
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    std::set<std::string> _releasedKeys;
    std::vector<HttpExchange> _exchanges;
    std::vector<std::thread> _connections;
    std::set<int> _openFds;
    bool _stopping = false;
};

}  // namespace tern::test
