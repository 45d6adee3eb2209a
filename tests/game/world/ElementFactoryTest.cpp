// Headless: the element factory: every kind it builds survives record -> element -> record, records
// from peers are checked before anything is built, and map tiles become the right elements.
#include "game/world/ElementFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/elements/Characters.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/net/ElementData.h"
#include "game/world/ElementRecordCheck.h"
#include "game/world/MapLayer.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "support/game/TestPlayers.h"

using game::test::TinyMap;
using game::test::WorldTest;

namespace {

// The record as its wire text: two records are the same when their texts are.
std::string text(ElementData* data) { return data ? data->toString() : "<null>"; }

// Gives each test a world built from a tiny map file and put on the stage, and a factory bound to
// that world and to a set of test players. World and factory are both retained here and given back
// in TearDown, the factory first because it was created on the world.
struct ElementFactoryTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        AnimationCacheLoader::sharedInstance();
        world = MapLayer::create(TinyMap().writeTo(folder, "tiny.tmx"), true);
        ASSERT_NE(world, nullptr);
        world->retain();
        stage(world);
        factory = ElementFactory::createWithWorld(world, &players);
        factory->retain();
        // Pins the current time, so every test starts from the same one.
        TimeUtil::setCurTime(5.0f);
    }
    void TearDown() override {
        factory->release();
        // SetUp put the world on the stage, so it is taken off its parent and emptied before the
        // reference held here goes. The base class cleans up last, mirroring SetUp.
        world->getFullContainer()->removeFromParent();
        world->removeAll();
        world->release();
        WorldTest::TearDown();
    }

    // A record written by an element the host made.
    ElementData* recordOf(qvDefaultElement* element) {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // A null element therefore gives a null record, which the caller has to check.
        EXPECT_NE(element, nullptr);
        return element ? element->getElementData() : nullptr;
    }

    game::test::TestPlayers players;
    MapLayer* world = nullptr;
    ElementFactory* factory = nullptr;
};

}  // namespace

// Each maker builds an element and takes its record, then the factory builds a second element from
// that record, and the second one's record must read the same as text. A further kind is covered
// by adding a maker.
TEST_F(ElementFactoryTest, EveryKindBuiltHereRoundTrips) {
    // Functions rather than ready records, so each element is made in its own turn, right before
    // its record is used.
    std::vector<std::function<ElementData*()>> makers = {
        [&] {
            return recordOf(WallElement::createWallWithProperties({{"x", tern::Value(100)},
                                                                   {"y", tern::Value(200)},
                                                                   {"width", tern::Value(300)},
                                                                   {"height", tern::Value(50)}}));
        },
        [&] { return recordOf(InvisibleElementLayer::createInvisibleElement(0, tern::Vec2(96, 160))); },
        [&] { return recordOf(SensorElement::createSensorWithType(tern::Vec2(500, 300), ELEMENT_SENSOR_GOAL_TEAM0)); },
        [&] { return recordOf(SensorElement::createSensorWithType(tern::Vec2(32, 32), ELEMENT_SENSOR_DOORMAT_TEAM1)); },
        [&] { return recordOf(TeleportElementLayer::createTeleport(tern::Vec2(64, 64))); },
        [&] {
            auto* ball = SoccerBallElementLayer::createSoccerBall(501);
            ball->setPosition(tern::Vec2(320.5f, 100.25f));
            return recordOf(ball);
        },
        [&] {
            // Team, pad name, speed and a held ball are set before the record is taken, so the
            // comparison covers a player changed since its creation and not just a fresh one.
            auto* player = PlayerCharacterElement::createPlayer(601, STYLE_ALAKBA);
            player->setTeamIndex(1);
            player->_gamepadName = "pad 1";
            player->setSpeedMultFast();
            player->setSpeed(0.5f, true);
            player->setElementPickedUp(SoccerBallElementLayer::createSoccerBall(701));
            return recordOf(player);
        },
        [&] {
            auto* soldier = Soldier1Element::createSoldierSoccerPlayer(801, 0, STYLE_REFEREE, BEHAVIOR_REFEREE, world);
            soldier->npcUpdateBaseSpeed(0.5f, 1.5f, 3.0f);
            soldier->setPosition(tern::Vec2(44, 55));
            return recordOf(soldier);
        },
        [&] { return recordOf(Soldier1Element::createSoldierBySkill(901, world, 100)); },
    };
    for (auto& make : makers) {
        ElementData* record = make();
        ASSERT_NE(record, nullptr);
        // Kept as a string, so the final comparison does not depend on what happens to the record
        // object while an element is built from it.
        const std::string before = text(record);
        qvDefaultElement* element = factory->createElement(record);
        ASSERT_NE(element, nullptr) << before;
        EXPECT_EQ(element->getType(), record->getType());
        // On the stage, as every peer has it (a moveable element turns to its team there).
        world->addElement(element, 0);
        EXPECT_EQ(text(element->getElementData()), before);
    }
}

