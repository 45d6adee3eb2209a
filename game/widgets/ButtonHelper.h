#pragma once
// The functions through which input and the screen flow reach focus navigation (the registry of
// ButtonContainer), and the factories of focusable buttons: every button they make registers with
// the registry while it is on stage and visible.
#include <string>

#include "tern/ui/UIWidget.h"

class QVGamepadButton;

class ButtonHelper {
public:
    // The action button with the title in "fonts/Poster.ttf"; autoreleased.
    static QVGamepadButton* createWithLabel(const std::string& label, int fontSize);
    static QVGamepadButton* createWithLabel(const std::string& label, const std::string& fontFile, int fontSize);
    // A button of up to three images (an empty name gives no image for that state), title font
    // "fonts/Poster.ttf"; autoreleased.
    static QVGamepadButton* create(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, tern::ui::Widget::TextureResType texType);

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
