#pragma once
// tern::ActionInstant, the base of actions that do all their work in one step, and the instant
// actions on a node's visibility, parent, flip and position.
//
// An instant action has duration 0, is always done, and its step calls update with 1; update ignores
// the progress, so every composite that updates an instant action makes it act again.
// Main thread only.
#include "tern/math/Vec2.h"
#include "tern/scene/Action.h"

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

// The instant actions below do nothing on an action without a target.

class Show : public ActionInstant {
public:
    static Show* create();
    // Makes the target visible.
    void update(float time) override;
    ActionInstant* reverse() const override;  // a Hide
    Show* clone() const override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    ActionInstant* reverse() const override;  // a Show
    Hide* clone() const override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* reverse() const override;
    ToggleVisibility* clone() const override;

protected:
    ToggleVisibility() = default;
};

// Removes the target from its parent; with cleanup its actions (this one's composite included) and
// timers go too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    [[nodiscard]] bool init(bool isNeedCleanUp);
    void update(float time) override;
    RemoveSelf* reverse() const override;
    RemoveSelf* clone() const override;

protected:
    RemoveSelf() = default;

    bool _cleanup = true;
};

// Sets a sprite's horizontal flip; on a target that is not a Sprite it logs and does nothing.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    [[nodiscard]] bool initWithFlipX(bool x);
    void update(float time) override;
    FlipX* reverse() const override;  // the opposite flip
    FlipX* clone() const override;

protected:
    FlipX() = default;

    bool _flip = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    [[nodiscard]] bool initWithFlipY(bool y);
    void update(float time) override;
    FlipY* reverse() const override;
    FlipY* clone() const override;

protected:
    FlipY() = default;

    bool _flip = false;
};

// Puts the target at a position. Its reverse puts it at the same position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    [[nodiscard]] bool initWithPosition(const Vec2& pos);
    void update(float time) override;
    Place* reverse() const override;
    Place* clone() const override;

protected:
    Place() = default;

    Vec2 _position;
};

}  // namespace tern
