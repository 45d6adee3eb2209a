/*
 * Carries a text protocol over one line socket: connect opens it, the socket's callbacks bring
 * lines in, and writeLine sends text out. Received lines gather in _frames, which hands back whole
 * frames split into fields; these go to onFrame, while onInvalidFrame and onEnded get malformed
 * frames and the end of the link. The object must already be held by a shared_ptr when connect
 * runs, or shared_from_this fails.
 */
#include "native/RelayLink.h"

#include "native/LineSocket.h"
#include "native/NativeLog.h"
#include "native/NativeReporter.h"
#include "native/NetLoop.h"

namespace {
// Frames are logged, but a whole map transfer in the log helps nobody.
constexpr int kLoggedFrameBytes = 300;
}  // namespace

RelayLink::RelayLink(NetLoop& loop, const char* owner, std::shared_ptr<NativeReporter> reporter)
    : _owner(owner), _loop(loop), _reporter(std::move(reporter)) {}

RelayLink::~RelayLink() {
    if (_socket) _socket->close();
}

void RelayLink::connect(const RelayAddress& relay) {
    _relay = relay;
    if (relay.host.empty()) {
        onEnded("no relay address is set");
        return;
    }
    // The link holds the socket and the socket holds these callbacks, so a strong pointer in them
    // would keep both alive for good. Each callback locks the weak one, which also keeps the link
    // alive until its handler returns.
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
    _socket = LineSocket::create(_loop.context(), std::move(events));
    _socket->connect(relay.host, relay.port);
}

void RelayLink::writeLine(const std::string& text, const char* logPrefix) {
    if (!_socket) return;
    std::string prefix = logPrefix ? logPrefix : std::string(_owner) + " send:";
    nativeLog("%s %.*s", prefix.c_str(), kLoggedFrameBytes, text.c_str());
    _socket->write(text + "\r\n");
}

void RelayLink::close() {
    if (_socket) _socket->close();
}

void RelayLink::onLine(std::string&& line) {
    if (!_frames.append(line)) {
        nativeLog("%s: an unfinished frame grew past %zu bytes; dropped", _owner, LineReader::kMaxLineBytes);
        return;
    }
    std::string text;
    std::vector<std::string> fields;
    for (;;) {
        RelayFrameBuffer::Result result = _frames.next(text, fields);
        if (result == RelayFrameBuffer::Result::None) return;
        if (result == RelayFrameBuffer::Result::NotUtf8) {
            nativeLog("%s: a frame that is not UTF-8 dropped", _owner);
            continue;
        }
        nativeLog("%s checkBuffer clientWithMessage %.*s", _owner, kLoggedFrameBytes, text.c_str());
        // The size is tested first, so fields[0] exists when it is read. One field is refused; two
        // pass even when the second is empty.
        if (fields.size() < 2 || fields[0].empty()) {
            nativeLog("%s invalid message %.*s", _owner, kLoggedFrameBytes, text.c_str());
            onInvalidFrame();
        } else {
            onFrame(fields);
        }
        // A handler may have closed the link.
        if (!_socket || !_socket->isOpen()) return;
    }
}
