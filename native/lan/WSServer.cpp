#include "native/lan/WSServer.h"

#include <jansson.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <tuple>
#include <vector>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"
#include "game/bridge/BridgeMessages.h"
#include "native/lan/ConnectionPlaces.h"
#include "native/lan/KeepAlive.h"
#include "native/net/BudgetGroups.h"
#include "native/net/GameSockets.h"
#include "native/net/Goodbyes.h"
#include "native/net/HostAddresses.h"
#include "native/net/LagWatch.h"
#include "native/net/LinkNeighbours.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/net/PeerMessageBudget.h"
#include "native/net/RelayFraming.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/platform/NativeSettings.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A queue holds the longest host message on top of its cap, and all queues together that message and
// eight players' full queues.
static_assert(wire::kMaxHostMessageBytes + 8 * peercost::kLanQueuedBytesPerPeer <= peercost::kLanQueuedBytesAllPeers);

namespace {

// The id a client UID names; none for text no connection could have.
std::optional<uint64_t> connectionId(const std::string& clientUID) {
    if (clientUID.empty() || clientUID.size() > 20) return std::nullopt;
    uint64_t id = 0;
    for (char c : clientUID) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t digit = uint64_t(c - '0');
        if (id > (UINT64_MAX - digit) / 10) return std::nullopt;  // past 64 bits: no connection has it
        id = id * 10 + digit;
    }
    return id;
}

// `always`: past the gate whatever it says, telling what it held back so far.
void vconnectionLog(RateWindow& gate, bool always, const char* format, va_list args) {
    uint64_t held = 0;
    if (always) {
        held = gate.takeHeld();
    } else if (!gate.pass(held)) {
        return;
    }
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    if (held == 0) return nativeLog("%s", line);
    nativeLog("%s (and %llu such lines held back)", line, static_cast<unsigned long long>(held));
}

// A line about a peer's connection, unless the server's gate holds it back: however many connections
// peers open, refused or not, they make a few lines a second. The next line that passes says how many
// were held back.
__attribute__((format(printf, 2, 3))) void connectionLog(RateWindow& gate, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vconnectionLog(gate, false, format, args);
    va_end(args);
}

// A line about the host closing a player's connection: always written, since it is why a player left
// the match. Holding a seat takes a join the game accepted, so these come at the game's pace.
__attribute__((format(printf, 2, 3))) void playerLog(RateWindow& gate, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vconnectionLog(gate, true, format, args);
    va_end(args);
}

// A peer silent for `silence` is gone (setKeepAlive).
websocket::stream_base::timeout serverTimeouts(std::chrono::milliseconds silence) {
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = std::chrono::seconds(10);  // also bounds the closing handshake
    setKeepAlive(timeouts, silence);
    return timeouts;
}

class Session;

// What a connection tells its server, on the loop thread.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;
    virtual void opened(const std::shared_ptr<Session>& session) = 0;
    virtual void handshakeFailed(Session& session) = 0;
    // Whether the peer's budget takes a message of that many bytes; one it does not take is dropped.
    virtual bool takes(Session& session, size_t bytes) = 0;
    virtual void received(Session& session, std::string&& text) = 0;
    virtual void closed(Session& session, const std::string& reason) = 0;
    virtual void failed(Session& session, const std::string& error) = 0;
};

// One peer's connection. After shutdown it reports nothing more.
class Session : public std::enable_shared_from_this<Session> {
public:
    // `idleSince`: when its machine's run of places began (ConnectionPlaces::arrived); `machine`: the
    // machine it counts as (machineOf); `group`: whose budgets it shares (budgetGroup); `opened`: when it
    // was accepted, by the server's grace clock.
    Session(tcp::socket socket, std::weak_ptr<SessionOwner> owner, std::shared_ptr<RateWindow> log,
            asio::ip::address address, std::string machine, std::string group, bool own,
            ConnectionPlaces::Clock::time_point idleSince, ConnectionPlaces::Clock::time_point opened,
            const LagBounds& lagBounds)
        : _ws(std::move(socket)),
          _joinTimer(_ws.get_executor()),
          _owner(std::move(owner)),
          _log(std::move(log)),
          _lagWatch(lagBounds),
          _address(address),
          _machine(std::move(machine)),
          _group(std::move(group)),
          _idleSince(idleSince),
          _opened(opened),
          _own(own) {
        static std::atomic<uint64_t> accepted{0};
        _order = ++accepted;
    }

