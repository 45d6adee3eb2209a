#pragma once
// A TCP server whose connections carry lines (LineSocket): it numbers each accepted connection, keeps
// it by number, and can give a silent connection one keep-open text before dropping it. listen runs
// on the caller's thread before the server starts; everything else runs on the NetLoop thread.
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class LineSocket;

class LineServer : public std::enable_shared_from_this<LineServer> {
public:
    struct Events {
        std::function<void(uint64_t number)> opened;
        std::function<void(uint64_t number, std::string&& line)> line;
        std::function<void(uint64_t number)> closed;
        // The bytes written to a connection whose read waited for the first timeout; the read then
        // waits the extension, after which the connection is dropped. Without it, dropped at once.
        std::function<std::string(uint64_t number)> keepOpen;
    };
    struct Timeouts {
        std::chrono::milliseconds first{0};  // 0: reads never time out
        std::chrono::milliseconds extension{0};
    };

    static std::shared_ptr<LineServer> create(boost::asio::io_context& context, Events events,
                                              std::function<uint64_t()> numbering, Timeouts timeouts);

    // Binds and listens; `bindAddress` empty: every IPv4 interface. Port 0 takes a free port.
    [[nodiscard]] bool listen(const std::string& bindAddress, int port, boost::system::error_code& error);
    int port() const { return _port; }

    void start();
    void sendTo(uint64_t number, const std::string& bytes);
    void broadcast(const std::string& bytes);
    // Stops accepting and closes every connection; no event follows.
    void close();

private:
    LineServer(boost::asio::io_context& context, Events events, std::function<uint64_t()> numbering, Timeouts timeouts);
    void accept();
    void adopt(boost::asio::ip::tcp::socket socket);

    boost::asio::io_context& _context;
    boost::asio::ip::tcp::acceptor _acceptor;
    Events _events;
    std::function<uint64_t()> _numbering;
    Timeouts _timeouts;
    std::map<uint64_t, std::shared_ptr<LineSocket>> _connections;  // by number
    int _port = 0;
    bool _closed = false;
};
