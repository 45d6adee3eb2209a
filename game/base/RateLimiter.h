#pragma once
// Rates of what a peer may cost: a token bucket for work, a one-second window for log lines.
// Stand-in with the shared limiter's interface until it lands; main thread or one thread each.
#include <chrono>
#include <cstdint>

using LimiterClock = std::chrono::steady_clock;

// `perSecond` a second, at most `burst` at once; starts full.
class TokenBucket {
public:
    TokenBucket(double perSecond, double burst) : _perSecond(perSecond), _burst(burst), _level(burst) {}
    // Takes all or nothing.
    bool take(double cost, LimiterClock::time_point now);
    // Whether take would succeed (takes nothing).
    bool has(double cost, LimiterClock::time_point now);
    double level(LimiterClock::time_point now);
    // Keeps the level, capped at burst.
    void setRate(double perSecond, double burst);

private:
    void refill(LimiterClock::time_point now);

    double _perSecond;
    double _burst;
    double _level;
    LimiterClock::time_point _refilled{};
    bool _started = false;
};

// At most `perSecond` passes in each one-second window; counts the rest.
class RateWindow {
public:
    explicit RateWindow(int perSecond = 1) : _perSecond(perSecond) {}
    // When it passes, `held` is the number held back since the last pass.
    bool pass(uint64_t& held, LimiterClock::time_point now = LimiterClock::now());

private:
    int _perSecond;
    int _passed = 0;
    uint64_t _held = 0;
    LimiterClock::time_point _second{};
    bool _started = false;
};
