// Headless: creating, removing, setting the body of and correcting elements by host command.
#include "game/commands/ElementExecutors.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/base/EventNames.h"
#include "game/base/PeerCosts.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/net/HostCommands.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/RecordingNpcBehavior.h"

using game::test::CommandsTest;

namespace {

// Box2D keeps body angles in radians, so the 90 degrees of a body update are expected back as kPi
// / 2.
constexpr float kPi = 3.14159265358979323846f;

// The helpers wrap a record or a UID in its command and pass it to apply under the event name the
// host's command goes by. The world, the log and the player, soldier and tank makers come from
// CommandsTest.
struct ElementExecutorsTest : CommandsTest {
    void addNew(ElementData* record) {
        NewElementCommand* command = NewElementCommand::create();
        command->setData(record);
        apply(EventNames::APPLY_ADD_NEW_ELEMENT, command);
    }
    void remove(int uid) {
        ElementRemoveCommand* command = ElementRemoveCommand::create();
        command->elementUID = uid;
        apply(EventNames::APPLY_REMOVE, command);
    }
    // The record of a soccer player that is not in the world yet.
    ElementData* newSoldierRecord() {
        // This soldier only serves to fill a record and is not added to the world here. The
        // executor has to build another one from the record, and the tests find that one by the
        // record's UID.
        auto* s = Soldier1Element::createSoldierSoccerPlayer(world->getNextHostElementUIDSeed(), 1, STYLE_ALAKBA,
                                                             BEHAVIOR_SOCCER_ATTACKER, world);
        s->setPosition(tern::Vec2(400, 300));
        return s->getElementData();
    }
    game::test::LoopbackPlatform platform;
};

}  // namespace