    uint64_t id() const { return _id; }
    // Counts up in the order the connections were accepted.
    uint64_t order() const { return _order; }
    const asio::ip::address& address() const { return _address; }
    const std::string& machine() const { return _machine; }
    const std::string& group() const { return _group; }
    // Opened by this process to itself: the host's own client.
    bool isOwn() const { return _own; }
    // Whether it has sent a message: its handshake and its join are done.
    bool joined() const { return _joined; }
    // Whether the game counts a player of this connection in a slot of its match.
    bool holdsSlot() const { return _holdsSlot; }
    ConnectionPlaces::Clock::time_point idleSince() const { return _idleSince; }
    ConnectionPlaces::Clock::time_point opened() const { return _opened; }
    const std::optional<ConnectionPlaces::Clock::time_point>& asked() const { return _asked; }
    // Its first ask for a seat; later ones keep nothing.
    void setAsked(ConnectionPlaces::Clock::time_point now) {
        if (_asked) return;
        _asked = now;
        _idleSince = now;
    }
    void setHoldsSlot(bool holds, ConnectionPlaces::Clock::time_point now) {
        if (_holdsSlot && !holds) _idleSince = now;
        _holdsSlot = holds;
    }

    void run(std::chrono::milliseconds joinTimeout, std::chrono::milliseconds silence) {
        _silence = silence;
        _ws.set_option(serverTimeouts(silence));
        _ws.read_message_max(WSServer::kMaxMessageBytes);
        if (!_own) awaitJoin(joinTimeout);
        _ws.async_accept([self = shared_from_this()](const beast::error_code& error) {
            auto owner = self->_owner.lock();
            if (self->_shut || !owner) return;
            if (error) {
                connectionLog(*self->_log, "WSServer Server websocket did fail with error: %s",
                              error.message().c_str());
                self->closeSocket();
                return owner->handshakeFailed(*self);
            }
            self->_id = nextConnectionId();
            self->_open = true;
            self->_ws.text(true);
            connectionLog(*self->_log, "WSServer Server websocket did open: client %llu",
                          static_cast<unsigned long long>(self->_id));
            owner->opened(self);
            self->read();
        });
    }

    // A peer whose queue would pass its cap does not read what it is sent: it is closed instead (the
    // pending read then reports it). Not the host's own client, which reads on this very thread, and
    // not a player whose queue holds mostly what others made the host send everyone (a flood of
    // theirs is not the player's doing): its queue grows past the cap, where the cap of all queues
    // bounds it (causedOwnQueue). `asked`: an answer to the peer's own request, sent to it alone;
    // `caused`: of a message to everyone, the bytes the peer's own requests made the host write.
    void send(const std::shared_ptr<const std::string>& text, bool asked, size_t caused = 0) {
        if (!_open || _shut) return;
        caused = asked ? 0 : std::min(caused, text->size());
        bool exempt = false;
        if (!_own && _countedBytes + text->size() > peercost::kLanQueuedBytesPerPeer) {
            // One message longer than the room left, such as the map, may wait at a time.
            exempt = _exemptBytes == 0 && text->size() <= wire::kMaxHostMessageBytes;
            if (!exempt && (!_holdsSlot || causedOwnQueue(asked ? text->size() : 0, caused))) return closeSlowReader();
        }
        (exempt ? _exemptBytes : _countedBytes) += text->size();
        if (asked) _askedBytes += text->size();
        _causedBytes += caused;
        _queue.push_back({text, exempt, asked, caused, std::chrono::steady_clock::now()});
        if (_queue.size() == 1) writeNext();
    }

    // Bytes waiting to be written, the one being written among them; none once the connection is
    // closed, which frees them as its write fails.
    size_t pendingBytes() const { return _open ? _countedBytes + _exemptBytes : 0; }
    // Of those, what its own requests made the host write: the answers to it, and its share of what
    // went to everyone.
    size_t ownBytes() const { return _open ? _askedBytes + _causedBytes : 0; }

    // Takes no more messages and lets go of those not being written; the pending read then reports
    // the end.
    void closeSlowReader() {
        if (_holdsSlot) {
            playerLog(*_log,
                      "WSServer: client %llu, which holds a seat, does not read its messages (%zu bytes waiting, %zu "
                      "of them written for its own requests); closed",
                      static_cast<unsigned long long>(_id), pendingBytes(), ownBytes());
        } else {
            connectionLog(*_log, "WSServer: client %llu does not read its messages (%zu bytes waiting); closed",
                          static_cast<unsigned long long>(_id), pendingBytes());
        }
        _open = false;
        closeSocket();
        if (!_queue.empty()) _queue.resize(1);
    }

    // How far behind what it is sent the peer is, as of `now` (LagWatch).
    LagWatch::State lookAtLag(SendLag::TimePoint now) {
        std::optional<SendLag::TimePoint> unwritten;
        if (!_queue.empty()) unwritten = _queue.front().queuedAt;
        return _lagWatch.look(now, _sendLag.look(socketHandle(), now, unwritten));
    }
    std::chrono::milliseconds lag() const { return _lagWatch.lag(); }
    // The whole seconds of its lag the game was last told.
    long long& toldLagSeconds() { return _toldLagSeconds; }

