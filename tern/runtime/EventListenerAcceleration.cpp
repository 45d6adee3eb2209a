/*
 * Adapts the generic event callback to one that receives the acceleration data. The lambda built
 * in init looks up the public callback at each event, so assigning a new one later takes effect.
 */
#include "tern/runtime/EventListenerAcceleration.h"

#include <new>

#include "tern/base/Macros.h"
#include "tern/runtime/EventAcceleration.h"

namespace tern {

EventListenerAcceleration* EventListenerAcceleration::create(
    const std::function<void(Acceleration*, Event*)>& callback) {
    auto* ret = new EventListenerAcceleration();
    if (ret && ret->init(callback)) {
        ret->autorelease();
        return ret;
    }
    // A failed listener has not entered the autorelease pool, so it is deleted directly.
    delete ret;
    return nullptr;
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    // The availability check has made sure the callback is set.
    auto listener = [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        // Passes a pointer into the event itself, so the callback must not keep it beyond the
        // event's lifetime.
        onAccelerationEvent(&accEvent->_acc, event);
    };
    if (EventListener::init(Type::ACCELERATION, LISTENER_ID, listener)) {
        onAccelerationEvent = callback;
        return true;
    }
    return false;
}

bool EventListenerAcceleration::checkAvailable() {
    TN_ASSERT(onAccelerationEvent, "onAccelerationEvent can't be nullptr!");
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

}  // namespace tern