// Each row gives a record and the exact sounds that adding it must cause. The third argument of
// the bullet factory decides: 2 sounds 12, 1 sounds 11 and 3 is silent.
TEST_F(ElementExecutorsTest, NewElementsAreBuiltOnceAndBulletsAndExplosionsSound) {
    struct Case {
        const char* what;
        ElementData* record;
        std::vector<int> sounds;
    };
    const int op = player()->getElementUID();
    // Called once per row while the table is being built, before anything is added. Each row needs
    // a UID of its own, since a repeated one counts as already built and would neither sound nor
    // write its line.
    auto uid = [this] { return world->getNextHostElementUIDSeed(); };
    const tern::Vec2 at(600, 500);
    const std::vector<Case> cases = {
        {"tank shell", BulletElementLayer::getElementData(uid(), at, 2, op, {3, 0}, EXPLOSION_SMALL), {12}},
        {"gun bullet", BulletElementLayer::getElementData(uid(), at, 1, op, {3, 0}, EXPLOSION_SMALL), {11}},
        {"shrapnel", BulletElementLayer::getElementData(uid(), at, 3, op, {3, 0}, EXPLOSION_SMALL), {}},
        {"explosion", ExplosionElementLayer::getElementData(uid(), at, op, -1, EXPLOSION_MEDIUM), {23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // sounds() is compared with this row's list alone, so what earlier rows left in the log
        // has to go first.
        log.clear();
        addNew(c.record);
        ASSERT_NE(world->getElementLayerByUID(c.record->getElementUID()), nullptr);
        EXPECT_EQ(sounds(), c.sounds);
        // The bullet line does not depend on a sound: the silent shrapnel writes it too, and only
        // the explosion does not.
        EXPECT_EQ(log.contains("ApplyNewElementCMD add bullet"), c.record->getType() != ELEMENT_EXPLOSION);
    }
    // The same record again: nothing is built and nothing sounds.
    log.clear();
    const int before = world->getTotalElements();
    addNew(cases[0].record);
    EXPECT_EQ(world->getTotalElements(), before);
    EXPECT_TRUE(sounds().empty());
}

// However many records a host sends with UIDs nobody has, the world holds a bounded number of nodes:
// at the bound a record of a new element or an effect sprite is dropped with its line, and once
// nodes leave, records build again. The host's own records are of what its rules made: not bounded.
TEST_F(ElementExecutorsTest, AWorldAtItsBoundTakesNoMoreOfTheHostsNodes) {
    const int op = player()->getElementUID();
    std::vector<tern::Node*> fillers;
    // Tops the world up to the bound from whatever it already holds, so it works both for the
    // fresh world and again after the fillers have left and a shell has been built. The nodes are
    // remembered so that they can be taken out again.
    auto fill = [&] {
        while (world->countHeldNodes() < peercost::kMaxWorldNodes) {
            fillers.push_back(tern::Node::create());
            world->addChild(fillers.back(), 0);
        }
    };
    // Takes a new UID at each call, so a shell missing from the world was refused for the bound
    // and not as a repeat.
    auto shellRecord = [&] {
        return BulletElementLayer::getElementData(world->getNextHostElementUIDSeed(), {600, 500}, 2, op, {3, 0},
                                                  EXPLOSION_SMALL);
    };
    fill();
    ElementData* shell = shellRecord();
    addNew(shell);
    EXPECT_EQ(world->getElementLayerByUID(shell->getElementUID()), nullptr);
    AddSpriteCommand* sprite = AddSpriteCommand::create();
    sprite->spriteNum = 1;
    sprite->spritePos = tern::Vec2(600, 500);
    apply(EventNames::APPLY_ADD_SPRITE, sprite);
    // The count standing exactly at the bound shows that neither the shell nor the sprite added a
    // node.
    EXPECT_EQ(world->countHeldNodes(), peercost::kMaxWorldNodes);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(
        log.contains("that would add to a world of " + std::to_string(peercost::kMaxWorldNodes) + " nodes dropped"))
        << log.text().substr(0, 2000);

    for (tern::Node* node : fillers) world->removeChild(node);
    fillers.clear();
    frame();
    // The very record that was refused is sent again. It builds now, so a refusal must not mark
    // its UID as used.
    addNew(shell);
    EXPECT_NE(world->getElementLayerByUID(shell->getElementUID()), nullptr);

    fill();
    // The world is full again and only the role has changed: as host, the same kind of record is
    // built past the bound.
    ServerModel::sharedInstance()->startAsHost(game::test::makeHostMatch());
    ElementData* hostsShell = shellRecord();
    addNew(hostsShell);
    EXPECT_NE(world->getElementLayerByUID(hostsShell->getElementUID()), nullptr);
    ServerModel::sharedInstance()->closeAllConnections();
}

TEST_F(ElementExecutorsTest, ANewComputerPlayerStartsItsBehaviourOnTheHostOnly) {
    // Set before either soldier is added, so that the behaviour asked for on the host is a
    // recording one whose request can be read back.
    setNpcBehaviorMaker(game::test::makeRecordingNpcBehavior);
    ElementData* onClient = newSoldierRecord();
    addNew(onClient);
    auto* clientSoldier = dynamic_cast<Soldier1Element*>(world->getElementLayerByUID(onClient->getElementUID()));
    ASSERT_NE(clientSoldier, nullptr);
    EXPECT_EQ(clientSoldier->getCurrentBehavior(), nullptr);

    ServerModel::sharedInstance()->startAsHost(game::test::makeHostMatch());
    // A second record with a new UID: the first soldier is still known to the world, and its
    // record would be skipped as a repeat.
    ElementData* onHost = newSoldierRecord();
    addNew(onHost);
    auto* hostSoldier = dynamic_cast<Soldier1Element*>(world->getElementLayerByUID(onHost->getElementUID()));
    ASSERT_NE(hostSoldier, nullptr);
    EXPECT_NE(hostSoldier->getCurrentBehavior(), nullptr);
    // The behaviour must be asked for the soldier the executor built, not for the one that only
    // filled the record. The cast gives the base class pointer that the request holds.
    EXPECT_EQ(game::test::lastNpcBehaviorRequest().npc, static_cast<qvNpc*>(hostSoldier));
}

TEST_F(ElementExecutorsTest, RemovingALocalPlayersCharacterEndsItsLevelModel) {
    PlayerCharacterElement* mine = player();
    local(mine, "pad-1");
    Soldier1Element* npc = soldier();
    remove(mine->getElementUID());
    remove(npc->getElementUID());
    // Read before any frame runs: the level model has to end with the command itself, while the
    // elements are looked up only after a frame.
    EXPECT_FALSE(LevelModel::hasInstanceByGamepadName("pad-1"));
    EXPECT_TRUE(log.contains("ApplyElementRemoveCMD remove element. type: 12"));
    EXPECT_TRUE(log.contains("ApplyElementRemoveCMD remove element. type: 13"));
    frame();
    EXPECT_EQ(world->getElementLayerByUID(mine->getElementUID()), nullptr);
    EXPECT_EQ(world->getElementLayerByUID(npc->getElementUID()), nullptr);
}

TEST_F(ElementExecutorsTest, RemovingADriverRemovesTheVehicleAndAnUnknownUIDOnlyLogs) {
    PlayerTank1Element* t = tank();
    PlayerCharacterElement* driver = player();
    ASSERT_TRUE(t->enterVehicle(driver));
    // The seated driver is no longer an element of the world, so a lookup by its UID finds
    // nothing. The removal below can only reach the tank through the driver it carries.
    world->removeElementLayer(driver);
    frame();
    ASSERT_EQ(world->getElementLayerByUID(driver->getElementUID()), nullptr);
    remove(driver->getElementUID());
    frame();
    EXPECT_EQ(world->getElementLayerByUID(t->getElementUID()), nullptr);

    log.clear();
    const int before = world->getTotalElements();
    // No element has UID 4242. The command still writes its run line, then the line that nothing
    // was found, and the element count stays as it was.
    remove(4242);
    EXPECT_EQ(world->getTotalElements(), before);
    EXPECT_TRUE(log.contains("ApplyElementRemoveCMD::run uid 4242"));
    EXPECT_TRUE(log.contains("ApplyElementRemoveCMD no element found to remove"));
}

TEST_F(ElementExecutorsTest, ABodyUpdateSetsWhatItGivesInOrder) {
    // The marker for a position or velocity that is not given. It counts only when both components
    // match, so {123456, 0} is taken as a real position. For the angle, 999 plays this part, and 0
    // is a real angle.
    const tern::Vec2 unset = ElementBodyUpdateCommand::UNDEFINED_VALUE();
    struct Case {
        const char* what;
        tern::Vec2 position;
        int angleDeg;
        tern::Vec2 velocity;
        // Expected afterwards.
        tern::Vec2 endPosition;
        // In radians, unlike angleDeg. A row that gives no angle expects the starting 1.0 back.
        float endAngle;
        b2Vec2 endVelocity;
    };
    const tern::Vec2 start(300, 300);
    const std::vector<Case> cases = {
        {"angle only", unset, 90, unset, start, kPi / 2, {0, 0}},
        {"angle 0", unset, 0, unset, start, 0.0f, {0, 0}},
        {"nothing given", unset, 999, unset, start, 1.0f, {0, 0}},
        {"one marker component is a position", {123456, 0}, 999, unset, {123456, 0}, 1.0f, {0, 0}},
        {"position and velocity", {400, 320}, 999, {1.5f, -2.0f}, {400, 320}, 1.0f, {1.5f, -2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new ball for each row, removed at its end, so no position, angle or velocity carries
        // over to the next.
        auto* ball = dynamic_cast<DefaultElementLayer*>(world->createAndAddElement(ELEMENT_SOCCER_BALL, start, 0, 0));
        ASSERT_NE(ball, nullptr);
        // A starting angle that no row sets. From 0, the "angle 0" row would pass even if the
        // angle were ignored.
        ball->setAngle(1.0f);
        ElementBodyUpdateCommand* command = ElementBodyUpdateCommand::create();
        command->elementUID = ball->getElementUID();
        command->position = c.position;
        command->angleDeg = c.angleDeg;
        command->velocity = c.velocity;
        apply(EventNames::APPLY_ELEMENT_BODY_UPDATE, command);
        EXPECT_TRUE(ball->getPosition().equals(c.endPosition));
        EXPECT_NEAR(ball->getBody()->GetAngle(), c.endAngle, 1e-5f);
        EXPECT_NEAR(ball->getBody()->GetLinearVelocity().x, c.endVelocity.x, 1e-5f);
        EXPECT_NEAR(ball->getBody()->GetLinearVelocity().y, c.endVelocity.y, 1e-5f);
        world->removeElementLayer(ball);
    }
}

TEST_F(ElementExecutorsTest, AnImpulseActsAtTheWorldOriginAndADeadElementIsLeftAlone) {
    auto* ball = dynamic_cast<DefaultElementLayer*>(world->createAndAddElement(ELEMENT_SOCCER_BALL, {300, 300}, 0, 0));
    ASSERT_NE(ball, nullptr);
    ElementBodyUpdateCommand* command = ElementBodyUpdateCommand::create();
    command->elementUID = ball->getElementUID();
    command->linearImpulse = tern::Vec2(0.5f, 0.0f);
    b2Body* body = ball->getBody();
    // An impulse changes linear velocity by impulse over mass, wherever on the body it acts. The
    // ball starts at rest, so 0.5 along x must give 0.5 / mass.
    const float mass = body->GetMass();
    apply(EventNames::APPLY_ELEMENT_BODY_UPDATE, command);
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.5f / mass, 1e-4f);
    EXPECT_TRUE(log.contains("ApplyElementBodyUpdateCMD(" + std::to_string(ball->getElementUID()) + ")::run"));

    ball->setTTL(0.0f);  // its time has run out
    ElementBodyUpdateCommand* late = ElementBodyUpdateCommand::create();
    late->elementUID = ball->getElementUID();
    // The ball is still in the world but its time is up, so this position must not be taken. The
    // check for (300, 300) also relies on no physics step running since the impulse, which has
    // left the ball with a velocity.
    late->position = tern::Vec2(10, 10);
    apply(EventNames::APPLY_ELEMENT_BODY_UPDATE, late);
    EXPECT_TRUE(ball->getPosition().equals(tern::Vec2(300, 300)));

    ElementBodyUpdateCommand* missing = ElementBodyUpdateCommand::create();
    missing->elementUID = 4242;
    apply(EventNames::APPLY_ELEMENT_BODY_UPDATE, missing);
    EXPECT_TRUE(log.contains("ApplyElementBodyUpdateCMD(4242)::run not element"));
}

TEST_F(ElementExecutorsTest, APositionCorrectionMovesOnlyElementsMoreThanTwentyPointsOff) {
    PlayerCharacterElement* near = player({300, 300});
    PlayerCharacterElement* far = player({500, 300});
    ElementPositionCorrectionCommand* command = ElementPositionCorrectionCommand::create();
    // Each record carries just a UID and a position, and all of them travel in one command.
    auto add = [&](int uid, tern::Vec2 position) {
        ElementData* record = ElementData::create();
        record->setElementUID(uid);
        record->setPos(position);
        command->dataList.pushBack(record);
    };
    add(near->getElementUID(), {320, 300});    // 20 points off: stays
    // Placed between the other two on purpose of order: if the executor stopped at an unknown UID,
    // the far player after it would stay uncorrected.
    add(4242, {0, 0});                         // not in the world: skipped
    add(far->getElementUID(), {520.5f, 300});  // 20.5 points off: corrected
    apply(EventNames::APPLY_ELEMENT_POSITION_CORRECTION, command);
    EXPECT_TRUE(near->getPosition().equals(tern::Vec2(300, 300)));
    // A corrected element lands on the given position exactly, in one step, not part of the way.
    EXPECT_TRUE(far->getPosition().equals(tern::Vec2(520.5f, 300)));
}
