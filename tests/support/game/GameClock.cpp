/*
 * Installs callbacks that read and move one millisecond counter, so time passes only through
 * advance(), runFrames() or an engine sleep.
 */
#include "support/game/GameClock.h"

#include "game/base/TimeUtil.h"
#include "tern/base/FrameClock.h"
#include "tern/scene/Director.h"

namespace game::test {

GameClock::GameClock() {
    TimeUtil::setNowFunction([this] { return _nowMs; });
    tern::FrameClock::setNowFunction([this](int64_t* us) {
        *us = _nowMs * 1000;
        return true;
    });
    // Whole milliseconds only: a sleep of 16700 us adds 16.
    tern::FrameClock::setSleepFunction([this](int64_t us) { _nowMs += us / 1000; });
}

GameClock::~GameClock() {
    // The callbacks capture this object, so they must be gone before it is.
    TimeUtil::setNowFunction(nullptr);
    tern::FrameClock::setNowFunction(nullptr);
    tern::FrameClock::setSleepFunction(nullptr);
}

void GameClock::runFrames(int n, int64_t ms) {
    for (int i = 0; i < n; ++i) {
        advance(ms);
        tern::Director::getInstance()->mainLoop();
    }
}

}  // namespace game::test
