#pragma once
// Time for game tests: one millisecond counter drives both the game's wall clock (TimeUtil) and the
// engine's frame clock, so "the command applies 100 ms later" is exact and nothing sleeps. The
// run loop's sleeps advance the counter. Restores both clocks when it goes.
#include <cstdint>

namespace game::test {

class GameClock {
public:
    // 2023-11-14 22:13:20 UTC: a plain wall-clock value.
    static constexpr int64_t kStartMs = 1700000000000;

    GameClock();
    ~GameClock();
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    int64_t nowMs() const { return _nowMs; }
    void advance(int64_t ms) { _nowMs += ms; }
    // n passes of the director's main loop, each after `ms` milliseconds.
    void runFrames(int n, int64_t ms = 16);

private:
    int64_t _nowMs = kStartMs;
};

}  // namespace game::test
