#pragma once
// Keeps the animations of moving elements consistent on every peer without sending animation states.
// AnimationTrigger decides once per frame whether a new animation must start (the direction sector,
// the speed class or the requested index changed, or a restart was forced), never while a requested
// animation is held. AnimationTimer keeps end times of timed states on the shared server clock, so a
// state started by a host command ends at the same moment everywhere. Main thread only.
#include <array>
#include <cstdint>

#include "tern/base/Ref.h"

class AnimationTrigger : public tern::Ref {
public:
    static AnimationTrigger* create();
    ~AnimationTrigger() override;

    // Counts the hold time down (no lower bound).
    void update(float dt) { _holdTime -= dt; }
    void setRotationIndex(int index) { _rotationIndex = index; }
    // 0 standing, 1 moving, 3 moving fast.
    void setSpeedIndex(int index) { _speedIndex = index; }
    // Requests an index; its hold starts when it is handed out. The index already requested is
    // ignored (its hold stays).
    void setAnimationIndex(int index, float holdSeconds);
    // The next query hands out the current index even if nothing changed.
    void reset() { _retrigger = true; }
    // The index to start now, or 0 for none.
    int getNewAnimationIndex2Trigger();
    int getAnimationIndex() const { return _animationIndex; }

private:
    AnimationTrigger();

    bool _retrigger = false;
    int _requestedAnimationIndex = -1;
    int _rotationIndex = -1;
    int _speedIndex = -1;
    int _animationIndex = -1;
    int _lastRotationIndex = -1;
    int _lastSpeedIndex = -1;
    float _holdTime = 0.0f;
    float _pendingHoldTime = 0.0f;
};

class AnimationTimer : public tern::Ref {
public:
    static constexpr int kStates = 10;

    static AnimationTimer* create();
    ~AnimationTimer() override;

    // The state ends at the server clock now plus the seconds (ms truncated). An index outside
    // 0 to 9 is a programming error.
    void startAnimation(int index, float seconds);
    void stopAnimation(int index);
    // The server clock lies before the state's end.
    bool hasAnimation(int index) const;

private:
    AnimationTimer();

    std::array<int64_t, kStates> _endTimes{};  // ms of server time; 0 = not running
};
