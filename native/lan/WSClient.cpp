/*
 * Runs one peer's WebSocket connection to the host in two halves. WSClient is the caller's side:
 * it touches no socket and only posts work to the loop, while a Session does the networking there.
 * A Session goes from lookup to connect to handshake, then keeps one read pending and a lag timer
 * ticking, and writes its queue one message at a time. Each pending operation holds the Session
 * alive through a shared pointer. Once _closed is set, handlers that still come in return without
 * reporting, which keeps the end of a connection to a single event at most.
 */
#include "native/lan/WSClient.h"

#include <jansson.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/lan/KeepAlive.h"
#include "native/net/GameSockets.h"
#include "native/net/HostAddresses.h"
#include "native/net/LagWatch.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/net/RelayFraming.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/platform/NativeSettings.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// Applies to each endpoint tried, not to the whole opening: a name with three addresses that do
// not answer takes 30 s to fail, the lookup not counted.
constexpr std::chrono::seconds kConnectTimeout(10);
}  // namespace

// The loop-thread half of one connection.
class WSClient::Session : public std::enable_shared_from_this<WSClient::Session> {
public:
    Session(asio::io_context& context, std::shared_ptr<NativeReporter> reporter, std::chrono::milliseconds silence,
            const LagBounds& lagBounds)
        : _resolver(context),
          _ws(context),
          _lagTimer(context),
          _reporter(std::move(reporter)),
          _id(nextConnectionId()),
          _silence(silence),
          _lagWatch(lagBounds) {}

    // Needed although closeSocket forgets the port too: after a close by the host, ended() leaves
    // the socket to be released with the session. This body runs before the members go, so the
    // port is forgotten while the socket still holds it.
    ~Session() { forgetOwnPort(); }

    void open(const std::string& address) {
        nativeLog("WSClient open ws://%s", address.c_str());
        if (!splitHostPort(address, _host, _port)) return fail("no host in the address \"" + address + "\"");
        // "localhost" and addresses need no resolver, which may not know "localhost" at all.
        std::vector<tcp::endpoint> known = endpointsWithoutLookup(_host, _port);
        if (!known.empty()) return connect(std::move(known), 0, {});
        _resolver.async_resolve(
            _host, _port,
            [self = shared_from_this()](const boost::system::error_code& error, tcp::resolver::results_type results) {
                // Cancelling cannot call back a handler that is already due, so each handler looks
                // at _closed first.
                if (self->_closed) return;
                if (error) return self->fail(error.message());
                std::vector<tcp::endpoint> endpoints;
                for (const auto& entry : results) endpoints.push_back(entry.endpoint());
                self->connect(std::move(endpoints), 0, {});
            });
    }

    void send(const std::string& message) {
        if (_closed) return;
        if (!_open) {
            nativeLog("WSClient: not connected; message dropped");
            return;
        }
        // Closes the socket without setting _closed: the pending read then fails and ended() tells
        // the game. An event sent from here would be a second one for the same loss.
        if (_pendingBytes + message.size() > wire::kMaxPendingSendBytes) {
            nativeLog("WSClient: the host does not take its messages; connection dropped");
            return closeSocket();
        }
        _pendingBytes += message.size();
        // The time is that of queueing, not of writing, so the lag measured from it includes the
        // wait in this queue.
        _queue.push_back({message, std::chrono::steady_clock::now()});
        // The front stays queued until its write has completed, so a size of 1 means that no write
        // is under way. A second message finds a size of 2 and is started by writeNext's handler;
        // two writes at once are not allowed on a Beast stream.
        if (_queue.size() == 1) writeNext();
    }

    // Silent: no event follows.
    void close() {
        if (_closed) return;
        // Set before anything is cancelled, so that the aborted handlers stay silent. Messages
        // behind the one being written are not sent any more, as writeNext's handler stops here
        // too.
        _closed = true;
        _resolver.cancel();
        _lagTimer.cancel();
        if (!_open) return closeSocket();
        _open = false;
        _ws.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](const beast::error_code&) { self->closeSocket(); });
    }

