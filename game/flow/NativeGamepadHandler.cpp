/*
 * Translates the gamepad messages of the platform side into model calls and gamepad commands. Each
 * handler that reads parameters pulls them into locals through readText and readNumber, which
 * report failure by their result, and leaves through drop when a required one is unusable. Only a
 * complete set reaches GamepadModel or a command, so no event is half applied.
 */
#include "game/flow/NativeGamepadHandler.h"

#include <cmath>
#include <string>

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/GamepadCommands.h"
#include "game/models/GamepadModel.h"
#include "game/widgets/ButtonHelper.h"
#include "tern/base/Create.h"

namespace {

using Type = tern::Value::Type;

// The result points into the map of `params`, so it must not be kept beyond the message. Null
// covers both a missing key and parameters that are no map at all.
const tern::Value* member(const tern::Value& params, const char* key) {
    if (params.getType() != Type::MAP) return nullptr;
    auto it = params.asValueMap().find(key);
    return it == params.asValueMap().end() ? nullptr : &it->second;
}

bool readText(const tern::Value& params, const char* key, std::string* out) {
    const tern::Value* value = member(params, key);
    // Strict about the type: a number under this key is refused and not turned into text, and
    // `out` stays as it was.
    if (!value || value->getType() != Type::STRING) return false;
    *out = value->asString();
    return true;
}

// Numbers, and numbers written as text; NaN and the infinities are refused.
bool readNumber(const tern::Value& params, const char* key, float* out) {
    const tern::Value* value = member(params, key);
    if (!value) return false;
    switch (value->getType()) {
    case Type::BYTE:
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::STRING:
        break;
    default:
        return false;
    }
    *out = value->asFloat();
    // By now `out` has been overwritten, even with a NaN or an infinity that is being refused, so
    // callers must go by the result and not by the value.
    return std::isfinite(*out);
}

void drop(const char* message) { gameLog("NativeGamepadHandler: %s without its parameters; dropped", message); }

}  // namespace

NativeGamepadHandler* NativeGamepadHandler::create() {
    return tern::autoreleasedOrNull(new NativeGamepadHandler(), true);
}

void NativeGamepadHandler::onNativeReceiveDesktopGamepadAdded(tern::Ref* /*sender*/, const tern::Value& params) {
    std::string name;
    if (!readText(params, bridge::param::kGamepadName, &name)) return drop(bridge::kNativeReceiveDesktopGamepadAdded);
    GamepadModel::sharedInstance()->connectGamepad(name);
}

void NativeGamepadHandler::onNativeReceiveDesktopGamepadRemoved(tern::Ref* /*sender*/, const tern::Value& /*params*/) {}

void NativeGamepadHandler::onNativeReceiveDesktopGamepadJoystick(tern::Ref* /*sender*/, const tern::Value& params) {
    std::string name;
    float angle = 0;
    float strength = 0;
    if (!readText(params, bridge::param::kGamepadName, &name) ||
        !readNumber(params, bridge::param::kAngleDeg, &angle) ||
        !readNumber(params, bridge::param::kStrength, &strength)) {
        return drop(bridge::kNativeReceiveDesktopGamepadJoystick);
    }
    // Angle and strength are checked for being finite but not for their range; the angle is passed
    // on unwrapped.
    GamepadJoystickCMD::createAndRun(name, angle, strength);
}

void NativeGamepadHandler::onNativeReceiveDesktopGamepadButtons(tern::Ref* /*sender*/, const tern::Value& params) {
    std::string name;
    std::string button;
    if (!readText(params, bridge::param::kGamepadName, &name) || !readText(params, bridge::param::kButton, &button)) {
        return drop(bridge::kNativeReceiveDesktopGamepadButtons);
    }
    bool pressed = true;
    if (const tern::Value* press = member(params, bridge::param::kPress)) {
        // The type comparison relies on the order of Value::Type, where the kinds from VECTOR on
        // are not read as text; reordering that enum would change what is accepted. A "press" of
        // such a kind counts as a release, and so does the text "true", since only "1" means
        // pressed.
        pressed = press->getType() < Type::VECTOR && press->asString() == "1";
    }
    GamepadButtonCMD::createAndRun(name, button, pressed);
}

bool NativeGamepadHandler::controlUIButtonsViaKeyboardAndMouse() const { return ButtonHelper::isEnabled(); }
