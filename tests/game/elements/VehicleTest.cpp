// Headless: entering, leaving and the lock of vehicles, their speed factor, records and bar; the
// computer-driven vehicles' set-up and commands.
#include <gtest/gtest.h>

#include <cmath>

#include "game/elements/DefaultWeapon.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "game/widgets/HpBar.h"
#include "support/LogCapture.h"

using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

namespace {

constexpr float kPi = 3.14159265f;

// A tank goes through three states that these tests tell apart by its body and fixture: empty
// (static, category 0x0010), driven (dynamic), and locked just after the driver has left (dynamic,
// category 0x0200, larger circle).
struct VehicleTest : testing::Test {
    WeaponsTestWorld world;

    // Each tank gets the uid 101, so a test that needs a second one has to remove the first from
    // the world before calling this again.
    PlayerTank1Element* tankAt(const tern::Vec2& pos) {
        PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(101);
        tank->setPosition(pos);
        world.addElement(tank, 0);
        return tank;
    }
    // Reads the fixture anew on every call, since locking and unlocking change both the category
    // and the radius.
    static uint16_t category(VehicleElementLayer* v) { return v->getVehicleFixture()->GetFilterData().categoryBits; }
    static float radius(VehicleElementLayer* v) { return v->getVehicleFixture()->GetShape()->m_radius; }
};

TEST_F(VehicleTest, EnterLeaveAndLockCycle) {
    PlayerTank1Element* tank = tankAt(tern::Vec2(500, 500));
    // Team 2 has no facing of its own, so the driver keeps the angle it is given on the way out.
    TestCharacter* driver = TestCharacter::make(201, ELEMENT_PLAYER_CHAR, 2);
    driver->setIsMy(true);
    world.addElement(driver, 0);
    ASSERT_TRUE(tank->isEmpty());
    EXPECT_EQ(tank->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(category(tank), 0x0010);

    ASSERT_TRUE(tank->enterVehicle(driver));
    world.removeElement(driver);  // the enter executor takes the driver out of the world
    EXPECT_FALSE(tank->enterVehicle(TestCharacter::make(301))) << "an occupied vehicle takes nobody";
    EXPECT_EQ(tank->getBody()->GetType(), b2_dynamicBody);
    // The tank takes over the team and the "my" flag of its driver and passes the flag on to its
    // weapon. Leaving undoes this, and the team goes back to -1.
    EXPECT_EQ(tank->getTeamIndex(), 2);
    EXPECT_TRUE(tank->getIsMy());
    EXPECT_TRUE(tank->getWeapon()->getIsMy());
    EXPECT_FALSE(driver->isVisible());
    EXPECT_EQ(driver->getBody(), nullptr);

    tank->setAngle(kPi / 2.0f);
    MoveableElementLayer* out = tank->leaveVehicle();
    ASSERT_EQ(out, driver);
    // The driver is set down along the tank's facing, clear of its circle: (0.78125 + 0.3) * 128 *
    // 1.2 = 166.08 points. The tank faces straight up at 90 degrees, so the driver stands at (500,
    // 666.08).
    float d = (100.0f / 128.0f + 0.3f) * 128.0f * 1.2f;
    EXPECT_NEAR(driver->getPosition().x, 500.0f, 1e-3);
    EXPECT_NEAR(driver->getPosition().y, 500.0f + d, 1e-3);
    EXPECT_NEAR(driver->getLastAngle(), kPi / 2.0f, 1e-5);
    EXPECT_TRUE(driver->isVisible());
    EXPECT_NE(driver->getBody(), nullptr) << "back in the world with a new body";
    EXPECT_EQ(tank->getTeamIndex(), -1);
    EXPECT_FALSE(tank->getIsMy());
    EXPECT_FALSE(tank->getWeapon()->getIsMy());

    // Just left: locked, dynamic, grown circle of the locked category.
    EXPECT_TRUE(tank->isLockedFromEntering());
    EXPECT_EQ(tank->getBody()->GetType(), b2_dynamicBody);
    EXPECT_EQ(category(tank), 0x0200);
    // While locked, the circle grows from 0.78125 m to (0.78125 + 0.6) * 1.1 = 1.519 m.
    EXPECT_NEAR(radius(tank), (100.0f / 128.0f + 2.0f * 0.3f) * 1.1f, 1e-5);
    float end = tank->getLockEndTime();
    EXPECT_NEAR(end, world.time() + 0.3f, 1e-4);
    // Moves the clock without stepping the world. The lock then has 0.2 s left: the step of 0.15 s
    // below leaves it running, and the next 0.1 s carries the clock past its end.
    world.setTime(world.time() + 0.1f);
    tank->lockVehicle(true, 5.0f);
    EXPECT_EQ(tank->getLockEndTime(), end) << "a running lock is not extended";

    world.step(0.15f);
    EXPECT_TRUE(tank->isLockedFromEntering());
    world.step(0.1f);
    EXPECT_FALSE(tank->isLockedFromEntering());
    EXPECT_EQ(tank->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(category(tank), 0x0010);
    EXPECT_NEAR(radius(tank), 100.0f / 128.0f, 1e-6);
    EXPECT_TRUE(tank->enterVehicle(driver)) << "enterable again";
}

// A refused leave must change nothing: it returns null, logs the refusal and does not start the
// lock that a real leave would.
TEST_F(VehicleTest, LeavingAnEmptyVehicleIsRefused) {
    PlayerTank1Element* tank = tankAt(tern::Vec2(100, 100));
    tern::test::LogCapture log;
    EXPECT_EQ(tank->leaveVehicle(), nullptr);
    EXPECT_TRUE(log.contains("leaveVehicle refused"));
    EXPECT_FALSE(tank->isLockedFromEntering());
}

TEST_F(VehicleTest, SpeedFactorAndRecordPayload) {
    PlayerTank1Element* tank = tankAt(tern::Vec2(100, 100));
    tank->applySpeedUp();
    // The speed-up multiplies whatever speed is set later by 3, so 2.1 becomes 6.3.
    tank->setSpeed(2.1f, true);
    EXPECT_NEAR(tank->getCurrentSpeed(), 6.3f, 1e-5);

    EXPECT_FALSE(tank->getElementData()->hasPayload());
    TestCharacter* driver = TestCharacter::make(201);
    tank->enterVehicle(driver);
    // The record is fetched again after the driver has entered. A driven vehicle carries its
    // driver's record as the single payload; an empty one has none.
    ElementData* record = tank->getElementData();
    ASSERT_EQ(record->getPayloadCount(), 1);
    EXPECT_EQ(record->getPayload(0)->getElementUID(), 201);
    tank->setSpeed(1.0f, true);
    EXPECT_NEAR(tank->getCurrentSpeed(), 3.0f, 1e-5) << "the factor stays when the driver changes";
}

// A driven tank's speed 1 is a metre (128 points) a second of the game's time, however long its
// frames are: a crossing of the map takes the same game time on a slow machine, only more frames.
TEST_F(VehicleTest, ADrivenTankGoesAMetreASecondOfGameTimeAtAnyFrameLength) {
    for (float frame : {1.0f / 60, 1.0f / 20, 0.2f}) {
        SCOPED_TRACE(frame);
        PlayerTank1Element* tank = tankAt(tern::Vec2(300, 600));
        TestCharacter* driver = TestCharacter::make(201);
        ASSERT_TRUE(tank->enterVehicle(driver));
        tank->setAngleAndSpeed(0.0f, 1.0f);
        // Two seconds of game time are 120, 40 or 10 frames. Rounding keeps a quotient that falls
        // just short of a whole number from losing a frame. All three runs must end at 300 + 256 =
        // 556.
        const int frames = int(std::lround(2.0f / frame));
        for (int i = 0; i < frames; ++i) world.step(frame);
        EXPECT_NEAR(tank->getPosition().x, 300.0f + 2.0f * 128.0f, 1.0f);
        EXPECT_NEAR(tank->getPosition().y, 600.0f, 1e-3);
        // Clears the way for the next round, whose tank has the same uid and the same starting
        // place.
        world.removeElement(tank);
    }
}

// The bar object exists only between entering and leaving and getTankHpBar is null otherwise, so
// its pointer must not be kept. A new bar starts with the hit points left, here 5 of 6, and
// follows later hits.
TEST_F(VehicleTest, HpBarShowsOnlyWhileDriven) {
    PlayerTank1Element* tank = tankAt(tern::Vec2(100, 100));
    EXPECT_EQ(tank->getHp(), 6);
    tank->hit(1);
    EXPECT_EQ(tank->getHp(), 5);
    EXPECT_EQ(tank->getTankHpBar(), nullptr);
    tank->enterVehicle(TestCharacter::make(201));
    ASSERT_NE(tank->getTankHpBar(), nullptr);
    EXPECT_EQ(tank->getTankHpBar()->getHp(), 5);
    tank->hit(2);
    EXPECT_EQ(tank->getTankHpBar()->getHp(), 3);
    tank->leaveVehicle();
    EXPECT_EQ(tank->getTankHpBar(), nullptr);
    EXPECT_FALSE(tank->runAnimationByIndex(2));
    EXPECT_TRUE(tank->runAnimationByIndex(1));
}

TEST_F(VehicleTest, ComputerTankKeepsTenHitPointsFromARecord) {
    NpcTank1Element* original = NpcTank1Element::createNpcTank1(401, &world);
    ElementData* record = original->getElementData();
    // Holds the record while its values are copied below; the reference is given back after the
    // last read.
    record->retain();
    // hp 3, max 40 in the record
    ElementData* edited = ElementData::create();
    // Copies the integer values one by one and swaps just two of them, so the rebuilt tank differs
    // from the original in nothing but hp and maxHp.
    for (const auto& [key, value] : record->getIntValues()) {
        edited->addElementValue(key.c_str(), key == "hp" ? 3 : key == "maxHp" ? 40 : value);
    }
    record->release();
    NpcTank1Element* rebuilt = NpcTank1Element::createNpcTank1WithPredefinedData(&world, edited);
    ASSERT_NE(rebuilt, nullptr);
    // The hp of 3 in the record is not taken over while the maximum of 40 is, so the tank comes
    // back with 10 of 40.
    EXPECT_EQ(rebuilt->getHp(), 10);
    EXPECT_EQ(rebuilt->getMaxHp(), 40);
    EXPECT_EQ(rebuilt->getNpcExtras()->behaviorIndex, BEHAVIOR_HUNTER);
    EXPECT_EQ(rebuilt->getWeapon(), nullptr);
}

// The boss moves at a quarter of the speed it is told: 2.1 gives 0.525. As a speed, -1 means no
// change, while other negative values and NaN are refused with a log line, leaving the old speed
// in force.
TEST_F(VehicleTest, BossSpeedCommandsAndUnsupportedBoost) {
    BossNpcElementLayer* boss = BossNpcElementLayer::createBossNpc(501, &world);
    world.addElement(boss, 0);
    EXPECT_EQ(boss->getHp(), 100);
    EXPECT_EQ(boss->getNpcExtras()->behaviorIndex, BEHAVIOR_BOSS);
    boss->setNpcSpeed(2.1f);
    EXPECT_NEAR(boss->getCurrentSpeed(), 0.525f, 1e-6);
    boss->npcRotateSlowlyTo(1.0f, -1.0f);
    EXPECT_NEAR(boss->getCurrentSpeed(), 0.525f, 1e-6) << "-1 keeps the speed";

    tern::test::LogCapture log;
    boss->npcRotateSlowlyTo(1.5f, -3.0f);
    // NaN is worth its own check: every ordered comparison with it is false, so a test such as
    // "less than zero" lets it through.
    boss->setNpcSpeed(NAN);
    boss->npcUpdateBaseSpeed(1, 2, 3);
    EXPECT_NEAR(boss->getCurrentSpeed(), 0.525f, 1e-6) << "bad speeds from commands are ignored";
    EXPECT_EQ(log.count("ignored speed"), 2);
    EXPECT_TRUE(log.contains("npcUpdateBaseSpeed not supported"));
}

TEST(BossHeadTest, DirectionOfTheAim) {
    struct Case {
        float angle;
        int directions;
        int index;
    };
    // d is the aim measured backwards from 259 degrees, in whole turns. Eight directions make
    // sectors of 45 degrees, so 169 is 3.76 sectors and picks 4. Sixteen make sectors of 22.5, so
    // the same 169 is 7.51 sectors and picks 8.
    const Case cases[] = {
        {kPi / 2.0f, 8, 4},                              // d = 169
        {0.001f, 8, 6},                                  // d ~ 259
        {(360.0f - 90.0f - 11.0f) / 57.2957795f, 8, 0},  // d = 0
        {kPi / 2.0f, 16, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BossNpcElementLayer::headRotationIndexFor(c.angle, c.directions), c.index) << c.angle;
    }
}

}  // namespace
