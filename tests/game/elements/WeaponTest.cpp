// Headless: what every weapon asks of the host or adds to the world, from where and with which
// force, the fire cycle's cooldown, and the weapon of each weapon type.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/elements/BulletElementLayer.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/FiringWeapons.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/SpecialWeapons.h"
#include "game/elements/WeaponKinds.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "support/LogCapture.h"
#include "tern/base/AutoreleasePool.h"

using game::test::HostRequests;
using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

struct WeaponTest : testing::Test {
    WeaponsTestWorld world;
    HostRequests host;
    TestCharacter* owner = nullptr;

    void SetUp() override {
        owner = TestCharacter::make(1001, ELEMENT_PLAYER_CHAR, 2);
        owner->setPosition(tern::Vec2(400, 300));
        world.addElement(owner, 0);
    }
    // The weapon the owner carries (a child of it, updated every frame), with the ammunition and
    // aim given.
    template <class W>
    W* arm(W* weapon, int ammo, float aimDegrees) {
        // The old weapon goes first. Otherwise it would stay a child of the owner, be updated
        // along with the new one and go on firing.
        disarm();
        owner->setWeapon(weapon);
        owner->addChild(weapon);
        weapon->setAmmo(ammo);
        weapon->changeWeaponRotation(aimDegrees * kDegToRad);
        return weapon;
    }
    // Taking the old weapon off the owner may drop the last reference to it, so a pointer from an
    // earlier arm must not be used afterwards unless the test has retained it. With no weapon
    // mounted this does nothing harmful.
    void disarm() {
        if (DefaultWeapon* old = owner->getWeapon()) owner->removeChild(old, true);
        owner->setWeapon(nullptr);
    }
    // True means that the fire cycle has begun, not that a shot has left: the stronger guns below
    // return true and fire nothing.
    bool fire(DefaultWeapon* weapon, const tern::Vec2& at = tern::Vec2::ZERO) {
        return weapon->fireStart(owner->getBody(), at, &world);
    }
    // Returns a snapshot, so it must be called again after a step to see new elements. An element
    // of the given type but of another class would appear as a null entry.
    template <class T>
    std::vector<T*> onStage(GameElementType type) {
        std::vector<T*> out;
        for (int uid : world.uidsOfType(type)) out.push_back(dynamic_cast<T*>(world.getElementLayerByUID(uid)));
        return out;
    }
};

TEST_F(WeaponTest, HostBulletsStartAtTheMuzzleWithTheirForce) {
    struct Case {
        std::function<DefaultWeapon*(qvRangedElement*)> make;
        float aim;
        int gfx, size;
        tern::Vec2 offset, force;
    };
    const float c100 = std::cos(100 * kDegToRad), s100 = std::sin(100 * kDegToRad);
    const float c330 = std::cos(330 * kDegToRad), s330 = std::sin(330 * kDegToRad);
    // The muzzle does not simply lie along the aim. The tank weapon aimed at 180 degrees fires
    // from (300, 340), 40 points above the owner's centre, yet its force is exactly (-5, 0). The
    // force has length 6 for the simple weapon and 5 for the tank weapon.
    const Case cases[] = {
        {[](qvRangedElement* o) { return SimpleWeapon::create(o, 1); }, 100, 1, 1, {20, 60}, {6 * c100, 6 * s100}},
        {[](qvRangedElement* o) { return SimpleWeapon::create(o, 1); }, 330, 1, 1, {40, -16}, {6 * c330, 6 * s330}},
        {[](qvRangedElement* o) { return TankWeapon::create(o, 1, EXPLOSION_MEDIUM); }, 180, 2, 2, {-100, 40}, {-5, 0}},
        {[](qvRangedElement* o) { return TankWeapon::create(o, 1, EXPLOSION_SMALL); },
         45,
         2,
         1,
         {70, 100},
         {5 * std::cos(45 * kDegToRad), 5 * std::sin(45 * kDegToRad)}},
    };
    for (const Case& c : cases) {
        // The host goes on collecting across cases, so it is emptied to make entry 0 the shot of
        // this case. The new weapon likewise starts without a cooldown left from the last one.
        host.bullets.clear();
        DefaultWeapon* weapon = arm(c.make(owner), 3, c.aim);
        EXPECT_TRUE(fire(weapon));
        ASSERT_EQ(host.bullets.size(), 1u) << c.aim;
        const auto& b = host.bullets[0];
        EXPECT_EQ(b.operatorUID, 1001);
        EXPECT_EQ(b.gfx, c.gfx);
        EXPECT_EQ(b.explosionSize, c.size);
        EXPECT_NEAR(b.pos.x, 400 + c.offset.x, 1e-3) << c.aim;
        EXPECT_NEAR(b.pos.y, 300 + c.offset.y, 1e-3) << c.aim;
        EXPECT_NEAR(b.force.x, c.force.x, 1e-3);
        EXPECT_NEAR(b.force.y, c.force.y, 1e-3);
        EXPECT_EQ(weapon->getAmmo(), 2);
    }
}

