// Headless: joystick input as GLFW reports it, turned into the native gamepad messages.
#include "native/input/DesktopJoystick.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/base/NumberUtils.h"

namespace {

// One message as text: name, then the parameters in a fixed order.
std::string describe(const std::string& name, const tern::ValueMap& params) {
    // Cuts the common prefix by length without checking it, so a name ending in "Joystick" leaves
    // that word and the bare prefix leaves nothing. A shorter name would make substr throw.
    std::string text = name.substr(std::string("nativeReceiveDesktopGamepad").size());
    // Absent keys are skipped, which is how a start or select message shows no press. A parameter
    // outside this list would not appear in the text, so a new one must be added here to be
    // tested.
    for (const char* key : {"gamepadName", "button", "press", "angleDeg", "strength", "pos"}) {
        auto it = params.find(key);
        if (it == params.end()) continue;
        char number[32];
        std::snprintf(number, sizeof(number), "%g", it->second.asDouble());
        // Doubles print through %g, so 360 has no decimals and 0.25 keeps its own; other types use
        // their string form.
        const bool isNumber = it->second.getType() == tern::Value::Type::DOUBLE;
        text += " " + std::string(key) + "=" + (isNumber ? std::string(number) : it->second.asString());
    }
    return text;
}

// Gives each test a fresh watcher with devices 0 and 3 watched and neither registered yet. Tests
// feed whole input states through pad and compare the texts that take returns.
struct WatcherTest : testing::Test {
    WatcherTest() {
        // A fixed seed makes random draws repeat from run to run; the tests still ask getTag for
        // the tag rather than rely on its number.
        NumberUtils::setSeed(5);
        watcher.start();
        watcher.watchDevice(0);
        watcher.watchDevice(3);
        name = "macNativeJoystick_" + std::to_string(watcher.getTag(0));
    }
    // A standard-mapped pad with the left stick at (lx, ly), the right at (rx, ry) (y down) and the
    // given buttons held.
    void pad(std::vector<int> held = {}, float lx = 0, float ly = 0, float rx = 0, float ry = 0, int device = 0) {
        JoystickInput input;
        input.isGamepad = true;
        // The last two axes are the triggers, which GLFW reports as -1 when released.
        input.axes = {lx, ly, rx, ry, -1, -1};
        // Each call describes the full state of the pad: a button held in the last call and not
        // listed in this one counts as released. The 15 entries cover GLFW's gamepad buttons, 0 to
        // 14.
        input.buttons.assign(15, GLFW_RELEASE);
        for (int button : held) input.buttons[size_t(button)] = GLFW_PRESS;
        watcher.onInput(device, input);
    }
    // Empties the list as it reads it, so each check sees only the messages sent since the last
    // one.
    std::vector<std::string> take() {
        std::vector<std::string> result = sent;
        sent.clear();
        return result;
    }
    // Presses and releases one button to get past registration, then discards what that sent. The
    // pad is left with nothing held and both sticks centred.
    void registerPad() {
        pad({GLFW_GAMEPAD_BUTTON_X});
        pad();
        sent.clear();
    }

    // Declared before the watcher because the watcher's callback appends to it: it is built first
    // and destroyed last.
    std::vector<std::string> sent;
    DesktopJoystick watcher{[this](const std::string& n, const tern::ValueMap& p) { sent.push_back(describe(n, p)); }};
    std::string name;
};

}  // namespace

TEST_F(WatcherTest, DevicesTakeConsecutiveTags) {
    EXPECT_GE(watcher.getTag(0), 0);
    EXPECT_LT(watcher.getTag(0), 100000);
    EXPECT_EQ(watcher.getTag(3), watcher.getTag(0) + 1);
    // A device that was never watched has no tag, shown by -1.
    EXPECT_EQ(watcher.getTag(7), -1);
}

TEST_F(WatcherTest, FirstPressRegistersThenButtonsReport) {
    pad({}, 1, 0);
    EXPECT_EQ(take(), std::vector<std::string>());  // sticks of an unregistered pad are dropped
    pad({GLFW_GAMEPAD_BUTTON_A});
    EXPECT_EQ(take(), std::vector<std::string>{"Added gamepadName=" + name});
    ASSERT_NE(watcher.getJoystickDataByDevice(0), nullptr);
    // The registering press is over; its release already counts.
    pad();
    EXPECT_EQ(take(), std::vector<std::string>{"Buttons gamepadName=" + name + " button=primary press=0"});
    struct Step {
        std::vector<int> held;
        std::vector<std::string> sent;
    };
    // A and B report both press and release. Start and back report the press alone, without a
    // press value, and their release is silent; Y and the left bumper send nothing. Each empty
    // step releases what the step before it held.
    const std::vector<Step> steps = {
        {{GLFW_GAMEPAD_BUTTON_A}, {"Buttons gamepadName=" + name + " button=primary press=1"}},
        {{}, {"Buttons gamepadName=" + name + " button=primary press=0"}},
        {{GLFW_GAMEPAD_BUTTON_B}, {"Buttons gamepadName=" + name + " button=secundary press=1"}},
        {{}, {"Buttons gamepadName=" + name + " button=secundary press=0"}},
        {{GLFW_GAMEPAD_BUTTON_START}, {"Buttons gamepadName=" + name + " button=start"}},
        {{}, {}},
        {{GLFW_GAMEPAD_BUTTON_BACK}, {"Buttons gamepadName=" + name + " button=select"}},
        {{}, {}},
        {{GLFW_GAMEPAD_BUTTON_Y, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER}, {}},
        {{}, {}},
    };
    for (const Step& step : steps) {
        pad(step.held);
        EXPECT_EQ(take(), step.sent);
    }
}

