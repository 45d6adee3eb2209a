#pragma once
// The focusable menu button: a tern::ui::Button that gamepads and the keyboard reach through the
// focus registry. While it is on stage and visible it is registered (through the handlers that
// ButtonHelper's factories set); while a gamepad has it preselected it carries a frame around it
// (child tag 123): white, or in a match (of the one the focus registry was handed) the colour of the
// gamepad's player; a gamepad press clicks it like a touch, without the pressed look or sound.
// Main thread only.
#include <string>

#include "game/widgets/QVGamepadArea.h"
#include "tern/math/ternTypes.h"
#include "tern/ui/UIButton.h"

namespace tern {
class Layer;
}

class QVGamepadButton : public tern::ui::Button, public QVGamepadArea {
public:
    static constexpr int kBorderTag = 123;
    // How far the focus frame reaches outside the button's edges (points): a button must keep that
    // much room inside whatever clips it for the frame to show whole.
    static constexpr float kBorderReach = 16.0f;

    // Autoreleased; no title and no registration handlers.
    static QVGamepadButton* create(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, TextureResType texType);
    // The nine-slice action button ("btnAction_hover.png", "btnAction_press.png") titled with the
    // label, sized 1.1 times the title plus 20 points in height. Autoreleased.
    static QVGamepadButton* createWithLabel(const std::string& label, const std::string& fontFile, int fontSize);
    static QVGamepadButton* createWithLabel(const std::string& label, int fontSize);

    ~QVGamepadButton() override;

    // Who pressed: the gamepad during a gamepad press, otherwise the pseudo gamepad of keyboard
    // and mouse (touch callbacks ask this).
    const std::string& getGamepadName() const;
    // The gamepad that preselected the button last; never cleared.
    const std::string& getPreselectingGamepadName() const { return _gamepadName; }
    // The focus frame (FocusFrame) around the button, clear of its edges, with its contrast edge
    // (just inside the edges for a button set so); tag 123, added to the button.
    tern::Layer* addBorder(const tern::Color4B& color);
    // For a button without kBorderReach of room around it (one along the window's edge): its frame
    // lies just inside its edges, where it shows whole.
    void setFrameInside(bool inside) { _frameInside = inside; }
    bool isFrameInside() const { return _frameInside; }

    void setVisible(bool visible) override;
    // A disabled button loses every gamepad's preselection.
    void setEnabled(bool enabled) override;
    void onEnter() override;
    void onExit() override;
    void press(const std::string& gamepadName) override;
    void setPreselected(const std::string& gamepadName, bool on) override;
    // A touch ends as a click only while the button and its ancestors are enabled: one that began
    // before its screen stopped taking input (a screen being replaced) ends cancelled.
    void releaseUpEvent() override;

    // The sound of a touch or mouse press; 0 means the menu-confirm sound.
    int pressSoundId = 0;

protected:
    QVGamepadButton() = default;
    void onPressStateChangedToPressed() override;

private:
    bool _pressedByTouch = true;
    bool _frameInside = false;
    std::string _gamepadName;
    std::string _pressingGamepadName;
};