    // Its link carries less than the match sends it: what waits beyond the message being written
    // goes, so that the reason comes next, and nothing more is sent. The reason then waits on the thin
    // link behind what was on its way: the closing is given `closing` for it, not a handshake's time.
    // Reports nothing more.
    void letGo(std::chrono::milliseconds closing) {
        playerLog(*_log,
                  "WSServer: client %llu, which holds a seat, lags %.1f s behind what it is sent, its link carrying "
                  "less than the match (%zu bytes waiting); let go",
                  static_cast<unsigned long long>(_id), std::chrono::duration<double>(lag()).count(), pendingBytes());
        if (_queue.size() > 1) _queue.resize(1);
        websocket::stream_base::timeout timeouts = serverTimeouts(_silence);
        timeouts.handshake_timeout = closing;
        _ws.set_option(timeouts);
        shutdown(bridge::kReasonTooSlow, closing);
    }

    // Closes with "going away" and the reason given, and reports nothing more. The close follows the
    // message being written (those behind it are let go); past `flush` the socket closes without it.
    void shutdown(const char* reason = "", std::chrono::milliseconds flush = peercost::kHostGoodbyeFlush) {
        if (_shut) return;
        _shut = true;
        _joinTimer.cancel();
        if (!_open) return closeSocket();
        _open = false;
        _closing = Goodbyes::begin();
        // The join timer has nothing more to time: it bounds the closing now.
        _joinTimer.expires_after(flush);
        _joinTimer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (!error) self->closeSocket();
        });
        _ws.async_close(websocket::close_reason(websocket::close_code::going_away, reason),
                        [self = shared_from_this()](const beast::error_code&) { self->closeSocket(); });
    }

