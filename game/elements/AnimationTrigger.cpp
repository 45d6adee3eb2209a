/*
 * The trigger's setters only store what is wanted; getNewAnimationIndex2Trigger compares that with
 * what it last handed out and then records it as seen, so asking has a side effect and an
 * immediate second query gives 0. The timer has nothing to update per frame: it stores end times
 * and compares them with TimeUtil's server clock.
 */
#include "game/elements/AnimationTrigger.h"

#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

AnimationTrigger::AnimationTrigger() { gameLogLifecycle("AnimationTrigger", "constructor"); }
AnimationTrigger::~AnimationTrigger() { gameLogLifecycle("AnimationTrigger", "destructor"); }

AnimationTrigger* AnimationTrigger::create() { return tern::autoreleasedOrNull(new AnimationTrigger(), true); }

void AnimationTrigger::setAnimationIndex(int index, float holdSeconds) {
    if (index == _requestedAnimationIndex) return;
    gameDetailLog("AnimationTrigger::setAnimationIndex %i, duration: %f", index, double(holdSeconds));
    _requestedAnimationIndex = index;
    _pendingHoldTime = holdSeconds;
}

// During a hold nothing is recorded as seen, so a turn made meanwhile still counts as a change
// once the hold is over.
int AnimationTrigger::getNewAnimationIndex2Trigger() {
    if (_holdTime > 0.0f) return 0;
    bool rotationChanged = _rotationIndex != _lastRotationIndex;
    bool speedChanged = _speedIndex != _lastSpeedIndex;
    bool animationChanged = _requestedAnimationIndex != _animationIndex;
    bool changed = rotationChanged || speedChanged || animationChanged;
    if (changed) {
        _lastRotationIndex = _rotationIndex;
        _lastSpeedIndex = _speedIndex;
        _animationIndex = _requestedAnimationIndex;
    }
    // Requesting 0.5 s while 0.2 s of an older hold remain gives the new index after those 0.2 s,
    // then blocks for 0.5 s.
    if (animationChanged && _pendingHoldTime >= 0.0f) {
        _holdTime = _pendingHoldTime;
        _pendingHoldTime = 0.0f;
    }
    if (changed || _retrigger) {
        _retrigger = false;
        return _animationIndex;
    }
    return 0;
}

AnimationTimer::AnimationTimer() { gameLogLifecycle("AnimationTimer", "constructor"); }
AnimationTimer::~AnimationTimer() { gameLogLifecycle("AnimationTimer", "destructor"); }

AnimationTimer* AnimationTimer::create() { return tern::autoreleasedOrNull(new AnimationTimer(), true); }

void AnimationTimer::startAnimation(int index, float seconds) {
    TN_ASSERT(index >= 0 && index < kStates, "invalid animation timer index");
    // Starting a running state again replaces its end: 1.5 s at clock 10000 stores 11500.
    _endTimes[size_t(index)] = TimeUtil::msNowServer() + int64_t(seconds * 1000.0f);
}

void AnimationTimer::stopAnimation(int index) {
    TN_ASSERT(index >= 0 && index < kStates, "invalid animation timer index");
    _endTimes[size_t(index)] = 0;
}

bool AnimationTimer::hasAnimation(int index) const {
    TN_ASSERT(index >= 0 && index < kStates, "invalid animation timer index");
    return _endTimes[size_t(index)] > TimeUtil::msNowServer();
}
