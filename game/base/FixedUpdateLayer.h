#pragma once
// A layer with a second, fixed-rate update whose ticks are phase-locked to the server clock: each
// tick aims at the server milliseconds (within the second) that are whole multiples of the
// interval, with a tolerance of 1 ms, so every peer ticks on the same instants. At most one tick
// runs per frame and there are no catch-up ticks: fixedUpdate gets the real time since the previous
// tick and must use it. Main thread only.
#include "tern/scene/Layer.h"

class FixedUpdateLayer : public tern::Layer {
public:
    // Stores the interval and the first delay (seconds). Registers the per-frame callback once;
    // called again while scheduled it only changes the interval and the countdown. The callback is
    // paused while the layer is off stage.
    void scheduleFixedUpdate(float interval, float firstDelay);
    // Zeroes interval, countdown and accumulated time; unregisters the callback when registered.
    void unscheduleFixedUpdate();
    // The per-frame callback.
    void onScheduleUpdate(float dt);

    // The tick, with the seconds since the previous one; the base does nothing.
    virtual void fixedUpdate(float elapsed);

    bool isFixedUpdateScheduled() const { return _scheduled; }
    float getFixedInterval() const { return _interval; }
    float getFixedCountdown() const { return _countdown; }

    // 1 ms before a target instant already counts as on time.
    static constexpr int64_t kToleranceMs = 1;

protected:
    float _countdown = 0.0f;
    float _interval = 0.0f;
    float _accumulated = 0.0f;
    bool _scheduled = false;
};
