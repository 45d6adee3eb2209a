/*
 * Counts the open scopes of a thread and, while there is one, admits a log line only if its
 * format's window and the window shared by all formats both have room. Refused lines are tallied
 * per format, and the next admitted line of that format takes the tally.
 */
#include "game/base/HostCommandLogScope.h"

#include <unordered_map>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"
#include "game/base/TimeUtil.h"

namespace {

thread_local int depth = 0;

struct Kind {
    RateWindow lines{peercost::kHostCommandLogLinesPerKindPerSecond};
    uint64_t held = 0;
};

// One window per format: the formats are the code's own literals, so the table stays small.
std::unordered_map<const char*, Kind>& kinds() {
    // Keyed by the pointer, not the text: equal texts at different addresses are two kinds.
    static std::unordered_map<const char*, Kind> byFormat;
    return byFormat;
}

RateWindow& allKinds(bool detail) {
    static RateWindow game{peercost::kHostCommandLogLinesPerSecond};
    static RateWindow details{peercost::kHostCommandLogLinesPerSecond};
    return detail ? details : game;
}

}  // namespace

HostCommandLogScope::HostCommandLogScope() { ++depth; }

HostCommandLogScope::~HostCommandLogScope() { --depth; }

bool HostCommandLogScope::active() { return depth > 0; }

bool HostCommandLogScope::admit(const char* format, uint64_t* heldLike, bool detail) {
    *heldLike = 0;
    if (depth == 0) return true;
    Kind& kind = kinds()[format];
    const LimiterClock::time_point now{std::chrono::milliseconds(TimeUtil::msNowLocal())};
    RateWindow& all = allKinds(detail);
    // Both windows are asked before either is charged, so a line refused by one uses up nothing of
    // the other.
    if (kind.lines.spent(now) || all.spent(now)) {
        ++kind.held;
        return false;
    }
    uint64_t ignored = 0;
    kind.lines.pass(ignored, now);
    all.pass(ignored, now);
    *heldLike = kind.held;
    kind.held = 0;
    return true;
}

void HostCommandLogScope::forgetAll() {
    kinds().clear();
    for (bool detail : {false, true}) allKinds(detail) = RateWindow{peercost::kHostCommandLogLinesPerSecond};
}
