/*
 * Forwards start, step, stop and the done test to one held interval action and changes nothing on
 * the way but the frame time in step. Progress lives in the inner action, so a new speed counts
 * from the next step and never moves what has already run.
 */
#include "tern/action/ActionSpeed.h"

#include <new>

#include "tern/action/ActionInterval.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* ret = new Speed();
    if (ret && ret->initWithAction(action, speed)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Speed::~Speed() = default;

bool Speed::initWithAction(ActionInterval* action, float speed) {
    TN_ASSERT(action != nullptr, "action must not be NULL");
    _innerAction = action;
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action) { _innerAction = action; }

// The inner action is copied too: two wrappers around one object would both advance its progress.
Speed* Speed::clone() const { return _innerAction ? Speed::create(_innerAction->clone(), _speed) : nullptr; }

Speed* Speed::reverse() const { return _innerAction ? Speed::create(_innerAction->reverse(), _speed) : nullptr; }

void Speed::startWithTarget(Node* target) {
    if (target && _innerAction) {
        Action::startWithTarget(target);
        _innerAction->startWithTarget(target);
    } else {
        log("Speed::startWithTarget error: target(%p) or _innerAction(%p) is nullptr!", static_cast<void*>(target),
            static_cast<void*>(_innerAction));
    }
}

void Speed::stop() {
    if (_innerAction) _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2 a frame of 0.02 s reaches the inner action as 0.04 s.
    if (_innerAction) _innerAction->step(dt * _speed);
}

bool Speed::isDone() const { return _innerAction == nullptr || _innerAction->isDone(); }

}  // namespace tern
