/*
 * Measures the round trip of numbered lines over TCP. Once the client is connected, a timer chain
 * records a send time and writes the next number on each tick, and a returning line is matched to
 * its send time by that number. Connecting, sending and closing are posted to the loop, and the
 * posted tasks share ownership of the state or server they use, so they can still run after the
 * public object is gone.
 */
#include "native/harness/SocketTestTCP.h"

#include <boost/asio/steady_timer.hpp>
#include <mutex>

#include "native/harness/SocketTestCommon.h"
#include "native/net/LineServer.h"
#include "native/net/LineSocket.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"

namespace {
std::chrono::milliseconds firstTimeout{15000};
std::chrono::milliseconds extension{10000};
}  // namespace

struct SocketTestTCPClient::State : std::enable_shared_from_this<SocketTestTCPClient::State> {
    explicit State(boost::asio::io_context& context) : timer(context) {}

    // Arms the timer for one send and then calls itself again, so the chain runs until a wait ends
    // with an error. The pending wait holds a shared pointer, which keeps the state alive between
    // ticks.
    void tick() {
        timer.expires_after(SocketTestSettings::tick);
        timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (error) return;
            // The time is stored before the number goes out, so the position in the list equals
            // the sequence: the first tick fills entry 0 and writes "0\r\n", the next fills entry
            // 1 and writes "1\r\n".
            self->times.sent();
            self->socket->write(std::to_string(self->sequenceCounter++) + "\r\n");
            self->tick();
        });
    }

    boost::asio::steady_timer timer;
    std::shared_ptr<LineSocket> socket;
    int sequenceCounter = 0;
    EchoTimes times;
};

SocketTestTCPClient::SocketTestTCPClient(NetLoop& loop) : _loop(loop), _state(std::make_shared<State>(loop.context())) {
    // The state owns the socket, and the socket is given these events. A shared pointer in them
    // would close a circle and keep both alive for good.
    std::weak_ptr<State> weak = _state;
    LineSocket::Events events;
    events.connected = [weak] {
        if (auto state = weak.lock()) state->tick();
    };
    events.line = [weak](std::string&& line) {
        auto state = weak.lock();
        int sequence = 0;
        if (state && parseSequence(line, sequence)) state->times.echoed(sequence);
    };
    events.ended = [weak](const std::string& why) {
        nativeLog("SocketTestTCPClient disconnected: %s", why.c_str());
        // Cancelling makes the pending wait finish with an error, which ends the tick chain.
        if (auto state = weak.lock()) state->timer.cancel();
    };
    _state->socket = LineSocket::create(loop.context(), std::move(events));
}

SocketTestTCPClient::~SocketTestTCPClient() {
    _loop.post([state = _state] {
        state->timer.cancel();
        state->socket->close();
    });
}

// True means only that the arguments were accepted and the connect was posted. A connection that
// fails later shows up in the ended event.
bool SocketTestTCPClient::connectToHost(const std::string& host, int port) {
    if (host.empty() || port <= 0 || port > 65535) {
        nativeLog("connectToHost failed");
        return false;
    }
    nativeLog("connectToHost ok");
    _loop.post([state = _state, host, port] { state->socket->connect(host, port); });
    return true;
}

void SocketTestTCPClient::sendToHost(const std::string& text) {
    _loop.post([state = _state, line = text + "\r\n"] { state->socket->write(line); });
}

SocketTestTCPServer::SocketTestTCPServer(NetLoop& loop) : _loop(loop), _counter(std::make_shared<uint64_t>(0)) {
    LineServer::Events events;
    // The line handler is needed before the server exists, so it gets a shared slot that is filled
    // after create returns. The slot is weak because the server is given the handler.
    auto server = std::make_shared<std::weak_ptr<LineServer>>();
    events.line = [server](uint64_t number, std::string&& line) {
        nativeLog("SocketTestTCPServer %llu: %s (%zu)", static_cast<unsigned long long>(number), line.c_str(),
                  line.size());
        if (auto echo = server->lock()) echo->sendTo(number, line + "\r\n");
    };
    events.keepOpen = [](uint64_t) { return std::string("Are you still there?"); };
    _server = LineServer::create(loop.context(), std::move(events), [counter = _counter] { return (*counter)++; },
                                 {firstTimeout, extension});
    *server = _server;
}

SocketTestTCPServer::~SocketTestTCPServer() {
    _loop.post([server = _server] { server->close(); });
}

// The counter goes back to 0 on each call, so the first connection after it is number 0. Listening
// happens on the calling thread, which lets the result be returned; only the start is posted.
bool SocketTestTCPServer::openHost(const std::string&, int port) {
    *_counter = 0;
    boost::system::error_code error;
    if (!_server->listen(SocketTestSettings::lanAddress, port, error)) {
        nativeLog("did NOT acceptOnPort");
        return false;
    }
    nativeLog("did acceptOnPort");
    _loop.post([server = _server] { server->start(); });
    return true;
}

int SocketTestTCPServer::port() const { return _server->port(); }

void SocketTestTCPServer::sendToSingleClient(unsigned long number, const std::string& text) {
    _loop.post([server = _server, number, line = text + "\r\n"] { server->sendTo(number, line); });
}

void SocketTestTCPServer::broadcastMessage(const std::string& text) {
    _loop.post([server = _server, line = text + "\r\n"] { server->broadcast(line); });
}

// The values are read when a server is constructed, so a server that already exists keeps its old
// ones.
void SocketTestTCPServer::setReadTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds extended) {
    firstTimeout = first;
    extension = extended;
}

void SocketTestTCP::testClient() {
    _client = std::make_unique<SocketTestTCPClient>(_loop);
    _client->connectToHost(NativeSettings::getRelay().host, 3002);
}

void SocketTestTCP::testHost() {
    _server = std::make_unique<SocketTestTCPServer>(_loop);
    _server->openHost(SocketTestSettings::lanAddress, 3000);
}
