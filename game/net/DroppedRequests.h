#pragma once
// What the host dropped of its clients' requests (past a frame's count, past a budget, wanting a seat,
// of no kind it knows),
// told in one log line a second at most for all clients together: a crowd of flooding connections
// costs the log no more than one does. The line names the client that dropped most. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/base/RateLimiter.h"

class DroppedRequests {
public:
    // `unknown` requests named no kind the host reads, the last of them `lastUnknown`.
    void add(const std::string& clientUID, size_t pastFrame, size_t overBudget, size_t seatless, size_t unknown = 0,
             const std::string& lastUnknown = {});
    // Writes the line when anything was dropped since the last one, a second or more ago on the game's
    // clock (`nowMs`); `frameCount` is the most requests taken from a client in a frame.
    void report(int64_t nowMs, size_t frameCount);
    void clear();

private:
    size_t _pastFrame = 0;
    size_t _overBudget = 0;
    size_t _seatless = 0;
    size_t _unknown = 0;
    std::string _lastUnknown;  // its name and sender, for one who looks for them
    std::string _lastUnknownFrom;
    // Per client since the last line; past a bound the rest count as one.
    std::unordered_map<std::string, size_t> _byClient;
    RateWindow _lines{1};
};
