#pragma once
#include <functional>
#include <string>

#include "tern/runtime/EventListener.h"

namespace tern {

class EventMouse;

// Each mouse event goes to the one callback of its kind. Always available, even with no callback.
class EventListenerMouse : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_mouse";

    static EventListenerMouse* create();
    [[nodiscard]] bool init();

    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    EventListenerMouse() = default;
};

}  // namespace tern