private:
    // A peer that has joined has sent a message; one that does not within the time only holds a place.
    void awaitJoin(std::chrono::milliseconds timeout) {
        _joinTimer.expires_after(timeout);
        _joinTimer.async_wait([weak = weak_from_this(), timeout](const boost::system::error_code& error) {
            auto self = weak.lock();
            if (error || !self || self->_shut) return;
            connectionLog(*self->_log, "WSServer: %s sent nothing within %lld ms; closed",
                          self->_address.to_string().c_str(), static_cast<long long>(timeout.count()));
            if (!self->_open) return self->closeSocket();  // the handshake then fails
            // No closing handshake to wait for: the connection ends here, and so do its reports.
            auto owner = self->_owner.lock();
            self->_open = false;
            self->_shut = true;
            self->closeSocket();
            if (owner) owner->closed(*self, "sent nothing in time");
        });
    }

    // One message at a time, of at most a request's size: every connection's reads take turns on the
    // network thread, so one peer's bulk holds up no other. What its budget does not take is read and
    // dropped rather than left waiting, so that its later messages do not queue behind its bulk.
    void read() {
        _ws.async_read(_buffer, [self = shared_from_this()](const beast::error_code& error, size_t) {
            auto owner = self->_owner.lock();
            if (self->_shut || !owner) return;
            if (error) return self->ended(*owner, error);
            const size_t bytes = self->_buffer.size();
            const bool taken = owner->takes(*self, bytes);
            if (taken && self->_ws.got_text()) {
                self->_joinTimer.cancel();
                self->_joined = true;
                owner->received(*self, beast::buffers_to_string(self->_buffer.data()));
            } else if (taken) {
                self->binaryDropped();
            }
            self->_buffer.consume(bytes);
            if (!self->_shut) self->read();
        });
    }

    // Logged once a second at most, with the count.
    void binaryDropped() {
        uint64_t held = 0;
        if (!_binaryLog.pass(held)) return;
        connectionLog(*_log, "WSServer: %llu binary messages from client %llu dropped",
                      static_cast<unsigned long long>(held + 1), static_cast<unsigned long long>(_id));
    }

    void ended(SessionOwner& owner, const beast::error_code& error) {
        _open = false;
        _shut = true;
        if (error == websocket::error::closed) {
            const websocket::close_reason& reason = _ws.reason();
            std::string text(reason.reason.data(), reason.reason.size());
            // The peer's words, shortened and printable only: no line of the log is the peer's to write.
            std::string shown = text.substr(0, 40);
            std::replace_if(
                shown.begin(), shown.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
            connectionLog(*_log, "WSServer Server websocket did close with code: %d, reason: %s, wasClean: 1",
                          int(reason.code), shown.c_str());
            if (text.empty() || !isValidUtf8(text)) text = "reason code " + std::to_string(long(reason.code));
            owner.closed(*this, text);
        } else if (error == beast::error::timeout) {
            if (_holdsSlot) {
                playerLog(*_log,
                          "WSServer: client %llu, which holds a seat, sent nothing, not even a pong, for %lld ms; "
                          "closed",
                          static_cast<unsigned long long>(_id), static_cast<long long>(_silence.count()));
            } else {
                connectionLog(*_log, "WSServer: client %llu sent nothing, not even a pong, for %lld ms; closed",
                              static_cast<unsigned long long>(_id), static_cast<long long>(_silence.count()));
            }
            closeSocket();
            owner.failed(*this, "sent nothing for too long");
        } else {
            connectionLog(*_log, "WSServer Server websocket did fail with error: %s", error.message().c_str());
            closeSocket();
            owner.failed(*this, error.message());
        }
    }

    void writeNext() {
        _ws.async_write(asio::buffer(*_queue.front().text),
                        [self = shared_from_this()](const beast::error_code& error, size_t) {
                            if (self->_shut) return;
                            // The stream tells its silence to whichever operation asks first.
                            if (error == beast::error::timeout) {
                                if (auto owner = self->_owner.lock()) return self->ended(*owner, error);
                            }
                            if (error) {
                                self->_queue.clear();
                                return self->closeSocket();  // the pending read reports it
                            }
                            const Queued& written = self->_queue.front();
                            self->_sendLag.written(self->socketHandle(), written.queuedAt);
                            (written.exempt ? self->_exemptBytes : self->_countedBytes) -= written.text->size();
                            if (written.asked) self->_askedBytes -= written.text->size();
                            self->_causedBytes -= written.caused;
                            self->_queue.pop_front();
                            if (!self->_queue.empty()) self->writeNext();
                        });
    }

    int socketHandle() { return beast::get_lowest_layer(_ws).socket().native_handle(); }

    void closeSocket() {
        _joinTimer.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().close(ignored);
        _closing.reset();
    }

    websocket::stream<beast::tcp_stream> _ws;
    asio::steady_timer _joinTimer;
    beast::flat_buffer _buffer;
    std::weak_ptr<SessionOwner> _owner;
    std::shared_ptr<RateWindow> _log;  // the server's, for lines about this connection
    struct Queued {
        std::shared_ptr<const std::string> text;  // shared by the targets of a broadcast
        bool exempt = false;                      // let past the cap
        bool asked = false;                       // an answer to the peer's own request
        size_t caused = 0;                        // of one to everyone, what the peer's requests made the host write
        SendLag::TimePoint queuedAt;
    };

    // Whether the queue, with that many more bytes of each kind, is the peer's own doing: more than
    // half its cap answers to its own requests; or more than half of it what its requests made the host
    // write, answers and its share of what went to everyone, while its link has carried nothing for a
    // while (LagWatch::carries). A thin link carries, late: what a player moving every frame makes the
    // host send everyone comes back to it too, and its lag, not its queue, judges that link.
    bool causedOwnQueue(size_t asked, size_t caused) const {
        constexpr size_t half = peercost::kLanQueuedBytesPerPeer / 2;
        const size_t answers = _askedBytes + asked;
        return answers > half || (answers + _causedBytes + caused > half && !_lagWatch.carries());
    }

    std::deque<Queued> _queue;
    SendLag _sendLag;  // what was written and not yet acknowledged
    LagWatch _lagWatch;
    long long _toldLagSeconds = 0;
    size_t _countedBytes = 0;  // of the queue, against the cap
    size_t _exemptBytes = 0;
    size_t _askedBytes = 0;   // of both, the answers to its own requests
    size_t _causedBytes = 0;  // and of what went to everyone, what its own requests made the host write
    RateWindow _binaryLog;    // a line a second about the binary messages dropped
    uint64_t _id = 0;         // given when the connection opens
    uint64_t _order = 0;
    std::chrono::milliseconds _silence{};
    asio::ip::address _address;  // the peer's, IPv4 unmapped
    std::string _machine;
    std::string _group;
    ConnectionPlaces::Clock::time_point _idleSince;  // its address's run's start, or when it last held a slot or asked
    ConnectionPlaces::Clock::time_point _opened;
    std::optional<ConnectionPlaces::Clock::time_point> _asked;
    bool _own = false;
    bool _holdsSlot = false;
    bool _joined = false;
    bool _open = false;
    bool _shut = false;
    std::unique_ptr<Goodbyes::Pending> _closing;  // while the closing handshake of shutdown goes on
};

}  // namespace

