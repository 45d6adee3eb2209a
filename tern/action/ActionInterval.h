#pragma once
// tern::ActionInterval, the base of actions spread over a duration: each step turns the elapsed time
// into a progress from 0 to 1 and calls update with it.
//
// The first step after a start ignores its dt and gives progress 0; the duration is never shorter
// than FLT_EPSILON, so the progress is always a number. Main thread only.
#include "tern/scene/Action.h"

namespace tern {

class ActionInterval : public FiniteTimeAction {
public:
    // Always true. A duration at or below FLT_EPSILON (0 and negative included) becomes FLT_EPSILON.
    bool initWithDuration(float d);

    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    // Resets the elapsed time; the next step is the first tick.
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

    // Strength scaling used by amplitude wrappers; only actions that support it override these
    // (the base forms are a programming error).
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate();

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;   // seconds since the start
    bool _firstTick = true;  // true until the first step after a start
};

}  // namespace tern
