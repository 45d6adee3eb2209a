/*
 * Runs one connection to the relay on the loop thread: connect opens a socket, or adopts a
 * descriptor from the dialer, and the socket's events lead to onConnected, onLine and onEnded.
 * onLine cuts what arrives into frames for the subclass, while tick ends a silent link, writes
 * summaries and rearms itself. _ended is the latch they share: once it is set, writes, wakes and
 * ticks do nothing. The object must be held by a shared_ptr before connect, as the callbacks keep
 * weak pointers to it.
 */
#include "native/relay/RelayLink.h"

#include <unistd.h>

#include "game/base/PeerCosts.h"
#include "native/net/LineSocket.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"

namespace {
// Frames are logged, but a match record in the log helps nobody.
constexpr int kLoggedRelayBytes = 120;

// A function static is built at first use, so setDialer works even while other globals are being
// initialised.
RelayLink::Dialer& dialer() {
    static RelayLink::Dialer instance;
    return instance;
}
}  // namespace

void RelayLink::setDialer(Dialer dialer) { ::dialer() = std::move(dialer); }

RelayLink::RelayLink(NetLoop& loop, const char* owner, std::shared_ptr<NativeReporter> reporter, size_t maxLineBytes,
                     Clock clock)
    : _owner(owner),
      _loop(loop),
      _reporter(std::move(reporter)),
      _maxLineBytes(maxLineBytes),
      _frames(maxLineBytes),
      _clock(std::move(clock)),
      _timer(loop.context()),
      _wakeTimer(loop.context()) {}

RelayLink::~RelayLink() {
    if (_socket) _socket->close();
}

void RelayLink::connect(const RelayAddress& relay) {
    _relay = relay;
    // Silence and the first summary are counted from here, so a relay that never answers runs into
    // the silence too.
    _connectedAt = _heard = _summarised = now();
    if (relay.host.empty()) {
        _ended = true;
        onEnded("no relay address is set");
        return;
    }
    // The handlers hold the link weakly: the link owns the socket, so a strong pointer in the
    // socket's events could form a cycle.
    std::weak_ptr<RelayLink> weak = shared_from_this();
    LineSocket::Events events;
    events.connected = [weak] {
        if (auto self = weak.lock()) self->onConnected();
    };
    events.line = [weak](std::string&& line) {
        if (auto self = weak.lock()) self->onLine(std::move(line));
    };
    events.ended = [weak](const std::string& why) {
        if (auto self = weak.lock()) {
            // end, close or closeWith came first, and each has already settled whether the owner
            // is told.
            if (self->_ended) return;
            self->_ended = true;
            self->_timer.cancel();
            self->_wakeTimer.cancel();
            nativeLog("%s disconnected: %s", self->_owner, why.c_str());
            self->logSummary(self->now());
            self->onEnded(why);
        }
    };
    if (!dialer()) {
        _socket = LineSocket::create(_loop.context(), std::move(events), _maxLineBytes);
        _socket->connect(relay.host, relay.port);
        return tick();
    }
    boost::asio::ip::tcp::socket dialed(_loop.context());
    boost::system::error_code error;
    const int fd = dialer()(relay);
    if (fd < 0) {
        error = boost::asio::error::connection_refused;
    } else {
        dialed.assign(boost::asio::ip::tcp::v4(), fd, error);
        // A failed assign leaves the descriptor with this code, so it is closed here.
        if (error) ::close(fd);
    }
    _socket = LineSocket::adopt(_loop.context(), std::move(dialed), std::move(events), _maxLineBytes);
    tick();
    if (error) return end(error.message());
    // As a dialed connection goes on once it is made.
    onConnected();
    // onConnected may have closed the link.
    if (!_ended) _socket->start();
}

void RelayLink::tick() {
    _timer.expires_after(peercost::kRelayTick);
    std::weak_ptr<RelayLink> weak = shared_from_this();
    _timer.async_wait([weak](const boost::system::error_code& error) {
        auto self = weak.lock();
        // Cancelling gives an error, but a handler already queued when the cancel came gets none,
        // so _ended is checked as well.
        if (error || !self || self->_ended) return;
        const TimePoint at = self->now();
        if (self->_silence.count() > 0 && at - self->_heard >= self->_silence) {
            return self->end("the relay sent nothing for " + secondsText(self->_silence));
        }
        if (at - self->_summarised >= peercost::kRelayLogSummary) self->logSummary(at);
        self->onTick(at);
        // Rearmed only after onTick, which may end the link; each wait is counted from the end of
        // the last tick.
        if (!self->_ended) self->tick();
    });
}

