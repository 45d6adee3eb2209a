#include "game/base/RateLimiter.h"

#include <algorithm>

void TokenBucket::refill(LimiterClock::time_point now) {
    if (!_started) {
        _started = true;
        _refilled = now;
        return;
    }
    // A clock that stands still or goes back adds nothing.
    if (now <= _refilled) return;
    const double seconds = std::chrono::duration<double>(now - _refilled).count();
    _level = std::min(_burst, _level + seconds * _perSecond);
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
    _perSecond = perSecond;
    _burst = burst;
    _level = std::min(_level, burst);
}

bool RateWindow::pass(uint64_t& held, LimiterClock::time_point now) {
    held = 0;
    if (!_started || now < _second || now - _second >= std::chrono::seconds(1)) {
        _started = true;
        _second = now;
        _passed = 0;
    }
    if (_passed >= _perSecond) {
        ++_held;
        return false;
    }
    ++_passed;
    held = _held;
    _held = 0;
    return true;
}