// Goes through the world instead of calling the factory directly: the element must come back at
// the recorded position and already have a body.
TEST_F(ElementFactoryTest, AnInvisibleSquareIsBuiltFromItsRecordLikeOtherStaticPieces) {
    ElementData* record = InvisibleElementLayer::createInvisibleElement(0, tern::Vec2(96, 160))->getElementData();
    qvDefaultElement* element = world->addExistingElement(record);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getType(), ELEMENT_INVISIBLE);
    EXPECT_EQ(element->getElementPosition(), tern::Vec2(96, 160));
    EXPECT_NE(element->getBody(), nullptr);
}

// Each case takes a record of a kind the factory accepts and spoils one thing, so the refusal can
// be tied to that change. The two accepted records at the end mark the limits: payload two deep
// passes and three fails, a name of 64 bytes passes and 65 fails.
TEST_F(ElementFactoryTest, PeerRecordsThatCannotBeBuiltAreRefusedWithALogLine) {
    auto player = [] {
        auto* p = PlayerCharacterElement::createPlayer(601, STYLE_REICH);
        p->setTeamIndex(0);
        return p->getElementData();
    };
    // Copies a record less one integer value. Strings are carried over whole, so a text key given
    // here removes nothing, and a key the record lacks yields a full copy.
    auto without = [](ElementData* data, const char* key) {
        ElementData* copy = ElementData::create();
        for (const auto& [k, v] : data->getIntValues()) {
            if (k != key) copy->addElementValue(k.c_str(), v);
        }
        for (const auto& [k, v] : data->getStringValues()) copy->addElementValueString(k.c_str(), v);
        for (int i = 0; i < data->getPayloadCount(); ++i) copy->addPayload(data->getPayload(i));
        return copy;
    };
    // Drops the old value before adding the new one, so the result does not depend on how a
    // repeated key is handled. A key the source lacks is simply added.
    auto with = [&](ElementData* data, const char* key, int value) {
        ElementData* copy = without(data, key);
        copy->addElementValue(key, value);
        return copy;
    };
    // The text counterpart of with(). It copies integers and strings but no payloads, so nested
    // records do not carry over.
    auto withText = [&](ElementData* data, const char* key, std::string value) {
        ElementData* copy = ElementData::create();
        for (const auto& [k, v] : data->getIntValues()) copy->addElementValue(k.c_str(), v);
        for (const auto& [k, v] : data->getStringValues()) {
            if (k != key) copy->addElementValueString(k.c_str(), v);
        }
        copy->addElementValueString(key, std::move(value));
        return copy;
    };
    auto recordOfWall = [] {
        return WallElement::createWallWithProperties({{"x", tern::Value(0)},
                                                      {"y", tern::Value(0)},
                                                      {"width", tern::Value(64)},
                                                      {"height", tern::Value(64)}})
            ->getElementData();
    };
    // Builds a chain of player records, each holding the next: nested(2) is three records,
    // nested(3) four. A record is attached before it receives its own payload, so addPayload must
    // keep the same object; with a copy the deeper levels would be missing.
    auto nested = [&](int depth) {
        ElementData* top = player();
        ElementData* inner = top;
        for (int i = 0; i < depth; ++i) {
            ElementData* next = player();
            inner->addPayload(next);
            inner = next;
        }
        return top;
    };
    // The first text labels a failing case. The last is the part of the log line that gives the
    // reason, so a record refused on other grounds still fails the test.
    struct Case {
        const char* what;
        ElementData* record;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"no kind", without(player(), "type"), "no kind"},
        {"kind 0", with(player(), "type", 0), "kind 0"},
        {"kind 36", with(player(), "type", 36), "kind 36"},
        {"uid 0", with(player(), "uid", 0), "\"uid\" 0"},
        {"uid -5", with(player(), "uid", -5), "\"uid\" -5"},
        {"no position", without(player(), "x"), "missing \"x\""},
        {"style 0", with(player(), "charAnimationStyle", 0), "unregistered style 0"},
        {"style 3", with(player(), "charAnimationStyle", 3), "unregistered style 3"},
        {"negative speed", with(player(), "speed", -1), "\"speed\""},
        {"base speed 0", with(player(), "baseSpeedNormal", 0), "\"baseSpeedNormal\""},
        {"speed far too high", with(player(), "speed", 2000000000), "\"speed\""},
        {"team 2 for a person", with(player(), "teamIndex", 2), "\"teamIndex\""},
        {"projectile block elsewhere", with(player(), "lastAvailableElementUID", -7), "lastAvailableElementUID"},
        {"no hit points", without(player(), "hp"), "missing \"hp\""},
        {"weapon 99", with(player(), "weapon", 99), "\"weapon\""},
        {"wall of width 0", with(recordOfWall(), "w", 0), "\"w\""},
        {"payload three deep", nested(3), "payload nested too deep"},
        {"a gamepad name longer than a join's", withText(player(), "gamepadName", std::string(65, 'x')),
         "\"gamepadName\" longer than 64 bytes"},
    };
    for (const Case& c : cases) {
        // A refusal's line is written once a second at most.
        clock.advance(1000);
        // A new capture for each case, so the text of one refusal cannot satisfy the checks of the
        // next.
        tern::test::LogCapture log;
        EXPECT_EQ(factory->createElement(c.record), nullptr) << c.what;
        EXPECT_TRUE(log.contains("refused record")) << c.what;
        EXPECT_TRUE(log.contains(c.why)) << c.what << ": " << log.text();
    }
    EXPECT_NE(factory->createElement(nested(2)), nullptr);  // two deep is allowed
    EXPECT_NE(factory->createElement(withText(player(), "gamepadName", std::string(64, 'x'))), nullptr);
}

