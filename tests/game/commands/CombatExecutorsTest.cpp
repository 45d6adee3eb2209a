// Headless: hits, firing, weapon changes, weapon direction and carrying by host command.
#include "game/commands/CombatExecutors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/PeerCosts.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/PickupElements.h"
#include "game/net/HostCommands.h"
#include "game/world/ElementsContainer.h"
#include "support/game/EventRecorder.h"

using game::test::CommandsTest;
using game::test::EventRecorder;

namespace {

struct CombatExecutorsTest : CommandsTest {
    void hit(DefaultElementLayer* element, int hitType, int hpLeft, tern::Vec2 from = {0, 0}, tern::Vec2 at = {10, 0}) {
        HitCommand* command = HitCommand::create();
        command->elementUID = element->getElementUID();
        command->hitType = hitType;
        command->hpLeft = hpLeft;
        command->operatorPos = from;
        command->elementWasHitPos = at;
        apply(EventNames::APPLY_HIT, command);
    }
    void fire(MoveableElementLayer* element, bool start, float angle) {
        FireStartCommand* command = FireStartCommand::create();
        FireStartData* data = FireStartData::create();
        data->elementUID = element->getElementUID();
        data->start = start;
        data->wpnAngle = angle;
        data->pos = element->getPosition();
        command->setData(data);
        apply(EventNames::APPLY_FIRE_START, command);
    }
    void arm(MoveableElementLayer* element, int type, int ammo) {
        UpdateWeaponCommand* command = UpdateWeaponCommand::create();
        UpdateWeaponData* data = UpdateWeaponData::create();
        data->elementUID = element->getElementUID();
        data->weaponType = type;
        data->ammo = ammo;
        command->setData(data);
        apply(EventNames::APPLY_UPDATE_WEAPON, command);
    }
    void carry(CharElementLayer* carrier, int itemUID, int doPickup, tern::Vec2 at = {}) {
        PickupCommand* command = PickupCommand::create();
        command->operatorElementUID = carrier->getElementUID();
        command->pickupElementUID = itemUID;
        command->doPickup = doPickup;
        command->position = at;
        apply(EventNames::APPLY_PICKUP_OR_DOWN, command);
    }
    // Plain sprites (not elements) the executors put into the world at that z order.
    int spritesAt(int z) const {
        int count = 0;
        for (tern::Node* node : world->getGameElementsContainer()->getChildren()) {
            if (node->getLocalZOrder() == z && !dynamic_cast<DefaultElementLayer*>(node) && node->isVisible()) ++count;
        }
        return count;
    }
    ExplodableElementLayer* barrel(tern::Vec2 position) {
        auto* b = ExplodableElementLayer::createExplodableWithSubtype(world->getNextHostElementUIDSeed(), 1);
        b->setPosition(position);
        world->addElement(b, 0);
        return b;
    }
};

}  // namespace

