// The host's fixed update turning touching pairs into host commands, and the table of kind pairs
// that decides which rule a pair gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "game/base/GameLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/MineElementLayer.h"
#include "game/match/MatchTestSupport.h"
#include "game/net/PlayerSlotData.h"
#include "game/rules/ContactRules.h"
#include "game/world/MapLayer.h"
#include "support/LogCapture.h"

namespace game::test {
namespace {

struct ContactResolutionTest : MatchTest {
    void SetUp() override {
        startMatch("u...", "u...");
        frames(2);
        world = layer->getMap();
        me = character("pad-00");
        other = character("pad-10");
        // Away from the ball and the spawn points.
        spot = tern::Vec2(world->getSize().width / 2 + 400, world->getSize().height / 2);
        me->setPosition(spot);
        other->setPosition(spot + tern::Vec2(0, 600));
        frames(2);
        broadcasts.clear();
    }
    CharElementLayer* character(const std::string& gamepad) {
        return dynamic_cast<CharElementLayer*>(
            layer->getElementLayerByUID(LevelModel::getInstanceByGamepadName(gamepad)->getPlayerCharElementUID()));
    }

    MapLayer* world = nullptr;
    CharElementLayer* me = nullptr;
    CharElementLayer* other = nullptr;
    tern::Vec2 spot;
};

TEST_F(ContactResolutionTest, SmallBulletHitsACharacterOnceWithoutAnExplosion) {
    ElementData* record = BulletElementLayer::getElementData(world->getNextHostElementUIDSeed(), spot, 1,
                                                             other->getElementUID(), tern::Vec2::ZERO, EXPLOSION_SMALL);
    ASSERT_NE(world->addExistingElement(record), nullptr);
    frames(6);
    EXPECT_EQ(countCommands("HitCommand"), 1);
    EXPECT_EQ(sim.count("\"hitType\":3"), 1);
    EXPECT_EQ(countCommands("ElementRemoveCommand"), 1);
    // Eight pieces of debris for the character, no explosion.
    EXPECT_EQ(countCommands("NewElementCommand"), 8);
    EXPECT_EQ(match->getSlotByGamepad("pad-10")->getPlayerStats()->totalKills, 1);
}

// A kill counts once per character killed, whatever killed it: a shell or a mine that touches a
// character kills it by its explosion, which counts the kill, not the touch as well.
TEST_F(ContactResolutionTest, AShotAShellAndAMineEachCountOneKillForTheOneCharacterKilled) {
    const struct {
        const char* what;
        ExplosionSize size;
        bool mine;
        int explosions;
    } cases[] = {
        {"a shot", EXPLOSION_SMALL, false, 0},
        {"a tank's shell", EXPLOSION_MEDIUM, false, 1},
        {"a mine", EXPLOSION_LARGE, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerStats* shooter = match->getSlotByGamepad("pad-10")->getPlayerStats();
        shooter->reset();
        broadcasts.clear();
        const int uid = world->getNextHostElementUIDSeed();
        ElementData* record =
            c.mine ? MineElementLayer::getElementData(uid, me->getPosition(), other->getElementUID(), c.size)
                   : BulletElementLayer::getElementData(uid, me->getPosition(), 1, other->getElementUID(),
                                                        tern::Vec2::ZERO, c.size);
        ASSERT_NE(world->addExistingElement(record), nullptr);
        frames(30);  // the explosion added at its apply time, and its contacts
        EXPECT_EQ(sim.count("\"operator1ElementUID\""), c.explosions) << "explosions made";
        EXPECT_EQ(sim.count("\"hitType\""), 1) << "one hit of the one character";
        EXPECT_EQ(shooter->totalKills, 1);
        EXPECT_EQ(shooter->getPoints(), 10);
        // Back on its feet and away from what is left, for the next case.
        frames(4 * 60);
        me = character("pad-00");
        ASSERT_NE(me, nullptr);
        me->setPosition(spot + tern::Vec2(0, -300 * (&c - cases + 1)));
        frames(2);
    }
}

// The record the clients got at the whistle holds the final figures: a shot landing after it still
// hits, and counts for nobody.
TEST_F(ContactResolutionTest, ABulletLandingAfterTheWhistleKillsButCountsNoKill) {
    match->updateState(MATCH_STATE_TIMEOUT);
    ElementData* record = BulletElementLayer::getElementData(world->getNextHostElementUIDSeed(), spot, 1,
                                                             other->getElementUID(), tern::Vec2::ZERO, EXPLOSION_SMALL);
    ASSERT_NE(world->addExistingElement(record), nullptr);
    frames(6);
    EXPECT_EQ(countCommands("HitCommand"), 1);
    EXPECT_EQ(match->getSlotByGamepad("pad-10")->getPlayerStats()->totalKills, 0);
}

// A bullet on its way out that still touches a character is passed over at every tick: the log
// gets one sum every five seconds, not a line a tick.
TEST_F(ContactResolutionTest, ContactsOfABulletBeingRemovedAreLoggedAsASumEveryFiveSeconds) {
    ElementData* record = BulletElementLayer::getElementData(world->getNextHostElementUIDSeed(), spot, 1,
                                                             other->getElementUID(), tern::Vec2::ZERO, EXPLOSION_SMALL);
    auto* bullet = dynamic_cast<BulletElementLayer*>(world->addExistingElement(record));
    ASSERT_NE(bullet, nullptr);
    bullet->setRemoveFlag(0.0f);
    bullet->setMaxTTL(60.0f);
    setGameDetailLog(true);
    tern::test::LogCapture log;
    frames(11 * 60);  // 11 s
    EXPECT_FALSE(log.contains("Ignore Bullet"));
    EXPECT_EQ(log.count("IngameLayer ignored "), 2);
    EXPECT_TRUE(log.contains("contacts of bullets being removed in 5 s"));
}

TEST_F(ContactResolutionTest, WeaponPickUpGivesAmmunitionAndASoundAndGoesOnce) {
    ASSERT_NE(world->createAndAddElement(ELEMENT_COLLECTABLE, spot, COLLECTABLE_WEAPON, WEAPON_SIMPLE_1), nullptr);
    frames(6);
    EXPECT_EQ(sim.count("\"ammo\":10"), 1);
    EXPECT_EQ(countCommands("PlaySoundCommand"), 1);
    EXPECT_EQ(countCommands("ElementRemoveCommand"), 1);
}

TEST_F(ContactResolutionTest, EmptyTankIsEnteredByOneCharacter) {
    ASSERT_NE(world->createAndAddElement(ELEMENT_PLAYER_TANK, spot, 0, 0), nullptr);
    frames(4);
    EXPECT_EQ(countCommands("EnterVehicleCommand"), 1);
}

TEST_F(ContactResolutionTest, BoostingCharacterKnocksTheOtherDown) {
    other->setPosition(spot + tern::Vec2(10, 0));
    me->setSpeedMultFast();
    me->setSpeed(1.0f, true);
    frames(4);
    EXPECT_EQ(countCommands("FallCommand"), 1);
    EXPECT_TRUE(other->getRemoveFlag());
    EXPECT_EQ(match->getSlotByGamepad("pad-00")->getPlayerStats()->totalDodge, 1);
}

// Every row is reached by its kinds in either order, the pair handed in the row's order; a bullet
// against an explosion is the bullet's; pairs no row names get none.
TEST(ContactRulesTable, EachKindPairFindsItsRowInEitherOrder) {
    using R = ContactRules;
    struct Case {
        R::Kinds a;
        R::Kinds b;
        const char* row;  // null: no row
        bool swapped;
    };
    const Case cases[] = {
        {R::kBullet, 0, "bullet hits", false},
        {0, R::kBullet, "bullet hits", true},
        {R::kBullet, R::kCharacter, "bullet hits", false},
        {R::kExplosion, R::kBullet, "bullet hits", true},
        {R::kVehicle, R::kDecoration, "vehicle breaks decoration", false},
        {R::kDecoration, R::kVehicle, "vehicle breaks decoration", true},
        {R::kExplosion, 0, "explosion hits", false},
        {R::kCharacter, R::kExplosion, "explosion hits", true},
        {R::kCollectable, R::kCharacter, "character collects", false},
        {R::kCharacter, R::kCollectable, "character collects", true},
        {R::kCharacter, R::kVehicle, "vehicle meets character", false},
        {R::kVehicle, R::kCharacter, "vehicle meets character", true},
        {R::kCharacter, R::kCharacter, "booster knocks down", false},
        {0, 0, nullptr, false},
        {R::kCharacter, 0, nullptr, false},
        {R::kDecoration, R::kCharacter, nullptr, false},
        {R::kCollectable, R::kCollectable, nullptr, false},
        {R::kVehicle, R::kVehicle, nullptr, false},
        {R::kCollectable, R::kVehicle, nullptr, false},
    };
    for (const Case& c : cases) {
        bool swapped = !c.swapped;
        const R::Row* row = R::rowFor(c.a, c.b, swapped);
        SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
        if (!c.row) {
            EXPECT_EQ(row, nullptr) << row->name;
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.row);
        EXPECT_EQ(swapped, c.swapped);
    }
    // Every row is some case's.
    for (const R::Row& row : R::rows()) {
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
            return c.row && std::string(c.row) == row.name;
        })) << row.name;
    }
}

// A pair no row names changes nothing: two coins touching stay, and no command goes out.
TEST_F(ContactResolutionTest, APairNoRowNamesChangesNothing) {
    qvDefaultElement* a =
        world->createAndAddElement(ELEMENT_COLLECTABLE, spot + tern::Vec2(0, 300), COLLECTABLE_COIN, 1);
    qvDefaultElement* b =
        world->createAndAddElement(ELEMENT_COLLECTABLE, spot + tern::Vec2(0, 300), COLLECTABLE_COIN, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(layer->getContactRules(), nullptr);
    layer->getContactRules()->decide(a, b);
    frames(2);
    EXPECT_TRUE(broadcasts.empty()) << broadcasts.front();
}

}  // namespace
}  // namespace game::test
