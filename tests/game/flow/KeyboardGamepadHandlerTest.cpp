// Headless: keys and mouse buttons turned into the commands of a gamepad.
#include "game/flow/KeyboardGamepadHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventMouse.h"
#include "tern/scene/Scene.h"

namespace {

using Key = tern::EventKeyboard::KeyCode;

// Records the commands instead of routing them.
class RecordingKeyboard : public KeyboardGamepadHandler {
public:
    // The new handler belongs to the autorelease pool once this returns, so a caller that keeps it
    // across frames must retain it, as the fixture does.
    static RecordingKeyboard* make() {
        auto* handler = new RecordingKeyboard();
        (void)handler->initKeyboard();
        handler->autorelease();
        return handler;
    }
    std::vector<std::string> commands;

protected:
    void runButtonCommand(const std::string& button, bool pressed) override {
        commands.push_back(button + (pressed ? " down" : " up"));
    }
    void runJoystickCommand(float angle, float strength) override {
        // Both casts drop the fraction, so an angle of 405.7 would be recorded as "stick 405 1".
        // The expectations compare whole degrees and a strength of 0 or 1.
        commands.push_back("stick " + std::to_string(int(angle)) + " " + std::to_string(int(strength)));
    }
};

struct KeyboardTest : testing::Test {
    KeyboardTest() {
        game::test::headlessDirector();
        GamepadModel::sharedInstance()->removeAll();
        // The member initializer of handler has run before this body, so there is an object to
        // retain. This reference keeps it alive when the pool drains or a scene lets go of it, and
        // the destructor gives it back.
        handler->retain();
    }
    ~KeyboardTest() override {
        handler->release();
        LevelModel::removeAllModels();
    }
    // Calls the handler directly, past the dispatcher, and with a null event: the mapping has to
    // work from the key code alone.
    void press(Key key) { handler->onPressHandler(key, nullptr); }
    void release(Key key) { handler->onReleaseHandler(key, nullptr); }
    void mouse(int button, bool down) {
        tern::EventMouse event(down ? tern::EventMouse::MouseEventType::MOUSE_DOWN
                                    : tern::EventMouse::MouseEventType::MOUSE_UP);
        event.setMouseButton(button);
        down ? handler->onMouseDown(&event) : handler->onMouseUp(&event);
    }
    // Hands over the commands recorded since the last call and empties the list, so each
    // expectation sees only what its own input caused.
    std::vector<std::string> take() {
        std::vector<std::string> result = handler->commands;
        handler->commands.clear();
        return result;
    }

    RecordingKeyboard* handler = RecordingKeyboard::make();
};

}  // namespace

// Releases do not connect the pseudo gamepad; the first press does, and that press is used up
// without a command. Space after F1 is therefore the first key to send anything.
TEST_F(KeyboardTest, FirstPressOnlyConnectsThePseudoGamepad) {
    release(Key::KEY_SPACE);
    mouse(0, false);
    EXPECT_FALSE(handler->isConnected());
    press(Key::KEY_F1);
    EXPECT_TRUE(handler->isConnected());
    EXPECT_TRUE(GamepadModel::sharedInstance()->hasGamepad(GamepadModel::getTouchScreenGamepadName()));
    EXPECT_EQ(handler->getGamepadName(), GamepadModel::getTouchScreenGamepadName());
    EXPECT_TRUE(take().empty());
    press(Key::KEY_SPACE);
    EXPECT_EQ(take(), std::vector<std::string>{"primary down"});
}