std::string RelayLink::secondsText(std::chrono::milliseconds time) {
    // Rounded to tenths: 9460 ms gives 95 and reads "9.5 s", 8000 ms gives 80 and reads "8 s".
    const long long tenths = (time.count() + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text + " s";
}

void RelayLink::end(const std::string& why) {
    if (_ended) return;
    // Set before the socket closes, so that an ended event raised by it is ignored and onEnded
    // runs once.
    _ended = true;
    _timer.cancel();
    _wakeTimer.cancel();
    if (_socket) _socket->close();
    nativeLog("%s disconnected: %s", _owner, why.c_str());
    logSummary(now());
    onEnded(why);
}

LagWatch::State RelayLink::lookAtLag() {
    const auto at = std::chrono::steady_clock::now();
    if (!_socket || _ended || !_socket->isOpen()) return _lagWatch.look(at, SendLag::Reading{});
    return _lagWatch.look(at, _socket->lookAtLag(at));
}

void RelayLink::dropQueued() {
    if (_socket) _socket->dropQueued();
}

size_t RelayLink::queuedBytes() const { return _socket ? _socket->queuedBytes() : 0; }

uint64_t RelayLink::bytesRead() const { return _socket ? _socket->bytesRead() : 0; }

std::optional<SendLag::Kernel> RelayLink::readKernel() {
    if (!_socket || _ended) return std::nullopt;
    return _socket->readKernel();
}

void RelayLink::wakeAfter(std::chrono::milliseconds delay) {
    // Requests made while a wake is due fold into it: asking for 50 ms and then for 10 wakes once,
    // after 50.
    if (_wakeDue || _ended) return;
    _wakeDue = true;
    _wakeTimer.expires_after(delay);
    _wakeTimer.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before onWake, which can then ask for the next wake.
        self->_wakeDue = false;
        if (!error && !self->_ended) self->onWake();
    });
}

void RelayLink::writeLine(const std::string& text, const char* logPrefix) {
    if (!_socket || _ended) return;
    std::string prefix = logPrefix ? logPrefix : std::string(_owner) + " send:";
    // Lines written here are logged each time and left out of _framesWritten.
    logLine(prefix.c_str(), text, 0, "");
    _socket->write(text + "\r\n");
}

void RelayLink::writeMessage(const std::string& text) {
    if (!_socket || _ended) return;
    // The first shows in the log that the link carries messages; the rest are summed up.
    ++_framesWritten;
    if (!_loggedWrite) {
        _loggedWrite = true;
        logLine((std::string(_owner) + " send:").c_str(), text, 0, "");
    }
    _socket->write(text + "\r\n");
}

void RelayLink::close() {
    _ended = true;
    _timer.cancel();
    _wakeTimer.cancel();
    if (_socket) _socket->close();
}

void RelayLink::closeWith(const std::string& text, std::chrono::milliseconds flush) {
    // With no socket, or after the end, the text is dropped.
    if (!_socket || _ended) return close();
    _ended = true;
    _timer.cancel();
    _wakeTimer.cancel();
    ++_framesWritten;
    // The socket stays open for this last line while _ended already blocks further ones.
    _socket->closeAfter(text + "\r\n", flush);
}

void RelayLink::logLine(const char* prefix, const std::string& text, uint64_t held, const char* heldWhat) {
    // A text of 120 bytes is shown whole, one of 121 is cut and gets the dots.
    const char* cut = text.size() > size_t(kLoggedRelayBytes) ? "..." : "";
    if (held == 0) {
        nativeLog("%s %.*s%s", prefix, kLoggedRelayBytes, text.c_str(), cut);
    } else {
        nativeLog("%s %.*s%s (%llu more %s since the last line)", prefix, kLoggedRelayBytes, text.c_str(), cut,
                  static_cast<unsigned long long>(held), heldWhat);
    }
}

void RelayLink::logSummary(TimePoint at) {
    // An idle stretch writes no line, yet the counting starts anew below.
    if (_framesRead > 0 || _framesWritten > 0) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at - _summarised).count();
        nativeLog("%s: %llu frames read and %llu messages written in %lli s", _owner,
                  static_cast<unsigned long long>(_framesRead), static_cast<unsigned long long>(_framesWritten),
                  static_cast<long long>(seconds));
    }
    _framesRead = _framesWritten = 0;
    _summarised = at;
}

void RelayLink::onLine(std::string&& line) {
    // Set before any check, so half a frame or an invalid one also breaks the silence.
    _heard = now();
    uint64_t held = 0;
    if (!_frames.append(line)) {
        if (_overflowLog.pass(held)) {
            nativeLog("%s: an unfinished frame grew past %zu bytes; dropped (%llu more since the last line)", _owner,
                      _maxLineBytes, static_cast<unsigned long long>(held));
        }
        return;
    }
    std::string text;
    std::vector<std::string> fields;
    for (;;) {
        // One line may complete several frames or none, so this goes on until None.
        RelayFrameBuffer::Result result = _frames.next(text, fields);
        if (result == RelayFrameBuffer::Result::None) return;
        if (result == RelayFrameBuffer::Result::NotUtf8) {
            if (_notUtf8Log.pass(held)) {
                nativeLog("%s: a frame that is not UTF-8 dropped (%llu more since the last line)", _owner,
                          static_cast<unsigned long long>(held));
            }
            // The bad frame is skipped, and those behind it are still read.
            continue;
        }
        if (fields.size() < 2 || !isRelayField(fields[0])) {
            if (_invalidLog.pass(held)) {
                logLine((std::string(_owner) + " invalid message").c_str(), text, held, "invalid frames");
            }
            onInvalidFrame();
        } else {
            // The first shows in the log that the link hears the relay; the rest are summed up.
            ++_framesRead;
            if (!_loggedRead) {
                _loggedRead = true;
                logLine((std::string(_owner) + " checkBuffer clientWithMessage").c_str(), text, 0, "");
            }
            onFrame(fields);
        }
        // A handler may have closed the link.
        if (_ended || !_socket || !_socket->isOpen()) return;
    }
}
