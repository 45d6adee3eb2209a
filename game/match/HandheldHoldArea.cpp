/*
 * Turns one finger into a press and a release of the primary button. init builds the listener and
 * reads the gamepad name; entering and leaving the scene registers and unregisters that same
 * listener. The held touch is the whole state: it is set with the press and cleared with the
 * release, so the two alternate.
 */
#include "game/match/HandheldHoldArea.h"

#include "game/base/GameLog.h"
#include "game/flow/GamepadCommands.h"
#include "game/models/GamepadModel.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"

tern::Vec2 locationInGLFromTouch(tern::Touch* touch) {
    return tern::Director::getInstance()->convertToGL(touch->getLocationInView());
}

HandheldHoldArea::HandheldHoldArea() { gameLogLifecycle("HandheldHoldArea", "constructor"); }

HandheldHoldArea::~HandheldHoldArea() {
    gameLogLifecycle("HandheldHoldArea", "destructor");
    if (_touchListener) {
        _touchListener->release();
        _touchListener = nullptr;
    }
}

bool HandheldHoldArea::initHandheldWithSize(tern::Size size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    _gamepadName = GamepadModel::getTouchScreenGamepadName();
    _touchListener = tern::EventListenerTouchAllAtOnce::create();
    // The factory's reference is autoreleased; this one keeps the listener until the destructor,
    // across repeated enters and exits.
    _touchListener->retain();
    _touchListener->onTouchesBegan = [this](const std::vector<tern::Touch*>& touches, tern::Event* event) {
        onTouchesBegan(touches, event);
    };
    _touchListener->onTouchesEnded = [this](const std::vector<tern::Touch*>& touches, tern::Event* event) {
        onTouchesEnded(touches, event);
    };
    _touchListener->onTouchesCancelled = [this](const std::vector<tern::Touch*>& touches, tern::Event* event) {
        onTouchesCancelled(touches, event);
    };
    return true;
}

void HandheldHoldArea::onEnter() {
    gameLog("HandheldHoldArea::onEnter()");
    tern::Layer::onEnter();
    if (_touchListener) getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void HandheldHoldArea::onExit() {
    gameLog("HandheldHoldArea::onExit()");
    tern::Layer::onExit();
    if (_touchListener) getEventDispatcher()->removeEventListener(_touchListener);
}

void HandheldHoldArea::onTouchesBegan(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesBegan(touches, event);
    if (_holdingTouch) return;
    for (tern::Touch* touch : touches) {
        if (!touch) continue;
        if (!getBoundingBox().containsPoint(locationInGLFromTouch(touch))) continue;
        // Used here only for comparing addresses, so the touch needs no retaining.
        _holdingTouch = touch;
        GamepadButtonCMD::createAndRun(_gamepadName, "primary", true);
        return;
    }
}

void HandheldHoldArea::onTouchesEnded(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesEnded(touches, event);
    for (tern::Touch* touch : touches) {
        // With finger A holding and B landing later, lifting B does nothing and lifting A
        // releases. B does not take over, since only a new landing can start a hold.
        if (!touch || touch != _holdingTouch) continue;
        _holdingTouch = nullptr;
        GamepadButtonCMD::createAndRun(_gamepadName, "primary", false);
        return;
    }
}

// A cancelled finger sends no ended event, so without this the button would stay pressed.
void HandheldHoldArea::onTouchesCancelled(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    onTouchesEnded(touches, event);
}
