// Headless: stick and button events routed to the menu focus or to the player's level model, and
// the native gamepad messages that carry them.
#include "game/flow/GamepadCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/flow/NativeGamepadHandler.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/ButtonHelper.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/RecordingButton.h"
#include "tern/scene/Node.h"

using game::test::EventRecorder;

namespace {

using game::test::RecordingButton;

RecordingButton* addButton(const std::string& label, float x, float y) {
    RecordingButton* button = RecordingButton::make(label, x, y);
    ButtonContainer::sharedInstance()->addButton(button);
    return button;
}

// The buttons pressed since the last call (by any gamepad).
std::vector<std::string> takePresses() {
    std::vector<std::string> presses;
    for (const std::string& call : RecordingButton::calls) {
        const size_t at = call.find(" pressed by ");
        if (at != std::string::npos) presses.push_back(call.substr(0, at));
    }
    RecordingButton::calls.clear();
    return presses;
}

struct RoutingTest : testing::Test {
    RoutingTest() {
        GamepadModel::sharedInstance()->removeAll();
        GamepadModel::sharedInstance()->connectGamepad("pad");
        events.clear();
        // A centre button with one neighbour on each axis, registered right, up, left, down.
        centre = addButton("C", 300, 300);
        addButton("R", 400, 300);
        addButton("U", 300, 400);
        addButton("L", 200, 300);
        addButton("D", 300, 200);
    }
    ~RoutingTest() override { LevelModel::removeAllModels(); }

    std::string afterStick(float angle, float strength) {
        ButtonContainer::sharedInstance()->setPreselectedButton("pad", centre);
        GamepadJoystickCMD::createAndRun("pad", angle, strength);
        auto* button = dynamic_cast<RecordingButton*>(ButtonContainer::sharedInstance()->getPreselectedButton("pad"));
        return button ? button->label : "";
    }
    float headingDegrees(const std::string& pad) {
        return std::round(LevelModel::getJoystickByGamepadName(pad)->getLastPosChange().bodyAngle * 57.29577951308232f);
    }

    EventRecorder events{{EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, EventNames::BUTTONHELPER_PRESS_START_BUTTON,
                          EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, EventNames::LEVELMODEL_UI_FIRE_START,
                          EventNames::LEVELMODEL_UI_FIRE_STOP, EventNames::LEVELMODEL_UI_BOOST_SPEED},
                         false};
    RecordingButton* centre = nullptr;
};

}  // namespace

TEST_F(RoutingTest, AnUnknownGamepadIsConnectedByItsFirstEventOnly) {
    ButtonHelper::enable(true);
    GamepadButtonCMD::createAndRun("new", GamepadButtonCMD::START, true);
    EXPECT_EQ(events.names(), std::vector<std::string>{EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED});
    GamepadButtonCMD::createAndRun("new", GamepadButtonCMD::START, true);
    EXPECT_EQ(events.count(EventNames::BUTTONHELPER_PRESS_START_BUTTON), 1u);
    GamepadJoystickCMD::createAndRun("stick", 90, 1);
    EXPECT_TRUE(GamepadModel::sharedInstance()->hasGamepad("stick"));
}

TEST_F(RoutingTest, MenuSticksMoveOnlyOnFullPushesAtCompassAngles) {
    ButtonHelper::enable(true);
    struct Case {
        float angle, strength;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {90, 1, "U"},  {90, 0.75f, "C"}, {91, 1, "C"},  {-90, 1, "D"}, {720, 1, "R"}, {0, 1, "R"},    {360, 1, "R"},
        {180, 1, "L"}, {45, 1, "R"},     {135, 1, "U"}, {225, 1, "L"}, {315, 1, "R"}, {-360, 1, "R"},
    };
    for (const Case& c : cases) EXPECT_EQ(afterStick(c.angle, c.strength), c.expected) << c.angle << " " << c.strength;
}

TEST_F(RoutingTest, MatchSticksReachTheMovementDispatcherWrapped) {
    ButtonHelper::enable(false);
    GamepadJoystickCMD::createAndRun("pad", -5, 0.5f);  // no level model yet: nothing
    LevelModel::createInstance("pad");
    GamepadJoystickCMD::createAndRun("pad", -5, 0.5f);
    EXPECT_EQ(headingDegrees("pad"), 350.0f);
    EXPECT_EQ(LevelModel::getJoystickByGamepadName("pad")->getLastPosChange().moving, 1.0f);
}

