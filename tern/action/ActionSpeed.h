#pragma once
// tern::Speed runs an interval action faster or slower by scaling the frame time it is stepped with.
// It has no duration of its own, so it runs only in the action manager, not inside a sequence or
// spawn. It is done exactly when its inner action is. Main thread only.
#include "tern/base/RefPtr.h"
#include "tern/scene/Action.h"

namespace tern {

class ActionInterval;

class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    // A null action is a programming error.
    [[nodiscard]] bool initWithAction(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    // 2 runs twice as fast, 0 holds the action, a negative factor runs its time backwards (its
    // progress stops at 0).
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    // Retained; the action held before is released.
    void setInnerAction(ActionInterval* action);

    // Null without an inner action.
    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // True also without an inner action, so that the manager lets it go.
    bool isDone() const override;

protected:
    Speed() = default;

    float _speed = 0.0f;
    RefPtr<ActionInterval> _innerAction;
};

}  // namespace tern
