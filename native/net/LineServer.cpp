/*
 * Accepts TCP connections in a chain, where each accepted socket starts the next accept, and
 * passes their events to the owner under numbers drawn from the numbering function. The map owns
 * the connections, while their callbacks reach back through weak pointers. An ended connection
 * leaves the map before the owner hears of it. listen has to succeed before start; close ends the
 * chain.
 */
#include "native/net/LineServer.h"

#include "native/net/LineSocket.h"
#include "native/platform/NativeLog.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

LineServer::LineServer(asio::io_context& context, Events events, std::function<uint64_t()> numbering, Timeouts timeouts)
    : _context(context),
      _acceptor(context),
      _events(std::move(events)),
      _numbering(std::move(numbering)),
      _timeouts(timeouts) {}

std::shared_ptr<LineServer> LineServer::create(asio::io_context& context, Events events,
                                               std::function<uint64_t()> numbering, Timeouts timeouts) {
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<LineServer>(new LineServer(context, std::move(events), std::move(numbering), timeouts));
}

bool LineServer::listen(const std::string& bindAddress, int port, boost::system::error_code& error) {
    asio::ip::address address = bindAddress.empty() ? asio::ip::address(asio::ip::address_v4::any())
                                                    : asio::ip::make_address(bindAddress, error);
    // Checked before the narrowing to uint16_t, which would turn 65536 into 0 and so bind a free
    // port instead of failing.
    if (!error && (port < 0 || port > 65535)) error = asio::error::invalid_argument;
    tcp::endpoint endpoint(address, uint16_t(port));
    if (!error) _acceptor.open(endpoint.protocol(), error);
    if (!error) _acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) _acceptor.bind(endpoint, error);
    if (!error) _acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (!error) _port = _acceptor.local_endpoint(error).port();
    return !error;
}

void LineServer::start() { accept(); }

void LineServer::accept() {
    _acceptor.async_accept([self = shared_from_this()](const boost::system::error_code& error, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with an error; this return keeps that
        // out of the log.
        if (self->_closed) return;
        if (error) {
            nativeLog("LineServer: accepting failed: %s", error.message().c_str());
            return;
        }
        self->adopt(std::move(socket));
        self->accept();
    });
}

void LineServer::adopt(tcp::socket socket) {
    uint64_t number = _numbering();
    // With shared pointers in the callbacks, server and connection would keep each other alive for
    // as long as the connection stayed in the map.
    std::weak_ptr<LineServer> weak = shared_from_this();
    LineSocket::Events events;
    events.line = [weak, number](std::string&& line) {
        auto self = weak.lock();
        if (self && self->_events.line) self->_events.line(number, std::move(line));
    };
    events.ended = [weak, number](const std::string& why) {
        auto self = weak.lock();
        if (!self) return;
        nativeLog("LineServer: connection %llu ended: %s", static_cast<unsigned long long>(number), why.c_str());
        self->_connections.erase(number);
        if (self->_events.closed) self->_events.closed(number);
    };
    events.readTimedOut = [weak, number](int extensions) {
        auto self = weak.lock();
        // Only the first timeout is answered: at 0 extensions the keep-open text goes out, at 1
        // the false ends the connection.
        if (!self || extensions > 0 || !self->_events.keepOpen) return false;
        auto found = self->_connections.find(number);
        if (found != self->_connections.end()) found->second->write(self->_events.keepOpen(number));
        return true;
    };
    auto connection = LineSocket::adopt(_context, std::move(socket), std::move(events));
    // Stored before opened is raised, so that the owner can already sendTo this number from that
    // event.
    _connections[number] = connection;
    if (_timeouts.first.count() > 0) connection->setReadTimeout(_timeouts.first, _timeouts.extension);
    connection->start();
    if (_events.opened) _events.opened(number);
}

void LineServer::sendTo(uint64_t number, const std::string& bytes) {
    auto found = _connections.find(number);
    if (found != _connections.end()) found->second->write(bytes);
}

void LineServer::broadcast(const std::string& bytes) {
    for (auto& [number, connection] : _connections) connection->write(bytes);
}

void LineServer::close() {
    _closed = true;
    boost::system::error_code ignored;
    _acceptor.close(ignored);
    // LineSocket::close raises no ended event, so nothing erases from the map during this loop.
    for (auto& [number, connection] : _connections) connection->close();
    _connections.clear();
}