TEST_F(RoutingTest, ButtonsGoToTheMenuOrToTheLevelModel) {
    struct Case {
        const char* what;
        bool menus;
        const char* button;
        bool pressed;
        std::vector<std::string> events;
        bool presses;
    };
    using namespace EventNames;
    const std::vector<Case> cases = {
        {"start in a menu", true, "start", true, {BUTTONHELPER_PRESS_START_BUTTON}, false},
        {"start in a match", false, "start", true, {BUTTONHELPER_PRESS_ESCAPE_BUTTON}, false},
        {"start released", true, "start", false, {}, false},
        {"select in a menu", true, "select", true, {BUTTONHELPER_PRESS_ESCAPE_BUTTON}, false},
        {"select in a match", false, "select", true, {BUTTONHELPER_PRESS_ESCAPE_BUTTON}, false},
        {"primary in a menu", true, "primary", true, {}, true},
        {"secundary in a menu", true, "secundary", true, {}, true},
        {"primary released in a menu", true, "primary", false, {}, false},
        {"primary in a match", false, "primary", true, {LEVELMODEL_UI_FIRE_START}, false},
        {"primary released in a match", false, "primary", false, {LEVELMODEL_UI_FIRE_STOP}, false},
        {"wrong case", false, "Primary", true, {}, false},
        {"unknown name", true, "fire", true, {}, false},
    };
    LevelModel::createInstance("pad")->uiUpdateWeapon(WEAPON_SIMPLE_1, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonHelper::enable(c.menus);
        ButtonContainer::sharedInstance()->setPreselectedButton("pad", centre);
        events.clear();
        takePresses();
        GamepadButtonCMD::createAndRun("pad", c.button, c.pressed);
        EXPECT_EQ(events.names(), c.events);
        EXPECT_EQ(takePresses(), c.presses ? std::vector<std::string>{"C"} : std::vector<std::string>{});
    }
}

TEST_F(RoutingTest, NativeMessagesCarryTheirParametersToTheCommands) {
    NativeGamepadHandler* handler = NativeGamepadHandler::create();
    ButtonHelper::enable(false);
    LevelModel* model = LevelModel::createInstance("pad");
    auto message = [](std::initializer_list<std::pair<const std::string, tern::Value>> entries) {
        return tern::Value(tern::ValueMap(entries));
    };
    handler->onNativeReceiveDesktopGamepadButtons(
        nullptr, message({{"gamepadName", tern::Value("pad")}, {"button", tern::Value("primary")}}));
    EXPECT_TRUE(events.events().empty());  // a press without weapon and an empty boost reserve
    model->uiUpdateWeapon(WEAPON_SIMPLE_1, 5);
    events.clear();
    struct Press {
        tern::Value press;
        const char* expected;
    };
    for (const Press& p : std::vector<Press>{{tern::Value("1"), EventNames::LEVELMODEL_UI_FIRE_START},
                                             {tern::Value("0"), EventNames::LEVELMODEL_UI_FIRE_STOP},
                                             {tern::Value("yes"), EventNames::LEVELMODEL_UI_FIRE_STOP},
                                             {tern::Value(1), EventNames::LEVELMODEL_UI_FIRE_START}}) {
        events.clear();
        handler->onNativeReceiveDesktopGamepadButtons(
            nullptr,
            message({{"gamepadName", tern::Value("pad")}, {"button", tern::Value("primary")}, {"press", p.press}}));
        EXPECT_EQ(events.names(), std::vector<std::string>{p.expected}) << p.press.asString();
    }
    events.clear();
    handler->onNativeReceiveDesktopGamepadButtons(
        nullptr, message({{"gamepadName", tern::Value("pad")}, {"button", tern::Value("primary")}}));
    EXPECT_EQ(events.names(), std::vector<std::string>{EventNames::LEVELMODEL_UI_FIRE_START});

    handler->onNativeReceiveDesktopGamepadJoystick(nullptr, message({{"gamepadName", tern::Value("pad")},
                                                                     {"angleDeg", tern::Value(90)},
                                                                     {"strength", tern::Value(1.0)},
                                                                     {"pos", tern::Value("right")}}));
    EXPECT_EQ(headingDegrees("pad"), 90.0f);

    handler->onNativeReceiveDesktopGamepadAdded(nullptr, message({{"gamepadName", tern::Value("pad2")}}));
    EXPECT_TRUE(GamepadModel::sharedInstance()->hasGamepad("pad2"));
    handler->onNativeReceiveDesktopGamepadRemoved(nullptr, message({{"gamepadName", tern::Value("pad2")}}));
    EXPECT_TRUE(GamepadModel::sharedInstance()->hasGamepad("pad2"));

    tern::test::LogCapture log;
    handler->onNativeReceiveDesktopGamepadJoystick(nullptr, message({{"gamepadName", tern::Value("pad")}}));
    handler->onNativeReceiveDesktopGamepadJoystick(nullptr, message({{"gamepadName", tern::Value("pad")},
                                                                     {"angleDeg", tern::Value(tern::ValueMap())},
                                                                     {"strength", tern::Value(1)}}));
    handler->onNativeReceiveDesktopGamepadButtons(nullptr, message({{"button", tern::Value("start")}}));
    handler->onNativeReceiveDesktopGamepadAdded(nullptr, tern::Value("not a map"));
    EXPECT_EQ(log.count("dropped"), 4);
    EXPECT_EQ(headingDegrees("pad"), 90.0f);
}
