#pragma once
#include <functional>
#include <string>

#include "tern/runtime/EventListener.h"

namespace tern {

class EventCustom;

// Receives the custom events of one name; the name is its listener identifier.
class EventListenerCustom : public EventListener {
public:
    // Autoreleased; null when it cannot be allocated. An empty callback gives a listener that is
    // not available, which the dispatcher silently refuses.
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    [[nodiscard]] bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom() = default;

    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace tern
