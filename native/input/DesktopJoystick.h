#pragma once
// The platform side's gamepad watcher: reads the joysticks GLFW knows, through GLFW's standard
// gamepad mapping where a device has one, and reports them to the game as the bridge's desktop gamepad
// messages (bridge::kNativeReceiveDesktopGamepadAdded, ...Joystick, ...Buttons) through one message
// sink. A device is known to the game after its first button press, under the name
// "macNativeJoystick_<tag>"; sticks report whole-degree angles and quarter-step strengths, and only
// when one of them changes. Main thread only: poll runs after the frame's window event poll.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tern/base/Value.h"

// One device's record once it has registered.
class JoystickData {
public:
    explicit JoystickData(int deviceUid) : uid(deviceUid) {}
    std::string getGamepadName() const;

    bool isUsingArrows = false;  // the left values come from the direction buttons
    float leftResultStrength = 0;
    float leftResultAngle = 0;
    float rightResultStrength = 0;
    float rightResultAngle = 0;
    float leftJoystickXpercent = 0;  // -1 full left .. +1 full right
    float leftJoystickYpercent = 0;  // -1 full down .. +1 full up
    float rightJoystickXpercent = 0;
    float rightJoystickYpercent = 0;
    int uid = 0;
};

// What a button does for the game.
enum class GamepadButtonKind {
    None = 0,
    Primary = 1,
    Secundary = 2,
    Start = 3,
    Select = 4,
    RecognisedA = 5,
    RecognisedB = 6,
    Up = 7,
    Down = 8,
    Left = 9,
    Right = 10,
};

// A device's input as read in one poll. Axes run from -1 to 1 with y growing downward, as GLFW
// reports them; with the standard mapping they are GLFW's gamepad axes and buttons.
struct JoystickInput {
    bool isGamepad = false;  // the standard mapping applies
    std::vector<float> axes;
    std::vector<unsigned char> buttons;  // 1 pressed
};

class DesktopJoystick {
public:
    using MessageSink = std::function<void(const std::string& name, const tern::ValueMap& params)>;

    explicit DesktopJoystick(MessageSink sink);
    ~DesktopJoystick();

    // Draws the first tag (0 to 99999) through the engine's generator. The devices present at the
    // first poll are watched (GLFW is initialised with the window, after start).
    void start();
    // Reads every watched device and reports what changed.
    void poll();

    // The parts poll is made of, open to tests: give a device its tag, and hand in its input.
    void watchDevice(int deviceId);
    void onInput(int deviceId, const JoystickInput& input);

    // The button kind of a button of the standard mapping; None for unmapped devices.
    static GamepadButtonKind getGamepadButtonType(bool isGamepad, int buttonNumber);
    // {"angleDeg": whole degrees in (0, 360], "strength": 0, 0.25, 0.5, 0.75 or 1} for a stick at
    // (x, y), y growing upward.
    static tern::ValueMap createDictWithJoystickData(float x, float y);

    // The record of a registered device, or null.
    JoystickData* getJoystickDataByDevice(int deviceId);
    int getTag(int deviceId) const;

private:
    struct Device;

    void onAxis(Device& device, int axis, float value);
    void onButtonDown(Device& device, int button);
    void onButtonUp(Device& device, int button);
    void onUpdateLeftJoystickValues(JoystickData& data);
    void onUpdateRightJoystickValues(JoystickData& data);
    // Sends the stick message when its angle or strength differs from the last one sent.
    void sendStick(const JoystickData& data, float x, float y, float* lastAngle, float* lastStrength, const char* pos);
    void sendButton(JoystickData& data, const char* button, const char* press);

    MessageSink _sink;
    int _tagCnt = 0;
    bool _started = false;
    bool _enumerated = false;
    std::vector<std::unique_ptr<Device>> _devices;                           // watched, in enumeration order
    std::vector<std::unique_ptr<JoystickData>> _activatedJoysticksDataList;  // registered; never shrinks
};
