#pragma once
// The limiters of what an outside peer may make the game or the platform side do: a token bucket for
// costs that vary (messages, bytes, work), a rate window for lines that are either written or counted,
// and a doubling count for lines about what a flood repeats with no end in sight (names announced on
// the LAN), where even a line a second would grow the log without bound. Every gate that bounds a
// peer over time draws on these, with its rates from game/base/PeerCosts.h. The host's cap on the
// requests it takes from one client in one frame (HostIntake) is a count per frame, not a rate, and
// stands apart. Not thread-safe: each limiter lives on one thread.
#include <bit>
#include <chrono>
#include <cstdint>

using LimiterClock = std::chrono::steady_clock;

// `perSecond` a second, at most `burst` at once; starts full.
class TokenBucket {
public:
    TokenBucket(double perSecond, double burst) : _perSecond(perSecond), _burst(burst), _level(burst) {}

    // Takes `cost` when that much is there; otherwise takes nothing, so a refused request costs nothing.
    bool take(double cost, LimiterClock::time_point now);
    bool has(double cost, LimiterClock::time_point now);
    double level(LimiterClock::time_point now);
    // A new rate keeps what is in the bucket, up to the new burst.
    void setRate(double perSecond, double burst);

private:
    void refill(LimiterClock::time_point now);

    double _perSecond;
    double _burst;
    double _level;
    LimiterClock::time_point _refilled{};
    bool _started = false;
};

// At most `perSecond` passes in each one-second window; the rest are counted.
class RateWindow {
public:
    explicit RateWindow(int perSecond = 1) : _perSecond(perSecond) {}

    // Whether one more may pass now. When it does, `held` is the number held back since the last pass
    // (the line that passes says so).
    bool pass(uint64_t& held, LimiterClock::time_point now = LimiterClock::now());
    // Whether the current window has no pass left (a gate that checks several windows asks each first).
    bool spent(LimiterClock::time_point now = LimiterClock::now());
    // Held back since the last pass, without passing; clears the count.
    uint64_t takeHeld();

private:
    void roll(LimiterClock::time_point now);

    int _perSecond;
    int _passed = 0;  // in the current window
    LimiterClock::time_point _windowStart{};
    bool _started = false;
    uint64_t _held = 0;
};

// Counts what a flood repeats; its line is written the 1st, 2nd, 4th, 8th... time, so the log grows
// with the logarithm of the flood, each line telling the count so far.
class DoublingCount {
public:
    // Counts one more; true when its line is written.
    bool add() { return std::has_single_bit(++_count); }
    uint64_t count() const { return _count; }

private:
    uint64_t _count = 0;
};
