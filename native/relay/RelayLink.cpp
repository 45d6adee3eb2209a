#include "native/relay/RelayLink.h"

#include "native/net/LineSocket.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"

namespace {
// Frames are logged, but a match record in the log helps nobody.
constexpr int kLoggedRelayBytes = 120;
}  // namespace

RelayLink::RelayLink(NetLoop& loop, const char* owner, std::shared_ptr<NativeReporter> reporter, size_t maxLineBytes)
    : _owner(owner), _loop(loop), _reporter(std::move(reporter)), _maxLineBytes(maxLineBytes), _frames(maxLineBytes) {}

RelayLink::~RelayLink() {
    if (_socket) _socket->close();
}

void RelayLink::connect(const RelayAddress& relay) {
    _relay = relay;
    if (relay.host.empty()) {
        onEnded("no relay address is set");
        return;
    }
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
            nativeLog("%s disconnected: %s", self->_owner, why.c_str());
            self->onEnded(why);
        }
    };
    _socket = LineSocket::create(_loop.context(), std::move(events), _maxLineBytes);
    _socket->connect(relay.host, relay.port);
}

void RelayLink::writeLine(const std::string& text, const char* logPrefix) {
    if (!_socket) return;
    std::string prefix = logPrefix ? logPrefix : std::string(_owner) + " send:";
    logLine(prefix.c_str(), text, 0, "");
    _socket->write(text + "\r\n");
}

void RelayLink::writeMessage(const std::string& text, const char* logPrefix) {
    if (!_socket) return;
    uint64_t held = 0;
    if (_messageLog.pass(held)) {
        std::string prefix = logPrefix ? logPrefix : std::string(_owner) + " send:";
        logLine(prefix.c_str(), text, held, "lines written");
    }
    _socket->write(text + "\r\n");
}

void RelayLink::close() {
    if (_socket) _socket->close();
}

void RelayLink::logLine(const char* prefix, const std::string& text, uint64_t held, const char* heldWhat) {
    const char* cut = text.size() > size_t(kLoggedRelayBytes) ? "..." : "";
    if (held == 0) {
        nativeLog("%s %.*s%s", prefix, kLoggedRelayBytes, text.c_str(), cut);
    } else {
        nativeLog("%s %.*s%s (%llu more %s since the last line)", prefix, kLoggedRelayBytes, text.c_str(), cut,
                  static_cast<unsigned long long>(held), heldWhat);
    }
}

void RelayLink::onLine(std::string&& line) {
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
        RelayFrameBuffer::Result result = _frames.next(text, fields);
        if (result == RelayFrameBuffer::Result::None) return;
        if (result == RelayFrameBuffer::Result::NotUtf8) {
            if (_notUtf8Log.pass(held)) {
                nativeLog("%s: a frame that is not UTF-8 dropped (%llu more since the last line)", _owner,
                          static_cast<unsigned long long>(held));
            }
            continue;
        }
        if (fields.size() < 2 || !isRelayField(fields[0])) {
            if (_invalidLog.pass(held)) {
                logLine((std::string(_owner) + " invalid message").c_str(), text, held, "invalid frames");
            }
            onInvalidFrame();
        } else {
            if (_frameLog.pass(held)) {
                logLine((std::string(_owner) + " checkBuffer clientWithMessage").c_str(), text, held, "frames");
            }
            onFrame(fields);
        }
        // A handler may have closed the link.
        if (!_socket || !_socket->isOpen()) return;
    }
}
