// Headless: sticks turned into movement requests, one in flight at a time.
#include "game/models/QVJoystickEventDispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/TimeUtil.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

using game::test::EventRecorder;

namespace {

class Owner : public tern::Ref {};

struct JoystickTest : testing::Test {
    JoystickTest() : joystick(QVJoystickEventDispatcher::createWithTarget("pad", &owner)) { joystick->retain(); }
    ~JoystickTest() override {
        joystick->release();
        // The posted records hold the owner: they go before it does.
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
        tern::Director::getInstance()->getEventDispatcher()->removeEventListener(_copier);
    }

    // Heading in whole degrees and moving flag of each posted request, copied during the delivery
    // (the payload points at the dispatcher's live record).
    std::vector<std::pair<int, float>> requests() const { return _requests; }
    void clear() {
        events.clear();
        _requests.clear();
    }

    Owner owner;
    EventRecorder events{{EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST}};
    std::vector<std::pair<int, float>> _requests;
    tern::EventListenerCustom* _copier = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, [this](tern::EventCustom* event) {
            const POSCHANGE change = QVEventData::read(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, event);
            _requests.push_back({int(std::lround(change.bodyAngle * 57.29577951308232)), change.moving});
        });
    QVJoystickEventDispatcher* joystick;
};

}  // namespace

TEST_F(JoystickTest, PostsOnlyWhenHeadingStepOrMovingFlagChanges) {
    struct Step {
        float angle, strength;
        std::vector<std::pair<int, float>> posted;
    };
    const std::vector<Step> steps = {
        {5, 0.1f, {}},         {5, 0.3f, {{0, 1.0f}}}, {9.9f, 0.9f, {}},         {-5, 1, {{350, 1.0f}}},
        {719, 1, {}},          {370, 1, {{10, 1.0f}}}, {-360, 1, {{360, 1.0f}}}, {360, 0.25f, {{0, 0.0f}}},
        {0, NAN, {{0, 1.0f}}},
    };
    for (const Step& step : steps) {
        clear();
        joystick->changeBodyMovement(step.angle, step.strength);
        EXPECT_EQ(requests(), step.posted) << step.angle << " " << step.strength;
    }
    EXPECT_EQ(events.last(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST).modelTarget, &owner);
}

TEST_F(JoystickTest, OneRequestInFlightCarriesTheLatestChange) {
    joystick->changeBodyMovement(90, 1);
    joystick->onDidMoveBody();
    clear();
    joystick->changeBodyMovement(180, 1);
    joystick->changeBodyMovement(270, 1);
    joystick->changeBodyMovement(300, 1);
    EXPECT_TRUE(events.events().empty());
    joystick->moveCommandReceived();
    EXPECT_EQ(requests(), (std::vector<std::pair<int, float>>{{300, 1.0f}}));
    joystick->moveCommandReceived();
    EXPECT_EQ(events.events().size(), 1u);
    joystick->onDidMoveBody();
    joystick->onCantMoveBody();
    joystick->changeBodyMovement(10, 1);
    EXPECT_EQ(events.events().size(), 2u);
}

TEST_F(JoystickTest, PausingPostsTheRecordBothWaysAndHoldsChanges) {
    joystick->pauseMoving(true);
    joystick->changeBodyMovement(90, 1);
    joystick->changeBodyMovement(180, 1);
    joystick->pauseMoving(false);
    EXPECT_EQ(requests(), (std::vector<std::pair<int, float>>{{0, 0.0f}, {180, 1.0f}}));
}

TEST_F(JoystickTest, StopKeepsTheHeading) {
    joystick->changeBodyMovement(90, 1);
    clear();
    joystick->stopMovingBody();
    joystick->stopMovingBody();
    EXPECT_EQ(requests(), (std::vector<std::pair<int, float>>{{90, 0.0f}}));
}

TEST_F(JoystickTest, BlockUntilResendsOnceAfterTheTimePlus500Ms) {
    game::test::GameClock clock;
    const int64_t t = TimeUtil::msNowServer() + 100;
    joystick->blockUntil(t);
    int firstFrame = -1;
    for (int frame = 0; frame < 60; ++frame) {
        clock.advance(16);
        joystick->update(0.016f);
        if (firstFrame == -1 && !events.events().empty()) firstFrame = frame;
    }
    EXPECT_EQ(events.events().size(), 1u);
    // The first frame whose server time is later than t + 500: 100 + 500 < 16 (frame + 1).
    EXPECT_EQ(firstFrame, 37);

    events.clear();
    joystick->blockUntil(TimeUtil::msNowServer());
    joystick->onDidMoveBody();
    clock.advance(600);
    joystick->update(0.016f);
    joystick->onCantMoveBody();
    joystick->update(0.016f);
    EXPECT_TRUE(events.events().empty());
}

// The block's re-send carries the stick as it is held then, even when the player was stopped in
// between; a stick let go meanwhile stays stopped.
TEST_F(JoystickTest, TheResendAfterABlockCarriesTheStickAsHeld) {
    game::test::GameClock clock;
    struct Case {
        const char* name;
        bool letGo;
        std::pair<int, float> resent;
    };
    for (const Case& c : {Case{"held", false, {90, 1.0f}}, Case{"let go", true, {90, 0.0f}}}) {
        joystick->changeBodyMovement(90, 1);
        joystick->stopMovingBody();
        joystick->blockUntil(TimeUtil::msNowServer());
        if (c.letGo) joystick->changeBodyMovement(90, 0);
        clear();
        clock.advance(600);
        joystick->update(0.016f);
        EXPECT_EQ(requests(), (std::vector<std::pair<int, float>>{c.resent})) << c.name;
        joystick->changeBodyMovement(0, 0);
    }
}

// Under the menus the stick is only kept as held: nothing goes out and the record stays. When play
// goes on the stick as held then goes out once (a stick let go keeps the heading), after the answer
// when a request is in flight; without a move under the menus nothing goes out.
TEST_F(JoystickTest, AStickHeldUnderTheMenusGoesOutAsHeldWhenPlayGoesOn) {
    using Posted = std::vector<std::pair<int, float>>;
    const struct {
        const char* what;
        bool held;  // the stick moved under the menus
        float angle, strength;
        bool inFlight;
        Posted posted;
    } cases[] = {
        {"let go under the menus", true, 450, 0, false, {{90, 0.0f}}},
        {"turned under the menus", true, 180, 1, false, {{180, 1.0f}}},
        {"untouched under the menus", false, 0, 0, false, {}},
        {"let go while a request is in flight", true, 450, 0, true, {{90, 0.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        joystick->changeBodyMovement(90, 1);
        if (c.inFlight) joystick->onDidMoveBody();
        clear();
        if (c.held) joystick->holdStick(c.angle, c.strength);
        EXPECT_TRUE(requests().empty()) << "sent under the menus";
        EXPECT_EQ(std::lround(joystick->getLastPosChange().bodyAngle * 57.29577951308232), 90);
        EXPECT_EQ(joystick->getLastPosChange().moving, 1.0f);
        joystick->playGoesOn();
        if (c.inFlight) {
            EXPECT_TRUE(requests().empty()) << "sent before the answer";
            joystick->moveCommandReceived();
        }
        EXPECT_EQ(requests(), c.posted);
        clear();
        joystick->playGoesOn();
        EXPECT_TRUE(requests().empty()) << "sent twice";
        joystick->reset();
        joystick->changeBodyMovement(0, 0);
    }
}
