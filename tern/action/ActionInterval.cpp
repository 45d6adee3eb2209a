#include "tern/action/ActionInterval.h"

#include <cfloat>

#include "tern/base/Macros.h"

namespace tern {

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would make every progress 0/0; the floor keeps it a number.
    _duration = d > FLT_EPSILON ? d : FLT_EPSILON;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }

    // setDuration can bypass the floor of initWithDuration; the progress must stay a number.
    const float p = _elapsed / (_duration > FLT_EPSILON ? _duration : FLT_EPSILON);
    const float m = p < 1.0f ? p : 1.0f;
    const float t = m > 0.0f ? m : 0.0f;

    if (!sendUpdateEventToScript(t, this)) update(t);
}

ActionInterval* ActionInterval::clone() const { detail::refuseAction(""); }

ActionInterval* ActionInterval::reverse() const { detail::refuseAction(""); }

void ActionInterval::setAmplitudeRate(float) { TN_ASSERT(false, "Subclass should implement this method!"); }

float ActionInterval::getAmplitudeRate() {
    TN_ASSERT(false, "Subclass should implement this method!");
    return 0.0f;
}

}  // namespace tern
