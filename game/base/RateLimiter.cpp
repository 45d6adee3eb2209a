/*
 * Two limiters that run on the time passed in: a bucket whose level grows back up to its burst,
 * and a window that counts passes within one second. Even has, level and spent first bring that
 * state up to now.
 */
#include "game/base/RateLimiter.h"

#include <algorithm>

void TokenBucket::refill(LimiterClock::time_point now) {
    if (!_started) {
        _started = true;
        _refilled = now;
        return;
    }
    // A clock set back refills nothing and starts counting again from there.
    if (now > _refilled) {
        const double elapsed = std::chrono::duration<double>(now - _refilled).count();
        // At 2 a second with burst 5, level 1 becomes 4 after 1.5 seconds and stops at 5 after 3.
        _level = std::min(_burst, _level + elapsed * _perSecond);
    }
    _refilled = now;
}

bool TokenBucket::take(double cost, LimiterClock::time_point now) {
    refill(now);
    if (_level < cost) return false;
    _level -= cost;
    return true;
}

bool TokenBucket::has(double cost, LimiterClock::time_point now) {
    refill(now);
    return _level >= cost;
}

double TokenBucket::level(LimiterClock::time_point now) {
    refill(now);
    return _level;
}

void TokenBucket::setRate(double perSecond, double burst) {
    // No refill comes first, so the time since the last one is credited at the new rate.
    _perSecond = perSecond;
    _burst = burst;
    _level = std::min(_level, burst);
}

void RateWindow::roll(LimiterClock::time_point now) {
    // A clock set back opens the next window at once rather than never.
    if (!_started || now < _windowStart || now - _windowStart >= std::chrono::seconds(1)) {
        _started = true;
        _windowStart = now;
        _passed = 0;
    }
}

bool RateWindow::spent(LimiterClock::time_point now) {
    roll(now);
    return _passed >= _perSecond;
}

bool RateWindow::pass(uint64_t& held, LimiterClock::time_point now) {
    roll(now);
    if (_passed >= _perSecond) {
        // Rolling leaves _held alone, so refusals add up across windows until a pass or takeHeld
        // reports them.
        ++_held;
        return false;
    }
    ++_passed;
    held = _held;
    _held = 0;
    return true;
}

uint64_t RateWindow::takeHeld() {
    const uint64_t held = _held;
    _held = 0;
    return held;
}