// The loop-thread half of one running server.
class WSServer::Listener : public SessionOwner, public std::enable_shared_from_this<WSServer::Listener> {
public:
    Listener(asio::io_context& context, std::shared_ptr<NativeReporter> reporter, std::chrono::milliseconds joinTimeout,
             std::chrono::milliseconds silence, std::chrono::milliseconds slotlessGrace,
             std::chrono::milliseconds newcomerGrace, const LagBounds& lagBounds, BudgetClock budgetClock,
             GraceClock graceClock, std::shared_ptr<LinkNeighbours> neighbours)
        : _acceptor(context),
          _retry(context),
          _lagTimer(context),
          _reporter(std::move(reporter)),
          _joinTimeout(joinTimeout),
          _silence(silence),
          _places(kMaxConnections, kMaxConnectionsPerMachine, slotlessGrace, newcomerGrace),
          _lagBounds(lagBounds),
          _lagTurns(lagBounds.apart),
          _budgetClock(std::move(budgetClock)),
          _graceClock(std::move(graceClock)),
          _neighbours(std::move(neighbours)) {}

    void start(const std::string& bindAddress, int port) {
        boost::system::error_code error;
        bool listening = listen(bindAddress, port, error);
        // A second copy of the game, or another program, holds the port: any free one serves as well,
        // since the port taken is what gets published.
        if (!listening && port != 0 && error == asio::error::address_in_use) {
            nativeLog("WSServer: port %d is taken (%s); trying a free port", port, error.message().c_str());
            error.clear();
            listening = listen(bindAddress, 0, error);
        }
        if (!listening) {
            nativeLog("WSServer Server websocket did fail with error: %s", error.message().c_str());
            _reporter->send(bridge::kNativeServerHostError,
                            jsonParams({{bridge::param::kMessage, jsonText(error.message())}}));
            return;
        }
        _running = true;
        int boundPort = _acceptor.local_endpoint(error).port();
        nativeLog("WSServer: listening on port %d", boundPort);
        _reporter->send(
            bridge::kNativeServerHostStarted,
            jsonParams({{bridge::param::kIpOrServiceName, jsonText("localhost:" + std::to_string(boundPort))},
                        {bridge::param::kPort, json_integer(boundPort)}}));
        accept();
        watchLags();
    }

    void stop(std::chrono::milliseconds flush = peercost::kHostGoodbyeFlush) {
        _running = false;
        boost::system::error_code ignored;
        _acceptor.close(ignored);
        _retry.cancel();
        _lagTimer.cancel();
        for (auto& session : _handshaking) session->shutdown();
        // The clients learn that the host closed on purpose, not that it was lost.
        for (auto& session : _clients) session->shutdown(bridge::kReasonHostLeft, flush);
        _handshaking.clear();
        _clients.clear();
    }

    // `causes`: of the message, what each connection's own requests made the host write, by id.
    void broadcast(const std::string& message, const std::vector<std::pair<uint64_t, size_t>>& causes = {}) {
        {
            auto text = counted(message);
            for (auto& session : _clients) {
                size_t own = 0;
                for (const auto& [id, bytes] : causes) {
                    if (id == session->id()) own += bytes;
                }
                session->send(text, false, own);
            }
        }
        capAllQueues();
    }

    void sendTo(uint64_t id, const std::string& message) {
        for (auto& session : _clients) {
            if (session->id() != id) continue;
            session->send(counted(message), true);
            return capAllQueues();
        }
    }

    void setSlotHolders(const std::vector<uint64_t>& ids) {
        const auto now = _graceClock();
        for (auto& session : _clients) {
            session->setHoldsSlot(std::find(ids.begin(), ids.end(), session->id()) != ids.end(), now);
        }
    }

    void opened(const std::shared_ptr<Session>& session) override {
        std::erase(_handshaking, session);
        _clients.push_back(session);
        _reporter->send(bridge::kNativeServerUserOpened,
                        jsonParams({{bridge::param::kClientUID, jsonText(uid(*session))},
                                    {bridge::param::kLoopback, json_integer(session->isOwn())},
                                    {bridge::param::kPeerGroup, jsonText(budgetKey(*session))}}));
    }

    void handshakeFailed(Session& session) override { forget(session); }

    // A machine's connections, one after another too, share one budget.
    bool takes(Session& session, size_t bytes) override {
        return _budget.take(budgetKey(session), bytes, _budgetClock());
    }

    void received(Session& session, std::string&& text) override {
        if (!session.asked() && ConnectionPlaces::asksForSeat(text)) session.setAsked(_graceClock());
        _reporter->send(bridge::kNativeServerHostReceiveMessage,
                        jsonParams({{bridge::param::kMessage, jsonText(text)},
                                    {bridge::param::kClientUID, jsonText(uid(session))}}));
    }

    void closed(Session& session, const std::string& reason) override {
        auto keep = forget(session);
        _reporter->send(bridge::kNativeServerUserClosed,
                        jsonParams({{bridge::param::kClientUID, jsonText(uid(session))},
                                    {bridge::param::kMessage, jsonText(reason)}}));
    }