TEST_F(CombatExecutorsTest, AHitCharacterDiesWithTheSoundsOfItsHitAndStyle) {
    struct Case {
        const char* what;
        int hitType;
        CharAnimationStyle style;
        std::vector<int> sounds;
    };
    const std::vector<Case> cases = {
        {"run over", HIT_RUN_OVER, STYLE_REICH, {24, 8}},
        {"shot", HIT_SHOT, STYLE_ALAKBA, {27, 9}},
        {"explosion, a style without a cry", HIT_EXPLOSION, STYLE_REICH_B, {9}},
        {"final explosion", HIT_FINAL_EXPLOSION, STYLE_RAVTOK, {30, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCharacterElement* p = player({300, 300}, 0, c.style);
        p->setSpeed(1.0f, true);
        log.clear();
        hit(p, c.hitType, 1);  // whatever the host says is left, a character dies
        EXPECT_EQ(p->getHp(), 0);
        EXPECT_EQ(p->getCurrentSpeed(), 0.0f);
        EXPECT_TRUE(p->getRemoveFlag());
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_TRUE(log.contains("ApplyHitCMD::run element2Hit->isChar()"));
        world->removeElementLayer(p);
    }
}

TEST_F(CombatExecutorsTest, TheHitAngleRunsFromTheHitterToThePlaceHit) {
    const std::vector<std::pair<tern::Vec2, float>> cases = {
        {{10, 0}, 0.0f}, {{10, 10}, 45.0f}, {{0, 10}, 90.0f}, {{0, -10}, 270.0f}};
    for (const auto& [at, angle] : cases) {
        PlayerCharacterElement* p = player();
        hit(p, HIT_SHOT, 0, {0, 0}, at);
        EXPECT_NEAR(p->getHitAngle(), angle, 1e-3f);
        world->removeElementLayer(p);
    }
}

TEST_F(CombatExecutorsTest, AHitTankKeepsWhatTheHostLeftAndShowsItsWreckAtZero) {
    struct Case {
        int hpLeft;
        int hp;
        int wrecks;
    };
    for (const Case& c : std::vector<Case>{{4, 4, 0}, {0, 0, 1}, {-3, 0, 1}, {99, 6, 0}}) {
        SCOPED_TRACE(c.hpLeft);
        PlayerTank1Element* t = tank();
        t->setHp(6, 6);
        const int before = spritesAt(0);
        hit(t, HIT_SHOT, c.hpLeft);
        EXPECT_EQ(t->getHp(), c.hp);
        EXPECT_EQ(spritesAt(0) - before, c.wrecks);
        EXPECT_NE(world->getElementLayerByUID(t->getElementUID()), nullptr);  // the executor does not remove it
        world->removeElementLayer(t);
    }
}

TEST_F(CombatExecutorsTest, HitsOnWhatCannotBeHitChangeNothing) {
    ExplodableElementLayer* b = barrel({400, 400});
    hit(b, HIT_SHOT, 0);
    EXPECT_TRUE(b->isVisible());
    HitCommand* missing = HitCommand::create();
    missing->elementUID = 987654;
    apply(EventNames::APPLY_HIT, missing);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(CombatExecutorsTest, FireTurnsTheWeaponAndAnEmptyTankDoesNotFire) {
    PlayerCharacterElement* p = player();
    p->updateWeapon(WEAPON_SIMPLE_1, 10);
    fire(p, true, 1.5f);
    EXPECT_TRUE(p->getWeapon()->fireStarted());
    fire(p, false, 0.5f);
    EXPECT_FALSE(p->getWeapon()->fireStarted());

    PlayerTank1Element* empty = tank();
    fire(empty, true, 0.75f);
    ASSERT_NE(empty->getWeapon(), nullptr);
    EXPECT_FALSE(empty->getWeapon()->fireStarted());

    FireStartCommand* unknown = FireStartCommand::create();
    FireStartData* data = FireStartData::create();
    data->elementUID = 987654;
    unknown->setData(data);
    apply(EventNames::APPLY_FIRE_START, unknown);
    EXPECT_TRUE(log.contains("ApplyFireStartCMD cant find element"));
}

TEST_F(CombatExecutorsTest, LosingAWeaponSoundsAndThrowsItAway) {
    struct Case {
        const char* what;
        WeaponType from;
        int ammo;
        int to;
        bool dropSound;
        int thrown;
    };
    const std::vector<Case> cases = {
        {"gun dropped", WEAPON_SIMPLE_1, 5, WEAPON_NONE, true, 1},
        {"no mines left", WEAPON_MINE_LAYER, 0, WEAPON_NONE, true, 0},
        {"dynamite left", WEAPON_DYNAMITE_LAYER, 2, WEAPON_NONE, true, 1},
        {"unarmed stays unarmed", WEAPON_NONE, 0, WEAPON_NONE, false, 0},
        {"a new weapon", WEAPON_NONE, 0, WEAPON_RIFLE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCharacterElement* p = player();
        p->updateWeapon(c.from, c.ammo);
        const int before = spritesAt(ApplyWeaponUpdate::kThrownZ);
        log.clear();
        arm(p, c.to, 7);
        EXPECT_EQ(p->getCurrentWeaponType(), WeaponType(c.to));
        const std::vector<int> heard = sounds();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), 2) == 1, c.dropSound);
        EXPECT_EQ(spritesAt(ApplyWeaponUpdate::kThrownZ) - before, c.thrown);
        world->removeElementLayer(p);
    }
}

TEST_F(CombatExecutorsTest, AWeaponUpdateTellsTheLocalPlayerAndRefusesWhatIsNotAWeapon) {
    PlayerCharacterElement* mine = player();
    local(mine);
    EventRecorder updates({EventNames::LEVELMODEL_UPDATE_WEAPON});
    arm(mine, WEAPON_RIFLE, 12);
    EXPECT_EQ(updates.count(EventNames::LEVELMODEL_UPDATE_WEAPON), 1u);
    EXPECT_EQ(mine->getAmmo(), 12);
    // An unknown type or a negative count leaves the weapon as it was.
    for (std::pair<int, int> bad : {std::pair{999, 5}, std::pair{0, 5}, std::pair{int(WEAPON_SIMPLE_1), -1}}) {
        arm(mine, bad.first, bad.second);
        EXPECT_EQ(mine->getCurrentWeaponType(), WEAPON_RIFLE);
        EXPECT_EQ(mine->getAmmo(), 12);
    }
    EXPECT_EQ(updates.count(EventNames::LEVELMODEL_UPDATE_WEAPON), 1u);
    apply(EventNames::APPLY_UPDATE_WEAPON, UpdateWeaponCommand::create());  // no record at all
    EXPECT_TRUE(log.contains("ApplyWeaponUpdate: command without a weapon; dropped"));
}

TEST_F(CombatExecutorsTest, TheWeaponTurnsOnlyWhileItsCarrierLives) {
    PlayerCharacterElement* p = player();
    p->updateWeapon(WEAPON_SIMPLE_1, 10);
    p->fireStart();  // the weapon knows the body from here on
    p->fireEnd();
    UpdateWeaponDirectionCommand* turn = UpdateWeaponDirectionCommand::create();
    turn->elementUID = p->getElementUID();
    turn->angle = 0.8f;
    apply(EventNames::APPLY_UPDATE_WEAPON_DIRECTION, turn);
    EXPECT_NEAR(p->getWeapon()->getWeaponAngleRadian(), 0.8f, 1e-5f);
    p->setHp(0, 0);
    turn->angle = 0.3f;
    apply(EventNames::APPLY_UPDATE_WEAPON_DIRECTION, turn);
    EXPECT_NEAR(p->getWeapon()->getWeaponAngleRadian(), 0.8f, 1e-5f);
}

TEST_F(CombatExecutorsTest, PickingUpAndPuttingDownMovesTheItemBetweenCarrierAndWorld) {
    PlayerCharacterElement* p = player();
    local(p);
    ExplodableElementLayer* b = barrel({350, 300});
    const int uid = b->getElementUID();
    EventRecorder events({EventNames::LEVELMODEL_CAN_PICKDOWN, EventNames::LEVELMODEL_CAN_NOT_PICKDOWN});

    for (int ignored : {0, 2}) carry(p, uid, ignored);
    EXPECT_FALSE(p->isCarryingElement());

    carry(p, uid, 1);
    EXPECT_EQ(p->getElementPickedUp(), b);
    frame();  // the world lets go of it
    EXPECT_EQ(world->getElementLayerByUID(uid), nullptr);
    carry(p, 0, -1, {500, 420});
    EXPECT_FALSE(p->isCarryingElement());
    EXPECT_EQ(world->getElementLayerByUID(uid), b);
    EXPECT_TRUE(b->getPosition().equals(tern::Vec2(500, 420)));
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{EventNames::LEVELMODEL_CAN_PICKDOWN, EventNames::LEVELMODEL_CAN_NOT_PICKDOWN}));
    // Nothing carried, or nothing to pick up: nothing happens.
    carry(p, 0, -1);
    carry(p, 987654, 1);
    EXPECT_FALSE(p->isCarryingElement());
    EXPECT_EQ(events.events().size(), 2u);
}

