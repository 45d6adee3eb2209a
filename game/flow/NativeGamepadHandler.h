#pragma once
// The game's handlers of the gamepad watcher's four native messages: a gamepad was added or
// removed, moved a stick, or pressed or released a button. Parameters come from the platform side
// and are checked before use: a message without its keys, or with keys of the wrong kind, is
// logged and dropped. Main thread only (the bridge runs handlers in its frame update).
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

class NativeGamepadHandler : public tern::Ref {
public:
    static NativeGamepadHandler* create();

    // "gamepadName": connects it in the gamepad model.
    void onNativeReceiveDesktopGamepadAdded(tern::Ref* sender, const tern::Value& params);
    // Ignored: the gamepad stays connected.
    void onNativeReceiveDesktopGamepadRemoved(tern::Ref* sender, const tern::Value& params);
    // "gamepadName", "angleDeg", "strength" ("pos" is not read): the joystick command.
    void onNativeReceiveDesktopGamepadJoystick(tern::Ref* sender, const tern::Value& params);
    // "gamepadName", "button" and an optional "press" ("1" pressed, any other text released; absent
    // counts as a press, as the start and select buttons carry none): the button command.
    void onNativeReceiveDesktopGamepadButtons(tern::Ref* sender, const tern::Value& params);
    bool controlUIButtonsViaKeyboardAndMouse() const;
};
