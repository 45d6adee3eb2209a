/*
 * Counts passes in a window that opens with the first call a second or more after the last
 * opening.
 */
#include "native/net/LogGate.h"

bool LogGate::pass(uint64_t& held, Clock::time_point now) {
    if (!_started || now - _second >= std::chrono::seconds(1)) {
        _started = true;
        _second = now;
        _passed = 0;
    }
    if (_passed >= _linesPerSecond) {
        ++_held;
        return false;
    }
    ++_passed;
    held = _held;
    _held = 0;
    return true;
}