// Strengths 2 and 3 accept the start of fire but ask the host for nothing and keep their
// ammunition, so neither the return value nor the cycle shows that anything was fired.
TEST_F(WeaponTest, StrongerGunsFireNothingAndSpendNothing) {
    for (int strength : {2, 3}) {
        SimpleWeapon* gun = arm(SimpleWeapon::create(owner, strength), 3, 90);
        EXPECT_TRUE(fire(gun));
        EXPECT_EQ(gun->getAmmo(), 3);
        TankWeapon* cannon = arm(TankWeapon::create(owner, strength, EXPLOSION_MEDIUM), 3, 90);
        EXPECT_TRUE(fire(cannon));
        EXPECT_EQ(cannon->getAmmo(), 3);
    }
    EXPECT_TRUE(host.bullets.empty());
}

// With a cooldown of 0.5 s the shots fall at 0, 0.5, 1.0, 1.5 and 1.75 s. The third comes from a
// start that was refused at 0.6 s but remembered. The last comes early because the doubled rate
// applies from the interval after the one already running.
TEST_F(WeaponTest, CooldownQueuesAndPacesShots) {
    SimpleWeapon* gun = arm(SimpleWeapon::create(owner, 1), 100, 90);
    tern::test::LogCapture log;
    EXPECT_TRUE(fire(gun)) << "a new weapon fires at once";
    EXPECT_FALSE(fire(gun));
    EXPECT_TRUE(log.contains("already started"));
    EXPECT_EQ(host.bullets.size(), 1u);
    world.step(0.25f);
    EXPECT_EQ(host.bullets.size(), 1u);
    world.step(0.25f);
    EXPECT_EQ(host.bullets.size(), 2u) << "next shot one cooldown later";

    gun->fireEnd();
    world.step(0.1f);
    EXPECT_FALSE(fire(gun)) << "in cooldown";
    EXPECT_TRUE(log.contains("in cooldown"));
    EXPECT_EQ(host.bullets.size(), 2u);
    world.step(0.4f);
    EXPECT_EQ(host.bullets.size(), 3u) << "the queued start fires when the cooldown ends";

    gun->setFrequenceUp();
    world.step(0.5f);  // the shot already scheduled stands
    EXPECT_EQ(host.bullets.size(), 4u);
    world.step(0.25f);
    EXPECT_EQ(host.bullets.size(), 5u) << "later intervals are halved";

    gun->fireEnd();
    gun->setAmmo(0);
    // Lets the cooldown run out first, so that the refusal below is due to the empty weapon and
    // not to the cooldown.
    world.step(1.0f);
    EXPECT_FALSE(fire(gun));
    EXPECT_TRUE(log.contains("no ammo"));
}

// One shot at the start and one in each of the five frames make six, so 100 goes down to 94. Shots
// that a long frame would have had time for are not made up.
TEST_F(WeaponTest, ShortCooldownFiresAtMostOncePerFrame) {
    AssaultRiffleWeapon* rifle = arm(AssaultRiffleWeapon::create(owner), 100, 0);
    fire(rifle);
    for (int i = 0; i < 5; ++i) world.step(0.2f);
    EXPECT_EQ(rifle->getAmmo(), 94);
}

