// Headless: the computer players' behaviours on the host: the factory's table, the batching of a
// frame's steering into one command, the distance bands, the referee's whistles and the hunter.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "game/elements/Characters.h"
#include "game/rules/CombatNpcBehaviors.h"
#include "game/rules/DefaultNpcBehavior.h"
#include "game/rules/DistanceBands.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/rules/RefereeNpcBehavior.h"
#include "game/rules/RulesTestSupport.h"
#include "game/rules/SoccerPlayerNpcBehavior.h"

using game::test::Pitch;
using game::test::RulesTest;

namespace {

// Drives NPC behaviours on a full pitch and checks both the steering they record and the commands
// that leave for the clients. Behaviours come from the factory; update() or direct steering calls
// fill a pending record, sendChanges() turns it into at most one NpcUpdateCommand, and flush()
// hands over what was sent since the previous flush. Tests therefore flush between phases so that
// counts do not run together. The distance bands and the factory's table are checked case by case
// beside them.
struct NpcBehaviorsTest : RulesTest {
    void SetUp() override {
        RulesTest::SetUp();
        load(Pitch::full());
    }
    // The behaviour the factory makes for the soldier's own index, kept by the test.
    DefaultNpcBehavior* behaviorOf(Soldier1Element* npc) {
        DefaultNpcBehavior* behavior =
            NpcBehaviorFactory::createBehaviorByNpc(npc, *npc->getNpcExtras(), world, hostSenders(), currentMatch());
        // An index the factory does not know gives null, which is passed on to the caller rather
        // than kept.
        if (behavior) kept.pushBack(behavior);
        return behavior;
    }
    tern::Vector<DefaultNpcBehavior*> kept;
};

}  // namespace

TEST(DistanceBands, EachDistanceFallsIntoTheFirstBandThatHolds) {
    using DistanceBands::Band;
    struct Case {
        float d;
        Band band;
    };
    // Each lower limit belongs to its own band: 300 is still Far, while 299.9 is Near. The pairs
    // around 1000, 300, 200 and 100 pin this down.
    const std::vector<Case> cases = {
        {5000, Band::TooFar},    {1000, Band::TooFar}, {999.9f, Band::Far},     {300, Band::Far},
        {299.9f, Band::Near},    {200, Band::Near},    {199.9f, Band::TooNear}, {100, Band::TooNear},
        {99.9f, Band::Critical}, {0, Band::Critical},
    };
    for (const Case& c : cases) EXPECT_EQ(DistanceBands::bandOf(c.d), c.band) << c.d;
}

