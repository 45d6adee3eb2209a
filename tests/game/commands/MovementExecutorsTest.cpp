// Headless: moves, computer players' steering, boosts, falls and dodges, and getting into and out of
// vehicles by host command, with the local player's level model where it is concerned.
#include "game/commands/MovementExecutors.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/elements/DefaultWeapon.h"
#include "game/net/HostCommands.h"
#include "support/game/EventRecorder.h"

using game::test::CommandsTest;
using game::test::EventRecorder;

namespace {

// Drives element movement by handing host commands to their apply events and checking the
// resulting elements, sounds, log lines and level model. The helpers build a command, fill it and
// pass it to apply(), so a test states just the values it cares about. World, log and clock are
// shared within a test: sounds() and stoppedSounds() reflect what the log holds, so tests clear it
// before counting, and repeated log lines are held back until the clock has moved on. Elements are
// put into their starting state by direct calls first, because an executor's result depends on the
// state it finds.
struct MovementExecutorsTest : CommandsTest {
    // A position of Vec2::ZERO counts as not given, so a test that expects the element to be
    // placed must pass another point.
    void move(MoveableElementLayer* element, tern::Vec2 position, float speed, float angle = 1.0f) {
        MoveCommand* command = MoveCommand::create();
        MoveCommandData* data = MoveCommandData::create();
        data->elementUID = element->getElementUID();
        data->pos = position;
        data->speed = speed;
        data->angle = angle;
        command->setData(data);
        apply(EventNames::APPLY_ELEMENT_CHANGE_BY_HOST, command);
    }
    // A UID of 0 or -1 stands for nobody, so one command can carry a fall, a dodge or both. The
    // default place is what the falling test compares against.
    void fall(int fallUID, int dodgeUID, tern::Vec2 where = {310, 320}) {
        FallCommand* command = FallCommand::create();
        command->elementUIDFall = fallUID;
        command->elementUIDDodge = dodgeUID;
        command->fallPos = where;
        apply(EventNames::APPLY_FALL, command);
    }
    // Entering and leaving use commands with the same four fields, so one template fills both. The
    // event takes a plain ApplyCommand*, so the compiler does not check that it belongs to
    // Command; the caller must pair them.
    template <class Command>
    void vehicle(EventName<ApplyCommand*> event, int charUID, int vehicleUID, float lastSpeed, float lastAngle = 0.5f) {
        Command* command = Command::create();
        command->charUID = charUID;
        command->vehicleUID = vehicleUID;
        command->lastSpeed = lastSpeed;
        command->lastAngle = lastAngle;
        apply(event, command);
    }
    // A driven tank with a local player's level model answering to both UIDs.
    PlayerTank1Element* drivenTank(PlayerCharacterElement* driver, bool mine) {
        PlayerTank1Element* t = tank();
        // The level model has to know its character before the enter command runs, or entering
        // would find no local player to update.
        if (mine) local(driver);
        // With a last speed of 0 the tank stands after entering, and the stop of sound 21 is
        // logged. Tests that count sounds afterwards clear the log first.
        vehicle<EnterVehicleCommand>(EventNames::APPLY_ENTER_VEHICLE, driver->getElementUID(), t->getElementUID(), 0);
        return t;
    }
    // The physics body's real velocity, which includes the boost multiplier; getCurrentSpeed()
    // gives the speed value without it.
    static float bodySpeed(DefaultElementLayer* element) { return element->getBody()->GetLinearVelocity().Length(); }
};

}  // namespace

