// Headless: element properties (blink, hit points, reset input, whistles, tank ammunition), a
// player's collected things, sprites on the pitch, sounds, and the two kinds nobody sends.
#include "game/commands/PropertyExecutors.h"

#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/elements/DefaultWeapon.h"
#include "game/models/ItemModel.h"
#include "game/net/HostCommands.h"
#include "game/world/ElementsContainer.h"
#include "support/game/EventRecorder.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"

using game::test::CommandsTest;
using game::test::EventRecorder;

namespace {

// Each helper fills in a command and hands it to apply under its event name, so the tests drive
// the executors through events and check only what changes in elements, models, log and sounds.
struct PropertyExecutorsTest : CommandsTest {
    // The default of -1 stands for a record with no blink entry at all, so this overload cannot
    // send -1 as a real value. The command still gets an ElementData, just an empty one.
    void property(int uid, const char* name, int blink = -1) {
        ElementData* data = ElementData::create();
        if (blink != -1) data->addElementValue("blink", blink);
        property(uid, name, data);
    }
    // Takes a record the test built itself, for properties that need other keys or several values.
    // An int as third argument selects the overload above, a pointer this one.
    void property(int uid, const char* name, ElementData* data) {
        ElementPropertyUpdateCommand* command = ElementPropertyUpdateCommand::create();
        command->elementUID = uid;
        command->propertyName = name;
        command->setData(data);
        apply(EventNames::APPLY_ELEMENT_PROPERTY_UPDATE, command);
    }
    void sprite(int num, tern::Vec2 at, int z, int userData) {
        AddSpriteCommand* command = AddSpriteCommand::create();
        command->spriteNum = num;
        command->spritePos = at;
        command->zSort = z;
        command->userData = userData;
        apply(EventNames::APPLY_ADD_SPRITE, command);
    }
    // Looks only at direct children of the container and skips hidden ones. Sprites are told apart
    // by z-order alone, so a test has to give each kind it counts its own z.
    std::vector<tern::Sprite*> spritesAt(int z) const {
        std::vector<tern::Sprite*> found;
        for (tern::Node* node : world->getGameElementsContainer()->getChildren()) {
            auto* s = dynamic_cast<tern::Sprite*>(node);
            if (s && node->getLocalZOrder() == z && node->isVisible()) found.push_back(s);
        }
        return found;
    }
    // Frames of the running scene's actions (the delayed whistle) and the world.
    void run(float seconds) {
        // Clock and scheduler move together, 50 ms and 0.05 s a step, so code reading the time and
        // actions driven by the scheduler agree. run(0.6f) makes about twelve steps.
        for (float t = 0; t < seconds; t += 0.05f) {
            clock.advance(50);
            tern::Director::getInstance()->getScheduler()->update(0.05f);
        }
    }
};

}  // namespace

TEST_F(PropertyExecutorsTest, BlinkFollowsTheRecordAndWithoutAValueNothingChanges) {
    PlayerCharacterElement* p = player();
    property(p->getElementUID(), "PROPERTY_BLINK", 1);
    EXPECT_TRUE(p->isBlinking());
    property(p->getElementUID(), "PROPERTY_BLINK");  // no value: dropped, still blinking
    EXPECT_TRUE(p->isBlinking());
    EXPECT_TRUE(log.contains("PROPERTY_BLINK without a blink value; dropped"));
    // Blinking is switched on again before each value, so the false result comes from that record
    // and not from the previous pass. Both 0 and 2 switch it off; being non-zero is not enough.
    for (int off : {0, 2}) {
        property(p->getElementUID(), "PROPERTY_BLINK", 1);
        property(p->getElementUID(), "PROPERTY_BLINK", off);
        EXPECT_FALSE(p->isBlinking());
    }
}

