// Headless: the factory builds every kind of weapons, vehicles, projectiles and pieces from its
// record and writes the same record back; records from peers that break a kind's rules are
// refused with a log line, and 10,000 random and mutated records are refused or built without a
// crash.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/base/NumberUtils.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/GunElements.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/StaticPieces.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "game/world/ElementFactory.h"
#include "game/world/ElementRecordCheck.h"
#include "support/LogCapture.h"
#include "support/game/GameClock.h"
#include "tern/base/AutoreleasePool.h"

using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

namespace {

struct WeaponKindsFactoryTest : testing::Test {
    game::test::GameClock clock;
    WeaponsTestWorld world;
    ElementFactory* factory = nullptr;

    void SetUp() override {
        NumberUtils::setSeed(7);
        factory = ElementFactory::createWithWorld(&world, nullptr);
        factory->retain();
    }
    void TearDown() override { factory->release(); }

    // One live element of every kind this suite covers, with non-default values where it has them.
    std::vector<qvDefaultElement*> samples() {
        tern::Vec2 at(321.5f, 654.25f);
        std::vector<qvDefaultElement*> out;
        auto layer = [&](DefaultElementLayer* e) {
            e->setPosition(at);
            out.push_back(e);
        };
        layer(BulletElementLayer::createWithMyCharFlag(101, 2, false, 7, {1.5f, -2}, 1));
        layer(ExplosiveBulletElementLayer::createExplosiveBullet(201, 7, {4, 2}));
        layer(AreawideExplosionBulletElementLayer::createExplosiveBullet(301, 7, {1, 0}, 5));
        layer(MineElementLayer::createMineWithPredefinedData(
            MineElementLayer::getElementData(401, at, 7, EXPLOSION_SMALL)));
        layer(LaserHoleElementLayer::createLaserWithMyFlag(501, 7));
        layer(DynamiteElementLayer::createDynamiteWithPredefinedData(DynamiteElementLayer::getElementData(601, at, 7)));
        PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(701);
        tank->hit(2);
        tank->setTeamIndex(1);
        tank->getNextAvailableElementUID();
        layer(tank);
        layer(NpcTank1Element::createNpcTank1(801, &world));
        layer(BossNpcElementLayer::createBossNpc(901, &world));
        layer(DecorationElementLayer::createDecoWithSubtype(1001, 6));
        layer(ExplosionElementLayer::createExplosion(1101, 7, 8, EXPLOSION_HUGE));
        layer(CollectableElementLayer::createCollectionWithType(1201, COLLECTABLE_WEAPON, WEAPON_MINE_LAYER));
        layer(CollectableElementLayer::createCollectionWithType(1301, COLLECTABLE_KEY, 3));
        layer(ExplodableElementLayer::createExplodableWithSubtype(1401, 2));
        layer(CheckpointElementLayer::createCheckpoint(1501));
        layer(DebrisElementLayer::createDebris(1601, {2, 3}, DebrisElementLayer::TANK_SCRAP));
        DoorElementLayer* door = DoorElementLayer::createDoor(1701);
        door->openDoor();
        layer(door);
        layer(AmmoBoxElementLayer::createAmmoBox(1801));
        layer(StationaryGunElementLayer::createStationaryGun(1901, &world));
        MobileGunElementLayer* gun = MobileGunElementLayer::createMobileGun(2001, 77, &world);
        gun->setHp(40, 90);
        layer(gun);
        tern::ValueMap wall{
            {"x", tern::Value(10)}, {"y", tern::Value(20)}, {"width", tern::Value(300)}, {"height", tern::Value(50)}};
        out.push_back(WallElement::createWallWithProperties(wall));
        out.push_back(InvisibleElementLayer::createInvisibleElement(0, at));
        return out;
    }
};

// Both on stage, as on the host that writes the record and the peer that builds it.
TEST_F(WeaponKindsFactoryTest, RecordToElementToRecordGivesTheSameRecord) {
    for (qvDefaultElement* element : samples()) {
        ASSERT_NE(element, nullptr);
        world.addElement(element, 0);
        ElementData* first = element->getElementData();
        qvDefaultElement* built = factory->createElement(first);
        ASSERT_NE(built, nullptr) << first->toString();
        world.addElement(built, 0);
        EXPECT_EQ(built->getType(), element->getType());
        EXPECT_EQ(built->getElementData()->toString(), first->toString()) << "kind " << element->getType();
    }
}

TEST_F(WeaponKindsFactoryTest, BuiltElementsEnterTheWorld) {
    for (qvDefaultElement* element : samples()) {
        qvDefaultElement* built = factory->createElement(element->getElementData());
        world.addElement(built, 0);
        EXPECT_NE(built->getBody(), nullptr) << "kind " << built->getType();
    }
    for (int i = 0; i < 5; ++i) world.step(1.0f / 30.0f);
}

TEST_F(WeaponKindsFactoryTest, KindsMadeWithoutARecord) {
    struct Case {
        GameElementType type;
        int subtype, extra;
    };
    const Case cases[] = {{ELEMENT_PLAYER_TANK, 0, 0},    {ELEMENT_NPC_TANK, 0, 0},    {ELEMENT_BOSS_NPC, 0, 0},
                          {ELEMENT_DECORATION, 3, 0},     {ELEMENT_COLLECTABLE, 5, 0}, {ELEMENT_EXPLODABLE, 1, 0},
                          {ELEMENT_CHECKPOINT, 0, 0},     {ELEMENT_DOOR, 0, 0},        {ELEMENT_AMMO_BOX, 0, 0},
                          {ELEMENT_STATIONARY_GUN, 0, 0}, {ELEMENT_MOBILE_GUN, 55, 0}};
    int uid = 101;
    for (const Case& c : cases) {
        qvDefaultElement* e = factory->createElement(uid += 100, c.type, {64, 96}, c.subtype, c.extra);
        ASSERT_NE(e, nullptr) << c.type;
        EXPECT_EQ(e->getType(), c.type);
        EXPECT_EQ(e->getElementPosition(), tern::Vec2(64, 96));
    }
    for (int vehicleUid : {7001, 7101}) {
        auto* vehicle = dynamic_cast<NpcVehicleElementLayer*>(
            factory->createElement(vehicleUid, vehicleUid == 7001 ? ELEMENT_NPC_TANK : ELEMENT_BOSS_NPC, {0, 0}, 0, 0));
        ASSERT_NE(vehicle, nullptr);
        ASSERT_FALSE(vehicle->isEmpty()) << "a computer-driven vehicle is never empty";
        EXPECT_EQ(vehicle->getChar()->getType(), ELEMENT_NPC_SOLDIER);
        EXPECT_EQ(vehicle->getChar()->getElementUID(), vehicleUid);
    }
    auto* gun = dynamic_cast<MobileGunElementLayer*>(factory->createElement(5001, ELEMENT_MOBILE_GUN, {0, 0}, 55, 0));
    EXPECT_EQ(gun->ownerUID(), 55);
    tern::test::LogCapture log;
    for (GameElementType recordOnly :
         {ELEMENT_BULLET, ELEMENT_MINE, ELEMENT_EXPLOSION, ELEMENT_DEBRIS, ELEMENT_DYNAMITE}) {
        EXPECT_EQ(factory->createElement(6001, recordOnly, {0, 0}, 0, 0), nullptr) << recordOnly;
    }
}

TEST_F(WeaponKindsFactoryTest, OnlyCharactersDriveVehiclesInRecords) {
    // A driver kind the factory can build is needed; the check accepts only characters as drivers.
    PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(701);
    ElementData* record = tank->getElementData();
    ElementData* passenger = BulletElementLayer::getElementData(801, {0, 0}, 1, 7, {0, 0}, EXPLOSION_SMALL);
    record->addPayload(passenger);
    std::string why;
    EXPECT_FALSE(ElementRecordCheck::check(record, why));
    EXPECT_NE(why.find("driver of kind 3"), std::string::npos) << why;
}

// A record of a kind with one entry changed; the factory must refuse it.
TEST_F(WeaponKindsFactoryTest, BadRecordsAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        std::function<ElementData*()> make;
    };
    auto edited = [](ElementData* base, const char* key, int value, bool remove = false) {
        ElementData* copy = ElementData::create();
        for (const auto& [k, v] : base->getIntValues()) {
            if (k == key && remove) continue;
            copy->addElementValue(k.c_str(), k == key ? value : v);
        }
        if (!base->hasValue(key) && !remove) copy->addElementValue(key, value);
        return copy;
    };
    ElementData* bullet = BulletElementLayer::getElementData(101, {0, 0}, 1, 7, {1, 0}, EXPLOSION_SMALL);
    ElementData* explosion = ExplosionElementLayer::getElementData(201, {0, 0}, 7, -1, EXPLOSION_LARGE);
    ElementData* debris = DebrisElementLayer::getElementData(301, {0, 0}, {1, 1}, 3);
    ElementData* tank = PlayerTank1Element::createPlayerTank(401)->getElementData();
    ElementData* gun = MobileGunElementLayer::createMobileGun(501, 7, &world)->getElementData();
    ElementData* invisible = InvisibleElementLayer::createInvisibleElement(0, {32, 32})->getElementData();
    const Case cases[] = {
        {"gfx 0", [&] { return edited(bullet, "gfx", 0); }},
        {"gfx 6", [&] { return edited(bullet, "gfx", 6); }},
        {"no force", [&] { return edited(bullet, "force_x", 0, true); }},
        {"bullet uid 0", [&] { return edited(bullet, "uid", 0); }},
        {"explosion size 5", [&] { return edited(explosion, "explosionSize", 5); }},
        {"explosion size -1", [&] { return edited(explosion, "explosionSize", -1); }},
        {"explosion without operator", [&] { return edited(explosion, "operator2ElementUID", 0, true); }},
        {"debris type 0", [&] { return edited(debris, "debrisType", 0); }},
        {"debris type 6", [&] { return edited(debris, "debrisType", 6); }},
        {"negative speed", [&] { return edited(tank, "speed", -10000); }},
        {"speed too high", [&] { return edited(tank, "speed", 101 * 10000); }},
        {"no hp", [&] { return edited(tank, "hp", 0, true); }},
        {"block before the uid", [&] { return edited(tank, "lastAvailableElementUID", 5); }},
        {"block past the uid's", [&] { return edited(tank, "lastAvailableElementUID", 501); }},
        {"gun without owner", [&] { return edited(gun, "owner", 0, true); }},
        {"door half open",
         [] {
             ElementData* d = DoorElementLayer::createDoor(601)->getElementData();
             ElementData* copy = ElementData::create();
             for (const auto& [k, v] : d->getIntValues()) copy->addElementValue(k.c_str(), k == "doorOpen" ? 2 : v);
             return copy;
         }},
        {"invisible of width 0", [&] { return edited(invisible, "w", 0); }},
        {"unknown kind 36", [&] { return edited(bullet, "type", 36); }},
    };
    for (const Case& c : cases) {
        // A refusal's line is written once a second at most.
        clock.advance(1000);
        tern::test::LogCapture log;
        EXPECT_EQ(factory->createElement(c.make()), nullptr) << c.what;
        EXPECT_TRUE(log.contains("refused record")) << c.what;
    }
}