// Checks the kind built for a range of tile numbers, then numbers that have no element. Several
// tiles may share a kind: 41 and 42 are both the doormat of team 0, 30 and 37 both soldiers.
TEST_F(ElementFactoryTest, MapTilesBecomeTheirElements) {
    struct Case {
        int tileId;
        GameElementType type;
    };
    const std::vector<Case> cases = {
        {11, ELEMENT_SENSOR_NPC_SPAWN},
        {12, ELEMENT_SENSOR_GOAL_TEAM0},
        {13, ELEMENT_SENSOR_GOAL_TEAM1},
        {14, ELEMENT_SENSOR_BALL_SPAWN},
        {16, ELEMENT_SENSOR_SPAWN_TEAM0},
        {17, ELEMENT_SENSOR_SPAWN_TEAM1},
        {19, ELEMENT_SENSOR_EXPLODABLE_DROP},
        {20, ELEMENT_SENSOR_TANK_SPAWN},
        {41, ELEMENT_SENSOR_DOORMAT_TEAM0},
        {42, ELEMENT_SENSOR_DOORMAT_TEAM0},
        {43, ELEMENT_SENSOR_DOORMAT_TEAM1},
        {46, ELEMENT_INVISIBLE},
        {30, ELEMENT_NPC_SOLDIER},
        {37, ELEMENT_NPC_SOLDIER},
    };
    const tern::Size tile(64, 64), map(640, 640);
    for (const Case& c : cases) {
        // Uid 101 can serve for every tile because the elements are only inspected here, not added
        // to the world.
        qvDefaultElement* element = factory->createElementByTmxMapID(101, {}, tile, map, tern::Vec2(2, 0), c.tileId);
        ASSERT_NE(element, nullptr) << c.tileId;
        EXPECT_EQ(element->getType(), c.type) << c.tileId;
    }
    // Started after the valid tiles, so it holds only what the refused numbers log. Some of those
    // sit right beside valid ones, such as 15 between 14 and 16, or 47 after 46.
    tern::test::LogCapture log;
    for (int id : {0, 9, 15, 21, 38, 47, 58, 500}) {
        EXPECT_EQ(factory->createElementByTmxMapID(101, {}, tile, map, tern::Vec2(0, 0), id), nullptr) << id;
    }
    // Eight numbers, eight messages. The clock is not advanced between them, so this message must
    // not be limited to once a second as the one for refused records is.
    EXPECT_EQ(log.count("invalid element"), 8);
}