    void failed(Session& session, const std::string& error) override {
        auto keep = forget(session);
        _reporter->send(bridge::kNativeServerUserError, jsonParams({{bridge::param::kClientUID, jsonText(uid(session))},
                                                                    {bridge::param::kMessage, jsonText(error)}}));
    }

private:
    static std::string uid(const Session& session) { return std::to_string(session.id()); }
    // The host's own client, and any other of this machine, counts alone.
    static std::string budgetKey(const Session& session) {
        return session.isOwn() || session.group().empty() ? uid(session) : session.group();
    }

    // A message to queue, its bytes counted among the queues' until the last peer has written it.
    std::shared_ptr<const std::string> counted(const std::string& message) {
        *_queuedBytes += message.size();
        return std::shared_ptr<const std::string>(new std::string(message),
                                                  [queued = _queuedBytes](const std::string* text) {
                                                      *queued -= text->size();
                                                      delete text;
                                                  });
    }

    // All queues together past their cap: of the peers that do not read (more than half a queue's cap
    // waiting), one without a seat goes first, then the player holding most, whose closing frees what
    // it alone still waits for. A peer that reads (a watcher with a record on its way, a player with a
    // pong being written) is no blame for the megabytes another leaves unread, and closing it would
    // free next to nothing: it goes only when no peer holds that much. One at a time, since what it
    // held goes only as its write fails, shortly after.
    void capAllQueues() {
        if (*_queuedBytes <= peercost::kLanQueuedBytesAllPeers) return;
        Session* blamed = nullptr;
        auto rank = [](const Session& s) {
            return std::tuple(s.pendingBytes() > peercost::kLanQueuedBytesPerPeer / 2, !s.holdsSlot(),
                              s.pendingBytes());
        };
        for (const auto& session : _clients) {
            if (session->isOwn() || session->pendingBytes() == 0) continue;
            if (!blamed || rank(*session) > rank(*blamed)) blamed = session.get();
        }
        if (!blamed) return;
        if (blamed->holdsSlot()) {
            playerLog(*_connectionLog, "WSServer: all queues together hold %zu bytes, more than %zu", *_queuedBytes,
                      peercost::kLanQueuedBytesAllPeers);
        }
        blamed->closeSlowReader();
    }

