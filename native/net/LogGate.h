#pragma once
// Lets one kind of log line through a few times a second and counts the lines held back, so that what
// a peer sends makes no more than a few lines a second of each kind, however much it sends. Used on
// one thread.
#include <chrono>
#include <cstdint>

class LogGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogGate(int linesPerSecond = 1) : _linesPerSecond(linesPerSecond) {}

    // Whether a line may be written now. When it may, `held` is the number of lines held back since the
    // last one that passed (the line says so).
    bool pass(uint64_t& held, Clock::time_point now = Clock::now());

private:
    int _linesPerSecond;
    int _passed = 0;  // in the current second
    Clock::time_point _second{};
    bool _started = false;
    uint64_t _held = 0;
};
