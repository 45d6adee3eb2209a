#pragma once
// The interface of a button that gamepads can reach: the registry shows or removes a gamepad's
// preselection on it and presses it. A button also keeps the handlers that register it with the
// registry while it is reachable (set by ButtonHelper's factories).
#include <string>

#include "tern/ui/UIWidget.h"

// A focusable button is a widget; its position is the world point of its anchor.
using GamepadWidget = tern::ui::Widget;

class QVGamepadArea {
public:
    using Handler = void (tern::Ref::*)(tern::Ref*);

    virtual ~QVGamepadArea() = default;
    // Shows (on) or removes the preselection marker of that gamepad.
    virtual void setPreselected(const std::string& gamepadName, bool on) = 0;
    // A complete click on the button by that gamepad.
    virtual void press(const std::string& gamepadName) = 0;

    // The widget and the registry are not retained.
    void setHandler(GamepadWidget* widget, tern::Ref* target, Handler enter, Handler exit) {
        areaWidget = widget;
        handlerTarget = target;
        enterHandler = enter;
        exitHandler = exit;
    }
    // Nothing without a target.
    void executeEnterCall();
    void executeExitCall();

    GamepadWidget* areaWidget = nullptr;
    tern::Ref* handlerTarget = nullptr;
    Handler enterHandler = nullptr;
    Handler exitHandler = nullptr;
};
