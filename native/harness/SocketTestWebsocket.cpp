/*
 * Measures the round trip of numbered texts over WebSocket and can serve as the other end. Both
 * roles use one connection type that reads in a self-renewing chain and writes through a queue.
 * The server accepts, completes the handshake, lists the connection and passes each text to the
 * whole list; the client resolves, connects, shakes hands, reads and only then starts its ticks.
 * Pending operations own the objects they work on, so an object stays alive until close makes them
 * fail.
 */
#include "native/harness/SocketTestWebsocket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <vector>

#include "native/harness/SocketTestCommon.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One WebSocket connection with an ordered write queue; the loop thread only.
struct Connection : std::enable_shared_from_this<Connection> {
    explicit Connection(websocket::stream<beast::tcp_stream>&& stream) : ws(std::move(stream)) {}
    explicit Connection(asio::io_context& context) : ws(context) {}

    // Beast allows one write at a time on a stream. A queue of one means that nothing was under
    // way, so the write starts here; with "0" still being written, "1" and "2" only wait and go
    // out in turn.
    void send(const std::string& text) {
        queue.push_back(text);
        if (queue.size() == 1) writeNext();
    }
    void writeNext() {
        // The buffer points into the front text, which therefore stays queued until its write is
        // done. Adding to the end of a deque does not move it.
        ws.async_write(asio::buffer(queue.front()),
                       [self = shared_from_this()](const beast::error_code& error, size_t) {
                           if (error) return;
                           self->queue.pop_front();
                           if (!self->queue.empty()) self->writeNext();
                       });
    }
    // Reads one message after another until an error, then calls onEnd once and stops. The pending
    // read holds the connection, so it stays valid during both callbacks.
    void read(std::function<void(std::string&&)> onText, std::function<void()> onEnd) {
        ws.async_read(buffer, [self = shared_from_this(), onText, onEnd](const beast::error_code& error, size_t) {
            if (error) {
                nativeLog("SocketTestWebsocket: connection ended: %s", error.message().c_str());
                return onEnd();
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            // The buffer must be emptied before the next read, which appends to it: otherwise "0"
            // followed by "1" would be reported as "01".
            self->buffer.consume(self->buffer.size());
            onText(std::move(text));
            self->read(onText, onEnd);
        });
    }
    // Closes the TCP socket without a WebSocket closing handshake. The pending read then fails,
    // which leads to onEnd.
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;
};

}  // namespace

struct SocketTestWebsocket::Server : std::enable_shared_from_this<SocketTestWebsocket::Server> {
    explicit Server(asio::io_context& context) : acceptor(context) {}

    // Takes one TCP connection and then waits for the next. Closing the acceptor ends the chain
    // through the error.
    void accept() {
        acceptor.async_accept([self = shared_from_this()](const boost::system::error_code& error, tcp::socket socket) {
            if (error) return;
            auto connection = std::make_shared<Connection>(websocket::stream<beast::tcp_stream>(std::move(socket)));
            // The handshake runs on its own while the next accept is already pending, so a slow
            // peer does not hold up the others. A connection joins the list only once its
            // handshake has succeeded.
            connection->ws.async_accept([self, connection](const beast::error_code& acceptError) {
                if (acceptError) return;
                self->hostsClients.push_back(connection);
                // The read callbacks hold the server weakly; otherwise each connection still being
                // read would keep it alive.
                std::weak_ptr<Server> weak = self;
                connection->read(
                    [weak](std::string&& text) {
                        if (auto server = weak.lock()) {
                            // Sending only queues or starts a write and its completion runs later,
                            // so the list does not change during this loop.
                            for (auto& client : server->hostsClients) client->send(text);
                        }
                    },
                    [weak, raw = connection.get()] {
                        if (auto server = weak.lock()) {
                            std::erase_if(server->hostsClients,
                                          [raw](const auto& client) { return client.get() == raw; });
                        }
                    });
            });
            self->accept();
        });
    }

    void close() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        // The reads of these connections end later with an error; their entries are gone by then,
        // so nothing is left to erase.
        for (auto& client : hostsClients) client->close();
        hostsClients.clear();
    }

    tcp::acceptor acceptor;
    std::vector<std::shared_ptr<Connection>> hostsClients;
};

struct SocketTestWebsocket::Client : std::enable_shared_from_this<SocketTestWebsocket::Client> {
    explicit Client(asio::io_context& context)
        : resolver(context), timer(context), connection(std::make_shared<Connection>(context)) {}

