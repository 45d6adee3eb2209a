// Headless: the element base on a bare Box2D world: angle conversions, kind predicates, the record,
// the time to live, ghosting and the easing of the body toward the target angle.
#include "game/elements/DefaultElementLayer.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "game/base/TimeUtil.h"
#include "game/elements/ElementPhysics.h"
#include "game/net/ElementData.h"
#include "support/game/HeadlessDirector.h"

namespace {

// Builds elements of a chosen kind through a small concrete subclass and compares what the element
// base computes with worked values. The match time is shared static state, so the fixture sets it
// back to 0 before each of its tests. Tests that need a body go through onStage(), which creates
// it in the fixture's Box2D world, and they call onExit() before that world goes away. The angle
// helpers are static and need neither element nor world.
constexpr float kPi = 3.14159265358979323846f;

class TestElement : public DefaultElementLayer {
public:
    // The kind is set before initDefault(), so a getType() call made during initialisation already
    // gets the right answer. The autorelease pool owns the result.
    static TestElement* make(int uid, GameElementType type = ELEMENT_DECORATION) {
        auto* element = new TestElement();
        element->_type = type;
        EXPECT_TRUE(element->initDefault(uid));
        element->autorelease();
        return element;
    }
    GameElementType getType() override { return _type; }
    void createBody() override {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // The link to the element is part of the body definition, so it has to be in place before
        // CreateBody() reads it.
        ElementPhysics::setElement(def, this);
        b2Body* body = _world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        body->CreateFixture(&circle, 1.0f);
        // Box2D clones the shape for each fixture, so one local circle can serve both and may go
        // out of scope afterwards.
        body->CreateFixture(&circle, 1.0f)->SetSensor(true);  // a sensor by design
        setBody(body);
    }
    GameElementType _type = ELEMENT_DECORATION;
};

struct DefaultElementLayerTest : testing::Test {
    void SetUp() override {
        game::test::headlessDirector();
        TimeUtil::setCurTime(0.0f);
    }
    // The world is handed over before onEnter(), because createBody() uses _world. Whoever calls
    // this ends with onExit(), which takes the body out of the world again.
    TestElement* onStage(int uid, GameElementType type = ELEMENT_DECORATION) {
        TestElement* element = TestElement::make(uid, type);
        element->setWorld4Element(&world, nullptr);
        element->onEnter();
        return element;
    }
    // No test here calls Step(), so a body moves only through the element's own calls or a direct
    // SetTransform().
    b2World world{b2Vec2(0.0f, 0.0f)};
};

}  // namespace

TEST(ElementAngles, NormalisationAndDirectionSectors) {
    struct Case {
        float radians;
        float degrees;
    };
    // Results lie within one turn from 0: -0.5236 rad is -30 degrees and becomes 330, 7.3304 rad
    // is 420 degrees and becomes 60.
    const std::vector<Case> normalised = {{-0.5236f, 330.0f}, {7.3304f, 60.0f}, {0.0f, 0.0f}, {kPi, 180.0f}};
    for (const Case& c : normalised) {
        EXPECT_NEAR(DefaultElementLayer::normaliseDegrees(c.radians * 57.29577951308232f), c.degrees, 1e-3f)
            << c.radians;
    }
    struct Sector {
        int degrees;
        int index8;
    };
    // Sectors are 45 degrees wide, centred on their direction, and the index grows as the angle
    // falls from 90. The border between 3 and 2 is at 337.5, so 337 gives 3 and 338 gives 2. Whole
    // turns drop out: 720 counts as 0.
    for (Sector s :
         std::vector<Sector>{{90, 0}, {0, 2}, {-45, 3}, {45, 1}, {180, 6}, {270, 4}, {337, 3}, {338, 2}, {720, 2}}) {
        EXPECT_EQ(DefaultElementLayer::getRotationIndex8(s.degrees), s.index8) << s.degrees;
    }
    // Here the index grows with the angle, from -90, in steps of 22.5 degrees. Sector 0 ends at
    // -78.75, so -78 is already 1, and it begins at 258.75, so 258 is still 15 while 259 is 0.
    for (Sector s : std::vector<Sector>{{-90, 0}, {-78, 1}, {0, 4}, {90, 8}, {258, 15}, {259, 0}}) {
        EXPECT_EQ(DefaultElementLayer::getRotationIndex16(s.degrees), s.index8) << s.degrees;
    }
    struct Toward {
        tern::Vec2 from, to;
        float degrees;
    };
    for (Toward t : std::vector<Toward>{
             {{0, 0}, {10, 0}, 0}, {{0, 0}, {0, 10}, 90}, {{5, 5}, {0, 5}, 180}, {{0, 0}, {1, -1}, 315}}) {
        EXPECT_NEAR(DefaultElementLayer::getAngleDegFrom(t.from, t.to), t.degrees, 1e-3f);
    }
}