namespace {

// The executors on a joining game's world, whose nodes the host's commands all make.
struct JoinedCombatTest : CombatExecutorsTest {
    JoinedCombatTest() { hostsWorld = false; }
    // Queued due now, to run with the next frames.
    void queue(EventName<ApplyCommand*> eventName, tern::Ref* command) {
        ServerModel::sharedInstance()->dispatchApplyCommand(eventName,
                                                            ApplyCommand::create(TimeUtil::msNowServer(), command));
    }
    void queueHit(DefaultElementLayer* element, int hpLeft) {
        HitCommand* command = HitCommand::create();
        command->elementUID = element->getElementUID();
        command->hitType = HIT_SHOT;
        command->hpLeft = hpLeft;
        command->elementWasHitPos = tern::Vec2(10, 0);
        queue(EventNames::APPLY_HIT, command);
    }
    void queueArm(MoveableElementLayer* element, int type) {
        UpdateWeaponCommand* command = UpdateWeaponCommand::create();
        UpdateWeaponData* data = UpdateWeaponData::create();
        data->elementUID = element->getElementUID();
        data->weaponType = type;
        data->ammo = 5;
        command->setData(data);
        queue(EventNames::APPLY_UPDATE_WEAPON, command);
    }
};

// The most nodes one command's effects add: a hit's ten drops of blood, its burst and the body left
// on the ground.
constexpr size_t kMostNodesOfOneCommand = 12;

}  // namespace