TEST_F(WeaponTest, RiflePelletsSpreadAndStopWithTheAmmunition) {
    struct Case {
        int ammo;
        size_t pellets;
    };
    // The order of the cases matters for the uids below. The owner's numbering runs on although
    // the pellets are removed and the rifle is replaced: the first case takes 1003 to 1005 and the
    // second 1006 and 1007.
    for (const Case& c : {Case{5, 3}, Case{2, 2}, Case{0, 0}}) {
        RifleWeapon* rifle = arm(RifleWeapon::create(owner), c.ammo, 90);
        rifle->fireStart(owner->getBody(), tern::Vec2::ZERO, &world);
        auto pellets = onStage<BulletElementLayer>(ELEMENT_BULLET);
        ASSERT_EQ(pellets.size(), c.pellets) << c.ammo;
        // Pellet i flies at 3 + 0.1 * i and at the aim of 90 degrees plus -5, 0 or 5. With two
        // units left, the pellets at 85 and 90 are fired and the one at 95 is dropped.
        const float speeds[] = {3.0f, 3.1f, 3.2f};
        const float angles[] = {85, 90, 95};
        for (size_t i = 0; i < pellets.size(); ++i) {
            tern::Vec2 f = pellets[i]->getCurrentForceVec();
            EXPECT_NEAR(f.length(), speeds[i], 1e-4);
            EXPECT_NEAR(std::atan2(f.y, f.x) / kDegToRad, angles[i], 1e-3);
            EXPECT_NEAR(pellets[i]->getTTL(), world.time() + 0.1f, 1e-4);
            EXPECT_EQ(pellets[i]->getElementUID(), 1001 + 2 + int(i) + (c.ammo == 2 ? 3 : 0));
        }
        EXPECT_EQ(rifle->getAmmo(), std::max(c.ammo - 3, 0));
        // Clears the stage, or the next case would count these pellets too.
        for (auto* p : pellets) world.removeElement(p);
    }
}

// The launcher fires one bullet that carries as many explosions as the ammunition allows, up to 8.
// With 5 units it takes all 5, and with 20 it takes 8 and leaves 12.
TEST_F(WeaponTest, AreaLauncherSpendsOneUnitPerExplosion) {
    for (auto [ammo, explosions] : {std::pair{5, 5}, std::pair{20, 8}}) {
        AreawideExplWeapon* launcher = arm(AreawideExplWeapon::create(owner), ammo, 0);
        fire(launcher);
        auto bullets = onStage<AreawideExplosionBulletElementLayer>(ELEMENT_AREAWIDE_EXPLOSION_BULLET);
        ASSERT_EQ(bullets.size(), 1u);
        EXPECT_EQ(bullets[0]->getTotalSmallExplosions(), explosions);
        EXPECT_EQ(launcher->getAmmo(), ammo - explosions);
        world.removeElement(bullets[0]);
    }
}

// A mine is laid 20 points ahead. The position passed to fireStart counts for the first mine
// alone, (100, 100) giving (120, 100); the repeat starts from the owner at (400, 300) and gives
// (420, 300).
TEST_F(WeaponTest, MinesAreLaidAheadOfTheFirePositionOnceThenOfTheOwner) {
    MineLayerWeapon* layer = arm(MineLayerWeapon::create(owner), 5, 0);
    owner->changeWeaponRotation(0.0f);
    ASSERT_TRUE(fire(layer, tern::Vec2(100, 100)));
    ASSERT_EQ(host.bullets.size(), 1u);
    EXPECT_EQ(host.bullets[0].pos, tern::Vec2(120, 100));
    EXPECT_EQ(host.bullets[0].gfx, 4);
    EXPECT_EQ(host.bullets[0].force, tern::Vec2::ZERO);
    EXPECT_EQ(host.bullets[0].explosionSize, 3);
    world.step(0.4f);
    ASSERT_EQ(host.bullets.size(), 2u);
    EXPECT_EQ(host.bullets[1].pos, tern::Vec2(420, 300)) << "then ahead of the owner";
}