// Equipment does not simply grow with skill: tile 32 at skill 20 has a shield while tile 37 at
// skill 100 has none, so every property is listed for each tile.
TEST_F(ElementFactoryTest, TileSoldiersGetTheirSkillAndARegisteredLook) {
    struct Case {
        int tileId;
        int hp;
        WeaponType weapon;
        NpcBehaviorIndex behavior;
        bool shield, bomb;
    };
    const std::vector<Case> cases = {
        {30, 1, WEAPON_NONE, BEHAVIOR_ZOMBIE, false, true},             // skill 1
        {32, 5, WEAPON_NONE, BEHAVIOR_ZOMBIE, true, true},              // skill 20
        {34, 5, WEAPON_SIMPLE_1, BEHAVIOR_HUNTER, false, false},        // skill 50
        {37, 50, WEAPON_ASSAULT_RIFFLE, BEHAVIOR_HUNTER, false, true},  // skill 100
    };
    // The map id comes from the layer's properties: the 3 given here must reach each soldier,
    // while the empty map at the end must give -1.
    tern::ValueMap layer{{"elementMapID", tern::Value(3)}};
    for (const Case& c : cases) {
        // The cast yields null both when nothing was built and when another kind was, so the
        // single assertion below covers the two.
        auto* soldier = dynamic_cast<Soldier1Element*>(factory->createElementByTmxMapID(
            101, layer, tern::Size(64, 64), tern::Size(640, 640), tern::Vec2(2, 0), c.tileId));
        ASSERT_NE(soldier, nullptr) << c.tileId;
        EXPECT_EQ(soldier->getHp(), c.hp);
        // The maximum is never below 100, so a soldier may start with less than full hit points:
        // tile 37 has 50 of 100.
        EXPECT_EQ(soldier->getMaxHp(), std::max(100, c.hp));
        EXPECT_EQ(soldier->getCurrentWeaponType(), c.weapon);
        EXPECT_EQ(soldier->getNpcExtras()->behaviorIndex, c.behavior);
        EXPECT_EQ(soldier->hasShield(), c.shield);
        EXPECT_EQ(soldier->hasBombAttached(), c.bomb);
        EXPECT_EQ(soldier->_elementMapID, 3);
        // The centre of tile (2, 0): x is 2 * 64 + 32 = 160. Row 0 is at the top of the map while
        // y grows upwards, so y is 640 - 32 = 608.
        EXPECT_EQ(soldier->getPosition(), tern::Vec2(160, 608));
        // It can be shown and sent: its record is accepted on every peer.
        EXPECT_TRUE(AnimationCacheLoader::isRegisteredStyle(soldier->getCharAnimationStyle()));
        EXPECT_NE(factory->createElement(soldier->getElementData()), nullptr) << c.tileId;
    }
    auto* noMapId = dynamic_cast<DefaultElementLayer*>(
        factory->createElementByTmxMapID(101, {}, tern::Size(64, 64), tern::Size(640, 640), tern::Vec2(0, 0), 30));
    ASSERT_NE(noMapId, nullptr);
    EXPECT_EQ(noMapId->_elementMapID, -1);
}
