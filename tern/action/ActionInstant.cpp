/*
 * Runs actions that finish in a single step: showing, hiding, toggling, removing, flipping and
 * placing a node. The base step sends progress 1 to the script hook and calls the virtual update
 * only when that hook returns false, so the concrete work sits in each update. Flags and positions
 * are set by the init methods that the create functions call and are only read afterwards, so an
 * action can run again. clone and reverse build new actions and leave the one they are called on
 * unchanged.
 */
#include "tern/action/ActionInstant.h"

#include <new>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Node.h"
#include "tern/scene/Sprite.h"

namespace tern {

namespace {
// Gives the target as a Sprite, or null. A missing target is passed over in silence, while a node
// of another type is logged under the name given in action.
Sprite* spriteTarget(Node* target, const char* action) {
    if (target == nullptr) return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite == nullptr) log("%s: the target is not a Sprite; nothing flipped", action);
    return sprite;
}
}  // namespace

ActionInstant* ActionInstant::clone() const { detail::refuseAction(""); }

ActionInstant* ActionInstant::reverse() const { detail::refuseAction(""); }

bool ActionInstant::isDone() const { return true; }

void ActionInstant::step(float) {
    float updateDt = 1.0f;
    if (!sendUpdateEventToScript(updateDt, this)) update(updateDt);
}

void ActionInstant::update(float) {}

// Show, Hide, ToggleVisibility

Show* Show::create() {
    auto* ret = new Show();
    return autoreleasedOrNull(ret, ret != nullptr);
}

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Show* Show::clone() const { return Show::create(); }

Hide* Hide::create() {
    auto* ret = new Hide();
    return autoreleasedOrNull(ret, ret != nullptr);
}

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

Hide* Hide::clone() const { return Hide::create(); }

ToggleVisibility* ToggleVisibility::create() {
    auto* ret = new ToggleVisibility();
    return autoreleasedOrNull(ret, ret != nullptr);
}

void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

// A second toggle undoes the first, so the reverse is simply another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }

// RemoveSelf

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* ret = new RemoveSelf();
    return autoreleasedOrNull(ret, ret && ret->init(isNeedCleanUp));
}

bool RemoveSelf::init(bool isNeedCleanUp) {
    _cleanup = isNeedCleanUp;
    return true;
}

void RemoveSelf::update(float) {
    // With cleanup this removes the running action (and its composite) from the manager; the
    // manager keeps both alive until the step returns.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

// Removal has no inverse here: the reverse removes the target as well, with the same cleanup
// choice.
RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_cleanup); }

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }

// FlipX, FlipY

FlipX* FlipX::create(bool x) {
    auto* ret = new FlipX();
    return autoreleasedOrNull(ret, ret && ret->initWithFlipX(x));
}

bool FlipX::initWithFlipX(bool x) {
    _flip = x;
    return true;
}

void FlipX::update(float) {
    if (Sprite* sprite = spriteTarget(_target, "FlipX")) sprite->setFlippedX(_flip);
}

// Inverts the stored flag, not the sprite's state: the reverse of a flip to true sets false, even
// if the sprite was already flipped before the first action ran.
FlipX* FlipX::reverse() const { return FlipX::create(!_flip); }

FlipX* FlipX::clone() const { return FlipX::create(_flip); }

FlipY* FlipY::create(bool y) {
    auto* ret = new FlipY();
    return autoreleasedOrNull(ret, ret && ret->initWithFlipY(y));
}

bool FlipY::initWithFlipY(bool y) {
    _flip = y;
    return true;
}

void FlipY::update(float) {
    if (Sprite* sprite = spriteTarget(_target, "FlipY")) sprite->setFlippedY(_flip);
}

FlipY* FlipY::reverse() const { return FlipY::create(!_flip); }

FlipY* FlipY::clone() const { return FlipY::create(_flip); }

// Place

Place* Place::create(const Vec2& pos) {
    auto* ret = new Place();
    return autoreleasedOrNull(ret, ret && ret->initWithPosition(pos));
}

bool Place::initWithPosition(const Vec2& pos) {
    _position = pos;
    return true;
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

// The node's earlier position is not recorded, so there is nothing to go back to and the reverse
// is a plain copy.
Place* Place::reverse() const { return clone(); }

Place* Place::clone() const { return Place::create(_position); }

}  // namespace tern