TEST_F(WatcherTest, SticksReportWholeDegreesAndQuarterStrengths) {
    // Full right is 360 degrees, not 0, and a centred stick gives 90 with strength 0. The diagonal
    // (1, 1) has length 1.41 but strength stops at 1, while (0.6, 0.6) has length 0.85 and reports
    // 0.75.
    struct Case {
        float x, y;
        const char* angle;
        const char* strength;
    };
    // (x, y) with y growing upward, as the game sees it.
    const std::vector<Case> cases = {
        {1, 0, "360", "1"},       {0, 1, "90", "1"}, {-1, 0, "180", "1"},
        {0, -1, "270", "1"},      {1, 1, "45", "1"}, {0.15f, 0, "360", "0"},
        {0.3f, 0, "360", "0.25"}, {0, 0, "90", "0"}, {0.6f, 0.6f, "45", "0.75"},
    };
    for (const Case& c : cases) {
        // Called without a device, so only angle and strength are present; the bare prefix as name
        // leaves text that starts with a space.
        tern::ValueMap dict = DesktopJoystick::createDictWithJoystickData(c.x, c.y);
        EXPECT_EQ(describe("nativeReceiveDesktopGamepad", dict),
                  std::string(" angleDeg=") + c.angle + " strength=" + c.strength)
            << c.x << "," << c.y;
    }
}

TEST_F(WatcherTest, StickMessagesGoOutOnlyOnChange) {
    registerPad();
    const std::string prefix = "Joystick gamepadName=" + name;
    struct Step {
        float lx, ly, rx, ry;
        std::vector<std::string> sent;
    };
    // Every step starts from the stick position the one before it left. Going from (1, 0) to (0.6,
    // -0.6), x alone gives (0.6, 0), strength 0.5 at 360 degrees; then y, flipped to 0.6, gives 45
    // degrees at 0.75. The step to (0, -1) likewise passes through (0, 0.6), hence its 0.5 before
    // the 1.
    const std::vector<Step> steps = {
        {1, 0, 0, 0, {prefix + " angleDeg=360 strength=1 pos=left"}},
        // Each axis reports on its own, x first; GLFW's y grows downward.
        {0.6f,
         -0.6f,
         0,
         0,
         {prefix + " angleDeg=360 strength=0.5 pos=left", prefix + " angleDeg=45 strength=0.75 pos=left"}},
        {0.61f, -0.6f, 0, 0, {}},  // jitter: same degree, same quarter
        {0, -1, 0, 0, {prefix + " angleDeg=90 strength=0.5 pos=left", prefix + " angleDeg=90 strength=1 pos=left"}},
        {0, 0.05f, 0, 0, {prefix + " angleDeg=90 strength=0 pos=left"}},  // back inside the dead zone
        {0, 0, -1, 0, {prefix + " angleDeg=180 strength=1 pos=right"}},
        {0, 0, 0, 0, {prefix + " angleDeg=90 strength=0 pos=right"}},
    };
    for (const Step& step : steps) {
        pad({}, step.lx, step.ly, step.rx, step.ry);
        EXPECT_EQ(take(), step.sent) << step.lx << "," << step.ly << " " << step.rx << "," << step.ry;
    }
}

TEST_F(WatcherTest, DirectionButtonsDriveTheLeftStick) {
    registerPad();
    const std::string prefix = "Joystick gamepadName=" + name;
    pad({GLFW_GAMEPAD_BUTTON_DPAD_UP});
    EXPECT_EQ(take(), std::vector<std::string>{prefix + " angleDeg=90 strength=1 pos=left"});
    // Up was already held, so only x changes, and one message reports the diagonal, its strength
    // held at 1.
    pad({GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT});
    EXPECT_EQ(take(), std::vector<std::string>{prefix + " angleDeg=45 strength=1 pos=left"});
    // The stick resting in its dead zone does not cancel a held direction button.
    pad({GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT}, 0.05f, 0);
    EXPECT_TRUE(take().empty());
    // Letting go of one direction returns to the other still held, not to the centre.
    pad({GLFW_GAMEPAD_BUTTON_DPAD_UP});
    EXPECT_EQ(take(), std::vector<std::string>{prefix + " angleDeg=90 strength=1 pos=left"});
    pad();
    EXPECT_EQ(take(), std::vector<std::string>{prefix + " angleDeg=90 strength=0 pos=left"});
}

TEST_F(WatcherTest, PadsWithoutTheStandardMappingMoveButPressNothing) {
    JoystickInput input;
    input.axes = {0, 0, -1, -1};  // axes 2 and 3 may be triggers at rest
    input.buttons = {GLFW_PRESS, GLFW_RELEASE};
    // isGamepad keeps its default here, unlike in pad. The single message also shows that axes 2
    // and 3 at -1 were not taken for a pushed right stick.
    watcher.onInput(3, input);
    EXPECT_EQ(take().size(), 1u);  // registered by its first press
    const std::string other = "macNativeJoystick_" + std::to_string(watcher.getTag(3));
    // Another button goes down and axes 2 and 3 swing from -1 to 1, yet only the move of axis 0 is
    // reported, as the left stick.
    input.buttons = {GLFW_RELEASE, GLFW_PRESS};
    input.axes = {-1, 0, 1, 1};
    watcher.onInput(3, input);
    EXPECT_EQ(take(), std::vector<std::string>{"Joystick gamepadName=" + other + " angleDeg=180 strength=1 pos=left"});
}