TEST_F(PropertyExecutorsTest, BaseSpeedsComeFromTheRecordAndAnIncompleteRecordChangesNothing) {
    PlayerCharacterElement* p = player();
    const float normal = p->getBaseSpeedNormal();
    ElementData* partial = ElementData::create();
    // One speed of three. Were it taken alone, 9000 would become 0.9, which the comparison with
    // the saved speed is there to catch.
    partial->addElementValue("baseSpeedNormal", 9000);
    property(p->getElementUID(), "PROPERTY_BASE_SPEED", partial);
    EXPECT_EQ(p->getBaseSpeedNormal(), normal);
    EXPECT_TRUE(log.contains("PROPERTY_BASE_SPEED without its speeds; dropped"));

    ElementData* speeds = ElementData::create();
    // The record holds whole numbers in ten-thousandths: 16800 / 10000 = 1.68. The checks below
    // compare floats exactly, so a conversion that rounds differently in the last bit fails them.
    speeds->addElementValue("baseSpeedSlow", 10000);
    speeds->addElementValue("baseSpeedNormal", 16800);
    speeds->addElementValue("baseSpeedFast", 33600);
    // Set beforehand so that the last check can show that new base speeds also end the fast
    // multiplier.
    p->setSpeedMultFast();
    property(p->getElementUID(), "PROPERTY_BASE_SPEED", speeds);
    EXPECT_EQ(p->getBaseSpeedSlow(), 1.0f);
    EXPECT_EQ(p->getBaseSpeedNormal(), 1.68f);
    EXPECT_EQ(p->getBaseSpeedFast(), 3.36f);
    EXPECT_FALSE(p->isSpeedMultFast());
}

TEST_F(PropertyExecutorsTest, TankAmmunitionIsRefilledToSixAndCharactersIgnoreIt) {
    // One start below six and one above. Adding six would give 8 and 15, and raising to at least
    // six would leave 9, so only setting the count passes both.
    for (int ammo : {2, 9}) {
        PlayerTank1Element* t = tank();
        t->updateWeapon(WEAPON_TANK_1, ammo);
        property(t->getElementUID(), "PROPERTY_VEHICLE_AMMO");
        EXPECT_EQ(t->getAmmo(), 6);
    }
    // Without a weapon the refill also has to arm the tank, since shells alone would leave the
    // type at WEAPON_NONE.
    PlayerTank1Element* unarmed = tank();
    unarmed->updateWeapon(WEAPON_NONE, 0);
    property(unarmed->getElementUID(), "PROPERTY_VEHICLE_AMMO");
    EXPECT_EQ(unarmed->getCurrentWeaponType(), WEAPON_TANK_1);
    EXPECT_EQ(unarmed->getAmmo(), 6);
    PlayerCharacterElement* p = player();
    p->updateWeapon(WEAPON_SIMPLE_1, 2);
    property(p->getElementUID(), "PROPERTY_VEHICLE_AMMO");
    EXPECT_EQ(p->getAmmo(), 2);
}

TEST_F(PropertyExecutorsTest, ADriverIsFoundInsideAPlayerTankAndRegainsHitPoints) {
    PlayerCharacterElement* driver = player();
    PlayerTank1Element* t = tank();
    ASSERT_TRUE(t->enterVehicle(driver));
    // With the driver out of the world, a lookup by UID returns null, as asserted below. The
    // command can then reach the driver only by way of the tank that holds it.
    world->removeElementLayer(driver);
    frame();
    ASSERT_EQ(world->getElementLayerByUID(driver->getElementUID()), nullptr);
    // Starts from zero so that a single regained point shows as exactly 1.
    driver->setHp(0, 0);
    property(driver->getElementUID(), "PROPERTY_REGAIN_HP");
    EXPECT_EQ(driver->getHp(), 1);
    // "PROPERTY_EXPLODE", names no row holds and unknown UIDs change nothing; an unknown name is told.
    log.clear();
    property(driver->getElementUID(), "PROPERTY_EXPLODE");
    property(driver->getElementUID(), "PROPERTY_BLNK");
    property(987654, "PROPERTY_REGAIN_HP");
    EXPECT_EQ(driver->getHp(), 1);
    // Three commands were sent since the log was cleared and the tag appears once, so
    // PROPERTY_EXPLODE and the unknown UID pass without a message under it.
    EXPECT_EQ(log.count("ApplyElementPropertyUpdateCMD"), 1);
    EXPECT_TRUE(log.contains("ApplyElementPropertyUpdateCMD: unknown property \"PROPERTY_BLNK\"; dropped"));
}

