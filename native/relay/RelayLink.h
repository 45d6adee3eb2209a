#pragma once
// The loop-thread half shared by the relay's host, member and room-list connections: one TCP link to
// the relay, the lines it reads cut into frames, and the lines it writes. A link lives for one
// connection, so nothing of an earlier connection's input reaches a later one. While it runs it looks
// at its clock every tick: a link silent past its silence ends, and the owner keeps the link open.
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/base/RateLimiter.h"
#include "native/net/LagWatch.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeSettings.h"

class LineSocket;
class NetLoop;
class NativeReporter;

class RelayLink : public std::enable_shared_from_this<RelayLink> {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The clock the link's budgets, silences and log summaries go by; tests hold it still.
    using Clock = std::function<TimePoint()>;
    static TimePoint steadyNow() { return std::chrono::steady_clock::now(); }
    // Where a link's connection comes from when set (fuzz targets, tests): an already connected
    // stream descriptor the link then owns, or -1 for a relay that cannot be reached. Null dials the
    // relay. Set it while no link connects; connect() calls it on the loop thread.
    using Dialer = std::function<int(const RelayAddress&)>;
    static void setDialer(Dialer dialer);

    // `owner` names the object in log lines ("ProxyServer"); a longer line than `maxLineBytes` is
    // dropped unread.
    RelayLink(NetLoop& loop, const char* owner, std::shared_ptr<NativeReporter> reporter,
              size_t maxLineBytes = LineReader::kMaxLineBytes, Clock clock = steadyNow);
    virtual ~RelayLink();

    // Loop thread, all of them.
    void connect(const RelayAddress& relay);
    // Writes the text and CR LF; logs it after `logPrefix` (the owner's "send:" when null).
    void writeLine(const std::string& text, const char* logPrefix = nullptr);
    // The same for a line that carries a message or keeps the link open: the game sends them every
    // frame, so they are counted in the log's summary, not logged.
    void writeMessage(const std::string& text);
    void close();
    // Closes with one last line, written after the line being written while what waits behind it is
    // let go; the connection ends within `flush` (LineSocket::closeAfter).
    void closeWith(const std::string& text, std::chrono::milliseconds flush);

protected:
    virtual void onConnected() = 0;
    // A frame of two fields or more.
    virtual void onFrame(const std::vector<std::string>& fields) = 0;
    // A frame of fewer than two fields, or with an empty first field (already logged).
    virtual void onInvalidFrame() {}
    // The relay could not be reached, the connection ended or fell silent (not after close).
    virtual void onEnded(const std::string& why) = 0;
    // Each tick from connect on, with the link's clock.
    virtual void onTick(TimePoint) {}
    // Once after wakeAfter's delay, while the link runs.
    virtual void onWake() {}

    // Ends the link as if the relay had: logged, onEnded follows.
    void end(const std::string& why);
    // Silences longer than this end the link; zero for none (the default).
    void setSilence(std::chrono::milliseconds silence) { _silence = silence; }
    TimePoint now() const { return _clock(); }
    // "9.5 s", "8 s": a time as the link's messages name it.
    static std::string secondsText(std::chrono::milliseconds time);
    TimePoint connectedAt() const { return _connectedAt; }
    // How far behind what this end sends the relay is (LagWatch), by the steady clock whatever the
    // link's clock; a link not (or no longer) connected lags not at all.
    LagWatch::State lookAtLag();
    std::chrono::milliseconds lag() const { return _lagWatch.lag(); }
    // Lets go of what waits to be written beyond what is being written: the line written next goes soon.
    void dropQueued();
    // Bytes written and not yet handed to the kernel; bytes read so far, whole lines or not.
    size_t queuedBytes() const;
    uint64_t bytesRead() const;
    // What the kernel holds of what the link sent (SendLag::readKernel); none while not connected, or
    // for a descriptor that is no TCP socket.
    std::optional<SendLag::Kernel> readKernel();
    // onWake follows after `delay`, unless a wake is already due.
    void wakeAfter(std::chrono::milliseconds delay);
    // The link's lag judged by these bounds from now on (by default NativeSettings', read when made).
    void setLagBounds(const LagBounds& bounds) { _lagWatch = LagWatch(bounds); }
    NativeReporter& reporter() { return *_reporter; }
    const RelayAddress& relay() const { return _relay; }
    const char* _owner;

private:
    void onLine(std::string&& line);
    void tick();
    void logLine(const char* prefix, const std::string& text, uint64_t held, const char* heldWhat);
    void logSummary(TimePoint at);

    NetLoop& _loop;
    std::shared_ptr<NativeReporter> _reporter;
    std::shared_ptr<LineSocket> _socket;
    size_t _maxLineBytes;
    RelayFrameBuffer _frames;
    RelayAddress _relay;
    Clock _clock;
    boost::asio::steady_timer _timer;
    boost::asio::steady_timer _wakeTimer;
    bool _wakeDue = false;
    std::chrono::milliseconds _silence{0};
    LagWatch _lagWatch{NativeSettings::getLagBounds()};
    TimePoint _connectedAt{};
    TimePoint _heard{};  // the last line, or the start
    bool _ended = false;
    // What the other end sends decides how often these are written.
    RateWindow _invalidLog, _notUtf8Log, _overflowLog;
    // Frames read and written since the last summary, which went out at _summarised.
    uint64_t _framesRead = 0, _framesWritten = 0;
    TimePoint _summarised{};
    bool _loggedRead = false, _loggedWrite = false;  // the first of each is logged whole
};