// A ball that touches a barrel sets off an explosion of size 0 on the host; every peer builds it.
TEST_F(WeaponKindsFactoryTest, TheBallsBarrelExplosionOfSizeZeroIsBuilt) {
    tern::test::LogCapture log;
    EXPECT_NE(factory->createElement(ExplosionElementLayer::getElementData(202, {0, 0}, 7, -1, ExplosionSize(0))),
              nullptr);
    EXPECT_FALSE(log.contains("refused record"));
}

TEST_F(WeaponKindsFactoryTest, TheInvisibleSquareIsBuiltFromItsRecord) {
    ElementData* record = InvisibleElementLayer::createInvisibleElement(0, {96, 160})->getElementData();
    qvDefaultElement* square = factory->createElement(record);
    ASSERT_NE(square, nullptr);
    world.addElement(square, 0);
    EXPECT_EQ(square->getType(), ELEMENT_INVISIBLE);
    EXPECT_EQ(square->getElementPosition(), tern::Vec2(96, 160));
    EXPECT_TRUE(square->getElementSize().equals(tern::Size(64, 64)));
}

TEST_F(WeaponKindsFactoryTest, TenThousandRandomAndMutatedRecordsAreRefusedOrBuilt) {
    std::mt19937 rng(12345);
    std::vector<ElementData*> seeds;
    for (qvDefaultElement* element : samples()) {
        ElementData* record = element->getElementData();
        record->retain();
        seeds.push_back(record);
    }
    const int extremes[] = {0, -1, 1, 2, 3, 4, 5, 8, 9, 13, 36, 99, 100, -100, 2147483647, -2147483647 - 1, 1000000};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int built = 0;
    for (int i = 0; i < 10000; ++i) {
        ElementData* seed = seeds[size_t(pick(int(seeds.size())))];
        ElementData* record = ElementData::create();
        int mutations = 1 + pick(3);
        std::vector<std::pair<std::string, int>> entries(seed->getIntValues().begin(), seed->getIntValues().end());
        for (int m = 0; m < mutations && !entries.empty(); ++m) {
            auto& entry = entries[size_t(pick(int(entries.size())))];
            switch (pick(4)) {
            case 0:
                entry.second = extremes[pick(int(std::size(extremes)))];
                break;
            case 1:
                entry.second = int(rng());
                break;
            case 2:
                entry.first = "dropped";
                break;
            default:
                if (entry.first == "type") entry.second = pick(40);
                break;
            }
        }
        for (const auto& [key, value] : entries) {
            if (key != "dropped" && !record->hasValue(key.c_str())) record->addElementValue(key.c_str(), value);
        }
        if (pick(10) == 0) record->addPayload(seeds[size_t(pick(int(seeds.size())))]);
        qvDefaultElement* element = factory->createElement(record);
        if (!element) continue;
        ++built;
        world.addElement(element, 0);
        world.step(1.0f / 60.0f);
        world.removeElement(element);
        if (i % 100 == 0) tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    for (ElementData* seed : seeds) seed->release();
    EXPECT_GT(built, 1000) << "mutations that keep a record valid still build";
}

}  // namespace
