/*
 * Creates, validates and copies the two kinds of touch listener. Neither kind supplies a generic
 * callback to the base; the public callbacks are called directly by the dispatcher. The kinds
 * differ in what they require: the one-by-one kind cannot work without onTouchBegan, while the
 * all-at-once kind accepts any one of its four callbacks.
 */
#include "tern/runtime/EventListenerTouch.h"

#include <new>

#include "tern/base/Macros.h"

namespace tern {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* ret = new EventListenerTouchOneByOne();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// The null callback is deliberate: a touch needs the claim result of onTouchBegan, which a
// void(Event*) callback cannot return.
bool EventListenerTouchOneByOne::init() { return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr); }

bool EventListenerTouchOneByOne::checkAvailable() {
    // Only this callback can claim a touch, so a listener with just the other three set would
    // never receive anything.
    if (onTouchBegan == nullptr) {
        TN_ASSERT(false, "Invalid EventListenerTouchOneByOne!");
        return false;
    }
    return true;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* ret = create();
    if (ret) {
        ret->onTouchBegan = onTouchBegan;
        ret->onTouchMoved = onTouchMoved;
        ret->onTouchEnded = onTouchEnded;
        ret->onTouchCancelled = onTouchCancelled;
        ret->_claimedTouches = _claimedTouches;
        // Swallowing is off in a new listener, so the setting has to be carried over for the copy
        // to hide touches likewise.
        ret->_needSwallow = _needSwallow;
    }
    return ret;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* ret = new EventListenerTouchAllAtOnce();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerTouchAllAtOnce::init() { return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr); }

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // All four must be empty to fail; a listener with only onTouchesEnded set passes.
    if (onTouchesBegan == nullptr && onTouchesMoved == nullptr && onTouchesEnded == nullptr &&
        onTouchesCancelled == nullptr) {
        TN_ASSERT(false, "Invalid EventListenerTouchAllAtOnce!");
        return false;
    }
    return true;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    // The copy starts with empty callbacks, so a callback added to this kind must also be copied
    // below.
    auto* ret = create();
    if (ret) {
        ret->onTouchesBegan = onTouchesBegan;
        ret->onTouchesMoved = onTouchesMoved;
        ret->onTouchesEnded = onTouchesEnded;
        ret->onTouchesCancelled = onTouchesCancelled;
    }
    return ret;
}

}  // namespace tern
