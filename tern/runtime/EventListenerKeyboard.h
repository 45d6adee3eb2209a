#pragma once
#include <functional>
#include <string>

#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListener.h"

namespace tern {

// A press reaches only onKeyPressed, a release only onKeyReleased. At least one must be set.
class EventListenerKeyboard : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_keyboard";

    static EventListenerKeyboard* create();
    [[nodiscard]] bool init();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() = default;
};

}  // namespace tern
