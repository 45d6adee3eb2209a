/*
 * Turns a focus event into a call with the two widgets involved. The callback is assigned after
 * create() and must be set before the availability check runs.
 */
#include "tern/runtime/EventListenerFocus.h"

#include <new>

#include "tern/base/Macros.h"
#include "tern/runtime/EventFocus.h"

namespace tern {

EventListenerFocus* EventListenerFocus::create() {
    auto* ret = new EventListenerFocus();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerFocus::init() {
    // The availability check has made sure the callback is set.
    auto listener = [this](Event* event) {
        auto* focusEvent = static_cast<EventFocus*>(event);
        // There is no empty check here, so clearing the callback while focus events can still
        // arrive makes this call throw.
        onFocusChange(focusEvent->getWidgetLoseFocus(), focusEvent->getWidgetGetFocus());
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, listener);
}

bool EventListenerFocus::checkAvailable() {
    if (onFocusChange == nullptr) {
        TN_ASSERT(false, "Invalid EventListenerFocus!");
        return false;
    }
    return true;
}

EventListenerFocus* EventListenerFocus::clone() {
    auto* ret = create();
    // create() takes no callback, so the copy would be unavailable without this assignment.
    if (ret) ret->onFocusChange = onFocusChange;
    return ret;
}

}  // namespace tern
