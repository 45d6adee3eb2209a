#pragma once
// What a host's commands make a joining game write is bounded. While a HostCommandLogScope lives
// (the game runs one of the host's commands), every gameLog line passes a window of its own kind (its
// format): peercost::kHostCommandLogLinesPerKindPerSecond lines of a kind a second, of all kinds
// peercost::kHostCommandLogLinesPerSecond, each cut to peercost::kMaxLogLineBytes; the first line of a
// kind written after some were held back says how many. What a host's flood of one command costs the
// log is then a few short lines a second, while everything an honest match's commands say is written.
// Detail lines (gameDetailLog) have a window of all kinds of their own: a burst of them, as the end of
// a match brings, never keeps out one of the game's own lines, which the play scripts read.
// The game's clock (TimeUtil's local one, which tests set); main thread only.
#include <cstdint>

class HostCommandLogScope {
public:
    // An inner scope changes nothing.
    HostCommandLogScope();
    ~HostCommandLogScope();
    HostCommandLogScope(const HostCommandLogScope&) = delete;
    HostCommandLogScope& operator=(const HostCommandLogScope&) = delete;

    static bool active();
    // Whether a line of the format may be written now (always outside a scope); when it may,
    // `heldLike` is how many of its kind were held back since its last one.
    static bool admit(const char* format, uint64_t* heldLike, bool detail = false);
    // Every kind starts afresh: for tests, whose clocks start over.
    static void forgetAll();
};
