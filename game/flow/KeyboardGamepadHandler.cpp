/*
 * Funnels key and mouse button events into two outlets, runButtonCommand and runJoystickCommand,
 * which a subclass can override. The listeners made in initKeyboard call the press and release
 * handlers, and these check the connection before they act. Each key is first reduced to a role.
 * Button roles go out at once as commands, while direction roles only change one of four held
 * flags, from which updateMovement works out the whole stick position anew.
 */
#include "game/flow/KeyboardGamepadHandler.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/flow/GamepadCommands.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/SpeechModel.h"
#include "game/widgets/ButtonHelper.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventMouse.h"

namespace {

using Key = tern::EventKeyboard::KeyCode;

// What a key does; keys without a row do nothing.
enum class Role { None, Select, Primary, Secundary, Up, Down, Left, Right };

// The switch runs on the plain int so that bare codes can stand beside the named keys. Case labels
// must differ, so a bare code equal to the value of a key already listed here would not compile.
Role roleOf(Key key) {
    switch (int(key)) {
    case int(Key::KEY_ESCAPE):
        return Role::Select;
    case int(Key::KEY_SPACE):
    case int(Key::KEY_ENTER):
        return Role::Primary;
    case int(Key::KEY_E):
    case int(Key::KEY_RIGHT_ALT):
        return Role::Secundary;
    case int(Key::KEY_UP):
    case int(Key::KEY_W):
    case 37:
        return Role::Up;
    case int(Key::KEY_DOWN):
    case int(Key::KEY_S):
    case 43:
        return Role::Down;
    case int(Key::KEY_LEFT):
    case int(Key::KEY_A):
    case 39:
        return Role::Left;
    case int(Key::KEY_RIGHT):
    case int(Key::KEY_D):
    case 41:
        return Role::Right;
    default:
        return Role::None;
    }
}

// 360 - the angle from straight up toward (x, y), in degrees, + 90: the counter-clockwise angle
// from the right, not wrapped (270 to 630).
float movementAngle(float x, float y) {
    // With x as the first argument the angle is measured from straight up and grows toward the
    // right: (0, 1) gives 0, (1, 0) gives 90, (0, -1) gives 180 and (-1, 0) gives -90. (0, 0)
    // gives 0 too, the same as straight up.
    const float theta = float(double(::atan2f(x, y)) * angles::kDegPerRad);
    // Right becomes 360 - 90 + 90 = 360, up 450, left 540 and down 270. A reader of the result has
    // to wrap it before comparing, since 450 and 90 are the same direction.
    return 360.0f - theta + 90.0f;
}

}  // namespace

KeyboardGamepadHandler::KeyboardGamepadHandler() : _gamepadName(GamepadModel::getTouchScreenGamepadName()) {}

KeyboardGamepadHandler* KeyboardGamepadHandler::createKeyboard() {
    auto* handler = new KeyboardGamepadHandler();
    return tern::autoreleasedOrNull(handler, handler->initKeyboard());
}

KeyboardGamepadHandler::~KeyboardGamepadHandler() {
    TN_SAFE_RELEASE_NULL(_mouseListener);
    TN_SAFE_RELEASE_NULL(_keyboardListener);
}

bool KeyboardGamepadHandler::initKeyboard() {
    (void)tern::Layer::init();
    _keyboardListener = tern::EventListenerKeyboard::create();
    // The extra reference keeps the listener alive past this call, because it is registered only
    // in onEnter. The destructor gives it back; the mouse listener is held the same way.
    _keyboardListener->retain();
    // The callbacks capture a bare `this`, so they must not run once the handler is gone; onExit
    // unregisters both listeners.
    _keyboardListener->onKeyPressed = [this](Key key, tern::Event* event) { onPressHandler(key, event); };
    _keyboardListener->onKeyReleased = [this](Key key, tern::Event* event) { onReleaseHandler(key, event); };
    _mouseListener = tern::EventListenerMouse::create();
    _mouseListener->retain();
    _mouseListener->onMouseDown = [this](tern::EventMouse* event) { onMouseDown(event); };
    _mouseListener->onMouseUp = [this](tern::EventMouse* event) { onMouseUp(event); };
    return true;
}

void KeyboardGamepadHandler::onEnter() {
    tern::Node::onEnter();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mouseListener, this);
}

void KeyboardGamepadHandler::onExit() {
    // Unregistering leaves the retained references alone, so a later onEnter can register the same
    // two listeners again.
    getEventDispatcher()->removeEventListener(_keyboardListener);
    getEventDispatcher()->removeEventListener(_mouseListener);
    unscheduleUpdate();
    tern::Node::onExit();
}

// Asked of the model each time instead of being remembered here, because the gamepad list can be
// emptied from elsewhere, as QuitLevelCMD does.
bool KeyboardGamepadHandler::isConnected() const { return GamepadModel::sharedInstance()->hasGamepad(_gamepadName); }

void KeyboardGamepadHandler::connect() { GamepadModel::sharedInstance()->connectGamepad(_gamepadName); }

