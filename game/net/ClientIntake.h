#pragma once
// The client's intake: every message that reaches this peer from the host it joined (the host's own
// client too) is queued here, read and handed on command by command, within what one frame may spend
// on it: at most peercost::kHostCommandsPerFrame commands (a record of a new element counting as many,
// peercost::kHostElementRecordsPerFrame of them at most), commands to be queued holding
// peercost::kHostValuesPerFrame values, and peercost::kHostBytesPerFrame bytes of messages begun,
// the rest left for the next frames in the order it came. What the intake and the commands' readers
// log of the host's data counts against the host's allowance of lines
// (PeerLogScope; what the game does with a command it read is not the host's to thin out); commands
// without a name or of no kind the game knows are only counted, and told in one line a second at
// most with the other drops. What waits unread is bounded too: a host whose
// messages pile up past peercost::kHostBacklogBytes has sent too much, and is to be left; so is one
// that sends a command to be queued holding more than peercost::kMaxHostCommandValues values.
//
// ServerModel owns the one intake: it hands it each platform message from the host, ends its frame
// once a frame, and closes the connection when the host sent too much. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "game/base/RateLimiter.h"
#include "rapidjson/document.h"
#include "tern/base/Value.h"

struct HostCommandKind;

class ClientIntake {
public:
    // What the intake hands on: a command of a kind the game knows, with its row of HostCommandRegistry.
    using Apply = std::function<void(const HostCommandKind& kind, const rapidjson::Value& command)>;
    // Whom the lines that the host's data causes count against (PeerLogScope).
    static constexpr const char* kHostLogKey = "(host)";
    explicit ClientIntake(Apply apply);

    // One platform message from the host: its text is queued behind what waits, then read as far as
    // the frame's budget reaches. Parameters without a text are dropped with a line.
    void takeMessage(const tern::Value& params);
    void takeText(std::string text);
    // One command of a message: counted against the frame and handed on when its kind is known; a
    // queued kind's command of more than peercost::kMaxHostCommandValues values leaves the host.
    void takeCommand(const rapidjson::Value& command);
    // The frame's end: what waits is read as far as the frame's budget still reaches, the drops are
    // told in one line a second at most (the game's clock), and the budget is renewed for the next.
    void endFrame();
    // Whether what the host's messages waiting unread passed the backlog's bound; the backlog is
    // then dropped and nothing more is taken until clear().
    bool hostSentTooMuch() const { return _tooMuch; }
    // Something past the intake (the command queue, the world) found the host flooding it: `why` is
    // logged, the backlog dropped as when it overflows, and the connection is to close.
    void leaveHost(const std::string& why);
    size_t backlogBytes() const { return _backlogBytes; }
    // What waits for later frames: the messages, and the commands left of the one being read.
    size_t backlogMessages() const { return _backlog.size(); }
    size_t commandsLeftOfCurrent() const;
    // The connection closed: what waits belonged to it, and the drops not yet told are told now; the
    // next connection's lines start afresh.
    void clear();

    // What became of the host's messages and commands since the process started.
    struct Tally {
        uint64_t messages = 0;    // texts taken
        uint64_t unreadable = 0;  // texts that were no JSON object or array, or too long
        uint64_t commands = 0;    // commands read and counted against a frame
        uint64_t nameless = 0;    // of those, without a name; dropped
        uint64_t unknown = 0;     // of those, of no known kind; dropped
        uint64_t deferred = 0;    // frames whose budget left commands or messages for later
        uint64_t overflow = 0;    // texts that found the backlog full
    };
    const Tally& tally() const { return _tally; }

private:
    // Queues the text behind what waits; false when it is dropped (too long, or the backlog full).
    bool queue(std::string text);
    // Reads commands and then queued messages while the frame's budget lasts.
    void drain();
    // The text as JSON; false (told with the host's lines) when it is none the game reads.
    bool parse(rapidjson::Document& doc, const std::string& text);
    bool budgetSpent() const;
    // Tells the drops since the last line, one line a second at most unless the connection is closing.
    void report(bool closing = false);

    Apply _apply;
    std::deque<std::string> _backlog;
    size_t _backlogBytes = 0;
    // The message being read, and the index of its next command.
    rapidjson::Document _current;
    size_t _next = 0;
    size_t _commandsThisFrame = 0;
    size_t _valuesThisFrame = 0;  // of queued commands
    size_t _bytesThisFrame = 0;
    bool _deferredThisFrame = false;
    bool _draining = false;
    bool _tooMuch = false;
    Tally _tally;
    // Drops since the last line.
    Tally _told;
    std::string _lastUnknown;
    RateWindow _lines{1};
};
