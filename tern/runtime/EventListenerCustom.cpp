/*
 * Binds a callback to one event name by using that name as the listener identifier. The cast to
 * EventCustom relies on only custom events being delivered under that identifier.
 */
#include "tern/runtime/EventListenerCustom.h"

#include <new>

#include "tern/runtime/EventCustom.h"

namespace tern {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* ret = new EventListenerCustom();
    if (ret && ret->init(eventName, callback)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback) {
    _onCustomEvent = callback;
    // Reads the callback at each call, so a callback replaced after registration takes effect.
    auto listener = [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerId, listener);
}

// Needs both the base check and a user callback, because the wrapper lambda is set even when the
// user callback is empty.
bool EventListenerCustom::checkAvailable() { return EventListener::checkAvailable() && _onCustomEvent != nullptr; }

// The identifier doubles as the event name, so the copy listens for the same events.
EventListenerCustom* EventListenerCustom::clone() { return create(_listenerID, _onCustomEvent); }

}  // namespace tern
