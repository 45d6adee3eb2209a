#pragma once
// The loop-thread half shared by the relay's host, member and room-list connections: one TCP link to
// the relay, the lines it reads cut into frames, and the lines it writes. A link lives for one
// connection, so nothing of an earlier connection's input reaches a later one.
#include <memory>
#include <string>
#include <vector>

#include "game/base/RateLimiter.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeSettings.h"

class LineSocket;
class NetLoop;
class NativeReporter;

class RelayLink : public std::enable_shared_from_this<RelayLink> {
public:
    // `owner` names the object in log lines ("ProxyServer"); a longer line than `maxLineBytes` is
    // dropped unread.
    RelayLink(NetLoop& loop, const char* owner, std::shared_ptr<NativeReporter> reporter,
              size_t maxLineBytes = LineReader::kMaxLineBytes);
    virtual ~RelayLink();

    // Loop thread, all of them.
    void connect(const RelayAddress& relay);
    // Writes the text and CR LF; logs it after `logPrefix` (the owner's "send:" when null).
    void writeLine(const std::string& text, const char* logPrefix = nullptr);
    // The same for a line that carries a message: the game sends them every frame, so they are
    // logged once a second, with the number written since.
    void writeMessage(const std::string& text, const char* logPrefix = nullptr);
    void close();

protected:
    virtual void onConnected() = 0;
    // A frame of two fields or more.
    virtual void onFrame(const std::vector<std::string>& fields) = 0;
    // A frame of fewer than two fields, or with an empty first field (already logged).
    virtual void onInvalidFrame() {}
    // The relay could not be reached or the connection ended (not after close).
    virtual void onEnded(const std::string& why) = 0;

    NativeReporter& reporter() { return *_reporter; }
    const RelayAddress& relay() const { return _relay; }
    const char* _owner;

private:
    void onLine(std::string&& line);
    void logLine(const char* prefix, const std::string& text, uint64_t held, const char* heldWhat);

    NetLoop& _loop;
    std::shared_ptr<NativeReporter> _reporter;
    std::shared_ptr<LineSocket> _socket;
    size_t _maxLineBytes;
    RelayFrameBuffer _frames;
    RelayAddress _relay;
    // What the other end sends decides how often these are written.
    RateWindow _frameLog, _invalidLog, _notUtf8Log, _overflowLog;
    RateWindow _messageLog;
};
