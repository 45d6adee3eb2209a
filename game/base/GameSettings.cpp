#include "game/base/GameSettings.h"

#include <cerrno>
#include <cstdlib>

#include "game/base/GameLog.h"

namespace {

constexpr int64_t kStandardMatchMs = 180000;
constexpr long kLongestMatchSeconds = 3600;
int64_t matchMs = kStandardMatchMs;

}  // namespace

int64_t GameSettings::msMatchTime() { return matchMs; }

bool GameSettings::setMatchSeconds(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long seconds = text ? std::strtol(text, &end, 10) : 0;
    if (!text || errno != 0 || end == text || *end != '\0' || seconds < 1 || seconds > kLongestMatchSeconds) {
        gameLog("GameSettings: match length \"%s\" is no whole number of seconds from 1 to %ld; it stays %lld s",
                text ? text : "", kLongestMatchSeconds, (long long)(matchMs / 1000));
        return false;
    }
    matchMs = int64_t(seconds) * 1000;
    gameLog("GameSettings: matches last %ld s", seconds);
    return true;
}