    // Each stage starts in the completion of the one before it, and a failure at any stage is
    // logged and ends the chain. The shared pointer handed from stage to stage keeps the client
    // alive meanwhile.
    void open(const std::string& host, int port) {
        nativeLog("SocketTestWebsocket open ws://%s:%d", host.c_str(), port);
        resolver.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this(), host, port](const boost::system::error_code& error,
                                                    tcp::resolver::results_type results) {
                if (error) return nativeLog("SocketTestWebsocket: %s", error.message().c_str());
                // The whole result list is passed, so the addresses found are tried in turn until
                // one connects.
                beast::get_lowest_layer(self->connection->ws)
                    .async_connect(results, [self, host, port](const beast::error_code& connectError,
                                                               const tcp::endpoint&) {
                        if (connectError) return nativeLog("SocketTestWebsocket: %s", connectError.message().c_str());
                        self->connection->ws.async_handshake(
                            host + ":" + std::to_string(port), "/", [self](const beast::error_code& handshakeError) {
                                if (handshakeError)
                                    return nativeLog("SocketTestWebsocket: %s", handshakeError.message().c_str());
                                std::weak_ptr<Client> weak = self;
                                // Reading starts before the first tick, so the echo of number 0
                                // finds a read waiting. The callbacks are weak, as the client owns
                                // the connection; when it ends, cancelling the timer stops the
                                // ticks and lets the client go.
                                self->connection->read(
                                    [weak](std::string&& text) {
                                        auto client = weak.lock();
                                        int sequence = 0;
                                        if (client && parseSequence(text, sequence)) client->times.echoed(sequence);
                                    },
                                    [weak] {
                                        if (auto client = weak.lock()) client->timer.cancel();
                                    });
                                self->tick();
                            });
                    });
            });
    }

    // The time is stored before the number is sent, which keeps list position and sequence equal.
    // The text needs no end mark, because a WebSocket message keeps its own bounds.
    void tick() {
        timer.expires_after(SocketTestSettings::tick);
        timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (error) return;
            self->times.sent();
            self->connection->send(std::to_string(self->sequenceCounter++));
            self->tick();
        });
    }

    // Covers the client at whatever stage it is: the resolver for the lookup, the timer for the
    // ticks, and the socket for connecting, handshake, reads and writes.
    void close() {
        resolver.cancel();
        timer.cancel();
        connection->close();
    }

    tcp::resolver resolver;
    asio::steady_timer timer;
    std::shared_ptr<Connection> connection;
    int sequenceCounter = 0;
    EchoTimes times;
};

SocketTestWebsocket::SocketTestWebsocket(NetLoop& loop) : _loop(loop) {}

// Dropping the pointers alone would not stop anything, since the pending operations own the
// objects. The posted close makes them fail, and the last owner then frees the object.
SocketTestWebsocket::~SocketTestWebsocket() {
    if (_server) _loop.post([server = _server] { server->close(); });
    if (_client) _loop.post([client = _client] { client->close(); });
}

void SocketTestWebsocket::testClient() { startClient(NativeSettings::getRelay().host, 3003); }

void SocketTestWebsocket::testHost() { startServer(3000); }

// A running client is closed first and replaced by a fresh one, so the numbers start again from 0.
void SocketTestWebsocket::startClient(const std::string& host, int port) {
    if (_client) _loop.post([client = _client] { client->close(); });
    _client = std::make_shared<Client>(_loop.context());
    _loop.post([client = _client, host, port] { client->open(host, port); });
}

// Sets up the listening socket on the calling thread, which is how the bound port can be returned;
// accepting begins on the loop. After the first error the remaining steps are skipped.
int SocketTestWebsocket::startServer(int port) {
    if (_server) _loop.post([server = _server] { server->close(); });
    _server = std::make_shared<Server>(_loop.context());
    boost::system::error_code error;
    asio::ip::address address = SocketTestSettings::lanAddress.empty()
                                    ? asio::ip::address(asio::ip::address_v4::any())
                                    : asio::ip::make_address(SocketTestSettings::lanAddress, error);
    tcp::endpoint endpoint(address, uint16_t(port));
    if (!error) _server->acceptor.open(endpoint.protocol(), error);
    // Has to be set before bind to take effect. It lets the port be bound again while old
    // connections on it are still winding down.
    if (!error) _server->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) _server->acceptor.bind(endpoint, error);
    if (!error) _server->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        nativeLog("SocketTestWebsocket: cannot listen: %s", error.message().c_str());
        return 0;
    }
    // Asked from the socket, not copied from the argument: for port 0 this is the number that the
    // system picked.
    int bound = _server->acceptor.local_endpoint(error).port();
    _loop.post([server = _server] { server->accept(); });
    return bound;
}
