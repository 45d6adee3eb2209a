/*
 * Writes printf-style lines at a bounded rate: both entry points hand their arguments to
 * boundedLog, which asks the format's own RateWindow in a shared table, on the game's clock,
 * whether the line may pass.
 */
#include "game/base/RefusalLog.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "game/base/GameLog.h"
#include "game/base/RateLimiter.h"
#include "game/base/TimeUtil.h"
#include "tern/base/Log.h"

namespace {

// One window per format: the formats are the code's own literals, so the table stays small.
std::unordered_map<const char*, RateWindow>& windows() {
    // The key is the pointer, not the text. A format seen for the first time gets a default
    // RateWindow, one pass a second.
    static std::unordered_map<const char*, RateWindow> byFormat;
    return byFormat;
}

void boundedLog(const char* format, va_list args) {
    if (!tern::isLogEnabled()) return;
    uint64_t held = 0;
    const LimiterClock::time_point now{std::chrono::milliseconds(TimeUtil::msNowLocal())};
    // Held back before it is formatted.
    if (!windows()[format].pass(held, now)) return;
    // Longer text is cut to 1023 characters.
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    if (held == 0) {
        // The finished text goes through "%s" because it may itself hold percent signs.
        gameLog("%s", text);
    } else {
        gameLog("%s (%llu more like it held back)", text, static_cast<unsigned long long>(held));
    }
}

}  // namespace

void gameRefusalLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    boundedLog(format, args);
    va_end(args);
}

void gameCommandLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    boundedLog(format, args);
    va_end(args);
}

void forgetRefusalLines() { windows().clear(); }