TEST_F(KeyboardTest, KeysMapToButtonsAndDirections) {
    // Uses up the connecting press, so that the first step of the table already sends its command.
    press(Key::KEY_F1);
    struct Step {
        Key key;
        bool down;
        std::vector<std::string> sent;
    };
    // The steps run on one handler and held directions carry over, so their order matters. Up is
    // 450, left 540, down 270 and right 360 degrees; a diagonal lies halfway, as up with right
    // gives (450 + 360) / 2 = 405. Opposite directions cancel to strength 0, reported at 450.
    // Buttons keep no such state: releasing Enter sends "primary up" although Space was the key
    // pressed.
    const std::vector<Step> steps = {
        {Key::KEY_W, true, {"stick 450 1"}},
        {Key::KEY_D, true, {"stick 405 1"}},
        {Key::KEY_D, false, {"stick 450 1"}},
        {Key::KEY_W, false, {"stick 450 0"}},
        {Key::KEY_UP, true, {"stick 450 1"}},
        {Key::KEY_DOWN, true, {"stick 450 0"}},
        {Key::KEY_DOWN, false, {"stick 450 1"}},
        {Key::KEY_UP, false, {"stick 450 0"}},
        {Key::KEY_LEFT, true, {"stick 540 1"}},
        {Key::KEY_A, true, {"stick 540 1"}},
        {Key::KEY_A, false, {"stick 450 0"}},  // one flag per direction: Left arrow is still down
        {Key::KEY_LEFT, false, {"stick 450 0"}},
        {Key::KEY_S, true, {"stick 270 1"}},
        {Key::KEY_A, true, {"stick 585 1"}},
        {Key::KEY_S, false, {"stick 540 1"}},
        {Key::KEY_A, false, {"stick 450 0"}},
        {Key(41), true, {"stick 360 1"}},
        {Key(43), true, {"stick 315 1"}},
        {Key(41), false, {"stick 270 1"}},
        {Key(43), false, {"stick 450 0"}},
        {Key::KEY_ESCAPE, true, {"select down"}},
        {Key::KEY_ESCAPE, false, {}},
        {Key::KEY_SPACE, true, {"primary down"}},
        {Key::KEY_ENTER, false, {"primary up"}},
        {Key::KEY_E, true, {"secundary down"}},
        {Key::KEY_RIGHT_ALT, false, {"secundary up"}},
        {Key::KEY_KP_ENTER, true, {}},
        {Key::KEY_LEFT_ALT, true, {}},
        {Key::KEY_5, true, {}},
    };
    for (const Step& step : steps) {
        step.down ? press(step.key) : release(step.key);
        EXPECT_EQ(take(), step.sent) << int(step.key) << (step.down ? " down" : " up");
    }
}

TEST_F(KeyboardTest, MouseButtonsArePrimaryAndSecundaryOnlyInARunningMatch) {
    mouse(2, true);  // connects
    // In the menus (navigation on) a click reaches only the button under the pointer: as the
    // first button it would also press the focused one.
    struct Case {
        const char* state;
        bool navigation;
        bool levelModel;
        std::vector<std::string> sent;
    };
    // Presses and releases have separate conditions: a press needs navigation off, a release needs
    // a level model for the gamepad. A paused match thus still passes the releases, so a button
    // held when the pause began does not stay down.
    const std::vector<Case> cases = {
        {"menus", true, false, {}},
        {"paused match", true, true, {"primary up", "secundary up"}},
        {"match starting", false, false, {"primary down", "secundary down"}},
        {"running match", false, true, {"primary down", "secundary down", "primary up", "secundary up"}},
    };
    for (const Case& c : cases) {
        ButtonHelper::enable(c.navigation);
        if (c.levelModel) LevelModel::createInstance(handler->getGamepadName());
        for (bool down : {true, false}) {
            // Sends all presses before all releases, which gives the order in the table. Button 2
            // adds no command in any case.
            for (int button : {0, 1, 2}) mouse(button, down);
        }
        EXPECT_EQ(take(), c.sent) << c.state;
        // The models are shared between cases; one left here would let the releases of "match
        // starting" through.
        LevelModel::removeAllModels();
    }
    // The navigation switch is static and outlives the fixture, so it is turned on again for the
    // tests that follow.
    ButtonHelper::enable(true);
}

TEST_F(KeyboardTest, EngineKeyEventsReachTheHandlerWhileItIsOnStage) {
    game::test::HeadlessApplication app;
    game::test::GameClock clock;
    tern::Scene* scene = tern::Scene::create();
    scene->addChild(handler);
    tern::Director::getInstance()->runWithScene(scene);
    // The frame puts the scene on stage, and with it the handler, before events are dispatched.
    clock.runFrames(1);
    auto* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (Key key : {Key::KEY_F1, Key::KEY_SPACE}) {
        tern::EventKeyboard down(key, true);
        dispatcher->dispatchEvent(&down);
    }
    tern::EventKeyboard up(Key::KEY_SPACE, false);
    dispatcher->dispatchEvent(&up);
    EXPECT_EQ(take(), (std::vector<std::string>{"primary down", "primary up"}));
    // Off the stage the handler no longer hears the dispatcher. The fixture's reference keeps the
    // object valid for the last check of its commands.
    handler->removeFromParent();
    tern::EventKeyboard again(Key::KEY_SPACE, true);
    dispatcher->dispatchEvent(&again);
    EXPECT_TRUE(take().empty());
}