TEST_F(PropertyExecutorsTest, ResettingMovementBlocksALocalCharacterOnly) {
    PlayerCharacterElement* mine = player({300, 300});
    LevelModel* model = local(mine, "pad-1");
    // Boosting is on beforehand, so the reset has something to end.
    model->boostSpeed(true);
    PlayerCharacterElement* theirs = player({600, 300});
    PlayerTank1Element* myTank = tank();
    // The tank is made local too, on a second pad. That way the unchanged count at the end is due
    // to its being a tank, not to its belonging to someone else.
    local(myTank, "pad-2");
    log.clear();
    // The other player's character goes first, while the log is still empty; after the local one
    // has been reset, a blockUntil entry would prove nothing.
    property(theirs->getElementUID(), "PROPERTY_RESET_MOVEMENT");
    EXPECT_FALSE(log.contains("blockUntil"));
    property(mine->getElementUID(), "PROPERTY_RESET_MOVEMENT");
    EXPECT_FALSE(model->isBoosting());
    EXPECT_EQ(log.count("QVJoystickEventDispatcher::blockUntil, totalms: 1500"), 1);
    property(myTank->getElementUID(), "PROPERTY_RESET_MOVEMENT");
    EXPECT_EQ(log.count("blockUntil"), 1);
}

TEST_F(PropertyExecutorsTest, TheRefereeStopsWhistlesAndIsHeardHalfASecondLater) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"PROPERTY_WHISTLE1", 34}, {"PROPERTY_WHISTLE_END", 36}, {"PROPERTY_WHISTLE2", 35}};
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        Soldier1Element* referee = soldier({500, 300}, 0, STYLE_REFEREE);
        // The referee must be moving, or a speed of zero afterwards would not show that the
        // whistle stopped him.
        referee->setSpeed(1.0f, true);
        log.clear();
        property(referee->getElementUID(), name);
        EXPECT_EQ(referee->getCurrentSpeed(), 0.0f);
        // Nothing sounds in the same call. The 0.6 s run that follows goes just past the
        // half-second delay.
        EXPECT_TRUE(sounds().empty());
        run(0.6f);
        EXPECT_EQ(sounds(), std::vector<int>{id});
        world->removeElementLayer(referee);
    }
    // A player is no referee.
    PlayerCharacterElement* p = player();
    p->setSpeed(1.0f, true);
    property(p->getElementUID(), "PROPERTY_WHISTLE1");
    EXPECT_GT(p->getCurrentSpeed(), 0.0f);
}

TEST_F(PropertyExecutorsTest, CollectedThingsCountOnceExceptTankAmmunition) {
    PlayerCharacterElement* p = player();
    LevelModel* model = local(p);
    model->inagameChangeCurrentAmmo(2);  // in a tank with two shells
    // The recorder has to exist before the first command, because the empty list checked below
    // must cover the all-zero command and the unknown UID.
    EventRecorder events({EventNames::LEVELMODEL_COLLECT_COIN, EventNames::LEVELMODEL_COLLECT_KEY,
                          EventNames::LEVELMODEL_KILL_NPC, EventNames::LEVELMODEL_TANK_AMMO_ADD});
    auto collect = [&](int uid, int coins, int keys, int kills, int ammo, int boosters) {
        PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
        command->operatorElementUID = uid;
        command->position = tern::Vec2(40, 50);
        command->addCoins = coins;
        command->addKeys = keys;
        command->addNpcKillCounter = kills;
        command->addVehicleAmmo = ammo;
        command->addBooster = boosters;
        apply(EventNames::APPLY_PLAYER_PROPERTY_UPDATE, command);
    };
    collect(p->getElementUID(), 0, 0, 0, 0, 0);
    collect(987654, 1, 1, 1, 1, 1);  // nobody here owns it
    EXPECT_TRUE(events.events().empty());
    // Amounts above one still give one event of each kind, and two keys raise the count by 1.
    // Ammunition alone is added in full: 2 + 3 = 5. The boosters add no event to the four
    // recorded.
    collect(p->getElementUID(), 3, 2, 5, 3, 4);
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{EventNames::LEVELMODEL_COLLECT_COIN, EventNames::LEVELMODEL_COLLECT_KEY,
                                        EventNames::LEVELMODEL_KILL_NPC, EventNames::LEVELMODEL_TANK_AMMO_ADD}));
    EXPECT_TRUE(events.last(EventNames::LEVELMODEL_COLLECT_COIN).vecValue.equals(tern::Vec2(40, 50)));
    EXPECT_EQ(model->getKeys(), 1);
    EXPECT_EQ(model->getCurrentAmmo(), 5);
}

