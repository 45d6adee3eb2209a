#pragma once
// The keyboard and the mouse as one more gamepad, under the pseudo gamepad name of the gamepad
// model: keys and mouse buttons become the same button and stick commands real gamepads produce.
// While the gamepad model lacks the pseudo gamepad (at the start, and after a match removed every
// gamepad) the first key or mouse press only connects it; a click in the menus still presses the
// button under the pointer, as the player just connected. A node of the first scene for the whole
// run; its listeners receive events while it is on stage. Main thread only.
#include <string>

#include "tern/runtime/EventKeyboard.h"
#include "tern/scene/Layer.h"

namespace tern {
class Event;
class EventListenerKeyboard;
class EventListenerMouse;
}  // namespace tern

class KeyboardGamepadHandler : public tern::Layer {
public:
    static KeyboardGamepadHandler* createKeyboard();
    ~KeyboardGamepadHandler() override;

    // The layer, and the key and mouse listeners (down and up only). Always true.
    bool initKeyboard();
    void onEnter() override;
    void onExit() override;
    void update(float dt) override { (void)dt; }

    // Escape: "select"; Space, Enter: "primary"; E, Right Alt: "secundary"; arrows, W A S D (and
    // the codes 37, 43, 39, 41): directions, each change sending one stick command.
    void onPressHandler(tern::EventKeyboard::KeyCode keyCode, tern::Event* event);
    void onReleaseHandler(tern::EventKeyboard::KeyCode keyCode, tern::Event* event);
    // Left button "primary", right button "secundary" while a match runs (in the menus a click
    // only presses the button under the pointer); a release counts only while the keyboard's player
    // has a level model.
    void onMouseDown(tern::Event* event);
    void onMouseUp(tern::Event* event);
    void onMouseMove(tern::Event* event);
    void onMouseScroll(tern::Event* event) { (void)event; }
    // The stick command of the held directions: 450 - the angle from straight up toward the right,
    // strength 1 while a direction is held.
    void updateMovement();
    bool controlUIButtonsViaKeyboardAndMouse() const;

    const std::string& getGamepadName() const { return _gamepadName; }
    // Whether the gamepad model holds the pseudo gamepad now.
    bool isConnected() const;

protected:
    KeyboardGamepadHandler();
    // Where the commands go: the gamepad routing (tests record them instead).
    virtual void runButtonCommand(const std::string& button, bool pressed);
    virtual void runJoystickCommand(float angleDeg, float strength);

private:
    void connect();
    // Sets or clears a direction flag; false for a key that is no direction.
    bool setDirection(tern::EventKeyboard::KeyCode keyCode, bool held);

    tern::EventListenerMouse* _mouseListener = nullptr;        // retained
    tern::EventListenerKeyboard* _keyboardListener = nullptr;  // retained
    tern::Vec2 _mousePosition;
    float _aimAngle = 0.0f;
    bool _upPressed = false;
    bool _downPressed = false;
    bool _leftPressed = false;
    bool _rightPressed = false;
    std::string _gamepadName;
};
