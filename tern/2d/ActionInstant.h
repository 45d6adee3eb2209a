#pragma once
// tern::ActionInstant, the base of actions that do all their work in one step, and the instant
// actions on a node's visibility, parent, flip and position.
//
// An instant action has duration 0, is always done, and its step calls update with 1; update ignores
// the progress, so every composite that updates an instant action makes it act again.
// Main thread only.
#include "tern/2d/Action.h"
#include "tern/math/Vec2.h"

namespace tern {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;
    bool isDone() const override;
    // Ignores dt; updates with 1.
    void step(float dt) override;
    void update(float time) override;

protected:
    ActionInstant() = default;
};

} // namespace tern
