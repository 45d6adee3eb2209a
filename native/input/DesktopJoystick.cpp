/*
 * Polls GLFW joystick state, compares it with the values kept per device, and passes only the
 * differences on to the game's sink. start must run first, since poll does nothing until then; the
 * first poll after it collects the devices. From there poll copies each device's state into a
 * JoystickInput, and onInput splits it into axis changes and button edges. Both paths meet in the
 * JoystickData record, which exists only once a button was pressed: direction buttons and the left
 * stick write the same two values there, and sendStick turns them into an angle and a strength.
 */
#include "native/input/DesktopJoystick.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "game/bridge/BridgeMessages.h"
#include "tern/base/Log.h"
#include "tern/base/Random.h"

namespace {

// Applies to each axis by itself, and a value of exactly 0.1 still counts as at rest.
constexpr float kDeadZone = 0.1f;

// Standard mapping axes: left x, left y, right x, right y (y grows downward).
constexpr int kLeftX = GLFW_GAMEPAD_AXIS_LEFT_X;
constexpr int kLeftY = GLFW_GAMEPAD_AXIS_LEFT_Y;
constexpr int kRightX = GLFW_GAMEPAD_AXIS_RIGHT_X;
constexpr int kRightY = GLFW_GAMEPAD_AXIS_RIGHT_Y;

}  // namespace

// What is known of a watched device: the values of the last read, which onInput compares new input
// with, and a borrowed pointer to its record, null until the first button press.
struct DesktopJoystick::Device {
    int id = 0;
    int tag = 0;
    bool isGamepad = false;
    std::vector<float> axes;
    std::vector<unsigned char> buttons;
    JoystickData* data = nullptr;  // once registered
};

// uid is the tag watchDevice gave out, not GLFW's joystick id.
std::string JoystickData::getGamepadName() const { return "macNativeJoystick_" + std::to_string(uid); }

// The sink is called without a test for emptiness, so it must hold a callable.
DesktopJoystick::DesktopJoystick(MessageSink sink) : _sink(std::move(sink)) {}

// Defaulted here and not in the header because destroying the unique_ptrs needs the complete
// Device.
DesktopJoystick::~DesktopJoystick() = default;

void DesktopJoystick::start() {
    _tagCnt = tern::RandomHelper::random_int<int>(0, 99999);
    _started = true;
}

// Does not look for an id already watched, so call it once per device: with a duplicate, getTag
// would find the first entry and onInput the last.
void DesktopJoystick::watchDevice(int deviceId) {
    auto device = std::make_unique<Device>();
    device->id = deviceId;
    device->tag = _tagCnt++;
    _devices.push_back(std::move(device));
}

int DesktopJoystick::getTag(int deviceId) const {
    for (const auto& device : _devices) {
        if (device->id == deviceId) return device->tag;
    }
    // Tags count up from zero or more, so -1 stands for a device that is not watched.
    return -1;
}

// Null both for a device that is not watched and for one that is watched but has not registered
// yet.
JoystickData* DesktopJoystick::getJoystickDataByDevice(int deviceId) {
    for (const auto& device : _devices) {
        if (device->id == deviceId) return device->data;
    }
    return nullptr;
}

void DesktopJoystick::poll() {
    if (!_started) return;
    if (!_enumerated) {
        // Set before the scan, so the scan runs once; a joystick id first present later is watched
        // only if watchDevice is called for it.
        _enumerated = true;
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
            if (glfwJoystickPresent(jid)) watchDevice(jid);
        }
    }
    // The sink runs inside this loop, so it must not call watchDevice: growing _devices would
    // invalidate the iteration.
    for (const auto& device : _devices) {
        // An unplugged device reports nothing; the game keeps its name.
        if (!glfwJoystickPresent(device->id)) continue;
        JoystickInput input;
        GLFWgamepadstate state;
        if (glfwJoystickIsGamepad(device->id) && glfwGetGamepadState(device->id, &state)) {
            input.isGamepad = true;
            // GLFW's gamepad state always holds 6 axes and 15 buttons.
            input.axes.assign(state.axes, state.axes + 6);
            input.buttons.assign(state.buttons, state.buttons + 15);
        } else {
            int axisCount = 0;
            int buttonCount = 0;
            const float* axes = glfwGetJoystickAxes(device->id, &axisCount);
            const unsigned char* buttons = glfwGetJoystickButtons(device->id, &buttonCount);
            // GLFW owns these arrays and returns null when the device has gone, hence the test and
            // the copy.
            if (axes) input.axes.assign(axes, axes + axisCount);
            if (buttons) input.buttons.assign(buttons, buttons + buttonCount);
        }
        onInput(device->id, input);
    }
}