TEST_F(MovementExecutorsTest, AMoveSetsHeadingAndSpeedAndThePositionOnlyWhenItMatters) {
    struct Case {
        const char* what;
        float speedBefore;
        tern::Vec2 recordOffset;
        float speed;
        bool moved;
    };
    // A change between standing and moving takes the host's position even for 10 points. Without
    // such a change a small difference is left alone: 10 points while running and 30 while
    // standing keep the place, but 65 while running is corrected.
    const std::vector<Case> cases = {
        {"starting, 10 points off", 0.0f, {10, 0}, 2.0f, true},
        {"running on, 10 points off", 2.0f, {10, 0}, 2.0f, false},
        {"running on, 65 points off", 2.0f, {65, 0}, 2.0f, true},
        {"stopping, 10 points off", 2.0f, {0, 10}, 0.0f, true},
        {"standing on, 30 points off", 0.0f, {0, 30}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCharacterElement* p = player({300, 300});
        // The speed before the command decides whether the move counts as starting, running on or
        // stopping.
        p->setSpeed(c.speedBefore, true);
        move(p, tern::Vec2(300, 300) + c.recordOffset, c.speed, 1.25f);
        EXPECT_TRUE(p->getPosition().equals(c.moved ? tern::Vec2(300, 300) + c.recordOffset : tern::Vec2(300, 300)));
        EXPECT_NEAR(p->getCurrentSpeed(), c.speed, 1e-5f);
        EXPECT_NEAR(p->getLastAngle(), 1.25f, 1e-5f);
        // The next case puts its player on the same spot, so this one must leave the world first.
        world->removeElementLayer(p);
    }
}

TEST_F(MovementExecutorsTest, AMoveWithoutPositionOrWithABadSpeedKeepsThePlace) {
    PlayerCharacterElement* p = player({300, 300});
    move(p, tern::Vec2::ZERO, 2.0f);  // starting, far away, but no position given
    EXPECT_TRUE(p->getPosition().equals(tern::Vec2(300, 300)));
    EXPECT_NEAR(p->getCurrentSpeed(), 2.0f, 1e-5f);
    // A negative speed rejects the whole command: the position is ignored too, and the speed of 2
    // from the move before stays.
    move(p, {900, 900}, -3.0f);
    EXPECT_TRUE(p->getPosition().equals(tern::Vec2(300, 300)));
    EXPECT_NEAR(p->getCurrentSpeed(), 2.0f, 1e-5f);
    EXPECT_TRUE(log.contains("ApplyMoveCMD: speed -3.000000 for uid"));
}

TEST_F(MovementExecutorsTest, AFallingOrExplodingCharacterDoesNotStartMoving) {
    PlayerCharacterElement* falling = player({300, 300});
    falling->fall();
    PlayerCharacterElement* exploding = player({600, 300});
    exploding->hitCharacter(HIT_FINAL_EXPLOSION, 0.0f);
    for (PlayerCharacterElement* p : {falling, exploding}) {
        const tern::Vec2 before = p->getPosition();
        // For a standing character this would be a start, which takes a position 10 points off.
        // Here the speed is held at 0, so it is no start and the offset must be ignored.
        move(p, before + tern::Vec2(10, 0), 3.0f);
        EXPECT_EQ(p->getCurrentSpeed(), 0.0f);
        // Neither starting nor stopping: the place stays.
        EXPECT_TRUE(p->getPosition().equals(before));
    }
}

TEST_F(MovementExecutorsTest, VehiclesMoveOnlyWithADriverAndRollWithTheirSound) {
    PlayerTank1Element* empty = tank({700, 400});
    move(empty, {720, 400}, 1.0f);
    EXPECT_EQ(empty->getCurrentSpeed(), 0.0f);
    EXPECT_TRUE(sounds().empty());

    PlayerTank1Element* driven = drivenTank(player(), false);
    // Entering has already logged a stop of sound 21; left in the log, it would be counted with
    // the stop checked below.
    log.clear();
    // Moving to its own position leaves the speed as the one thing that changes.
    move(driven, driven->getPosition(), 1.0f);
    EXPECT_EQ(sounds(), std::vector<int>{21});
    EXPECT_TRUE(log.contains("ApplyMoveCMD::playSound"));
    move(driven, driven->getPosition(), 0.0f);
    EXPECT_EQ(stoppedSounds(), std::vector<int>{21});
    EXPECT_TRUE(log.contains("ApplyMoveCMD::stopSound"));
}

TEST_F(MovementExecutorsTest, AMoveAcknowledgesTheLocalPlayersRequestOnly) {
    PlayerCharacterElement* mine = player({300, 300});
    PlayerCharacterElement* theirs = player({600, 300});
    LevelModel* model = local(mine, "pad-1");
    // The other character has a level model as well, so the test shows that a move is matched to
    // the model by element UID and not merely by whether a model exists.
    LevelModel::createInstance("pad-2")->setPlayerCharElementUID(theirs->getElementUID());
    // A request is out and a newer change waits for the host's answer.
    QVJoystickEventDispatcher* joystick = model->getJoystick();
    joystick->onDidMoveBody();
    joystick->changeBodyMovement(90.0f, 1.0f);
    // Recording starts after the joystick calls, so a request they send themselves is not counted.
    EventRecorder requests({EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST});
    move(theirs, theirs->getPosition(), 1.0f);
    EXPECT_EQ(requests.events().size(), 0u);
    // The host's answer for this character releases the change that was waiting, which goes out as
    // exactly one new request.
    move(mine, mine->getPosition(), 1.0f);
    EXPECT_EQ(requests.events().size(), 1u);
}

TEST_F(MovementExecutorsTest, AComputerPlayerUpdateAppliesWhatItGives) {
    struct Case {
        const char* what;
        float speed;
        int aimAt;  // 0: none; -1: the player
        tern::Vec2 turnPoint;
        float turnAngle;
        int boost;
        int fire;
        // Expected.
        float endSpeed;
        float endTarget;  // the angle it turns to
        bool fast;
        bool firing;
    };
    const float start = 0.0f;
    // A speed, boost or fire of -1, an aim of 0, a zero point and a zero angle mean "not given".
    // Where both a point and an angle are given, the angle wins: the target ends at 1.2.
    const std::vector<Case> cases = {
        {"only fire", -1, 0, {}, 0, -1, 1, 0.5f, start, false, true},
        {"aim at a missing element, speed still applies", 1.5f, 7, {}, 0, -1, -1, 1.5f, start, false, false},
        {"point then angle, speed unchanged", -1, 0, {100, 50}, 1.2f, -1, -1, 0.5f, 1.2f, false, false},
        {"angle with speed", 2.0f, 0, {}, 0.7f, -1, -1, 2.0f, 0.7f, false, false},
        {"boost on keeps the speed value", -1, 0, {}, 0, 1, -1, 0.5f, start, true, false},
        {"boost 0 is normal", -1, 0, {}, 0, 0, -1, 0.5f, start, false, false},
        {"a negative speed counts as not given", -5.0f, 0, {}, 0, -1, -1, 0.5f, start, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Soldier1Element* npc = soldier({500, 300});
        npc->updateWeapon(WEAPON_SIMPLE_1, 10);
        // Starting out fast tells "boost 0" from "boost not given": 0 switches back to normal,
        // while -1 leaves the soldier fast.
        npc->setSpeedMultFast();
        npc->setAngle(start);
        // Rows that give no usable speed expect this 0.5 to survive.
        npc->setSpeed(0.5f, true);
        NpcUpdateCommand* command = NpcUpdateCommand::create();
        command->npcElementUID = npc->getElementUID();
        command->position = tern::Vec2(520, 310);
        command->speed = c.speed;
        command->rotateAndAimAtElementUID = c.aimAt;
        command->rotateSlowlyTo = c.turnPoint;
        command->rotateSlowlyToAngle = c.turnAngle;
        command->boost = c.boost;
        command->fireState = c.fire;
        apply(EventNames::APPLY_NPC_UPDATE, command);
        EXPECT_NEAR(npc->getCurrentSpeed(), c.endSpeed, 1e-5f);
        EXPECT_NEAR(npc->getLastAngle(), c.endTarget, 1e-5f);
        // The table's fast column counts only in rows that give a boost; with -1 the fast start
        // must remain.
        EXPECT_EQ(npc->isSpeedMultFast(), c.boost == -1 ? true : c.fast);
        EXPECT_EQ(npc->getWeapon()->fireStarted(), c.firing);
        // The host's position is taken only together with a speed above 0.
        EXPECT_TRUE(npc->getPosition().equals(c.speed > 0 ? tern::Vec2(520, 310) : tern::Vec2(500, 300)));
        world->removeElementLayer(npc);
    }
}

TEST_F(MovementExecutorsTest, ABoostChangesTheMultiplierAtTheSameSpeedValue) {
    PlayerCharacterElement* p = player();
    p->setSpeed(1.0f, true);
    // Measured before the boost, as the reference for both the faster body and the return to
    // normal.
    const float normal = bodySpeed(p);
    BoostSpeedCommand* on = BoostSpeedCommand::create();
    on->elementUID = p->getElementUID();
    on->start = true;
    apply(EventNames::APPLY_BOOST_SPEED, on);
    EXPECT_TRUE(p->isSpeedMultFast());
    EXPECT_NEAR(p->getCurrentSpeed(), 1.0f, 1e-5f);
    EXPECT_GT(bodySpeed(p), normal);
    EXPECT_EQ(sounds(), std::vector<int>{5});
    BoostSpeedCommand* off = BoostSpeedCommand::create();
    off->elementUID = p->getElementUID();
    off->start = false;
    apply(EventNames::APPLY_BOOST_SPEED, off);
    EXPECT_FALSE(p->isSpeedMultFast());
    EXPECT_NEAR(bodySpeed(p), normal, 1e-5f);
    // Still the one sound from switching on: switching off plays nothing.
    EXPECT_EQ(sounds(), std::vector<int>{5});
}

TEST_F(MovementExecutorsTest, FallingCriesByLookAndBlocksTheLocalPlayer) {
    struct Case {
        CharAnimationStyle style;
        std::vector<int> sounds;
    };
    // The cry depends on the look and comes before sound 6, which every style here plays; the
    // referee has no cry of its own.
    for (const Case& c : std::vector<Case>{
             {STYLE_ALAKBA, {28, 6}}, {STYLE_REICH, {25, 6}}, {STYLE_RAVTOK, {31, 6}}, {STYLE_REFEREE, {6}}}) {
        SCOPED_TRACE(int(c.style));
        log.clear();
        Soldier1Element* s = soldier({500, 300}, 1, c.style);
        // A moving soldier, so that the speed of 0 afterwards shows that the fall stops it.
        s->setSpeed(1.0f, true);
        fall(s->getElementUID(), 0);
        EXPECT_TRUE(s->isFalling());
        EXPECT_EQ(s->getCurrentSpeed(), 0.0f);
        EXPECT_TRUE(s->getPosition().equals(tern::Vec2(310, 320)));
        EXPECT_EQ(sounds(), c.sounds);
        world->removeElementLayer(s);
    }
    // A local player lies for the fall time (the dispatcher adds its own half second).
    log.clear();
    PlayerCharacterElement* mine = player();
    local(mine);
    fall(mine->getElementUID(), -1);
    EXPECT_TRUE(log.contains("QVJoystickEventDispatcher::blockUntil, totalms: 1500 "));
}

TEST_F(MovementExecutorsTest, ADodgeAloneBlocksForTheDodgeTime) {
    PlayerCharacterElement* mine = player();
    local(mine);
    PlayerCharacterElement* other = player({600, 300});
    // No one is named as falling, so neither character may fall and no cry is heard. The local
    // player is blocked for 300 ms, against 1500 for a fall.
    fall(0, mine->getElementUID());
    EXPECT_TRUE(mine->isDodging());
    EXPECT_FALSE(mine->isFalling());
    EXPECT_FALSE(other->isFalling());
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(log.contains("QVJoystickEventDispatcher::blockUntil, totalms: 300 "));
}

TEST_F(MovementExecutorsTest, EnteringStartsTheVehicleOnlyAboveStandingSpeed) {
    // The two values sit on either side of the limit: 0.1 itself leaves the tank standing, 0.11
    // starts it.
    for (float lastSpeed : {0.1f, 0.11f}) {
        SCOPED_TRACE(lastSpeed);
        log.clear();
        PlayerCharacterElement* driver = player();
        driver->setSpeed(2.0f, true);
        PlayerTank1Element* t = tank();
        vehicle<EnterVehicleCommand>(EventNames::APPLY_ENTER_VEHICLE, driver->getElementUID(), t->getElementUID(),
                                     lastSpeed, 0.5f);
        EXPECT_EQ(t->getChar(), driver);
        EXPECT_EQ(driver->getCurrentSpeed(), 0.0f);
        EXPECT_NEAR(t->getLastAngle(), 0.5f, 1e-5f);
        // The comparison must stay in float. The float 0.1f is slightly larger than the double
        // 0.1, so writing 0.1 here would send the standing case into the wrong branch.
        if (lastSpeed > 0.1f) {
            // The tank starts at speed 1, not at the 0.11 the command carried.
            EXPECT_NEAR(t->getCurrentSpeed(), 1.0f, 1e-5f);
            EXPECT_EQ(sounds(), std::vector<int>{21});
        } else {
            EXPECT_EQ(t->getCurrentSpeed(), 0.0f);
            EXPECT_EQ(stoppedSounds(), std::vector<int>{21});
        }
        frame();
        EXPECT_EQ(world->getElementLayerByUID(driver->getElementUID()), nullptr);
    }
}

TEST_F(MovementExecutorsTest, ALocalPlayerEntersAndLeavesWithTheTankInTheModel) {
    PlayerCharacterElement* driver = player();
    // Created before the driver enters, or the enter event would be missed.
    EventRecorder events({EventNames::LEVELMODEL_ON_ENTER_MY_TANK, EventNames::LEVELMODEL_ON_EXIT_MY_TANK});
    PlayerTank1Element* t = drivenTank(driver, true);
    LevelModel* model = LevelModel::getInstanceByGamepadName("pad-1");
    EXPECT_TRUE(model->isInTank());
    EXPECT_EQ(model->getPlayerVehicleElementUID(), t->getElementUID());
    EXPECT_EQ(model->getCurrentWeapon(), WEAPON_TANK_1);
    EXPECT_EQ(model->getCurrentAmmo(), t->getWeapon()->getAmmo());
    frame();

    // The character UID is 0, so the driver is found through the vehicle. Last speed and angle go
    // to the driver who gets out, while the tank stops.
    vehicle<ExitVehicleCommand>(EventNames::APPLY_EXIT_VEHICLE, 0, t->getElementUID(), 0.5f, 2.0f);
    EXPECT_TRUE(t->isEmpty());
    EXPECT_FALSE(model->isInTank());
    EXPECT_EQ(events.names(), (std::vector<std::string>{EventNames::LEVELMODEL_ON_ENTER_MY_TANK,
                                                        EventNames::LEVELMODEL_ON_EXIT_MY_TANK}));
    EXPECT_EQ(world->getElementLayerByUID(driver->getElementUID()), driver);
    EXPECT_FALSE(driver->isSpeedMultFast());
    EXPECT_NEAR(driver->getCurrentSpeed(), 0.5f, 1e-5f);
    EXPECT_NEAR(driver->getLastAngle(), 2.0f, 1e-5f);
    EXPECT_EQ(t->getCurrentSpeed(), 0.0f);
    EXPECT_EQ(stoppedSounds().back(), 21);
}

TEST_F(MovementExecutorsTest, EnterAndExitRefuseWhatDoesNotFit) {
    PlayerCharacterElement* first = player();
    PlayerTank1Element* t = drivenTank(first, false);
    PlayerCharacterElement* second = player({500, 500});
    // The tank is taken: its first driver stays in, and the second character must remain in the
    // world, not vanish as a driver does.
    vehicle<EnterVehicleCommand>(EventNames::APPLY_ENTER_VEHICLE, second->getElementUID(), t->getElementUID(), 1.0f);
    EXPECT_EQ(t->getChar(), first);
    EXPECT_EQ(world->getElementLayerByUID(second->getElementUID()), second);

    PlayerTank1Element* empty = tank({900, 400});
    struct Case {
        int vehicleUID;
        const char* line;
    };
    // The third UID exists but belongs to a character, and is refused with the same line as a UID
    // that does not exist.
    for (const Case& c : std::vector<Case>{{4242, "ApplyExitVehicleCMD::run vehicle unknown"},
                                           {empty->getElementUID(), "ApplyExitVehicleCMD::run vehicle emty"},
                                           {second->getElementUID(), "ApplyExitVehicleCMD::run vehicle unknown"}}) {
        clock.advance(1000);  // a refusal's line is written once a second at most
        // The first and third cases expect the same text, so an old line would satisfy the later
        // check.
        log.clear();
        vehicle<ExitVehicleCommand>(EventNames::APPLY_EXIT_VEHICLE, 0, c.vehicleUID, 1.0f);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
}

// A host that sends a frame's worth of moves the executor refuses, four frames a second: each kind of
// refusal writes one line a second, the next telling how many like it were held back, and another
// kind keeps a line of its own. The player stays where it was.
TEST_F(MovementExecutorsTest, AFloodOfRefusedMovesCostsALineASecondPerKind) {
    PlayerCharacterElement* p = player({300, 300});
    const int perFrame = 4096;
    for (int second = 0; second < 3; ++second) {
        for (int frame = 0; frame < 4; ++frame) {
            // Each speed differs, so the refused moves differ in text but must still be held back
            // as one kind. Every frame begins with -1, which is why the written line shows that
            // speed.
            for (int i = 0; i < perFrame; ++i) move(p, {900, 900}, -1.0f - float(i));
            vehicle<ExitVehicleCommand>(EventNames::APPLY_EXIT_VEHICLE, 0, 4242, 1.0f);
            // Four frames of 250 ms make one second, so each outer round opens a new period for
            // the log.
            clock.advance(250);
        }
    }
    EXPECT_TRUE(p->getPosition().equals(tern::Vec2(300, 300)));
    EXPECT_EQ(p->getCurrentSpeed(), 0.0f);
    EXPECT_EQ(log.count("ApplyMoveCMD: speed -1.000000 for uid"), 3);
    EXPECT_EQ(log.count("ApplyMoveCMD: speed"), 3);
    // One of 4 * 4096 = 16384 moves is written and 16383 are held back. The count comes with the
    // next second's line, so three seconds give two counts; the last is never told.
    EXPECT_EQ(log.count("(" + std::to_string(4 * perFrame - 1) + " more like it held back)"), 2);
    EXPECT_EQ(log.count("ApplyExitVehicleCMD::run vehicle unknown"), 3);
    // The same sum for four exits a second: one written, three held back.
    EXPECT_EQ(log.count("vehicle unknown (3 more like it held back)"), 2);
    EXPECT_LT(log.text().size(), 4000u) << log.text().substr(0, 2000);
}

// A host that sends frames full of commands the game applies, each of which writes a line of what it
// did (a tank stopped, a vehicle left, an element added), four frames a second: each kind writes one
// line a second, the next telling how many like it were held back.
TEST_F(MovementExecutorsTest, AFloodOfAppliedCommandsCostsALineASecondPerKind) {
    PlayerTank1Element* driven = drivenTank(player(), false);
    struct Case {
        const char* what;
        // The lambdas capture by reference and run inside the loops below, so what they use must
        // outlive the table.
        std::function<void()> command;
        const char* line;
        int perFrame;
    };
    const std::vector<Case> cases = {
        {"a driven tank told to stand", [&] { move(driven, driven->getPosition(), 0.0f); }, "ApplyMoveCMD::stopSound",
         2048},
        {"an exit from a vehicle nobody has",
         [&] { vehicle<ExitVehicleCommand>(EventNames::APPLY_EXIT_VEHICLE, 0, 4242, 1.0f); },
         "ApplyExitVehicleCMD::run", 2048},
        {"an element added to the world",
         [&] {
             // Each tank takes a fresh UID from the world, so that the adds are separate elements
             // and not one repeated.
             auto* added = PlayerTank1Element::createPlayerTank(world->getNextHostElementUIDSeed());
             added->setPosition({900, 900});
             static_cast<qvGameWorld*>(world)->addElement(added);
         },
         "MapLayer::addElementLayer type 9", 16},
    };
    // The lines a player's log has: detail lines (sounds played) are off outside tests.
    const bool detail = isGameDetailLog();
    setGameDetailLog(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves past the period of lines written earlier, so that the first command of this case
        // writes its line at once.
        clock.advance(1000);
        log.clear();
        for (int second = 0; second < 3; ++second) {
            for (int frame = 0; frame < 4; ++frame) {
                for (int i = 0; i < c.perFrame; ++i) c.command();
                clock.advance(250);
            }
        }
        const std::string held = " (" + std::to_string(4 * c.perFrame - 1) + " more like it held back)";
        // The count must follow the line's text directly. For the exit this picks out the plain
        // run line, not the "vehicle unknown" refusal that the same command also logs. With 2048 a
        // frame the count is 8191, with 16 it is 63.
        EXPECT_EQ(log.count(std::string(c.line) + held), 2);
        // Bounds the whole log, so other lines the same command writes must be held back too.
        EXPECT_LT(log.text().size(), 2000u) << log.text().substr(0, 2000);
    }
    setGameDetailLog(detail);
}
