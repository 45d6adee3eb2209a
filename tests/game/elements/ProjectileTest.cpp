// Headless: what bullets, mines, laser holes, explosive and area bullets do with the elements they
// touch; explosions' reach and verdicts; debris pushes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/base/GameLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/ElementSprites.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "support/LogCapture.h"

using game::test::HostRequests;
using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

namespace {

// Pi divided by 180. The tables below state directions in degrees and multiply by this where
// radians are needed: 90 becomes about 1.5708.
constexpr float kDegToRad = 0.017453292519943295f;

// The fixture puts five elements into the world before each test, 200 points apart along y = 100,
// and the tests then call doCollision or canHit on them directly instead of waiting for physics
// contacts. otherBullet stands in the world too, so a count of ELEMENT_BULLET starts at 1, not 0.
// What bullets ask of the host ends up in host, and what they create themselves ends up in world.
struct ProjectileTest : testing::Test {
    WeaponsTestWorld world;
    HostRequests host;
    TestCharacter* shooter = nullptr;  // uid 1001, team 0
    TestCharacter* mate = nullptr;     // uid 1101, team 0
    TestCharacter* enemy = nullptr;    // uid 1201, team 1
    // Made with the operators 9999 and -1, neither of them the uid of a character here, so no
    // character counts as the one who set it off.
    ExplosionElementLayer* explosion = nullptr;
    BulletElementLayer* otherBullet = nullptr;

