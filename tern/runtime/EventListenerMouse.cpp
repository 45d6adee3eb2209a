/*
 * Routes each mouse event to the callback matching its type, skipping callbacks that are empty.
 * The callbacks are read when an event arrives, so they can be set, replaced or cleared at any
 * time after creation.
 */
#include "tern/runtime/EventListenerMouse.h"

#include <new>

#include "tern/runtime/EventMouse.h"

namespace tern {

EventListenerMouse* EventListenerMouse::create() {
    auto* ret = new EventListenerMouse();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerMouse::init() {
    auto listener = [this](Event* event) {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        // A new event type needs its own case here, as well as a callback member and a line in
        // clone(); otherwise it falls to the default and is dropped.
        switch (mouseEvent->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (onMouseDown) onMouseDown(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (onMouseUp) onMouseUp(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (onMouseMove) onMouseMove(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (onMouseScroll) onMouseScroll(mouseEvent);
            break;
        // MOUSE_NONE ends up here and calls nothing.
        default:
            break;
        }
    };
    return EventListener::init(Type::MOUSE, LISTENER_ID, listener);
}

// Does not consult the base check or the callbacks, so a listener can be registered first and
// given callbacks afterwards.
bool EventListenerMouse::checkAvailable() { return true; }

EventListenerMouse* EventListenerMouse::clone() {
    auto* ret = create();
    if (ret) {
        ret->onMouseUp = onMouseUp;
        ret->onMouseDown = onMouseDown;
        ret->onMouseMove = onMouseMove;
        ret->onMouseScroll = onMouseScroll;
    }
    return ret;
}

}  // namespace tern