private:
    // Tries the endpoints in order until one connects.
    void connect(std::vector<tcp::endpoint> endpoints, size_t index, const beast::error_code& lastError) {
        // Drops the socket and the noted port of the attempt before; on the first attempt there is
        // nothing to close and the error is ignored.
        closeSocket();
        if (index >= endpoints.size()) return fail(lastError ? lastError.message() : "no address to connect to");
        // A copy, since the endpoints are moved into the handler while the target is still in use.
        const tcp::endpoint target = endpoints[index];
        auto& stream = beast::get_lowest_layer(_ws);
        // To this machine the port is held before connecting: its server knows this connection as the
        // process's own from the first byte on.
        if (isLoopbackAddress(target.address()))
            _ownPort = OwnConnections::bindAndNote(stream.socket(), target.protocol());
        stream.expires_after(kConnectTimeout);
        stream.async_connect(target, [self = shared_from_this(), endpoints = std::move(endpoints),
                                      index](const beast::error_code& error) mutable {
            if (self->_closed) return;
            if (error) return self->connect(std::move(endpoints), index + 1, error);
            tuneGameSocket(beast::get_lowest_layer(self->_ws).socket().native_handle());
            self->handshake();
        });
    }

    void handshake() {
        // The connect deadline would otherwise run on into the handshake and the reads; from here
        // on the WebSocket stream's own timeouts apply.
        beast::get_lowest_layer(_ws).expires_never();
        // A host silent for this long is gone (setKeepAlive): the read's timeout is reported as the
        // connection's failure, which the game shows as a lost connection.
        websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        setKeepAlive(timeouts, _silence);
        _ws.set_option(timeouts);
        _ws.read_message_max(wire::kMaxTransportMessageBytes);
        // An IPv6 host is put in brackets, or its own colons could not be told from the one before
        // the port.
        std::string hostHeader = (_host.find(':') != std::string::npos ? "[" + _host + "]" : _host) + ":" + _port;
        _ws.async_handshake(hostHeader, "/", [self = shared_from_this()](const beast::error_code& error) {
            if (self->_closed) return;
            if (error) return self->fail(error.message());
            self->_open = true;
            self->_ws.text(true);
            nativeLog("WSClient did open");
            // Reported before the first read starts, so the game hears of the opening before any
            // message.
            self->_reporter->send(bridge::kNativeClientReceiveOpenEventFromHost, jsonParams());
            self->read();
            self->watchLag();
        });
    }

    void read() {
        _ws.async_read(_buffer, [self = shared_from_this()](const beast::error_code& error, size_t) {
            if (self->_closed) return;
            if (error) return self->ended(error);
            if (self->_ws.got_text()) {
                if (!self->_reporter->sendFromHost(beast::buffers_to_string(self->_buffer.data()))) {
                    // Past what may wait for the game: the game was told, the connection goes.
                    self->_open = false;
                    self->_closed = true;
                    return self->closeSocket();
                }
            } else {
                nativeLog("WSClient: a binary message from the host dropped");
            }
            // A read appends to the buffer: without this the next message would begin with the
            // bytes of this one.
            self->_buffer.consume(self->_buffer.size());
            self->read();
        });
    }

    // The end as the pending read, or a write that met the timeout first, found it. Setting
    // _closed keeps the other of the two from reporting it again. A close frame from the host
    // becomes a close event, anything else an error event.
    void ended(const beast::error_code& error) {
        _open = false;
        _closed = true;
        if (error == beast::error::timeout) return fail("the host sent nothing for too long");
        if (error != websocket::error::closed) return fail(error.message());
        const websocket::close_reason& reason = _ws.reason();
        std::string text(reason.reason.data(), reason.reason.size());
        nativeLog("WSClient did close with code: %d, reason: %s", int(reason.code), text.c_str());
        // The reason is the host's text and goes into JSON, which has to be valid UTF-8.
        if (text.empty() || !isValidUtf8(text)) text = "closed";
        _reporter->send(bridge::kNativeClientReceiveCloseEventFromHost,
                        jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(_id))},
                                    {bridge::param::kMessage, jsonText(text)}}));
    }

    // Ends the session at any stage, from a bad address to a broken read, with one error event:
    // the operations that closing the socket aborts find _closed set.
    void fail(const std::string& error) {
        nativeLog("WSClient did fail with error: %s", error.c_str());
        _open = false;
        _closed = true;
        closeSocket();
        _reporter->send(bridge::kNativeClientReceiveErrorFromHost,
                        jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(_id))},
                                    {bridge::param::kMessage, jsonText(error)}}));
    }

    // Every tick: what this end sent that the host has not acknowledged. A link that cannot carry it
    // is left, with the reason, before the kernel would give up on it: past the longest lag only
    // (LagBounds::ownLink), as its host lets go first what it can.
    void watchLag() {
        // The timer fires once; the handler arms it again, and the watch ends when a handler
        // returns before that.
        _lagTimer.expires_after(peercost::kLagTick);
        _lagTimer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (error || self->_closed) return;
            const auto now = std::chrono::steady_clock::now();
            std::optional<SendLag::TimePoint> unwritten;
            // The front is the oldest message not fully written, so its age shows a stalled link
            // even when no write completes.
            if (!self->_queue.empty()) unwritten = self->_queue.front().queuedAt;
            const SendLag::Reading reading =
                self->_sendLag.look(beast::get_lowest_layer(self->_ws).socket().native_handle(), now, unwritten);
            if (self->_lagWatch.look(now, reading) == LagWatch::State::TooSlow) return self->leaveTooSlow();
            self->watchLag();
        });
    }

    void leaveTooSlow() {
        // Rounded down: a lag of 4900 ms is told as 4 s.
        const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(_lagWatch.lag()).count();
        nativeLog("WSClient: what this end sends lags %lld s behind, its link carrying less than the match; left",
                  seconds);
        // Unlike fail(), leaves the socket open for the closing frame; _closed already silences
        // the read and the write still pending.
        _open = false;
        _closed = true;
        _reporter->send(bridge::kNativeClientReceiveErrorFromHost,
                        jsonParams({{bridge::param::kClientUID, jsonText(std::to_string(_id))},
                                    {bridge::param::kMessage,
                                     jsonText("its link lags " + std::to_string(seconds) + " s behind the match")},
                                    {bridge::param::kReason, jsonText(bridge::kReasonTooSlow)}}));
        // The host hears why, if the link carries it.
        _ws.async_close(websocket::close_reason(websocket::close_code::going_away, bridge::kReasonTooSlow),
                        [self = shared_from_this()](const beast::error_code&) { self->closeSocket(); });
    }

    void writeNext() {
        // The buffer points into the queue's front, which must stay in place until the handler
        // runs. Adding to the back of a deque does not move it, and only the handler removes it.
        _ws.async_write(asio::buffer(_queue.front().bytes),
                        [self = shared_from_this()](const beast::error_code& error, size_t) {
                            if (self->_closed) return;
                            // The stream tells its silence to whichever operation asks first.
                            if (error == beast::error::timeout) return self->ended(error);
                            if (error) return self->closeSocket();  // the pending read reports it
                            self->_sendLag.written(beast::get_lowest_layer(self->_ws).socket().native_handle(),
                                                   self->_queue.front().queuedAt);
                            // With messages of 100 and 50 bytes queued, the count goes from 150 to
                            // 50 here, and the second is written next.
                            self->_pendingBytes -= self->_queue.front().bytes.size();
                            self->_queue.pop_front();
                            if (!self->_queue.empty()) self->writeNext();
                        });
    }

    // May be called repeatedly. It leaves _open and _closed alone: the caller decides by them
    // whether the aborted read still reports the end.
    void closeSocket() {
        _lagTimer.cancel();
        forgetOwnPort();
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().close(ignored);
    }

    // Before the port is given up, so that no other connection is taken for this one.
    void forgetOwnPort() {
        OwnConnections::forget(_ownPort);
        // Zero means none is held. Without it a later call, from closeSocket or the destructor,
        // could forget a port that has since gone to another connection.
        _ownPort = 0;
    }

    tcp::resolver _resolver;
    websocket::stream<beast::tcp_stream> _ws;
    asio::steady_timer _lagTimer;
    beast::flat_buffer _buffer;
    std::shared_ptr<NativeReporter> _reporter;
    // Sent as the client UID with close and error events; the open event carries none.
    uint64_t _id;
    std::chrono::milliseconds _silence;
    std::string _host;
    std::string _port;
    uint16_t _ownPort = 0;  // held for a connection to this machine
    struct Queued {
        std::string bytes;
        SendLag::TimePoint queuedAt;
    };
    std::deque<Queued> _queue;
    SendLag _sendLag;
    LagWatch _lagWatch;
    // The sizes of all messages in _queue, the one being written included.
    size_t _pendingBytes = 0;
    bool _open = false;
    // Set once and not cleared: a new connection gets a new Session.
    bool _closed = false;
};

WSClient::WSClient(NetLoop& loop) : _loop(loop) {}

WSClient::~WSClient() { close(); }

void WSClient::open(const std::string& address) {
    // An earlier connection is ended first. Each connection has its own reporter, so late events
    // of the old one cannot pass for the new one's.
    close();
    _reporter = std::make_shared<NativeReporter>();
    _session = std::make_shared<Session>(_loop.context(), _reporter, NativeSettings::getSilenceTimeout(),
                                         NativeSettings::getLagBounds().ownLink());
    _loop.post([session = _session, address] { session->open(address); });
}

void WSClient::send(const std::string& message) {
    if (_session) _loop.post([session = _session, message] { session->send(message); });
}

void WSClient::close() {
    if (!_session) return;
    // Done at once rather than in the posted task: the loop may still be handling events of this
    // session before it gets to the close.
    _reporter->detach();
    // The task takes over the caller's share of the session, which thus outlives this object as
    // long as its closing needs. With _session empty, another close() returns at once and send()
    // drops its message.
    _loop.post([session = std::move(_session)] { session->close(); });
    _session.reset();
}

void WSClient::silence() {
    // Cuts off the events only; the connection itself stays open until close(). There is no
    // reporter before the first open().
    if (_reporter) _reporter->detach();
}