// Everything is asked of the host at the moment of laying: the stick at once, its removal and the
// explosion both 5 s later. The removal names the same uid, 1003, as the added stick, so that very
// stick disappears as the explosion goes off. All three requests together cost one unit.
TEST_F(WeaponTest, DynamiteAsksForStickRemovalAndExplosion) {
    DynamiteLayerWeapon* layer = arm(DynamiteLayerWeapon::create(owner), 5, 90);
    ASSERT_TRUE(fire(layer));
    EXPECT_EQ(host.order, (std::vector<std::string>{"add", "remove", "explosion"}));
    ElementData* stick = host.added[0].data;
    EXPECT_EQ(stick->getType(), ELEMENT_DYNAMITE);
    EXPECT_EQ(stick->getElementUID(), 1003);
    EXPECT_EQ(stick->getValue("operatorElementUID"), 1001);
    EXPECT_EQ(host.added[0].delay, 0.0f);
    EXPECT_EQ(host.removed[0].data->getElementUID(), 1003);
    EXPECT_EQ(host.removed[0].delay, 5.0f);
    EXPECT_EQ(host.explosions[0].explosionSize, EXPLOSION_LARGE);
    EXPECT_EQ(host.explosions[0].delaySec, 5.0f);
    EXPECT_EQ(host.explosions[0].operatorElementUID, 1001);
    // The explosion lies 20 points from the owner along the aim, which at 90 degrees is straight
    // up.
    EXPECT_NEAR(host.explosions[0].pos.x, 400, 1e-3);
    EXPECT_NEAR(host.explosions[0].pos.y, 320, 1e-3);
    EXPECT_EQ(layer->getAmmo(), 4);
}

// The beam starts 10 degrees clockwise of the target and sweeps toward it while holes are added
// along the way. The weapon knows its target by uid and learns the owner's body only from
// fireStart, so before the first shot it has no angle to report.
TEST_F(WeaponTest, LaserHolesFollowTheSweepingBeam) {
    TestCharacter* target = TestCharacter::make(2001, ELEMENT_NPC_SOLDIER, 1);
    target->setPosition(tern::Vec2(600, 300));
    world.addElement(target, 0);
    LaserWeapon* laser = arm(LaserWeapon::create(owner), 100, 0);
    laser->setAimAt(2001);
    EXPECT_EQ(laser->getWeaponAngleRadian(), 0.0f) << "no angle before the owner's body is known";
    ASSERT_TRUE(fire(laser));
    auto holes = onStage<LaserHoleElementLayer>(ELEMENT_LASER_HOLE);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(holes[0]->getPosition().distance(tern::Vec2(400, 300)), 0.0f, 1e-3) << "first press ever: at the owner";
    EXPECT_TRUE(laser->isBeamOn());
    EXPECT_NEAR(laser->getBeamLength(), 200.0f, 1e-3);
    EXPECT_NEAR(laser->getBeamAngle() / kDegToRad, 350.0f, 1e-3) << "10 degrees clockwise of the target";
    EXPECT_NEAR(std::cos(laser->getWeaponAngleRadian()), 1.0f, 1e-5) << "toward the target";
    // The beam turns 10 degrees in these 0.3125 s, from 350 to 360, and the angle is not wrapped
    // back to 0.
    for (int i = 0; i < 25; ++i) world.step(0.0125f);  // 25 frames, 0.3125 s: one more hole
    EXPECT_NEAR(laser->getBeamAngle() / kDegToRad, 360.0f, 1e-2);
    holes = onStage<LaserHoleElementLayer>(ELEMENT_LASER_HOLE);
    ASSERT_EQ(holes.size(), 2u);
    // atan2 gives angles from -180 to 180, so a hole at 350 degrees reads as -10. The target lies
    // at 0, and a negative angle means that the hole was made before the beam got there.
    float a = std::atan2(holes[1]->getPosition().y - 300, holes[1]->getPosition().x - 400) / kDegToRad;
    EXPECT_LT(a, 0.0f) << "the hole lies on the beam, still below the target";
    EXPECT_TRUE(laser->fireEnd());
    EXPECT_FALSE(laser->isBeamOn());
}