// Keys for the same direction share one flag, so the latest event among them decides it. The
// result tells the caller whether a stick command is due.
bool KeyboardGamepadHandler::setDirection(Key keyCode, bool held) {
    switch (roleOf(keyCode)) {
    case Role::Up:
        _upPressed = held;
        return true;
    case Role::Down:
        _downPressed = held;
        return true;
    case Role::Left:
        _leftPressed = held;
        return true;
    case Role::Right:
        _rightPressed = held;
        return true;
    default:
        return false;
    }
}

void KeyboardGamepadHandler::onPressHandler(Key keyCode, tern::Event* /*event*/) {
    // The connecting press ends here: it sends no command and sets no direction flag. A direction
    // key has to be pressed again before it counts as held.
    if (!isConnected()) return connect();
    switch (roleOf(keyCode)) {
    case Role::Select:
        runButtonCommand(GamepadButtonCMD::SELECT, true);
        break;
    case Role::Primary:
        runButtonCommand(GamepadButtonCMD::PRIMARY, true);
        break;
    case Role::Secundary:
        runButtonCommand(GamepadButtonCMD::SECUNDARY, true);
        break;
    default:
        break;
    }
    // Called for every key, but it returns false for button keys and keys without a role, so those
    // send no stick command.
    if (setDirection(keyCode, true)) updateMovement();
}

void KeyboardGamepadHandler::onReleaseHandler(Key keyCode, tern::Event* /*event*/) {
    if (!isConnected()) return;
    // There is no case for Select, because "select" acts on the press alone.
    switch (roleOf(keyCode)) {
    case Role::Primary:
        runButtonCommand(GamepadButtonCMD::PRIMARY, false);
        break;
    case Role::Secundary:
        runButtonCommand(GamepadButtonCMD::SECUNDARY, false);
        break;
    default:
        break;
    }
    if (setDirection(keyCode, false)) updateMovement();
}

void KeyboardGamepadHandler::onMouseDown(tern::Event* event) {
    if (!isConnected()) return connect();
    // While buttons are navigated the click presses the button under the pointer by itself; as the
    // first button it would also press the focused one.
    if (controlUIButtonsViaKeyboardAndMouse()) return;
    const int button = static_cast<tern::EventMouse*>(event)->getMouseButton();
    if (button == 0) runButtonCommand(GamepadButtonCMD::PRIMARY, true);
    if (button == 1) runButtonCommand(GamepadButtonCMD::SECUNDARY, true);
}

void KeyboardGamepadHandler::onMouseUp(tern::Event* event) {
    // The press is gated by the navigation switch, the release by the level model. If the menus
    // take over while the left button is held, its release therefore still reaches the command,
    // which keeps it for the player until play goes on.
    if (!isConnected() || !LevelModel::hasInstanceByGamepadName(_gamepadName)) return;
    const int button = static_cast<tern::EventMouse*>(event)->getMouseButton();
    if (button == 0) runButtonCommand(GamepadButtonCMD::PRIMARY, false);
    if (button == 1) runButtonCommand(GamepadButtonCMD::SECUNDARY, false);
}

void KeyboardGamepadHandler::onMouseMove(tern::Event* event) {
    if (!isConnected() || SpeechModel::sharedInstance()->hasSpeech() || controlUIButtonsViaKeyboardAndMouse()) return;
    auto* mouse = static_cast<tern::EventMouse*>(event);
    const tern::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    _mousePosition = tern::Vec2(mouse->getCursorX(), mouse->getCursorY());
    _aimAngle = movementAngle(_mousePosition.x - centre.x, _mousePosition.y - centre.y);
}

void KeyboardGamepadHandler::updateMovement() {
    // Opposite keys cancel out: up and down together give v = 0, as if neither were held.
    const float v = (_upPressed ? 1.0f : 0.0f) - (_downPressed ? 1.0f : 0.0f);
    const float h = (_rightPressed ? 1.0f : 0.0f) - (_leftPressed ? 1.0f : 0.0f);
    // The strength is exactly 1 on diagonals as well, not the length of (h, v), because the menus
    // take a step only at that value.
    const float strength = h != 0.0f || v != 0.0f ? 1.0f : 0.0f;
    // Up and right give (1, 1), so 360 - 45 + 90 = 405 at strength 1. With nothing held the angle
    // comes out as 450, and the command is still sent at strength 0 so that the receiver learns of
    // the let-go.
    runJoystickCommand(movementAngle(h, v), strength);
}

void KeyboardGamepadHandler::runButtonCommand(const std::string& button, bool pressed) {
    GamepadButtonCMD::createAndRun(_gamepadName, button, pressed);
}

void KeyboardGamepadHandler::runJoystickCommand(float angleDeg, float strength) {
    GamepadJoystickCMD::createAndRun(_gamepadName, angleDeg, strength);
}

bool KeyboardGamepadHandler::controlUIButtonsViaKeyboardAndMouse() const { return ButtonHelper::isEnabled(); }
