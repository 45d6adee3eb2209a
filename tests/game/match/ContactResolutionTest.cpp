// The host's fixed update turning touching pairs into host commands.
#include <gtest/gtest.h>

#include "game/base/GameLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/match/MatchTestSupport.h"
#include "game/net/PlayerSlotData.h"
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

}  // namespace
}  // namespace game::test
