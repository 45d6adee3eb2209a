#pragma once
// The functions through which input and the screen flow reach focus navigation (the registry of
// ButtonContainer). The factories of focusable buttons join them with the widget toolkit.
#include <string>

class ButtonHelper {
public:
    // Switches navigation on or off (a change clears every preselection).
    static void enable(bool on);
    static bool isEnabled();
    static void setKeyboardEvent(bool keyboardEvent);
    static void preselectButton(const std::string& gamepadName, int dx, int dy);
    static void pressPreselectedButton(const std::string& gamepadName);
    // Post "event.ButtonHelper.pressStartButton" / "event.ButtonHelper.pressEscapeButton" with the
    // gamepad name as an autoreleased tern::__String.
    static void pressStartButton(const std::string& gamepadName);
    static void pressEscapeButton(const std::string& gamepadName);
};
