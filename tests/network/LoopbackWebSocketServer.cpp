/*
 * Listens on a free loopback port and serves each accepted connection on its own thread with
 * blocking Boost.Beast calls: handshake, then a loop that reads a message, records it and answers
 * it until an error or a close ends it. One mutex guards the records, the counters, the socket
 * list and the stop flag. The destructor sets the flag and shuts the sockets down, which makes the
 * blocked calls fail, and then joins the threads.
 */
#include "network/LoopbackWebSocketServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace tern::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

LoopbackWebSocketServer::LoopbackWebSocketServer() {
    _listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The zeroed address asks for port 0, meaning any free one, and getsockname writes the number
    // actually given back into it. If a step fails, the port stays 0 and no thread is started.
    if (_listenFd < 0 || bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(_listenFd, 16) != 0 || getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    _port = ntohs(address.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        for (int fd : _openFds) shutdown(fd, SHUT_RDWR);
    }
    if (_listenFd >= 0) shutdown(_listenFd, SHUT_RDWR);
    // The accept loop must be over before the connection list is walked, since it is what adds to
    // it.
    if (_acceptThread.joinable()) _acceptThread.join();
    if (_listenFd >= 0) close(_listenFd);
    for (std::thread& connection : _connections) connection.join();
}

std::string LoopbackWebSocketServer::url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<LoopbackWebSocketServer::Message> LoopbackWebSocketServer::received() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

int LoopbackWebSocketServer::closedByClient() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _closedByClient;
}

int LoopbackWebSocketServer::connections() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _connectionCount;
}

void LoopbackWebSocketServer::acceptLoop() {
    while (true) {
        const int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken only after accept has returned, so a waiting accept blocks nobody. It covers both
        // the stop check and the insert, so no socket slips past the destructor.
        std::lock_guard<std::mutex> lock(_mutex);
        if (fd < 0 || _stopping) {
            if (fd >= 0) close(fd);
            return;
        }
        _openFds.push_back(fd);
        // Counts accepted sockets, including those whose handshake fails later.
        ++_connectionCount;
        _connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackWebSocketServer::serve(int fd) {
    asio::io_context io;
    tcp::socket socket(io);
    beast::error_code ec;
    // Asio owns a duplicate, so that the original stays ours to shut down until we close it.
    socket.assign(tcp::v4(), dup(fd), ec);
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    // The upgrade request is read here instead of by accept, so that the offered sub-protocols can
    // be looked at first.
    http::read(socket, buffer, request, ec);
    bool clientClosed = false;
    if (!ec && websocket::is_upgrade(request)) {
        websocket::stream<tcp::socket> ws(std::move(socket));
        const std::string offered(request[http::field::sec_websocket_protocol]);
        // An offer of "chat, superchat" gives "chat". Without a comma find answers npos and the
        // whole text is taken; an empty offer stays empty and no protocol header is set in the
        // response.
        const std::string chosen = offered.substr(0, offered.find(','));
        ws.set_option(websocket::stream_base::decorator([chosen](websocket::response_type& response) {
            if (!chosen.empty()) response.set(http::field::sec_websocket_protocol, chosen);
        }));
        // 16777216 bytes. A longer message makes the read fail, which ends the loop and is not
        // counted as a close by the client.
        ws.read_message_max(16 * 1024 * 1024);
        ws.accept(request, ec);
        while (!ec) {
            beast::flat_buffer message;
            ws.read(message, ec);
            if (ec) {
                // These are the ways a departing client shows itself: a close frame, an ended
                // stream or a reset. Other errors leave the flag false.
                clientClosed = ec == websocket::error::closed || ec == asio::error::eof ||
                               ec == asio::error::connection_reset || ec == beast::http::error::end_of_stream;
                break;
            }
            const std::string payload = beast::buffers_to_string(message.data());
            const bool binary = ws.got_binary();
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // Recorded before the answer is sent, so a client that has its echo can rely on
                // finding the message in received().
                _received.push_back({binary, payload});
            }
            if (!binary && payload == "fragments") {
                ws.text(true);
                // false marks a frame as not the last, and only the true below ends the message,
                // so the client receives a single text, "alphabetagamma".
                for (const char* part : {"alpha", "beta"}) ws.write_some(false, asio::buffer(std::string(part)), ec);
                ws.write_some(true, asio::buffer(std::string("gamma")), ec);
            } else if (!binary && payload == "close") {
                // The server starts this close, so clientClosed stays false and closedByClient
                // does not count it.
                ws.close(websocket::close_code::normal, ec);
                // Wait for the client's answer to the close.
                beast::flat_buffer rest;
                while (!ec) ws.read(rest, ec);
                break;
            } else {
                // The kind must be set before writing, as it would otherwise stay whatever an
                // earlier answer used.
                ws.binary(binary);
                ws.write(message.data(), ec);
            }
        }
        beast::error_code ignored;
        // Closes only Asio's duplicate; the original descriptor is closed at the end of this
        // method.
        ws.next_layer().close(ignored);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // The destructor's shutdown also looks like an ended stream from here, so nothing is counted
    // once stopping has begun.
    if (clientClosed && !_stopping) ++_closedByClient;
    // Taken off the list before the close and under the mutex, so the destructor cannot shut down
    // a number that has since been given to another socket.
    _openFds.erase(std::remove(_openFds.begin(), _openFds.end(), fd), _openFds.end());
    close(fd);
}

}  // namespace tern::test