TEST_F(PropertyExecutorsTest, SpritesOnThePitch) {
    // Doormats by style: an image for the five team styles, none for the referee's.
    sprite(3, {500, 400}, -1800, STYLE_RAVTOK);
    std::vector<tern::Sprite*> mats = spritesAt(-1800);
    ASSERT_EQ(mats.size(), 1u);
    // The mat is anchored at its corner and shifted by 96 on both axes: 500 - 96 = 404 and 400 -
    // 96 = 304.
    EXPECT_TRUE(mats[0]->getPosition().equals(tern::Vec2(404, 304)));
    EXPECT_TRUE(mats[0]->getAnchorPoint().equals(tern::Vec2::ZERO));
    sprite(3, {500, 400}, -1800, STYLE_REFEREE);
    EXPECT_EQ(spritesAt(-1800).size(), 1u);
    // The same mat again (broadcast at the start, then sent with a client's ready) lies there once;
    // another team's mat, or one at another place, is a mat of its own.
    sprite(3, {500, 400}, -1800, STYLE_RAVTOK);
    EXPECT_EQ(spritesAt(-1800).size(), 1u);
    sprite(3, {500, 400}, -1800, STYLE_REICH);
    sprite(3, {900, 400}, -1800, STYLE_RAVTOK);
    EXPECT_EQ(spritesAt(-1800).size(), 3u);

    // The hit effect sounds once and goes when its animation ends.
    sprite(1, {300, 300}, 5, 0);
    EXPECT_EQ(sounds(), std::vector<int>{22});
    EXPECT_EQ(spritesAt(5).size(), 1u);
    // Long enough for the animation to finish, after which the sprite must have left the container
    // by itself.
    run(3.0f);
    EXPECT_EQ(spritesAt(5).size(), 0u);

    // The barrel explosion stays; unknown numbers add nothing.
    sprite(2, {200, 200}, -1400, 0);
    std::vector<tern::Sprite*> blasts = spritesAt(-1400);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_TRUE(blasts[0]->getAnchorPoint().equals(tern::Vec2(0.5f, 0.43f)));
    // Counts all children instead of those at z 7, so a sprite added at some other depth would be
    // noticed as well. The numbers tried lie on both sides of the known 1 to 3.
    const size_t before = world->getGameElementsContainer()->getChildren().size();
    for (int num : {0, 4, -1}) sprite(num, {200, 200}, 7, 0);
    EXPECT_EQ(world->getGameElementsContainer()->getChildren().size(), before);
}

TEST_F(PropertyExecutorsTest, SoundsTeleportsAndItemUse) {
    PlaySoundCommand* play = PlaySoundCommand::create();
    play->soundID = 36;
    apply(EventNames::APPLY_PLAY_SOUND, play);
    EXPECT_EQ(sounds(), std::vector<int>{36});

    ItemModel* items = ItemModel::sharedInstance();
    // An item has to be in use first, otherwise the empty list after the teleport would show
    // nothing.
    items->applyItem(items->addItem(3, 10, "test item", 1, 0));
    EXPECT_FALSE(items->getAppliedItemList().empty());
    PlayerCharacterElement* p = player();
    // A copy, not a reference, so it keeps the old place if the player moves. It is compared only
    // after both commands, and so covers the teleport and the item use together.
    const tern::Vec2 before = p->getPosition();
    apply(EventNames::APPLY_TELEPORT, TeleportCommand::create());
    EXPECT_TRUE(items->getAppliedItemList().empty());
    apply(EventNames::APPLY_ITEM_APPLY, ItemApplyCommand::create());
    EXPECT_TRUE(p->getPosition().equals(before));
}
