// Headless: the per-player level models, their registry, buttons and boost reserve.
#include "game/models/LevelModel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"

using game::test::EventRecorder;

namespace {

// Drives level models through their public calls and checks what they post, what they hold and how
// the registry finds them. An event recorder listens for the names below, and most tests compare
// its ordered list after a button press, a frame update or a state change. The fixture makes one
// model called "pad" for each test and empties the registry afterwards, because the registry is
// static and would carry models into the next test. Tests that need setup first clear the
// recorder, so that only the step under test is counted.
const std::vector<std::string> kModelEvents = {
    EventNames::LEVELMODEL_UI_FIRE_START,    EventNames::LEVELMODEL_UI_FIRE_STOP,
    EventNames::LEVELMODEL_NO_AMMO_ALERT,    EventNames::LEVELMODEL_UI_BOOST_SPEED,
    EventNames::UI_EXIT_TANK_REQUEST,        EventNames::LEVELMODEL_PICKUP,
    EventNames::LEVELMODEL_PICKDOWN,         EventNames::LEVELMODEL_CAN_PICKUP,
    EventNames::LEVELMODEL_CAN_NOT_PICKUP,   EventNames::LEVELMODEL_CAN_PICKDOWN,
    EventNames::LEVELMODEL_CAN_NOT_PICKDOWN, EventNames::LEVELMODEL_ON_ENTER_MY_TANK,
    EventNames::LEVELMODEL_ON_EXIT_MY_TANK,  EventNames::LEVELMODEL_UI_UPDATE_WEAPON,
    EventNames::LEVELMODEL_UPDATE_WEAPON,    EventNames::LEVELMODEL_INGAME_CHANGE_AMMO,
    EventNames::LEVELMODEL_TANK_AMMO_ADD,    EventNames::LEVELMODEL_COLLECT_KEY,
    EventNames::LEVELMODEL_HP_CHANGE,        EventNames::LEVELMODEL_KILL_NPC,
};

struct LevelModelTest : testing::Test {
    // This body runs before the members are destroyed, so the recorder is still alive while the
    // models are removed.
    ~LevelModelTest() override { LevelModel::removeAllModels(); }
    // Declared before the model, so it is already listening when createInstance runs.
    EventRecorder events{kModelEvents};
    LevelModel* model = LevelModel::createInstance("pad");
};

// An element stand-in; the event records retain it, so it lives on the heap.
class Thing : public tern::Ref {};
Thing* makeThing() {
    auto* thing = new Thing();
    // The creating reference is left to the autorelease pool, so tests hand the pointer around
    // without releasing it.
    thing->autorelease();
    return thing;
}

}  // namespace

TEST_F(LevelModelTest, RegistryKeepsOneModelPerNameInNameOrder) {
    tern::test::LogCapture log;
    // A name already registered returns the existing model, and the missing log line shows that no
    // second one was made.
    EXPECT_EQ(LevelModel::createInstance("pad"), model);
    EXPECT_FALSE(log.contains("createInstance"));
    LevelModel* other = LevelModel::createInstance("a-pad");
    EXPECT_TRUE(log.contains("LevelModel::createInstance a-pad"));
    EXPECT_EQ(model->getGamepadName(), "pad");
    EXPECT_EQ(LevelModel::getJoystickByGamepadName("pad")->getGamepadName(), "pad");
    // The map is sorted by name, so "a-pad" comes first although it was created second.
    EXPECT_EQ(LevelModel::getLevelModels().begin()->second, other);

    model->setPlayerCharElementUID(101);
    other->setPlayerCharElementUID(101);
    // Two models now carry UID 101. The lookup answers with the first in name order, which is
    // "a-pad", not the one set first.
    EXPECT_EQ(LevelModel::getInstanceByElementUID(101), other);
    // Static elements carry UID 0: no model answers for it, in or out of a vehicle.
    EXPECT_FALSE(LevelModel::hasInstanceByElementUID(0));
    // Inside a tank the model also answers to the tank's UID, 201, until exitTank takes that away.
    model->enterTank(makeThing(), 201, WEAPON_TANK_1, 6);
    EXPECT_EQ(LevelModel::getInstanceByElementUID(201), model);
    model->exitTank(WEAPON_NONE, 0);
    EXPECT_FALSE(LevelModel::hasInstanceByElementUID(201));
    EXPECT_FALSE(LevelModel::hasInstanceByElementUID(0));

    LevelModel::removeModelByGamepad("a-pad");
    EXPECT_FALSE(LevelModel::hasInstanceByGamepadName("a-pad"));
    EXPECT_DEATH(LevelModel::getInstanceByGamepadName("a-pad"), "requesting unknown level model");
}