TEST_F(NpcBehaviorsTest, TheFactoryMapsEveryIndexOfItsTableAndNothingElse) {
    Soldier1Element* npc = soldier(0, BEHAVIOR_IDLE, tern::Vec2(200, 200));
    struct Case {
        int index;
        const char* type;
    };
    const std::vector<Case> cases = {
        {1, "IdleNpcBehavior"},
        {2, "ZombieNpcBehavior"},
        {3, "ScaredNpcBehavior"},
        {4, "ArtilleryNpcBehavior"},
        {6, "PatrolHNpcBehavior"},
        {7, "HunterNpcBehavior"},
        {8, "FindNextVehicleBehavior"},
        {9, "ProtectorNpcBehavior"},
        {10, "BossNpcBehavior"},
        {11, "MobileGunNpcBehavior"},
        {12, "SoccerPlayerNpcBehavior"},
        {13, "SoccerPlayerNpcBehavior"},
        {14, "SoccerPlayerNpcBehavior"},
        {15, "RefereeNpcBehavior"},
        {5, nullptr},
        {0, nullptr},
        {16, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        // The cast lets the table try numbers without a behaviour, such as 5, 16 and -1; for these
        // the factory must return null.
        NpcExtras extras = NpcExtras::createExtras(false, NpcBehaviorIndex(c.index));
        DefaultNpcBehavior* behavior =
            NpcBehaviorFactory::createBehaviorByNpc(npc, extras, world, hostSenders(), currentMatch());
        if (!c.type) {
            EXPECT_EQ(behavior, nullptr) << c.index;
            continue;
        }
        ASSERT_NE(behavior, nullptr) << c.index;
        // typeid names are implementation-defined and often mangled, so the class name is searched
        // for inside them. The pointer is dereferenced to get the dynamic type, which needs the
        // null check above.
        EXPECT_NE(std::string(typeid(*behavior).name()).find(c.type), std::string::npos) << c.index;
        // Indices 12, 13 and 14 share one class, so the stored index is what tells them apart.
        EXPECT_EQ(behavior->getCurrentBehaviorIndex(), c.index);
        EXPECT_EQ(behavior->getNpc(), npc);
    }
}

TEST_F(NpcBehaviorsTest, AFrameOfSteeringLeavesAsOneCommandAndNothingWithoutChanges) {
    Soldier1Element* npc = soldier(0, BEHAVIOR_IDLE, tern::Vec2(200, 200));
    DefaultNpcBehavior* b = behaviorOf(npc);
    ASSERT_NE(b, nullptr);
    b->update(0.016f);
    b->sendChanges();
    b->setSpeed(0.0f);  // a standing NPC is not told to stand
    b->rotateSlowlyTo(0.0f);
    b->sendChanges();
    EXPECT_EQ(count(flush(), named("NpcUpdateCommand")), 0);

    // The repeated start must collapse: the whole frame gives one command with one fireState of 1.
    b->fireStart();
    b->fireStart();
    b->setSpeed(1.0f);
    b->rotateAndAimAt(77);
    b->sendChanges();
    b->sendChanges();  // the record is empty again
    std::vector<std::string> sent = flush();
    ASSERT_EQ(count(sent, named("NpcUpdateCommand")), 1);
    EXPECT_EQ(count(sent, "\"fireState\":1"), 1);
    EXPECT_EQ(count(sent, "\"rotateAndAimAtElementUID\":77"), 1);
    EXPECT_EQ(count(sent, "\"speed\":1,\"x\":200,\"y\":200"), 1);  // with the NPC's position

    // Within a frame the last call wins, so start followed by end leaves as fireState 0.
    b->fireStart();
    b->fireEnd();
    b->setBoost(false);
    b->rotateAndAimAt(77);  // the same target again still counts
    b->sendChanges();
    sent = flush();
    ASSERT_EQ(count(sent, named("NpcUpdateCommand")), 1);
    EXPECT_EQ(count(sent, "\"fireState\":0"), 1);
    EXPECT_EQ(count(sent, "\"boost\":0"), 1);
    // No speed was set since the last send, so the field goes out as -1, meaning no change, and
    // not as the earlier 1.
    EXPECT_EQ(count(sent, "\"speed\":-1"), 1);
}

TEST_F(NpcBehaviorsTest, TurningTowardsThePointItAlreadyFacesRecordsNothing) {
    Soldier1Element* npc = soldier(0, BEHAVIOR_IDLE, tern::Vec2(200, 200));
    DefaultNpcBehavior* b = behaviorOf(npc);
    const float facing = b->getLastAngle();
    // The point lies 100 units from the NPC in the direction it faces, so no turn is needed. The
    // second point is half a radian, about 29 degrees, to the side and must be recorded.
    b->rotateSlowlyTo(tern::Vec2(200, 200) + tern::Vec2(100, 0).rotateByAngle(tern::Vec2::ZERO, facing));
    EXPECT_FALSE(b->hasPendingChanges());
    b->rotateSlowlyTo(tern::Vec2(200, 200) + tern::Vec2(100, 0).rotateByAngle(tern::Vec2::ZERO, facing + 0.5f));
    EXPECT_TRUE(b->hasPendingChanges());
}

TEST_F(NpcBehaviorsTest, TheRefereeWhistlesTheKickOffAndStopsAtAFallenPlayerKeepingItsAngle) {
    Soldier1Element* referee = soldier(2, BEHAVIOR_REFEREE, tern::Vec2(300, 300));
    DefaultNpcBehavior* b = behaviorOf(referee);
    ASSERT_NE(b, nullptr);
    // The countdown ends 1000 ms ahead, so the first update is too early. Advancing the clock by
    // 1001 ms passes the end by one, and two updates follow to show that the whistle sounds once,
    // not in every frame.
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 1000);
    b->update(0.016f);
    // Without quotes the text matches any whistle property, the final one included; the quoted
    // forms elsewhere match one exact name.
    EXPECT_EQ(count(flush(), "PROPERTY_WHISTLE"), 0);
    clock.advance(1001);
    b->update(0.016f);
    b->update(0.016f);
    EXPECT_EQ(count(flush(), "\"PROPERTY_WHISTLE1\""), 1);

    Soldier1Element* fallen = soldier(1, BEHAVIOR_SOCCER_ATTACKER, tern::Vec2(500, 300));
    fallen->fall();
    b->update(3.0f);
    b->sendChanges();
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, "\"PROPERTY_WHISTLE1\""), 1);
    // The stop carries the "keep the angle" value, not a hit type.
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand") + ",\"angleDeg\":999"), 1);
    // The player is still down, but 3.9 s falls inside the 4 s stand, so the same fall must not be
    // whistled again.
    b->update(3.9f);  // standing for 4 s
    EXPECT_EQ(count(flush(), "PROPERTY_WHISTLE"), 0);

    // The end whistle is also a single event: the second update in the timed-out state must add
    // nothing.
    match->updateState(MATCH_STATE_TIMEOUT);
    b->update(0.016f);
    b->update(0.016f);
    EXPECT_EQ(count(flush(), "\"PROPERTY_WHISTLE_END\""), 1);
}

TEST_F(NpcBehaviorsTest, TheHunterSlowsAimsAndFiresAtATargetInTheNearBand) {
    Soldier1Element* hunter = soldier(1, BEHAVIOR_HUNTER, tern::Vec2(300, 300));
    PlayerCharacterElement* target =
        PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), STYLE_REICH);
    target->setTeamIndex(0);
    // 550 - 300 = 250, between the Near limits of 200 and 300. The position is set before the
    // target joins the world.
    target->setPosition(tern::Vec2(550, 300));  // 250: near
    world->addElement(target, 0);
    DefaultNpcBehavior* b = behaviorOf(hunter);
    ASSERT_NE(b, nullptr);
    b->update(0.016f);
    // The pending values are read without calling sendChanges(), which would empty them. One short
    // frame is enough for the hunter to pick its target, slow down and fire.
    EXPECT_EQ(b->getPendingSpeed(), 0.5f);
    EXPECT_EQ(b->getPendingFireState(), 1);
    EXPECT_EQ(b->getPendingAimTarget(), target->getElementUID());
}
