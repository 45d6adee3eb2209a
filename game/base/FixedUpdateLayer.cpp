/*
 * Counts frame time down to the next tick, then sets the following countdown from the server
 * clock, so that an early or late frame shifts one tick and not all later ones.
 */
#include "game/base/FixedUpdateLayer.h"

#include <algorithm>
#include <cstdint>

#include "game/base/TimeUtil.h"
#include "tern/runtime/Timer.h"

void FixedUpdateLayer::scheduleFixedUpdate(float interval, float firstDelay) {
    _interval = interval;
    _countdown = firstDelay;
    // Time already accumulated is kept here, so the next tick still reports it.
    if (_scheduled) return;
    _scheduled = true;
    schedule(TN_SCHEDULE_SELECTOR(FixedUpdateLayer::onScheduleUpdate), 0.0f, tern::TN_REPEAT_FOREVER, 0.0f);
}

void FixedUpdateLayer::unscheduleFixedUpdate() {
    _interval = 0.0f;
    _countdown = 0.0f;
    _accumulated = 0.0f;
    if (!_scheduled) return;
    _scheduled = false;
    unschedule(TN_SCHEDULE_SELECTOR(FixedUpdateLayer::onScheduleUpdate));
}

void FixedUpdateLayer::onScheduleUpdate(float dt) {
    _accumulated += dt;
    _countdown -= dt;
    if (_countdown > 0.0f) return;
    float elapsed = _accumulated;
    _accumulated = 0.0f;
    // Truncated in single precision: 1/30 s gives 33. An interval under 1 ms would leave nothing to
    // lock to, so it counts as 1 ms.
    int64_t intervalMs = std::max<int64_t>(1, int64_t(1000.0f * _interval));
    // With a 33 ms interval and 40 ms into the second, the phase is 7 and the countdown becomes 25
    // ms.
    int64_t phase = (TimeUtil::msNowServer() % 1000) % intervalMs;
    if (phase > kToleranceMs) {
        _countdown = float(intervalMs - phase - 1) / 1000.0f;
    } else {
        _countdown = _interval;
    }
    // Runs last, so that an override may reschedule or unschedule without its values being
    // overwritten.
    fixedUpdate(elapsed);
}

void FixedUpdateLayer::fixedUpdate(float) {}