TEST_F(LevelModelTest, FreshModelBoostsOnlyAfterRegaining200Ms) {
    EXPECT_EQ(model->getMSLeft4Boost(), 0);
    // With no weapon and an empty reserve, the press posts nothing at all, not even the no-ammo
    // alert.
    model->primaryButton(true);
    EXPECT_TRUE(events.events().empty());
    int frames = 0;
    while (model->getMSLeft4Boost() < 200) {
        model->update(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 67);  // 3 ms a frame: 201
    // This release ends a press that never started a boost, so no stop event goes out even though
    // the reserve has since grown to 201.
    model->primaryButton(false);
    EXPECT_TRUE(events.events().empty());
    model->primaryButton(true);
    model->primaryButton(false);
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{EventNames::LEVELMODEL_UI_BOOST_SPEED, EventNames::LEVELMODEL_UI_BOOST_SPEED}));
    // The same event name serves for start and stop; the int value tells them apart, 1 for on and
    // 0 for off.
    EXPECT_EQ(events.events()[0].intValue, 1);
    EXPECT_EQ(events.events()[1].intValue, 0);
}

TEST_F(LevelModelTest, BoostReserveMovesInWholeMillisecondsPerFrame) {
    const float dt = 1.0f / 60;
    int frames = 0;
    while (model->getMSLeft4Boost() < 2000) {
        model->update(dt);
        ++frames;
    }
    // At 3 ms a frame, 666 frames give 1998 and the 667th reaches the ceiling of 2000.
    EXPECT_EQ(frames, 667);
    model->boostSpeed(true);
    std::vector<int64_t> reserve;
    for (int i = 0; i < 3; ++i) {
        model->update(dt);
        reserve.push_back(model->getMSLeft4Boost());
    }
    // A frame of 16.67 ms costs 17 whole milliseconds. The first value is 1983 and not 1984, so
    // the 2001 regained above had been capped at 2000.
    EXPECT_EQ(reserve, (std::vector<int64_t>{1983, 1966, 1949}));
    events.clear();
    // Brings the boost to 117 frames: 117 × 17 = 1989 ms spent, 11 left, which is still enough to
    // keep boosting.
    for (int i = 3; i < 117; ++i) model->update(dt);
    EXPECT_TRUE(model->isBoosting());
    model->update(dt);  // the 118th frame would leave -5
    EXPECT_EQ(model->getMSLeft4Boost(), 0);
    EXPECT_FALSE(model->isBoosting());
    // The start event was cleared above, so this one is the stop that the model posts by itself
    // when the reserve runs out.
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_UI_BOOST_SPEED), 1u);
    model->addBooster();
    model->addBooster();
    model->addBooster();
    // Boosters stop at the same ceiling as the slow regain.
    EXPECT_EQ(model->getMSLeft4Boost(), 2000);
}

