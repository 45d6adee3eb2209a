/*
 * Holds the start settings in process-wide variables: a setter stores its argument as given and
 * logs it, a getter reads the current value at each call, and the reset restores the defaults
 * without a log line.
 */
#include "game/base/GameSettings.h"

#include "game/base/GameLog.h"

namespace {

constexpr int64_t kStandardMatchMs = 180000;
int64_t matchMs = kStandardMatchMs;
int positionLogMs = 0;
int frameLogSeconds = 0;

}  // namespace

int64_t GameSettings::msMatchTime() { return matchMs; }

void GameSettings::setMatchSeconds(int seconds) {
    // Widened before the multiplication, so that seconds above 2147483 do not overflow a 32-bit
    // int; 180 gives the standard 180000.
    matchMs = int64_t(seconds) * 1000;
    gameLog("GameSettings: matches last %d s", seconds);
}

int GameSettings::msPositionLog() { return positionLogMs; }

void GameSettings::setPositionLogMs(int ms) {
    positionLogMs = ms;
    gameLog("GameSettings: positions logged every %d ms", positionLogMs);
}

int GameSettings::secFrameLog() { return frameLogSeconds; }

void GameSettings::setFrameLogSeconds(int seconds) {
    frameLogSeconds = seconds;
    gameLog("GameSettings: frame times logged every %d s", frameLogSeconds);
}

void GameSettings::resetStartSettings() {
    matchMs = kStandardMatchMs;
    positionLogMs = 0;
    frameLogSeconds = 0;
}