    // The uids lie a hundred apart because an element may number its offspring upward from its own
    // uid. The burst of bullet 1501, for example, takes 1503 to 1529 and must not run into a
    // fixture element.
    void SetUp() override {
        shooter = add(TestCharacter::make(1001, ELEMENT_PLAYER_CHAR, 0), {100, 100});
        mate = add(TestCharacter::make(1101, ELEMENT_PLAYER_CHAR, 0), {300, 100});
        enemy = add(TestCharacter::make(1201, ELEMENT_NPC_SOLDIER, 1), {500, 100});
        explosion = add(ExplosionElementLayer::createExplosion(1301, 9999, -1, EXPLOSION_SMALL), {700, 100});
        otherBullet = add(BulletElementLayer::createWithMyCharFlag(1401, 1, false, 9999, {1, 0}, 1), {900, 100});
    }
    // Sets the position before handing the element to the world, so that what is built on adding
    // starts at the right place. It returns the same pointer with its own type, which lets a
    // factory call be nested in it. The element must not be null, so a factory call that is
    // expected to refuse has to be checked without this helper.
    template <class T>
    T* add(T* element, const tern::Vec2& pos) {
        element->setPosition(pos);
        world.addElement(element, 0);
        return element;
    }
};

TEST_F(ProjectileTest, WhatSpendsABullet) {
    setGameDetailLog(true);  // read: the collisions that spend nothing
    // The three makers build a new projectile on each call, since being spent is a lasting state
    // and would carry over from one row to the next. The results are not added to the world, so
    // uid 2001 can be used again and again.
    auto plain = [] { return BulletElementLayer::createWithMyCharFlag(2001, 1, false, 1001, {1, 0}, 1); };
    auto hole = [] { return LaserHoleElementLayer::createLaserWithMyFlag(2001, 1001); };
    // A mine comes from a record, so this maker first builds the record and then the mine from it.
    auto mine = [this] {
        ElementData* record = MineElementLayer::getElementData(2001, {0, 0}, 1001, EXPLOSION_SMALL);
        return MineElementLayer::createMineWithPredefinedData(record);
    };
    struct Row {
        const char* name;
        std::function<BulletElementLayer*()> make;
        std::function<qvDefaultElement*()> other;
        bool spent;
    };
    auto sh = [this] { return static_cast<qvDefaultElement*>(shooter); };
    auto mt = [this] { return static_cast<qvDefaultElement*>(mate); };
    auto ex = [this] { return static_cast<qvDefaultElement*>(explosion); };
    auto bu = [this] { return static_cast<qvDefaultElement*>(otherBullet); };
    // The operator, 1001, spends none of the three kinds. A team mate does spend a plain bullet
    // and a mine, so being on the same team is no protection. Explosions and other bullets divide
    // the kinds: a plain bullet passes through both, a laser hole is spent by both, and a mine is
    // spent by an explosion.
    const Row rows[] = {
        {"plain/operator", plain, sh, false}, {"plain/explosion", plain, ex, false}, {"plain/bullet", plain, bu, false},
        {"plain/mate", plain, mt, true},      {"hole/operator", hole, sh, false},    {"hole/explosion", hole, ex, true},
        {"hole/bullet", hole, bu, true},      {"mine/operator", mine, sh, false},    {"mine/mate", mine, mt, true},
        {"mine/explosion", mine, ex, true},
    };
    for (const Row& row : rows) {
        BulletElementLayer* bullet = row.make();
        ASSERT_NE(bullet, nullptr) << row.name;
        bullet->doCollision(row.other());
        EXPECT_EQ(bullet->shouldBeRemoved(), row.spent) << row.name;
    }
    // Capturing starts after the table has run, so the message found can only come from the single
    // collision that follows.
    tern::test::LogCapture log;
    plain()->doCollision(shooter);
    EXPECT_TRUE(log.contains("did nothing because: 1, 0"));
}

// A bullet built from a host's record keeps what the record says; a mine built from its record
// keeps the place and the operator but takes its own size, life (30 s where the record says a
// bullet's 10 s) and ground order.
TEST_F(ProjectileTest, BulletsKeepTheirRecordWhileMinesTakeTheirOwnSizeAndLife) {
    ElementData* record = BulletElementLayer::getElementData(2001, {10, 20}, 2, 1001, {3, 4}, EXPLOSION_MEDIUM);
    BulletElementLayer* bullet = BulletElementLayer::createBulletWithPredefinedData(record);
    ASSERT_NE(bullet, nullptr);
    // The call that made the record was given no such flag, so a bullet rebuilt from it starts as
    // not mine.
    EXPECT_FALSE(bullet->getIsMy());
    EXPECT_EQ(bullet->getHitAllowance(), 1);
    EXPECT_EQ(bullet->getExplosionSize(), EXPLOSION_MEDIUM);
    EXPECT_EQ(bullet->getCurrentForceVec(), tern::Vec2(3, 4)) << "the force before the body exists";
    // getTTL is a moment on the world's clock and not a remaining time, so it is compared with the
    // current time plus ten seconds.
    EXPECT_NEAR(bullet->getTTL(), world.time() + 10.0f, 1e-3);
    // The bullet gets its body here. The force check above has to come before this line, or it
    // would no longer cover a bullet that has none.
    world.addElement(bullet, 0);
    EXPECT_TRUE(bullet->getBody()->GetFixtureList()->IsSensor());
    // The record holds the force as a fixed-point integer, so the raw value has to go through
    // fromFixed before it can be compared with 3.
    EXPECT_EQ(ElementData::fromFixed(bullet->getElementData()->getValue("force_x")), 3.0f);

    // The record asks for a small explosion on purpose: reading back a large one below shows that
    // the mine overrides what it is given.
    ElementData* mine = MineElementLayer::getElementData(2101, {0, 0}, 1001, EXPLOSION_SMALL);
    MineElementLayer* built = MineElementLayer::createMineWithPredefinedData(mine);
    EXPECT_EQ(built->getExplosionSize(), EXPLOSION_LARGE) << "a mine is always large";
    EXPECT_NEAR(built->getTTL(), world.time() + 30.0f, 1e-3);
    EXPECT_EQ(built->getLocalZOrder(), -1050);

    tern::test::LogCapture log;
    // An unknown picture number gives null and a log line instead of a bullet with some default
    // picture, so the result has to be checked before use.
    EXPECT_EQ(BulletElementLayer::createWithMyCharFlag(2201, 6, false, 1001, {1, 0}, 1), nullptr);
    EXPECT_TRUE(log.contains("unknown gfx 6"));
}

// The two bullets differ, apart from uid and place, only in the last argument: 2 makes a solid
// fixture, 1 makes a sensor. Box2D reports the contacts of a sensor but does not push anything
// apart, while a solid fixture with restitution 1 bounces off without losing speed.
TEST_F(ProjectileTest, SolidBulletsBounceAndSensorsDoNot) {
    BulletElementLayer* solid = add(BulletElementLayer::createWithMyCharFlag(2001, 1, true, 1001, {1, 0}, 2), {0, 500});
    BulletElementLayer* sensor =
        add(BulletElementLayer::createWithMyCharFlag(2002, 1, true, 1001, {1, 0}, 1), {0, 600});
    EXPECT_FALSE(solid->getBody()->GetFixtureList()->IsSensor());
    EXPECT_EQ(solid->getBody()->GetFixtureList()->GetRestitution(), 1.0f);
    EXPECT_TRUE(sensor->getBody()->GetFixtureList()->IsSensor());
    // Box2D sweeps a body marked as a bullet against moving bodies too, so a fast one does not
    // skip past a target between two steps.
    EXPECT_TRUE(solid->getBody()->IsBullet());
    // Unless a shared group decides, Box2D lets two fixtures collide only if the mask of each
    // contains the category of the other, so clearing this one bit is enough to keep the pair
    // apart.
    EXPECT_EQ(solid->getBody()->GetFixtureList()->GetFilterData().maskBits & 0x0020, 0) << "bullets never meet";
}

// The burst happens inside doCollision itself, so the pieces are in the world as soon as the call
// returns and no step is needed. They form two groups: 18 pieces 20 points out at speed 1.5, and 9
// pieces 10 points out at speed 1.
TEST_F(ProjectileTest, ExplosiveBulletBurstsIntoTwentySevenPieces) {
    ExplosiveBulletElementLayer* bullet =
        add(ExplosiveBulletElementLayer::createExplosiveBullet(1501, 1001, {4, 0}), {200, 200});
    EXPECT_EQ(bullet->getCurrentForceVec().x, 2.0f) << "flies at half the force";
    bullet->doCollision(enemy);
    ASSERT_TRUE(bullet->shouldBeRemoved());
    std::vector<int> uids = world.uidsOfType(ELEMENT_BULLET);
    // Takes out the fixture's own bullet, so that what remains are the pieces of this burst.
    uids.erase(std::remove(uids.begin(), uids.end(), 1401), uids.end());
    ASSERT_EQ(uids.size(), 27u);
    std::set<int> expected;
    // From 1501 + 2 = 1503 to 1501 + 28 = 1529 makes 27 uids. Together with the count above,
    // comparing sets also rules out a uid given twice, because 27 entries with one double would
    // shrink to 26.
    for (int i = 2; i <= 28; ++i) expected.insert(1501 + i);
    EXPECT_EQ(std::set<int>(uids.begin(), uids.end()), expected);
    int outer = 0, inner = 0;
    for (int uid : uids) {
        auto* piece = dynamic_cast<BulletElementLayer*>(world.getElementLayerByUID(uid));
        EXPECT_EQ(piece->getGFX(), BulletElementLayer::GFX_SHRAPNEL);
        EXPECT_EQ(piece->getOperatorElementUID(), 1001);
        float distance = piece->getPosition().distance({200, 200});
        float speed = piece->getCurrentForceVec().length();
        // Unit vector from the burst point to the piece. Its dot product with the force equals the
        // full speed only if the piece flies straight outward; one flying sideways would give 0
        // and one flying inward a negative value.
        tern::Vec2 out = (piece->getPosition() - tern::Vec2(200, 200)) * (1.0f / distance);
        EXPECT_NEAR(out.dot(piece->getCurrentForceVec()), speed, 1e-4) << "moving outward";
        // Distance and speed have to match as a pair. A piece with the outer distance but the
        // inner speed is counted in neither group, and the totals below then fail.
        if (std::fabs(distance - 20.0f) < 1e-3 && std::fabs(speed - 1.5f) < 1e-4) ++outer;
        if (std::fabs(distance - 10.0f) < 1e-3 && std::fabs(speed - 1.0f) < 1e-4) ++inner;
    }
    EXPECT_EQ(outer, 18);
    EXPECT_EQ(inner, 9);
    // Reports the same enemy again. A second burst would bring the count to 55, whereas 27 pieces
    // and the fixture's bullet make 28.
    bullet->doCollision(enemy);
    EXPECT_EQ(world.uidsOfType(ELEMENT_BULLET).size(), 28u) << "the same element twice acts once";
}

TEST_F(ProjectileTest, ExplosiveBulletIsSpentByAWallWithoutShrapnel) {
    // Neither this bullet nor the wall is added to the world, as doCollision needs only the two
    // objects. The one bullet counted at the end is therefore the fixture's.
    ExplosiveBulletElementLayer* bullet = ExplosiveBulletElementLayer::createExplosiveBullet(1501, 1001, {4, 0});
    tern::ValueMap wallProps{
        {"x", tern::Value(0)}, {"y", tern::Value(0)}, {"width", tern::Value(10)}, {"height", tern::Value(10)}};
    WallElement* wall = WallElement::createWallWithProperties(wallProps);
    bullet->doCollision(wall);
    EXPECT_TRUE(bullet->shouldBeRemoved());
    EXPECT_EQ(world.uidsOfType(ELEMENT_BULLET).size(), 1u);
}

TEST_F(ProjectileTest, AreaBulletSetsOffItsRingOnceWithHostUIDs) {
    struct Case {
        int given, count;
    };
    // The number asked for is held between 1 and 8: 0 becomes 1, 12 becomes 8, and 4 stays as it
    // is.
    for (const Case& c : {Case{0, 1}, Case{12, 8}, Case{4, 4}}) {
        auto* bullet = AreawideExplosionBulletElementLayer::createExplosiveBullet(1501, 1001, {1, 0}, c.given);
        EXPECT_EQ(bullet->getTotalSmallExplosions(), c.count) << c.given;
    }
    auto* bullet = add(AreawideExplosionBulletElementLayer::createExplosiveBullet(1599, 1001, {1, 0}, 4), {200, 200});
    // The operator has to come first. The ring goes off once only, so after the enemy's collision
    // an empty request list could no longer be shown.
    bullet->doCollision(shooter);
    EXPECT_TRUE(host.added.empty()) << "the operator neither spends it nor sets off the ring";
    bullet->doCollision(enemy);
    bullet->doCollision(mate);
    ASSERT_EQ(host.added.size(), 4u) << "once, however often it is reported";
    // Four explosions stand 360 / 4 = 90 degrees apart, beginning at 90. The delays run the other
    // way, in steps of 0.05 s, so the one requested first goes off last: index 0 lies at (200,
    // 270) after 0.20 s, and index 3 at (270, 200) after 0.05 s.
    const float degrees[] = {90, 180, 270, 360};
    const float delays[] = {0.20f, 0.15f, 0.10f, 0.05f};
    std::set<int> uids;
    for (int i = 0; i < 4; ++i) {
        ElementData* record = host.added[i].data;
        EXPECT_EQ(record->getType(), ELEMENT_EXPLOSION);
        EXPECT_EQ(record->getValue("explosionSize"), EXPLOSION_MEDIUM);
        // The bullet is the first operator and the shooter the second. An explosion spares both of
        // its operators, so the ring does not hurt the one who fired it.
        EXPECT_EQ(record->getValue("operator1ElementUID"), 1599);
        EXPECT_EQ(record->getValue("operator2ElementUID"), 1001);
        tern::Vec2 at = record->getPos() - tern::Vec2(200, 200);
        EXPECT_NEAR(at.x, 70.0f * std::cos(degrees[i] * kDegToRad), 1e-3);
        EXPECT_NEAR(at.y, 70.0f * std::sin(degrees[i] * kDegToRad), 1e-3);
        EXPECT_NEAR(host.added[i].delay, delays[i], 1e-6);
        int uid = record->getElementUID();
        // Uids such as 1601 or 1701 pass, being the first of their hundred. One counted up from
        // the owner's, such as 1003, leaves 2 and fails.
        EXPECT_EQ((uid - 1) % 100, 0) << "a host UID, outside the owner's block";
        uids.insert(uid);
    }
    EXPECT_EQ(uids.size(), 4u);
}

// The radius is in metres of 128 points, so size 1 with 0.3 reaches 38.4 points. Sizes above 3
// reach no further than size 3.
TEST_F(ProjectileTest, ExplosionSizesSetTheReach) {
    struct Case {
        int size;
        float radius;
    };
    for (const Case& c : {Case{1, 0.3f}, Case{2, 0.4f}, Case{3, 0.6f}, Case{4, 0.6f}, Case{7, 0.6f}}) {
        ExplosionElementLayer* e =
            add(ExplosionElementLayer::createExplosion(3001 + c.size * 100, 1, 2, ExplosionSize(c.size)), {0, 0});
        EXPECT_FLOAT_EQ(e->getBody()->GetFixtureList()->GetShape()->m_radius, c.radius) << c.size;
        EXPECT_TRUE(e->getBody()->GetFixtureList()->IsSensor());
        EXPECT_NEAR(e->getTTL(), world.time() + 1.0f, 1e-4);
    }
    // The size is a valid one here, so it is the uid 0 that makes the factory refuse and return
    // null.
    EXPECT_EQ(ExplosionElementLayer::createExplosion(0, 1, 2, EXPLOSION_SMALL), nullptr);
}

// canHit is not a plain query: it remembers each target it has judged and answers false from then
// on. An additional call, even one made just for logging, would use up the verdict that the real
// collision needs.
TEST_F(ProjectileTest, ExplosionJudgesEachTargetOnceAndSparesOperatorsAndFacingShields) {
    ExplosionElementLayer* blast =
        add(ExplosionElementLayer::createExplosion(3001, 1001, 1101, EXPLOSION_LARGE), {500, 200});
    EXPECT_FALSE(blast->canHit(shooter));
    EXPECT_FALSE(blast->canHit(mate));
    EXPECT_TRUE(blast->canHit(enemy));
    EXPECT_FALSE(blast->canHit(enemy)) << "one verdict per explosion";

    // A shielded target below the explosion: the explosion lies at 90 degrees from it.
    struct Case {
        // The shield covers the half circle around the facing. With the explosion at 90 degrees,
        // facing 179 or 1 is 89 degrees off and spares the target, while facing 181 or 359 is 91
        // degrees off and lets the hit through.
        float facingDeg;
        bool hit;
    };
    int uid = 4001;
    for (const Case& c :
         {Case{90, false}, Case{270, true}, Case{179, false}, Case{181, true}, Case{1, false}, Case{359, true}}) {
        // A new target with a new uid, 4101 to 4601, for each case, because the blast would answer
        // false for one it has already judged.
        TestCharacter* target = add(TestCharacter::make(uid += 100, ELEMENT_NPC_SOLDIER, 2), {500, 100});
        target->enableShield();
        // Turns the body in place. The outcome follows this angle, so it must be set before the
        // first canHit.
        target->getBody()->SetTransform(target->getBody()->GetPosition(), c.facingDeg * kDegToRad);
        EXPECT_EQ(blast->canHit(target), c.hit) << c.facingDeg;
        EXPECT_FALSE(blast->canHit(target)) << "spared or hit, the verdict stands";
    }

    // An operator of -1 stands for nobody. The first one that is set is reported: with -1 and 77
    // it is 77, and with -1 twice it is 0.
    ElementData* record = ExplosionElementLayer::getElementData(3101, {0, 0}, -1, -1, EXPLOSION_SMALL);
    EXPECT_EQ(ExplosionElementLayer::createExplosionWithPredefinedData(record)->getOperatorElementUID(), 0);
    ElementData* second = ExplosionElementLayer::getElementData(3201, {0, 0}, -1, 77, EXPLOSION_SMALL);
    EXPECT_EQ(ExplosionElementLayer::createExplosionWithPredefinedData(second)->getOperatorElementUID(), 77);
}

TEST_F(ProjectileTest, DebrisWaitsOneSecondBeforePushesAndWalls) {
    // Two kinds of debris at one place: the guts are used for the waiting time, the blown-up body
    // for the missing impulse. The body is given the force (3, 0) and still has to stand still.
    DebrisElementLayer* guts = add(DebrisElementLayer::createDebris(5001, {0, 0}, DebrisElementLayer::GUTS), {0, 0});
    DebrisElementLayer* body =
        add(DebrisElementLayer::createDebris(5101, {3, 0}, DebrisElementLayer::BLOWN_UP_BODY), {0, 0});
    EXPECT_EQ(body->getBody()->GetLinearVelocity().x, 0.0f) << "the blown-up body gets no impulse";
    EXPECT_EQ(body->getBody()->GetAngularVelocity(), 0.0f);
    EXPECT_FALSE(guts->tryMoveInDirection(0));
    EXPECT_FALSE(guts->shouldRemoveOnCollisionWithWall());
    // The two steps add up to 1.1 s, just past the one second during which debris refuses pushes
    // and ignores walls.
    world.step(0.5f);
    world.step(0.6f);
    EXPECT_TRUE(guts->shouldRemoveOnCollisionWithWall());
    EXPECT_TRUE(guts->tryMoveInDirection(0));
    EXPECT_FALSE(guts->tryMoveInDirection(0)) << "at most every 0.1 s";
    EXPECT_EQ(body->getLocalZOrder(), -1200);
    // An unknown kind of debris gives null.
    EXPECT_EQ(DebrisElementLayer::createDebris(5201, {0, 0}, 6), nullptr);
}

// The fraction is scaled by the count and cut to a whole number: 0.5 of 3 is 1.5 and picks 1. A
// fraction of 1 would give 3, one past the end, and is held at 2. With a count of 0 the result is
// 0 and not -1, although there is no picture to pick, so the caller has to rule out an empty list.
TEST(PictureIndexTest, AFractionOfOnePicksTheLast) {
    struct Case {
        float fraction;
        int count, index;
    };
    for (const Case& c : {Case{0.0f, 3, 0}, Case{0.5f, 3, 1}, Case{0.99f, 3, 2}, Case{1.0f, 3, 2}, Case{1.0f, 1, 0},
                          Case{0.7f, 0, 0}}) {
        EXPECT_EQ(ElementSprites::indexForFraction(c.fraction, c.count), c.index) << c.fraction << "/" << c.count;
    }
}

}  // namespace
