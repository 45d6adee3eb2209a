#include "game/base/GameSettings.h"

#include <cerrno>
#include <cstdlib>

#include "game/base/GameLog.h"

namespace {

constexpr int64_t kStandardMatchMs = 180000;
constexpr long kLongestMatchSeconds = 3600;
constexpr long kLongestPositionLogMs = 60000;
constexpr long kLongestFrameLogSeconds = 86400;
int64_t matchMs = kStandardMatchMs;
int positionLogMs = 0;
int frameLogSeconds = 0;

// A whole number from `lowest` to `highest` with nothing after it.
bool parseWholeNumber(const char* text, long lowest, long highest, long& value) {
    if (!text) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= lowest && value <= highest;
}

}  // namespace

int64_t GameSettings::msMatchTime() { return matchMs; }

bool GameSettings::setMatchSeconds(const char* text) {
    long seconds = 0;
    if (!parseWholeNumber(text, 1, kLongestMatchSeconds, seconds)) {
        gameLog("GameSettings: match length \"%s\" is no whole number of seconds from 1 to %ld; it stays %lld s",
                text ? text : "", kLongestMatchSeconds, (long long)(matchMs / 1000));
        return false;
    }
    matchMs = int64_t(seconds) * 1000;
    gameLog("GameSettings: matches last %ld s", seconds);
    return true;
}

int GameSettings::msPositionLog() { return positionLogMs; }

bool GameSettings::setPositionLogMs(const char* text) {
    long ms = 0;
    if (!parseWholeNumber(text, 0, kLongestPositionLogMs, ms)) {
        gameLog("GameSettings: position log period \"%s\" is no whole number of ms from 0 to %ld; it stays %d ms",
                text ? text : "", kLongestPositionLogMs, positionLogMs);
        return false;
    }
    positionLogMs = int(ms);
    gameLog("GameSettings: positions logged every %d ms", positionLogMs);
    return true;
}

int GameSettings::secFrameLog() { return frameLogSeconds; }

bool GameSettings::setFrameLogSeconds(const char* text) {
    long seconds = 0;
    if (!parseWholeNumber(text, 1, kLongestFrameLogSeconds, seconds)) {
        gameLog("GameSettings: frame log period \"%s\" is no whole number of seconds from 1 to %ld; it stays %d s",
                text ? text : "", kLongestFrameLogSeconds, frameLogSeconds);
        return false;
    }
    frameLogSeconds = int(seconds);
    gameLog("GameSettings: frame times logged every %d s", frameLogSeconds);
    return true;
}