TEST_F(WeaponTest, EachWeaponTypeBuildsItsWeapon) {
    struct Case {
        WeaponType type;
        std::function<bool(DefaultWeapon*)> is;
    };
    // The inner lambda takes the strength by value, because it runs long after the call that made
    // it has returned.
    auto tank = [](int strength) {
        return [strength](DefaultWeapon* w) {
            auto* t = dynamic_cast<TankWeapon*>(w);
            return t && t->getStrength() == strength && t->getExplosionSize() == EXPLOSION_MEDIUM;
        };
    };
    auto simple = [](int strength) {
        return [strength](DefaultWeapon* w) {
            auto* s = dynamic_cast<SimpleWeapon*>(w);
            return s && s->getStrength() == strength;
        };
    };
    const Case cases[] = {
        {WEAPON_MINE_LAYER, [](DefaultWeapon* w) { return dynamic_cast<MineLayerWeapon*>(w) != nullptr; }},
        {WEAPON_SIMPLE_1, simple(1)},
        {WEAPON_SIMPLE_2, simple(2)},
        {WEAPON_SIMPLE_3, simple(3)},
        {WEAPON_RIFLE, [](DefaultWeapon* w) { return dynamic_cast<RifleWeapon*>(w) != nullptr; }},
        {WEAPON_ASSAULT_RIFFLE, [](DefaultWeapon* w) { return dynamic_cast<AssaultRiffleWeapon*>(w) != nullptr; }},
        {WEAPON_TANK_1, tank(1)},
        {WEAPON_TANK_2, tank(2)},
        {WEAPON_TANK_3, tank(3)},
        {WEAPON_AREAWIDE_EXPL, [](DefaultWeapon* w) { return dynamic_cast<AreawideExplWeapon*>(w) != nullptr; }},
        {WEAPON_LASER, [](DefaultWeapon* w) { return dynamic_cast<LaserWeapon*>(w) != nullptr; }},
        {WEAPON_DYNAMITE_LAYER, [](DefaultWeapon* w) { return dynamic_cast<DynamiteLayerWeapon*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        DefaultWeapon* weapon = createWeaponOfType(c.type, owner);
        ASSERT_NE(weapon, nullptr) << c.type;
        EXPECT_TRUE(c.is(weapon)) << c.type;
        EXPECT_EQ(weapon->getOperator(), owner);
    }
    // Numbers with no weapon behind them give null and not a default weapon, so the caller has to
    // check the result.
    for (int none : {1, 11, 13, 14, 15, 0, 99}) EXPECT_EQ(createWeaponOfType(WeaponType(none), owner), nullptr) << none;
}

// New projectiles get their uids through the owner. Without one, the fire cycle still starts and
// returns true, but each projectile is given up with a log line.
TEST_F(WeaponTest, AWeaponWithoutOwnerMakesNoProjectiles) {
    AssaultRiffleWeapon* rifle = AssaultRiffleWeapon::create(nullptr);
    rifle->setAmmo(5);
    tern::test::LogCapture log;
    EXPECT_TRUE(rifle->fireStart(owner->getBody(), tern::Vec2::ZERO, &world));
    EXPECT_TRUE(world.uidsOfType(ELEMENT_BULLET).empty());
    EXPECT_TRUE(log.contains("no uid for a new projectile"));
}

// --- the grenade launcher ---

struct GrenadeTest : WeaponTest {
    // Both pointers stay null until aimAt has run, so the tests that fire call it first.
    TestCharacter* target = nullptr;
    GrenadeLauncherWeapon* launcher = nullptr;

    // Puts the target into the world before the launcher is aimed, as the aim is given by uid. The
    // function returns void because gtest allows its ASSERT macros only in such functions.
    void aimAt(const tern::Vec2& pos) {
        target = TestCharacter::make(2001, ELEMENT_PLAYER_CHAR, 1);
        target->setPosition(pos);
        world.addElement(target, 0);
        launcher = GrenadeLauncherWeapon::createGrenadeLauncher(false, owner);
        ASSERT_NE(launcher, nullptr);
        arm(launcher, 5, 0);
        launcher->setAimAt(2001);
    }
};

TEST_F(GrenadeTest, ArcDeviationTable) {
    struct Case {
        float x, distance, angle, deviation;
    };
    const float pi = 3.14159265f;
    // The deviation is the height of the arc above the straight line after x of the distance. It
    // is greatest half way, 64 for a level throw of 200, falls to 32 at 45 degrees up or down, and
    // is 0 for a vertical throw. A distance of 0 has to be caught before anything is divided by
    // it.
    const Case cases[] = {
        {100, 200, 0, 64},                               // half way, horizontal: the top of the arc
        {200, 200, 0, 0},                                // lands on the line
        {100, 200, pi / 4, 32},                          // steeper: lower
        {100, 200, -pi / 4, 32}, {100, 200, pi / 2, 0},  // straight up: no bulge
        {50, 0, 0, 0},                                   // no distance: no arc (and no NaN)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GrenadeLauncherWeapon::getDeviation(c.x, c.distance, c.angle, 8.0f), c.deviation, 1e-3)
            << c.x << " " << c.angle;
    }
}

TEST_F(GrenadeTest, FlightEndsInAnExplosionNearTheTarget) {
    aimAt(tern::Vec2(600, 300));
    ASSERT_TRUE(fire(launcher));
    EXPECT_EQ(launcher->getGrenadesInFlight(), 1);
    EXPECT_EQ(launcher->getAmmo(), 4);
    float top = 0.0f;
    // Twelve steps of 0.1 s cover the whole flight. The height is read once a step and not
    // continuously, so the peak may be missed by a little, which the tolerance of 8 points below
    // allows for.
    for (int i = 0; i < 12; ++i) {
        world.step(0.1f);
        for (tern::Node* child : world.root()->getChildren()) {
            // The flying grenade is a plain node and not an element, so it has no uid to look it
            // up by. It is found by leaving out the elements and the nodes at order -1000.
            if (child->getLocalZOrder() != -1000 && !dynamic_cast<DefaultElementLayer*>(child)) {
                top = std::max(top, child->getPositionY() - 300.0f);
            }
        }
    }
    EXPECT_NEAR(top, 64.0f, 8.0f) << "the arc's height over a 200-point throw";
    auto explosions = onStage<ExplosionElementLayer>(ELEMENT_EXPLOSION);
    ASSERT_EQ(explosions.size(), 1u);
    // The grenade may land up to 10 points off the target on either axis, so an exact position
    // must not be expected.
    EXPECT_LE(std::fabs(explosions[0]->getPosition().x - 600.0f), 10.0f);
    EXPECT_LE(std::fabs(explosions[0]->getPosition().y - 300.0f), 10.0f);
    EXPECT_EQ(explosions[0]->getExplosionSize(), EXPLOSION_LARGE);
    EXPECT_EQ(explosions[0]->getOperatorElementUID(), 1001);
    EXPECT_EQ(launcher->getGrenadesInFlight(), 0);
}

TEST_F(GrenadeTest, NoAimTargetEndsTheFire) {
    aimAt(tern::Vec2(600, 300));
    // Uid 0 means no target. The launcher then ends the fire by itself and throws nothing.
    launcher->setAimAt(0);
    fire(launcher);
    EXPECT_FALSE(launcher->fireStarted());
    EXPECT_EQ(launcher->getGrenadesInFlight(), 0);
}

TEST_F(GrenadeTest, AGrenadeOfAnOwnerThatWentMakesNoExplosion) {
    aimAt(tern::Vec2(600, 300));
    ASSERT_TRUE(fire(launcher));
    // The owner may hold the last reference, so the launcher has to be retained before disarm for
    // the checks after it to be valid.
    launcher->retain();
    disarm();  // the owner lets go of its launcher
    EXPECT_EQ(launcher->getOperator(), nullptr);
    // The flight runs to its end even without an owner and the grenade is counted off, but no
    // explosion is made, as there is no operator to make it for.
    for (int i = 0; i < 12; ++i) world.step(0.1f);
    EXPECT_TRUE(world.uidsOfType(ELEMENT_EXPLOSION).empty());
    EXPECT_EQ(launcher->getGrenadesInFlight(), 0);
    launcher->release();
}

TEST_F(GrenadeTest, TheLauncherIsLetGoWhenTheContainerGoesFirst) {
    aimAt(tern::Vec2(600, 300));
    launcher->retain();
    // Settles the releases still pending in the pool, so that the count taken next is a stable
    // base. A release carried out later would otherwise lower it and spoil the comparison at the
    // end.
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    int before = launcher->getReferenceCount();
    ASSERT_TRUE(fire(launcher));
    EXPECT_GT(launcher->getReferenceCount(), before) << "held while the grenade flies";
    // The world's container goes before the grenade lands: its children and their actions go.
    for (tern::Node* child :
         std::vector<tern::Node*>(world.root()->getChildren().begin(), world.root()->getChildren().end())) {
        // The loop runs over a copy of the list because removeChild changes the original. The true
        // asks for cleanup, which stops the grenade's actions before they can finish in the normal
        // way.
        if (!dynamic_cast<DefaultElementLayer*>(child)) world.root()->removeChild(child, true);
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();  // the end of the frame
    // The exact number matters in both directions: a higher one would mean that the launcher is
    // never freed, a lower one that it was released once too often.
    EXPECT_EQ(launcher->getReferenceCount(), before);
    launcher->release();
}

}  // namespace