void DesktopJoystick::onInput(int deviceId, const JoystickInput& input) {
    Device* device = nullptr;
    for (const auto& watched : _devices) {
        if (watched->id == deviceId) device = watched.get();
    }
    if (!device) return;
    device->isGamepad = input.isGamepad;
    // Matching the lengths keeps the loops below in range. New entries start at rest, so an axis
    // first read as 0 is no change, while a button first read as pressed is a press.
    device->axes.resize(input.axes.size(), 0.0f);
    device->buttons.resize(input.buttons.size(), 0);
    // Sticks first: a stick moved in the poll of the registering press is still unregistered.
    for (size_t axis = 0; axis < input.axes.size(); ++axis) {
        if (input.axes[axis] == device->axes[axis]) continue;
        // Stored even when onAxis drops the value, so a stick held still while its device
        // registers is first reported when it next moves.
        device->axes[axis] = input.axes[axis];
        onAxis(*device, int(axis), input.axes[axis]);
    }
    for (size_t button = 0; button < input.buttons.size(); ++button) {
        const bool down = input.buttons[button] == GLFW_PRESS;
        const bool wasDown = device->buttons[button] == GLFW_PRESS;
        device->buttons[button] = input.buttons[button];
        // Only the edges count: a button held over many polls is reported once.
        if (down && !wasDown) onButtonDown(*device, int(button));
        if (!down && wasDown) onButtonUp(*device, int(button));
    }
}

void DesktopJoystick::onAxis(Device& device, int axis, float value) {
    // Without the standard mapping only the first two axes count, as the left stick: the others
    // may be triggers resting at -1.
    const bool horizontal = axis == kLeftX;
    const bool vertical = axis == kLeftY;
    const bool rightX = device.isGamepad && axis == kRightX;
    const bool rightY = device.isGamepad && axis == kRightY;
    if (!horizontal && !vertical && !rightX && !rightY) return;
    // The game's vertical values grow upward.
    const float fraction = (vertical || rightY) ? -value : value;
    // Tested on the single axis: a stick at (0.5, 0.05) updates x and leaves y at rest.
    const bool outside = std::fabs(fraction) > kDeadZone;
    JoystickData* data = device.data;
    if (!data) {
        if (outside && !vertical) tern::log("joystick not registered yet. press any key");
        return;
    }
    if (horizontal || vertical) {
        float& stored = horizontal ? data->leftJoystickXpercent : data->leftJoystickYpercent;
        if (outside) {
            stored = fraction;
            // Moving the stick takes the left values back from the direction buttons.
            data->isUsingArrows = false;
            onUpdateLeftJoystickValues(*data);
        } else if (stored != 0.0f && !data->isUsingArrows) {
            // Reached once per return to rest, and not while the direction buttons own the values,
            // so that jitter of an idle stick does not release a held direction.
            stored = 0.0f;
            onUpdateLeftJoystickValues(*data);
        }
        return;
    }
    float& stored = rightX ? data->rightJoystickXpercent : data->rightJoystickYpercent;
    if (outside) {
        stored = fraction;
        onUpdateRightJoystickValues(*data);
    } else if (stored != 0.0f) {
        stored = 0.0f;
        onUpdateRightJoystickValues(*data);
    }
}

// Raw button numbers of an unmapped device need not follow the standard order, so none is
// interpreted; such a press can still register the device.
GamepadButtonKind DesktopJoystick::getGamepadButtonType(bool isGamepad, int buttonNumber) {
    if (!isGamepad) return GamepadButtonKind::None;
    switch (buttonNumber) {
    case GLFW_GAMEPAD_BUTTON_A:
        return GamepadButtonKind::Primary;
    case GLFW_GAMEPAD_BUTTON_B:
        return GamepadButtonKind::Secundary;
    case GLFW_GAMEPAD_BUTTON_START:
        return GamepadButtonKind::Start;
    case GLFW_GAMEPAD_BUTTON_BACK:
        return GamepadButtonKind::Select;
    case GLFW_GAMEPAD_BUTTON_LEFT_BUMPER:
        return GamepadButtonKind::RecognisedA;
    case GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER:
        return GamepadButtonKind::RecognisedB;
    case GLFW_GAMEPAD_BUTTON_DPAD_UP:
        return GamepadButtonKind::Up;
    case GLFW_GAMEPAD_BUTTON_DPAD_DOWN:
        return GamepadButtonKind::Down;
    case GLFW_GAMEPAD_BUTTON_DPAD_LEFT:
        return GamepadButtonKind::Left;
    case GLFW_GAMEPAD_BUTTON_DPAD_RIGHT:
        return GamepadButtonKind::Right;
    default:
        return GamepadButtonKind::None;
    }
}