TEST_F(DefaultElementLayerTest, KindPredicatesFollowTheKind) {
    struct Case {
        GameElementType type;
        bool chr, vehicle, npc, hitable, bullet, explode, pickup;
    };
    // The kinds overlap in places: an ammo box can both explode and be picked up, and a mobile gun
    // is an NPC and hitable without being a character or a vehicle. Mines and laser holes count as
    // bullets, dynamite does not.
    const std::vector<Case> cases = {
        {ELEMENT_PLAYER_CHAR, true, false, false, true, false, false, false},
        {ELEMENT_NPC_SOLDIER, true, false, true, true, false, false, false},
        {ELEMENT_NPC_TANK, false, true, true, true, false, false, false},
        {ELEMENT_MINE, false, false, false, false, true, false, false},
        {ELEMENT_LASER_HOLE, false, false, false, false, true, false, false},
        {ELEMENT_DYNAMITE, false, false, false, false, false, false, false},
        {ELEMENT_AMMO_BOX, false, false, false, false, false, true, true},
        {ELEMENT_MOBILE_GUN, false, false, true, true, false, false, true},
        {ELEMENT_EXPLODABLE, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        TestElement* e = TestElement::make(7, c.type);
        EXPECT_EQ(e->isChar(-1), c.chr) << c.type;
        // With the element's own UID, 7, the answer is the same as with -1; with another UID, 8,
        // it is false even for a character.
        EXPECT_EQ(e->isChar(7), c.chr) << c.type;
        EXPECT_FALSE(e->isChar(8));
        EXPECT_EQ(e->isVehicle(-1), c.vehicle) << c.type;
        EXPECT_EQ(e->isVehicleOrChar(-1), c.vehicle || c.chr) << c.type;
        EXPECT_EQ(e->isNpc(-1), c.npc) << c.type;
        EXPECT_EQ(e->isHitable(-1), c.hitable) << c.type;
        EXPECT_EQ(e->isBullet(), c.bullet) << c.type;
        EXPECT_EQ(e->canExplode(), c.explode) << c.type;
        EXPECT_EQ(e->canPickUp(), c.pickup) << c.type;
    }
}

TEST_F(DefaultElementLayerTest, RecordCarriesTheBaseKeysInFixedPoint) {
    TestElement* e = TestElement::make(501, ELEMENT_SOCCER_BALL);
    e->setPosition(tern::Vec2(1.23456f, -2.5f));
    e->setLocalZOrder(12);
    e->setAngle(kPi / 2);
    e->setTTL(12.34567f);
    ElementData* data = e->getElementData();
    EXPECT_EQ(data->getValue("uid"), 501);
    EXPECT_EQ(data->getValue("type"), ELEMENT_SOCCER_BALL);
    // Positions and the angle are scaled by 10000 and rounded: 1.23456 gives 12345.6 and is stored
    // as 12346, pi/2 gives 15707.96 and is stored as 15708. The z order is stored unscaled.
    EXPECT_EQ(data->getValue("x"), 12346);
    EXPECT_EQ(data->getValue("y"), -25000);
    EXPECT_EQ(data->getValue("z"), 12);
    EXPECT_EQ(data->getValue("angle"), 15708);
    EXPECT_EQ(data->getValue("ttl"), 123456);  // truncated
    // Without a time to live the record holds a plain -1, not a scaled one.
    EXPECT_EQ(TestElement::make(1)->getElementData()->getValue("ttl"), -1);
}

TEST_F(DefaultElementLayerTest, TimeToLiveEndsStrictlyAtItsMatchTime) {
    TestElement* forever = TestElement::make(1);
    TestElement* e = TestElement::make(2);
    TimeUtil::setCurTime(10.0f);
    // The limit counts from the match time at this call, so the clock has to be set first: 10 +
    // 1.5 = 11.5. The element that gets no limit outlasts it.
    e->setMaxTTL(1.5f);
    for (float t : {10.0f, 11.49f}) {
        TimeUtil::setCurTime(t);
        EXPECT_TRUE(e->hasTTL()) << t;
    }
    TimeUtil::setCurTime(11.5f);
    EXPECT_FALSE(e->hasTTL());
    EXPECT_TRUE(forever->hasTTL());
}

// A ghost passes through the other elements until the countdown ends. A character or a vehicle, which
// may be steered while it lasts, keeps meeting the walls and the invisible blocks only; anything else
// turns sensor. The sensor by design stays one either way.
TEST_F(DefaultElementLayerTest, GhostingLastsUntilTheCountdownEndsAndWalkersKeepTheWalls) {
    struct Case {
        GameElementType type;
        bool keepsWalls;
    };
    const uint16_t walls = Collision::kWall.category | Collision::kInvisible.category;
    int uid = 3;
    for (const Case& c : {Case{ELEMENT_DECORATION, false}, Case{ELEMENT_PLAYER_CHAR, true},
                          Case{ELEMENT_NPC_SOLDIER, true}, Case{ELEMENT_PLAYER_TANK, true}}) {
        TestElement* e = onStage(uid++, c.type);
        for (b2Fixture* f = e->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            b2Filter filter = f->GetFilterData();
            // Set before the first ghosting, since this is the mask that must come back
            // afterwards.
            filter.maskBits = 0x09FF;
            f->SetFilterData(filter);
        }
        using State = std::vector<std::pair<bool, uint16_t>>;
        // Reads the fixtures afresh on each call, as pairs of sensor flag and mask in list order,
        // so whole states can be compared with one check.
        auto state = [e] {
            State flags;
            for (b2Fixture* f = e->getBody()->GetFixtureList(); f; f = f->GetNext()) {
                flags.emplace_back(f->IsSensor(), f->GetFilterData().maskBits);
            }
            return flags;
        };
        const State solid = state();
        // Fixtures come newest first: the sensor by design, then the solid one.
        const State ghost = {{true, uint16_t(0x09FF)}, {!c.keepsWalls, c.keepsWalls ? walls : uint16_t(0x09FF)}};
        // 0 starts a ghosting without a set end: the countdown reads 99999, and unsetRemoveFlag()
        // ends it.
        e->setRemoveFlag(0.0f);
        EXPECT_EQ(e->getRemoveCountdown(), 99999.0f);
        EXPECT_TRUE(e->getRemoveFlag());
        EXPECT_EQ(state(), ghost) << int(c.type);
        // If this second call saved the mask in force, it would save the reduced one of a walker,
        // and unsetRemoveFlag() would restore that instead of 0x09FF.
        e->setRemoveFlag(0.0f);  // again: the own mask is kept once
        e->unsetRemoveFlag();
        EXPECT_EQ(state(), solid) << int(c.type);
        EXPECT_EQ(e->getRemoveCountdown(), -1.0f);

        e->setRemoveFlag(2.0f);
        // Four frames of 0.5 s bring the countdown from 2.0 to exactly 0, and the element is still
        // a ghost there. It takes one more frame to make it solid.
        for (int frame = 0; frame < 4; ++frame) e->update(0.5f);
        EXPECT_EQ(e->getRemoveCountdown(), 0.0f);
        EXPECT_EQ(state(), ghost) << int(c.type);
        e->update(0.5f);
        EXPECT_EQ(state(), solid) << int(c.type);
        EXPECT_FALSE(e->getRemoveFlag());
        e->onExit();
    }
}

TEST_F(DefaultElementLayerTest, BodyEasesTowardTheTargetTheShortWay) {
    TestElement* e = onStage(4);
    e->setAngle(0.2f);
    EXPECT_FALSE(e->rotateSlowlyTo(0.20005f));  // within 0.0001 rad: no new target
    EXPECT_TRUE(e->rotateSlowlyTo(6.2f));
    e->update(0.016f);
    // A tenth of the remaining arc, through zero rather than through pi.
    float arc = 2 * kPi - 6.0f;
    // From 0.2 up to 6.2 is 6.0 rad, but backward through zero it is only 2 pi - 6.0 = 0.2832. One
    // update covers 0.0283 of that and leaves the angle near 0.1717.
    EXPECT_NEAR(e->getAngle(), 0.2f - arc * 0.1f, 1e-5f);
    for (int i = 0; i < 200; ++i) e->update(0.016f);
    // The target may be reported as 6.2 or as about -0.083, a full turn apart; remainder() treats
    // both as equal.
    EXPECT_NEAR(std::remainder(e->getAngle() - 6.2f, 2 * kPi), 0.0f, 1e-4f);
    e->onExit();
    EXPECT_EQ(e->getBody(), nullptr);
    EXPECT_EQ(world.GetBodyCount(), 0);
}

TEST_F(DefaultElementLayerTest, PositionMovesTheBodyAndTheNodeFollowsIt) {
    TestElement* e = onStage(5);
    e->setPosition(tern::Vec2(256, 128));
    // One metre in the world is 128 points on the stage: 256 / 128 = 2 and 128 / 128 = 1.
    EXPECT_EQ(e->getBody()->GetPosition(), b2Vec2(2.0f, 1.0f));
    e->getBody()->SetTransform(b2Vec2(1.0f, 0.5f), 0.0f);
    // Moving the body directly does not touch the node; update() copies the place over, 1.0 * 128
    // and 0.5 * 128.
    e->update(0.016f);
    EXPECT_EQ(e->getPosition(), tern::Vec2(128, 64));
    e->onExit();
}

TEST(DefaultElementLayerDeathTest, ElementsWithoutUIDAreProgrammingErrors) {
    game::test::headlessDirector();
    auto* e = new TestElement();
    // The statement runs in a child process, so the parent's element is untouched and still has to
    // be deleted here.
    EXPECT_DEATH((void)e->initDefault(0), "invalid elemement uid");
    delete e;
}