// Thousands of a host's commands due at once whose effects add to the world: a frame runs them until
// it has added its share of nodes, then leaves the rest, in order, for the next frames.
TEST_F(JoinedCombatTest, AFrameAddsNoMoreThanItsShareOfTheHostsEffects) {
    struct Case {
        const char* what;
        int commands;
        size_t least;  // nodes the frame adds
        size_t most;
    };
    constexpr size_t kShare = peercost::kHostElementRecordsPerFrame;
    // A weapon change counts as several records; every second one here throws a weapon away.
    constexpr size_t kThrown = peercost::kHostWeaponChangesPerFrame / 2;
    const Case cases[] = {{"hits on a character", 0, kShare, kShare + kMostNodesOfOneCommand},
                          {"weapons changed and thrown away", 1, kThrown, kThrown + 1},
                          {"hits on a wrecked tank", 2, kShare, kShare + kMostNodesOfOneCommand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCharacterElement* p = player();
        PlayerTank1Element* t = tank();
        t->hit(t->getHp());
        for (int i = 0; i < 500; ++i) {
            if (c.commands == 0) queueHit(p, 0);
            if (c.commands == 1) queueArm(p, i % 2 == 0 ? WEAPON_SIMPLE_1 : WEAPON_NONE);
            if (c.commands == 2) queueHit(t, 0);
        }
        const size_t before = world->countHeldNodes();
        handler->runCommands();
        const size_t added = world->countHeldNodes() - before;
        EXPECT_GE(added, c.least);
        EXPECT_LT(added, c.most);
        EXPECT_FALSE(handler->getQueuedCommands().empty());
        // The next case starts with no queue.
        handler->removeAllCommandListeners();
        handler->startCommandListeners(world, &players);
    }
}

// A host that hits a character as fast as the game runs its commands: the world holds no more nodes
// than its bound, blood queued to join it among them; once it is full, the hits whose blood it leaves
// out count against the host, which is soon left as one that sent too much.
TEST_F(JoinedCombatTest, TheWorldHoldsItsBoundOfEffectsAndAHostPastItIsLeft) {
    PlayerCharacterElement* p = player();
    std::vector<std::string> left;
    handler->setLeaveHost([&](const std::string& why) { left.push_back(why); });
    int frames = 0;
    for (; frames < 600 && left.empty(); ++frames) {
        for (size_t i = 0; i < peercost::kHostElementRecordsPerFrame; ++i) queueHit(p, 0);
        handler->runCommands();
        ASSERT_LE(world->countHeldNodes(), peercost::kMaxWorldNodes) << "frame " << frames;
        frame();
    }
    EXPECT_EQ(world->countHeldNodes(), peercost::kMaxWorldNodes);
    ASSERT_EQ(left.size(), 1u) << "after " << frames << " frames";
    EXPECT_TRUE(
        log.contains("that would add to a world of " + std::to_string(peercost::kMaxWorldNodes) + " nodes dropped"));
    // Filled within a few seconds of such hits, and left a few seconds later.
    EXPECT_LT(frames, 600);
    // The blood a full world left out was made all the same: a frame runs no more hits than it would
    // into a world with room.
    const size_t queued = size_t(handler->getQueuedCommands().size());
    handler->runCommands();
    const size_t ran = queued - size_t(handler->getQueuedCommands().size());
    EXPECT_LE(ran, peercost::kHostElementRecordsPerFrame / 10 + 1);
}

// A host's flood of weapon updates for the local player: the line each writes comes a few times a
// second, the next one saying how many like it were held back.
TEST_F(JoinedCombatTest, TheLinesAHostsCommandsWriteAreBoundedByKind) {
    PlayerCharacterElement* mine = player();
    local(mine);
    for (int second = 0; second < 2; ++second) {
        for (int i = 0; i < 400; ++i) {
            queueArm(mine, i % 2 == 0 ? WEAPON_RIFLE : WEAPON_SIMPLE_1);
            if (i % 100 == 99) handler->runCommands();
        }
        frame(1000);
    }
    const std::vector<std::string> lines = log.lines();
    const size_t written = size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("LevelModel::updateWeapon") != std::string::npos;
    }));
    EXPECT_EQ(written, 2 * size_t(peercost::kHostCommandLogLinesPerKindPerSecond));
    EXPECT_TRUE(log.contains("more like it held back"));
    EXPECT_EQ(mine->getCurrentWeaponType(), WEAPON_SIMPLE_1);
}
