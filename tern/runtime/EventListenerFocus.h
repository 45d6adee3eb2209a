#pragma once
#include <functional>
#include <string>

#include "tern/runtime/EventListener.h"

namespace tern {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_focus_event";

    static EventListenerFocus* create();
    [[nodiscard]] bool init();

    // Asserts unless onFocusChange is set.
    bool checkAvailable() override;
    EventListenerFocus* clone() override;

    // Called with the widget losing focus, then the widget gaining it.
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChange;

protected:
    EventListenerFocus() = default;
};

}  // namespace tern