    // Every tick: each player's lag as the game is to show it, and the player whose link carries least
    // of the match let go when one may be (LagTurns): on a link several players share, one fewer to
    // send to may be all it takes. Peers without a seat have their queue's cap.
    void watchLags() {
        _lagTimer.expires_after(peercost::kLagTick);
        _lagTimer.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
            auto self = weak.lock();
            if (error || !self || !self->_running) return;
            self->lookAtLags(std::chrono::steady_clock::now());
            self->watchLags();
        });
    }

    void lookAtLags(SendLag::TimePoint now) {
        std::shared_ptr<Session> slowest;
        std::vector<std::shared_ptr<Session>> past;  // the longest: no link carries the match so late
        for (const auto& session : _clients) {
            if (session->isOwn()) continue;
            const LagWatch::State state = session->lookAtLag(now);
            if (!session->holdsSlot()) continue;
            tellLag(*session, state);
            if (state != LagWatch::State::TooSlow) continue;
            if (session->lag() >= _lagBounds.longest) {
                past.push_back(session);
            } else if (!slowest || session->lag() > slowest->lag()) {
                slowest = session;
            }
        }
        // Those past the longest go at once, before their kernels give up on them; of those whose lags
        // still grow, one at a time.
        for (const auto& session : past) letGo(*session);
        if (!past.empty() || !slowest || !_lagTurns.mayLetGo(now)) return;
        _lagTurns.letGo(now);
        letGo(*slowest);
    }

    void letGo(Session& session) {
        auto keep = session.shared_from_this();
        const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(session.lag()).count();
        session.letGo(_lagBounds.longest);
        forget(session);
        _reporter->send(bridge::kNativeServerUserClosed,
                        jsonParams({{bridge::param::kClientUID, jsonText(uid(session))},
                                    {bridge::param::kMessage,
                                     jsonText("its link lags " + std::to_string(seconds) + " s behind the match")},
                                    {bridge::param::kReason, jsonText(bridge::kReasonTooSlow)}}));
    }

    // The whole seconds past the notice, or none, when that changes.
    void tellLag(Session& session, LagWatch::State state) {
        const long long seconds = state == LagWatch::State::Fine
                                      ? 0
                                      : std::chrono::duration_cast<std::chrono::seconds>(session.lag()).count();
        if (seconds == session.toldLagSeconds()) return;
        session.toldLagSeconds() = seconds;
        _reporter->send(bridge::kNativeServerUserLag,
                        jsonParams({{bridge::param::kClientUID, jsonText(uid(session))},
                                    {bridge::param::kLagMs, json_integer(seconds * 1000)}}));
    }

    // Takes the session out of both lists; the caller holds it while it reports.
    std::shared_ptr<Session> forget(Session& session) {
        std::shared_ptr<Session> held = session.shared_from_this();
        const size_t listed = std::erase(_handshaking, held) + std::erase(_clients, held);
        if (listed > 0 && !session.isOwn()) _places.left(session.address(), _graceClock(), session.machine());
        return held;
    }

    bool listen(const std::string& bindAddress, int port, boost::system::error_code& error) {
        tcp::endpoint endpoint;
        if (bindAddress.empty()) {
            // Both families through one IPv6 socket where the system has IPv6.
            endpoint = tcp::endpoint(tcp::v6(), uint16_t(port));
            _acceptor.open(tcp::v6(), error);
            if (!error) _acceptor.set_option(asio::ip::v6_only(false), error);
            if (error) {
                boost::system::error_code ignored;
                _acceptor.close(ignored);
                endpoint = tcp::endpoint(tcp::v4(), uint16_t(port));
                error.clear();
                _acceptor.open(tcp::v4(), error);
            }
        } else {
            asio::ip::address address = asio::ip::make_address(bindAddress, error);
            if (error) return false;
            endpoint = tcp::endpoint(address, uint16_t(port));
            _acceptor.open(endpoint.protocol(), error);
        }
        if (!error) _acceptor.set_option(asio::socket_base::reuse_address(true), error);
        if (!error && (port < 0 || port > 65535)) error = asio::error::invalid_argument;
        if (!error) _acceptor.bind(endpoint, error);
        if (!error) _acceptor.listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            boost::system::error_code ignored;
            _acceptor.close(ignored);
        }
        return !error;
    }

    void accept() {
        _acceptor.async_accept([self = shared_from_this()](const boost::system::error_code& error, tcp::socket socket) {
            if (!self->_running) return;
            if (error) {
                // Out of descriptors and the like: try again shortly rather than spin.
                nativeLog("WSServer: accepting failed: %s", error.message().c_str());
                self->_retry.expires_after(std::chrono::milliseconds(100));
                self->_retry.async_wait([self](const boost::system::error_code& waitError) {
                    if (!waitError && self->_running) self->accept();
                });
                return;
            }
            boost::system::error_code peerError;
            tcp::endpoint peer = socket.remote_endpoint(peerError);
            const asio::ip::address address = plainAddress(peer.address());
            boost::system::error_code localError;
            const asio::ip::address local = plainAddress(socket.local_endpoint(localError).address());
            const bool own = !peerError && OwnConnections::isOwn(peer);
            // An IPv6 peer of the host's own link is the machine its link-layer address names.
            const std::string linkLayer = own ? std::string() : self->_neighbours->linkLayerOf(address);
            const std::string machine = machineOf(address, linkLayer);
            if (const char* full = own ? nullptr : self->refusal(address, machine)) {
                connectionLog(*self->_connectionLog, "WSServer: %s; %s (%s) refused", full, address.to_string().c_str(),
                              machine.c_str());
                boost::system::error_code ignored;
                socket.close(ignored);
            } else {
                connectionLog(*self->_connectionLog, "WSServer Server should accept request: %s (%s)",
                              address.to_string().c_str(), machine.c_str());
                // One small batch per frame: Nagle's wait for the previous one's ACK would hold it back.
                tuneGameSocket(socket.native_handle());
                // What a peer does not read then waits in its queue, where the cap sees it.
                boost::system::error_code bufferError;
                if (!own) {
                    socket.set_option(asio::socket_base::send_buffer_size(peercost::kLanPeerSendBufferBytes),
                                      bufferError);
                    limitUnsentBytes(socket.native_handle(), peercost::kLanPeerUnsentBytes);
                }
                const auto now = self->_graceClock();
                auto session = std::make_shared<Session>(std::move(socket), self, self->_connectionLog, address,
                                                         machine, budgetGroup(address, local, linkLayer), own,
                                                         own ? now : self->_places.arrived(address, now, machine), now,
                                                         self->_lagBounds);
                self->_handshaking.push_back(session);
                session->run(self->_joinTimeout, self->_silence);
            }
            self->accept();
        });
    }

    // Why a new peer from the address cannot be taken, or null; when every place is taken, a peer that
    // holds no slot may have to give its place (ConnectionPlaces). The host's own client does not count.
    const char* refusal(const asio::ip::address& address, const std::string& machine) {
        std::vector<std::shared_ptr<Session>> sessions;
        for (const auto* list : {&_handshaking, &_clients}) {
            for (const auto& session : *list) {
                if (!session->isOwn()) sessions.push_back(session);
            }
        }
        std::sort(sessions.begin(), sessions.end(),
                  [](const auto& a, const auto& b) { return a->order() < b->order(); });
        std::vector<ConnectionPlaces::Holder> holders;
        holders.reserve(sessions.size());
        for (const auto& session : sessions) {
            holders.push_back({session->address(), session->holdsSlot(), session->joined(), session->idleSince(),
                               session->opened(), session->asked(), session->machine()});
        }
        const ConnectionPlaces::Decision decision = _places.admit(holders, address, _graceClock(), machine);
        if (decision.refusal || !decision.evict) return decision.refusal;
        std::shared_ptr<Session> idlest = sessions[*decision.evict];
        connectionLog(*_connectionLog, "WSServer: all connections taken; one of %s's (%s) closed for a peer of %s",
                      idlest->address().to_string().c_str(), idlest->joined() ? "idle" : "not joined",
                      address.to_string().c_str());
        const bool open = std::find(_clients.begin(), _clients.end(), idlest) != _clients.end();
        idlest->shutdown();
        if (open) {
            closed(*idlest, "its place went to a newcomer");
        } else {
            forget(*idlest);
        }
        return nullptr;
    }

    tcp::acceptor _acceptor;
    asio::steady_timer _retry;
    asio::steady_timer _lagTimer;
    std::shared_ptr<NativeReporter> _reporter;
    std::chrono::milliseconds _joinTimeout;
    std::chrono::milliseconds _silence;
    ConnectionPlaces _places;
    LagBounds _lagBounds;
    LagTurns _lagTurns;
    std::shared_ptr<RateWindow> _connectionLog = std::make_shared<RateWindow>(peercost::kTransportLogLinesPerSecond);
    // Bytes of the messages the peers' queues hold, each message once however many peers it waits for.
    std::shared_ptr<size_t> _queuedBytes = std::make_shared<size_t>(0);
    std::vector<std::shared_ptr<Session>> _handshaking;
    std::vector<std::shared_ptr<Session>> _clients;  // open connections, in the order they opened
    PeerMessageBudget _budget{"WSServer"};
    BudgetClock _budgetClock;
    GraceClock _graceClock;
    std::shared_ptr<LinkNeighbours> _neighbours;
    bool _running = false;
};