void DesktopJoystick::onButtonDown(Device& device, int button) {
    if (!device.data) {
        // The first press registers the device and does nothing else.
        _activatedJoysticksDataList.push_back(std::make_unique<JoystickData>(device.tag));
        // The list holds pointers, so this address stays valid when the list grows.
        device.data = _activatedJoysticksDataList.back().get();
        _sink(bridge::kNativeReceiveDesktopGamepadAdded,
              {{bridge::param::kGamepadName, tern::Value(device.data->getGamepadName())}});
        return;
    }
    JoystickData& data = *device.data;
    const GamepadButtonKind kind = getGamepadButtonType(device.isGamepad, button);
    // Relies on Up, Down, Left and Right being consecutive in GamepadButtonKind.
    const bool direction = kind >= GamepadButtonKind::Up && kind <= GamepadButtonKind::Right;
    if (direction && !data.isUsingArrows) {
        data.isUsingArrows = true;
        // Drops what the stick left behind: with the stick at y 0.6, pressing Left gives (-1, 0)
        // and not (-1, 0.6).
        data.leftJoystickXpercent = 0.0f;
        data.leftJoystickYpercent = 0.0f;
    }
    switch (kind) {
    case GamepadButtonKind::Left:
        data.leftJoystickXpercent = -1.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Right:
        data.leftJoystickXpercent = 1.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Down:
        data.leftJoystickYpercent = -1.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Up:
        data.leftJoystickYpercent = 1.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Start:
        tern::log("onUpdateRightJoystickValueson JoystickButtonStart");
        // Start and Select carry no press value and send nothing on release.
        sendButton(data, bridge::kButtonStart, nullptr);
        break;
    case GamepadButtonKind::Select:
        tern::log("onUpdateRightJoystickValueson onJoystickButtonSelect");
        sendButton(data, bridge::kButtonSelect, nullptr);
        break;
    case GamepadButtonKind::Primary:
        sendButton(data, bridge::kButtonPrimary, "1");
        break;
    case GamepadButtonKind::Secundary:
        sendButton(data, bridge::kButtonSecundary, "1");
        break;
    // The bumpers end here: they can register a device but send no message.
    default:
        break;
    }
}

void DesktopJoystick::onButtonUp(Device& device, int button) {
    // The release of the registering press gets past this test, so the game can receive a "0"
    // without a "1" before it.
    if (!device.data) return;
    JoystickData& data = *device.data;
    switch (getGamepadButtonType(device.isGamepad, button)) {
    case GamepadButtonKind::Left:
    case GamepadButtonKind::Right:
        data.leftJoystickXpercent = 0.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Down:
    case GamepadButtonKind::Up:
        data.leftJoystickYpercent = 0.0f;
        onUpdateLeftJoystickValues(data);
        break;
    case GamepadButtonKind::Primary:
        sendButton(data, bridge::kButtonPrimary, "0");
        break;
    case GamepadButtonKind::Secundary:
        sendButton(data, bridge::kButtonSecundary, "0");
        break;
    default:
        break;
    }
}

tern::ValueMap DesktopJoystick::createDictWithJoystickData(float x, float y) {
    const float theta = ::atan2f(x, y);
    // Swapping atan2's arguments measures clockwise from up; this turns it into counterclockwise
    // from the right. Up has theta 0, so 450, wrapped to 90; left gives 540, so 180; down gives
    // 270. Right gives 360, which is not wrapped. A centred stick gives 90.
    float a = 360.0f - (57.29578f * theta - 90.0f);
    if (a > 360.0f) a -= 360.0f;
    const float angleDeg = ::roundf(a);
    float s = ::sqrtf(y * y + x * x);
    // A diagonal such as (1, 1) has length 1.41 and is capped.
    if (s > 1.0f) s = 1.0f;
    // Rounds down to a quarter: 0.8 becomes 3.2, then 3, then 0.75. Full strength needs a length
    // of 1, and a stick at 0.2 is outside the dead zone yet has strength 0.
    const float strength = ::truncf(4.0f * s) / 4.0f;
    return {{bridge::param::kAngleDeg, tern::Value(double(angleDeg))},
            {bridge::param::kStrength, tern::Value(double(strength))}};
}

void DesktopJoystick::onUpdateLeftJoystickValues(JoystickData& data) {
    sendStick(data, data.leftJoystickXpercent, data.leftJoystickYpercent, &data.leftResultAngle,
              &data.leftResultStrength, "left");
}

void DesktopJoystick::onUpdateRightJoystickValues(JoystickData& data) {
    sendStick(data, data.rightJoystickXpercent, data.rightJoystickYpercent, &data.rightResultAngle,
              &data.rightResultStrength, "right");
}

void DesktopJoystick::sendStick(const JoystickData& data, float x, float y, float* lastAngle, float* lastStrength,
                                const char* pos) {
    tern::ValueMap params = createDictWithJoystickData(x, y);
    const float angle = params[bridge::param::kAngleDeg].asFloat();
    const float strength = params[bridge::param::kStrength].asFloat();
    // Exact comparison works because both values are already stepped. Moving from 0.8 to 0.9 in
    // the same direction stays at 0.75 and sends nothing.
    if (angle == *lastAngle && strength == *lastStrength) return;
    *lastAngle = angle;
    *lastStrength = strength;
    params[bridge::param::kGamepadName] = tern::Value(data.getGamepadName());
    params["pos"] = tern::Value(pos);
    _sink(bridge::kNativeReceiveDesktopGamepadJoystick, params);
}

void DesktopJoystick::sendButton(JoystickData& data, const char* button, const char* press) {
    tern::ValueMap params{{bridge::param::kButton, tern::Value(button)},
                          {bridge::param::kGamepadName, tern::Value(data.getGamepadName())}};
    // Without a press value the key is left out entirely.
    if (press) params[bridge::param::kPress] = tern::Value(press);
    _sink(bridge::kNativeReceiveDesktopGamepadButtons, params);
}