TEST_F(LevelModelTest, ButtonsBecomeTheEventsOfThePlayersSituation) {
    Thing* tank = makeThing();
    struct Case {
        const char* what;
        bool inTank;
        WeaponType weapon;
        int ammo;
        bool canPickup;
        bool canPickdown;
        bool primary;
        std::vector<std::string> expected;
    };
    using namespace EventNames;
    // The rows also fix which situation wins. In a tank the secondary button asks only to exit,
    // even with the pickdown flag set; on foot with both flags set, pickup is posted before
    // pickdown.
    const std::vector<Case> cases = {
        {"primary in a tank without weapon", true, WEAPON_NONE, 0, false, false, true, {LEVELMODEL_NO_AMMO_ALERT}},
        {"primary with a weapon and no ammo",
         false,
         WEAPON_SIMPLE_1,
         0,
         false,
         false,
         true,
         {LEVELMODEL_NO_AMMO_ALERT}},
        {"primary with a weapon", false, WEAPON_SIMPLE_1, 5, false, false, true, {LEVELMODEL_UI_FIRE_START}},
        {"secundary in a tank", true, WEAPON_TANK_1, 5, false, true, false, {UI_EXIT_TANK_REQUEST}},
        {"secundary picks up and drops the weapon",
         false,
         WEAPON_SIMPLE_1,
         5,
         true,
         false,
         false,
         {LEVELMODEL_PICKUP, LEVELMODEL_UI_UPDATE_WEAPON, LEVELMODEL_INGAME_CHANGE_AMMO}},
        {"secundary with both flags, no weapon",
         false,
         WEAPON_NONE,
         0,
         true,
         true,
         false,
         {LEVELMODEL_PICKUP, LEVELMODEL_PICKDOWN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each row keeps flags, weapon and tank of the previous row from leaking
        // in. The fixture's pointer is stale after this call and must be set again.
        LevelModel::removeAllModels();
        model = LevelModel::createInstance("pad");
        if (c.inTank) {
            model->enterTank(tank, 5, c.weapon, c.ammo);
        } else {
            model->uiUpdateWeapon(c.weapon, c.ammo);
        }
        if (c.canPickup) model->canPickup(tank);
        if (c.canPickdown) model->canPickdown(tank);
        // Entering the tank, setting the weapon and raising flags may post events of their own,
        // which the expected lists leave out.
        events.clear();
        if (c.primary) {
            model->primaryButton(true);
        } else {
            // Press and release are sent as a pair, so the expected list covers the whole click;
            // the primary button is only pressed.
            model->secundaryButton(true);
            model->secundaryButton(false);
        }
        EXPECT_EQ(events.names(), c.expected);
    }
    EXPECT_EQ(model->getCurrentWeapon(), WEAPON_NONE);
}

TEST_F(LevelModelTest, FlagsPostOnlyOnChange) {
    Thing* element = makeThing();
    model->canPickdown(element);
    model->canPickdown(element);
    model->canNotPickdown();
    model->canNotPickdown();
    // The pickup flag was never raised on this model, so lowering it is no change and posts
    // nothing.
    model->canNotPickup();
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{EventNames::LEVELMODEL_CAN_PICKDOWN, EventNames::LEVELMODEL_CAN_NOT_PICKDOWN}));
    EXPECT_EQ(events.events()[0].dataObject, element);
}

TEST_F(LevelModelTest, TankAmmoNeverRaisesUnlimitedAmmunition) {
    model->addTankAmmo(5);
    // A fresh model holds the largest 32-bit int. Adding 5 would overflow, so the call leaves the
    // count alone and posts nothing.
    EXPECT_EQ(model->getCurrentAmmo(), 2147483647);
    EXPECT_TRUE(events.events().empty());
    model->inagameChangeCurrentAmmo(3);
    model->addTankAmmo(5);
    EXPECT_EQ(model->getCurrentAmmo(), 8);
    // The event carries the amount added, 5, not the new total of 8.
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_TANK_AMMO_ADD).intValue, 5);
    tern::Vec2 at(1, 2);
    model->addKey(&at);
    EXPECT_EQ(model->getKeys(), 1);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_COLLECT_KEY).vecValue, at);
    model->ingameHpChange(4);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_HP_CHANGE).intValue, 4);
}

// However the program ends (a window closed or a display gone in a match, which never reaches
// removeAllModels), the registry lets go of its models and their movement dispatchers.
TEST_F(LevelModelTest, TheProgramsEndReleasesTheModelsStillRegistered) {
    // The block runs in a child process. Leaving through std::exit skips the fixture's destructor
    // but still destroys static objects, so the release seen in the log comes from the registry's
    // own end and not from removeAllModels.
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);  // the log goes where the check reads
            setGameDetailLog(true);
            LevelModel::createInstance("other-pad");
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        // The model made here and its dispatcher (the fixture's is held by recorded events too).
        "(QVEventDispatcher - destructor.*){2}");
}
