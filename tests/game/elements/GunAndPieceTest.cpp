// Headless: gun targets and firing distances, the mobile gun's record and commands, pick-up marks,
// collectables, explodables, doors, decorations, checkpoints and the steering of bullets.
#include <gtest/gtest.h>

#include <cmath>

#include "game/elements/AutoAimBullets.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/Characters.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/GunElements.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "support/LogCapture.h"

using game::test::HostRequests;
using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

namespace {

// Places elements of several kinds in one test world and checks how they act on each other: which
// target a gun picks and when it fires, what a record rebuilds, what a mark, a door or a
// checkpoint does on a repeat, and how bullets are steered. Tests move time themselves through
// step(), setTime() or update(). Effects are read from collected output: bullet requests in
// HostRequests, steering results in a vector filled by a callback, and log lines. The steering
// fixture builds on the general one and shares its world.
constexpr float kDegToRad = 0.017453292519943295f;

struct PieceTest : testing::Test {
    WeaponsTestWorld world;
    HostRequests host;

    // The position is set before the element joins the world, so it is already in place when it
    // enters. The pointer comes back with its own type, which lets a create call be wrapped
    // directly.
    template <class T>
    T* add(T* element, const tern::Vec2& pos) {
        element->setPosition(pos);
        world.addElement(element, 0);
        return element;
    }
};

TEST_F(PieceTest, GunTargetsByRangeOwnerAndKind) {
    TestCharacter* player = add(TestCharacter::make(1001, ELEMENT_PLAYER_CHAR, 0), {999.9f, 0});
    add(TestCharacter::make(1101, ELEMENT_PLAYER_CHAR, 0), {1000, 0});
    PlayerTank1Element* emptyTank = add(PlayerTank1Element::createPlayerTank(1201), {100, 0});
    BossNpcElementLayer* boss = add(BossNpcElementLayer::createBossNpc(1301, &world), {200, 0});
    // With a driver aboard, being empty cannot be the reason why the stationary gun passes over
    // the boss.
    boss->enterVehicle(TestCharacter::make(1351, ELEMENT_NPC_SOLDIER, 1));  // never empty
    MobileGunElementLayer* ownGun = add(MobileGunElementLayer::createMobileGun(1401, 1001, &world), {300, 0});
    (void)emptyTank;
    (void)boss;
    // Seen from here the tank is 100 away, the boss 200, the mobile gun 300 and player 1001 999.9.
    // The nearest candidate wins, so a result farther out means that the nearer ones were refused.
    tern::Vec2 origin(0, 0);
    // A stationary gun (no owner): the boss and the empty tank are never targets; the mobile gun is.
    EXPECT_EQ(GunAimHelper::getElement2ShootAt4Npcs(origin, &world, 5000, 0), ownGun);
    // The player's own gun never targets him; the boss is a target for players' guns.
    EXPECT_EQ(GunAimHelper::getElement2ShootAt4Player(origin, &world, 1401, 1001), boss);
    // With the gun and the boss gone, the empty tank at 100 is still nearer than the player and is
    // still refused.
    world.removeElement(ownGun);
    world.removeElement(boss);
    EXPECT_EQ(GunAimHelper::getElement2ShootAt4Npcs(origin, &world, 5000, 0), player) << "999.9 in range, 1000 not";

    TestCharacter* driver = TestCharacter::make(1001 + 2000, ELEMENT_PLAYER_CHAR, 0);
    emptyTank->enterVehicle(driver);
    // The owner is compared with the driver's UID, 3001, and not with the tank's own, 1201.
    EXPECT_FALSE(GunAimHelper::checkElement2Add(emptyTank, 5000, driver->getElementUID())) << "driven by the owner";
    EXPECT_TRUE(GunAimHelper::checkElement2Add(emptyTank, 5000, 0));
    NpcTank1Element* npcTank = NpcTank1Element::createNpcTank1(1501, &world);
    // The driver, 1601, has nothing to do with either gun owner, so ownerUID alone decides: owner
    // 1001 is refused, owner 7 is not.
    npcTank->getNpcExtras()->ownerUID = 1001;
    npcTank->enterVehicle(TestCharacter::make(1601, ELEMENT_NPC_SOLDIER, 1));
    EXPECT_FALSE(GunAimHelper::checkElement2Add(npcTank, 1401, 1001)) << "owned by the gun's owner";
    EXPECT_TRUE(GunAimHelper::checkElement2Add(npcTank, 1401, 7));

    // Equal distances: the one walked first wins (player characters and tanks come first).
    tern::Vector<DefaultElementLayer*> tie;
    TestCharacter* a = TestCharacter::make(1701);
    TestCharacter* b = TestCharacter::make(1801);
    a->setPosition({0, 50});
    b->setPosition({50, 0});
    tie.pushBack(a);
    tie.pushBack(b);
    // Both are 50 away. If an equal distance replaced the current choice, the result would be b.
    EXPECT_EQ(GunAimHelper::getElement2ShootAtFromList(origin, tie), a);
}

TEST_F(PieceTest, StationaryGunWaitsThenTracksOrFires) {
    StationaryGunElementLayer* gun = add(StationaryGunElementLayer::createStationaryGun(1001, &world), {0, 0});
    struct Case {
        float distance;
        bool fires;
    };
    // A target is fired at only below 300; at exactly 300 and at 999 the gun turns toward it and
    // holds its fire.
    for (const Case& c : {Case{299.9f, true}, Case{300.0f, false}, Case{999.0f, false}}) {
        TestCharacter* target = add(TestCharacter::make(3001, ELEMENT_PLAYER_CHAR, 0), {c.distance, 0});
        host.bullets.clear();
        // Ends the firing left over from the case before; together with the cleared bullet list,
        // this makes both firing checks start from nothing.
        gun->getWeapon()->fireEnd();
        world.step(0.9f);
        world.step(0.2f);  // the first look comes 1 s after entering
        EXPECT_EQ(gun->getWeapon()->fireStarted(), c.fires) << c.distance;
        EXPECT_EQ(!host.bullets.empty(), c.fires) << c.distance;
        // A target along +x lies at angle 0, which the gun holds as a full turn, 2 pi. The
        // comparison does not wrap, so a plain 0 would fail.
        EXPECT_NEAR(gun->getLastAngle(), 2.0f * 3.14159265f, 1e-3) << "turned toward the target";
        world.removeElement(target);
        // Leaving and entering again restarts the 1 s wait, which the two steps of the next case
        // rely on.
        world.removeElement(gun);
        world.addElement(gun, 0);
    }
}

TEST_F(PieceTest, MobileGunRecordAndCommands) {
    MobileGunElementLayer* gun = add(MobileGunElementLayer::createMobileGun(1001, 77, &world), {0, 0});
    gun->setHp(40, 100);
    ElementData* record = gun->getElementData();
    // The copy gets its points, maximum and owner from the record alone; none of them is passed to
    // the create call.
    MobileGunElementLayer* copy = add(MobileGunElementLayer::createMobileGunWithPredefinedData(&world, record), {0, 0});
    EXPECT_EQ(copy->getHp(), 40);
    EXPECT_EQ(copy->getMaxHp(), 100);
    EXPECT_EQ(copy->ownerUID(), 77);
    EXPECT_EQ(copy->getNpcExtras()->behaviorIndex, BEHAVIOR_MOBILE_GUN);
    EXPECT_TRUE(copy->getWeapon()->getIsMy());
    copy->hit(15);
    EXPECT_EQ(copy->getHp(), 25);

    tern::test::LogCapture log;
    copy->npcRotateAndAimAt(gun);
    copy->setNpcSpeed(3.0f);
    copy->npcUpdateBaseSpeed(1, 2, 3);
    // Each of the three commands logs its refusal once, so a mobile gun can be sent any of them
    // without a crash.
    EXPECT_EQ(log.count("unsupported operation"), 3);
    copy->npcFireStart();
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
    ASSERT_EQ(host.bullets.size(), 1u);
    EXPECT_EQ(host.bullets[0].explosionSize, EXPLOSION_SMALL);
}

TEST_F(PieceTest, PickupMarkAndCollectables) {
    AmmoBoxElementLayer* box = AmmoBoxElementLayer::createAmmoBox(1001);
    tern::test::LogCapture log;
    box->markPrePickup(true);
    box->markPrePickup(true);
    EXPECT_EQ(box->getChildrenCount(), 1u);
    box->markPrePickup(false);
    EXPECT_EQ(box->getChildByTag(PickupableElementLayer::kPrePickupMarkTag), nullptr);
    // Three calls give two log lines, one for setting the mark and one for removing it. The
    // repeated request changes nothing and logs nothing.
    EXPECT_EQ(log.count("markPrePickup"), 2);

    // The clock is set before the coin is made, because its time to live counts from there: 12 +
    // 45 = 57, and at 57 it is over.
    world.setTime(12.0f);
    CollectableElementLayer* coin =
        add(CollectableElementLayer::createCollectionWithType(1101, COLLECTABLE_COIN, 0), {0, 0});
    EXPECT_TRUE(coin->getBody()->GetFixtureList()->IsSensor());
    world.setTime(56.9f);
    EXPECT_TRUE(coin->hasTTL());
    world.setTime(57.0f);
    EXPECT_FALSE(coin->hasTTL());
    EXPECT_STREQ(CollectableElementLayer::weaponImage(WEAPON_MINE_LAYER), "mine0_0004.png");
    // Not every weapon has an image here, so a caller has to be ready for nullptr.
    EXPECT_EQ(CollectableElementLayer::weaponImage(WEAPON_RIFLE), nullptr);
    // The label is the word for the type with the number appended, so the 2 gives "key2".
    EXPECT_EQ(CollectableElementLayer::createCollectionWithType(1201, COLLECTABLE_KEY, 2)->getLabelText(), "key2");
    EXPECT_EQ(CollectableElementLayer::createCollectionWithType(1301, COLLECTABLE_AMMO, 7)->getLabelText(), "ammo7");
}

TEST_F(PieceTest, ExplodableRadiiAndDoors) {
    struct Case {
        int subtype;
        float width, radius;
    };
    // The radius is half the width at 128 points per metre: 64 / 2 / 128 = 0.25 and 128 / 2 / 128
    // = 0.5.
    for (const Case& c : {Case{1, 64, 0.25f}, Case{2, 128, 0.5f}}) {
        ExplodableElementLayer* e =
            add(ExplodableElementLayer::createExplodableWithSubtype(1001 + c.subtype * 100, c.subtype), {0, 0});
        EXPECT_EQ(e->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(e->getBody()->GetFixtureList()->GetShape()->m_radius, c.radius);
    }
    DoorElementLayer* door = add(DoorElementLayer::createDoor(2001), {0, 0});
    EXPECT_TRUE(door->getBody()->IsEnabled());
    tern::test::LogCapture log;
    door->openDoor();
    // The second call finds the door open and logs nothing, which keeps the count at 1.
    door->openDoor();
    EXPECT_EQ(log.count("openDoor()"), 1);
    EXPECT_FALSE(door->getBody()->IsEnabled());
    EXPECT_FALSE(door->getChildByTag(DoorElementLayer::kLockTag)->isVisible());
    ElementData* record = door->getElementData();
    EXPECT_EQ(record->getValue("doorOpen"), 1);
    // Nobody calls openDoor() on the rebuilt door; the disabled body and the hidden lock come from
    // the record's doorOpen value.
    DoorElementLayer* rebuilt = add(DoorElementLayer::createDoorWithPredefinedData(record), {0, 0});
    EXPECT_FALSE(rebuilt->getBody()->IsEnabled());
    EXPECT_FALSE(rebuilt->getChildByTag(DoorElementLayer::kLockTag)->isVisible());
}

TEST(DecorationTest, CellsAnchorsAndRadii) {
    struct Case {
        int subtype;
        tern::Rect cell;
        float anchorY, radius;
        bool destroyable;
    };
    // Cells are 128 points square, three to a row. Subtype 0 and the negative one fall back to the
    // first cell, and 5 to 7 fill the second row. For a size of 30 the radius is half of it up to
    // subtype 2, 12 for subtype 3, and a quarter from 5 on. Of these, only 5 and 6 can be
    // destroyed.
    const Case cases[] = {
        {-3, {0, 0, 128, 128}, 0.5f, 15, false},      {0, {0, 0, 128, 128}, 0.5f, 15, false},
        {2, {128, 0, 128, 128}, 0.5f, 15, false},     {3, {256, 0, 128, 128}, 0.2f, 12, false},
        {5, {0, 128, 128, 128}, 0.2f, 7.5f, true},    {6, {128, 128, 128, 128}, 0.2f, 7.5f, true},
        {7, {256, 128, 128, 128}, 0.2f, 7.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DecorationElementLayer::cellForSubtype(c.subtype).equals(c.cell)) << c.subtype;
        EXPECT_EQ(DecorationElementLayer::anchorForSubtype(c.subtype).y, c.anchorY) << c.subtype;
        EXPECT_EQ(DecorationElementLayer::radiusForSubtype(c.subtype, 30), c.radius) << c.subtype;
        EXPECT_EQ(DecorationElementLayer::createDecoWithSubtype(1001, c.subtype)->isDestroyable(), c.destroyable);
    }
    // The row is drawn at random for this subtype, so only its bounds can be checked, rows 3 to
    // 11; the column is fixed.
    tern::Rect random = DecorationElementLayer::cellForSubtype(9);
    EXPECT_EQ(random.origin.x, 128);
    EXPECT_GE(random.origin.y, 3 * 128);
    EXPECT_LE(random.origin.y, 11 * 128);
}

TEST_F(PieceTest, CheckpointEntries) {
    CheckpointElementLayer* checkpoint = CheckpointElementLayer::createCheckpoint(1001);
    struct Step {
        float time;
        int uid;
        tern::Vec2 pos;
        bool enters;
    };
    // At 11 UID 7 is far from its first entry but only 1 s later, and is refused. At 13.5 it is
    // refused at a spot that differs from the first by fractions of a point. UID 8 enters at 16.1,
    // and after that UID 7 may enter again at 16.2, just 0.2 s after its own last entry: a repeat
    // is judged against the latest entrant.
    const Step steps[] = {
        {10, 7, {100.6f, 50.2f}, true}, {11, 7, {300, 50}, false},   {13.5f, 7, {100.9f, 50.9f}, false},
        {16, 7, {120, 50}, true},       {16.1f, 8, {120, 50}, true}, {16.2f, 7, {120, 50}, true},
    };
    for (const Step& s : steps) {
        world.setTime(s.time);
        EXPECT_EQ(checkpoint->shouldEnterCheckpoint(s.uid, s.pos), s.enters) << s.time;
    }
}

// --- steering ---

struct SteeringTest : PieceTest {
    AutoAimBullets* aim = nullptr;
    std::vector<std::pair<int, tern::Vec2>> turns;
    TestCharacter* shooter = nullptr;

    void SetUp() override {
        aim = AutoAimBullets::createWithWorld(&world);
        // The callback captures the fixture and stores each new velocity with its bullet's UID, so
        // a test sees a turn without reading the bullet itself.
        aim->setBodyUpdateSender([this](int uid, const tern::Vec2& v, int) { turns.push_back({uid, v}); });
        // The shooter must be in the world under UID 1001, the owner given to the bullets, and it
        // stands far behind their path. Its team, 0, is what makes team 1 the enemy.
        shooter = add(TestCharacter::make(1001, ELEMENT_PLAYER_CHAR, 0), {0, -500});
    }
    // Starts at the origin and flies along +x, so a target's direction in degrees is also its
    // offset from the flight path.
    BulletElementLayer* bulletAlongX(int uid) {
        return add(BulletElementLayer::createWithMyCharFlag(uid, 1, false, 1001, {2, 0}, 1), {0, 0});
    }
    // 1.01 s gets past the wait of the first second in one update. It leads to one turn per
    // bullet, although later passes are due every quarter second.
    void pass() { aim->update(1.01f); }
};

TEST_F(SteeringTest, TurnsTowardTheNearestEnemyAhead) {
    struct Case {
        float offDeg, distance;
        int team;
        float turnDeg;  // 0: not steered
    };
    // A turn is 10 degrees toward the target, not the full 25. Nothing happens for small offsets
    // (15, 19), for a target too close (40), too far (1000.5) or too far to the side (70), or for
    // one of the shooter's own team.
    const Case cases[] = {
        {19, 300, 1, 0}, {25, 300, 1, 10},    {-25, 300, 1, -10}, {15, 300, 1, 0},
        {25, 40, 1, 0},  {25, 1000.5f, 1, 0}, {70, 300, 1, 0},    {25, 300, 0, 0},
    };
    int uid = 2001;
    for (const Case& c : cases) {
        turns.clear();
        // The counter advances inside this call, and the bullet then takes uid + 50: target 2101
        // with bullet 2151, then 2201 with 2251.
        TestCharacter* target =
            add(TestCharacter::make(uid += 100, ELEMENT_NPC_SOLDIER, c.team),
                {c.distance * std::cos(c.offDeg * kDegToRad), c.distance * std::sin(c.offDeg * kDegToRad)});
        BulletElementLayer* bullet = bulletAlongX(uid + 50);
        pass();
        if (c.turnDeg == 0) {
            EXPECT_TRUE(turns.empty()) << c.offDeg << " at " << c.distance;
        } else {
            ASSERT_EQ(turns.size(), 1u) << c.offDeg;
            EXPECT_EQ(turns[0].first, uid + 50);
            float turned = std::atan2(turns[0].second.y, turns[0].second.x) / kDegToRad;
            EXPECT_NEAR(turned, c.turnDeg, 1e-3);
            EXPECT_NEAR(turns[0].second.length(), 2.0f, 1e-4) << "same speed";
        }
        // Both go before the next case; a target left behind could draw the next bullet and change
        // its turn.
        world.removeElement(target);
        world.removeElement(bullet);
    }
}

TEST(SteeringConeTest, ReachAndHalfAngle) {
    struct Case {
        tern::Vec2 target;
        bool ahead;
    };
    // Both limits are exclusive: 50 and 1000 are out, 51 and 999 are in. The half angle lies
    // between the two slanted targets, at 59.5 degrees for (100, 170) and 60.3 for (100, 175). A
    // target behind is out at any distance.
    const Case cases[] = {{{1000, 0}, false}, {{999, 0}, true},    {{50, 0}, false},  {{51, 0}, true},
                          {{100, 170}, true}, {{100, 175}, false}, {{-300, 0}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AutoAimBullets::hasForeighCharInFrontOf({0, 0}, 0.0f, c.target), c.ahead)
            << c.target.x << "," << c.target.y;
    }
}

TEST_F(SteeringTest, SparesTheRefereeStillBulletsAndOtherKinds) {
    // The referee and the attacker added later share team and spot, about 26.6 degrees off the
    // path and 335 away, so only style and behaviour can explain the different outcome.
    Soldier1Element* referee =
        add(Soldier1Element::createSoldierSoccerPlayer(2001, 1, STYLE_REFEREE, BEHAVIOR_REFEREE, &world), {300, 150});
    bulletAlongX(3001);
    pass();
    EXPECT_TRUE(turns.empty()) << "the referee is never a target";
    add(Soldier1Element::createSoldierSoccerPlayer(2101, 1, STYLE_ALAKBA, BEHAVIOR_SOCCER_ATTACKER, &world),
        {300, 150});
    pass();
    EXPECT_EQ(turns.size(), 1u);

    turns.clear();
    // The steerable bullet has to leave first, or it would turn toward the attacker again and fill
    // the list.
    world.removeElement(world.getElementLayerByUID(3001));
    add(BulletElementLayer::createWithMyCharFlag(3101, 1, false, 1001, {0, 0}, 1), {0, 0});
    add(ExplosiveBulletElementLayer::createExplosiveBullet(3201, 1001, {4, 0}), {0, 0});
    pass();
    EXPECT_TRUE(turns.empty()) << "still bullets and other kinds are never steered";
    (void)referee;
}

TEST_F(SteeringTest, PassesComeEveryQuarterSecondAfterTheFirstSecond) {
    add(TestCharacter::make(2001, ELEMENT_NPC_SOLDIER, 1), {300, 150});
    bulletAlongX(3001);
    aim->update(0.9f);
    EXPECT_TRUE(turns.empty());
    aim->update(0.2f);
    EXPECT_EQ(turns.size(), 1u);
    // The quarter second counts from the update that made the pass, at 1.1 s, not from the 1 s
    // mark. At 1.3 only 0.2 s have gone by, so no pass is due; at 1.4 it is 0.3 s and the second
    // one comes.
    aim->update(0.2f);
    EXPECT_EQ(turns.size(), 1u);
    aim->update(0.1f);
    EXPECT_EQ(turns.size(), 2u);
}

}  // namespace
