#pragma once
// The single entry of every player input: one command per stick or button event, from HID pads
// (through NativeGamepadHandler), the keyboard and mouse, and the match's touch areas. The
// navigation switch (ButtonHelper::isEnabled) decides at each event whether it drives the menu
// focus or the player's level model. An event from a gamepad the gamepad model does not know yet
// connects it and is otherwise dropped. Main thread only.
#include <string>

#include "tern/base/Ref.h"

class GamepadJoystickCMD : public tern::Ref {
public:
    // Runs at once; the command goes with the frame's autorelease pool.
    static GamepadJoystickCMD* createAndRun(const std::string& gamepadName, float angleDeg, float strength);
    // Menus: a full push (strength exactly 1) at one of the eight compass angles moves the
    // gamepad's preselection one step, and a gamepad with a player in the match keeps any push or
    // let-go as held (QVJoystickEventDispatcher::holdStick). Match: the angle (wrapped) and strength
    // go to the player's movement dispatcher. Always true.
    bool initAndRun(const std::string& gamepadName, float angleDeg, float strength);
    // Play goes on after the menus had the input (the pause, the in-match menu, the screens before
    // the kick-off): navigation off, and every player gets what it holds now (LevelModel::playGoesOn).
    static void giveInputToPlay();
};

class GamepadButtonCMD : public tern::Ref {
public:
    static const std::string PRIMARY;    // "primary"
    static const std::string SECUNDARY;  // "secundary"
    static const std::string START;      // "start"
    static const std::string SELECT;     // "select"

    static GamepadButtonCMD* createAndRun(const std::string& gamepadName, const std::string& button, bool pressed);
    // "start" (pressed): start in the menus, escape in a match. "select" (pressed): escape.
    // "primary"/"secundary": in the menus a press clicks the preselected button, and a release of
    // "primary" is kept for the player's level model until play goes on; in a match presses and
    // releases go to the player's level model. Other names do nothing. Always true.
    bool initAndRun(const std::string& gamepadName, const std::string& button, bool pressed);
};
