/*
 * Splits keyboard events into press and release callbacks. Either may be left empty, in which case
 * events of that kind are ignored, but the availability check requires at least one.
 */
#include "tern/runtime/EventListenerKeyboard.h"

#include <new>

#include "tern/base/Macros.h"

namespace tern {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* ret = new EventListenerKeyboard();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerKeyboard::init() {
    // Captures this rather than the callbacks, which are still empty when init runs and are
    // assigned later.
    auto listener = [this](Event* event) {
        auto* keyboardEvent = static_cast<EventKeyboard*>(event);
        if (keyboardEvent->_isPressed) {
            if (onKeyPressed) onKeyPressed(keyboardEvent->_keyCode, event);
        } else {
            if (onKeyReleased) onKeyReleased(keyboardEvent->_keyCode, event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, listener);
}

bool EventListenerKeyboard::checkAvailable() {
    // Rejects only when both are empty; a listener with just onKeyReleased passes.
    if (onKeyPressed == nullptr && onKeyReleased == nullptr) {
        TN_ASSERT(false, "Invalid EventListenerKeyboard!");
        return false;
    }
    return true;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    // Going through create() gives the copy a lambda bound to itself, so its events reach its own
    // callbacks.
    auto* ret = create();
    if (ret) {
        ret->onKeyPressed = onKeyPressed;
        ret->onKeyReleased = onKeyReleased;
    }
    return ret;
}

}  // namespace tern