WSServer::WSServer(NetLoop& loop, std::string bindAddress) : _loop(loop), _bindAddress(std::move(bindAddress)) {}

WSServer::~WSServer() { stop(); }

void WSServer::start(int port) {
    stop();
    _reporter = std::make_shared<NativeReporter>();
    _listener = std::make_shared<Listener>(_loop.context(), _reporter, NativeSettings::getJoinTimeout(),
                                           NativeSettings::getSilenceTimeout(), NativeSettings::getSlotlessGrace(),
                                           NativeSettings::getNewcomerGrace(), NativeSettings::getLagBounds(),
                                           _budgetClock, _graceClock, _neighbours);
    _loop.post([listener = _listener, bindAddress = _bindAddress, port] { listener->start(bindAddress, port); });
}

void WSServer::stop() {
    if (!_listener) return;
    _reporter->detach();
    _loop.post([listener = std::move(_listener), flush = NativeSettings::getGoodbyeFlush()] { listener->stop(flush); });
    _listener.reset();
}

void WSServer::broadcastMessage(const std::string& message) {
    if (_listener) _loop.post([listener = _listener, message] { listener->broadcast(message); });
}

void WSServer::broadcastCaused(const std::string& message, const Causes& causes) {
    if (!_listener) return;
    std::vector<std::pair<uint64_t, size_t>> byId;
    for (const auto& [clientUID, bytes] : causes) {
        if (std::optional<uint64_t> id = connectionId(clientUID)) byId.emplace_back(*id, bytes);
    }
    _loop.post([listener = _listener, message, byId = std::move(byId)] { listener->broadcast(message, byId); });
}

void WSServer::sendMessageToSingleClient(const std::string& message, const std::string& clientUID) {
    std::optional<uint64_t> id = connectionId(clientUID);
    if (_listener && id) _loop.post([listener = _listener, message, id = *id] { listener->sendTo(id, message); });
}

void WSServer::setSlotHolders(const std::vector<std::string>& clientUIDs) {
    if (!_listener) return;
    std::vector<uint64_t> ids;
    for (const std::string& clientUID : clientUIDs) {
        if (std::optional<uint64_t> id = connectionId(clientUID)) ids.push_back(*id);
    }
    _loop.post([listener = _listener, ids = std::move(ids)] { listener->setSlotHolders(ids); });
}

void WSServer::silence() {
    if (_reporter) _reporter->detach();
}
