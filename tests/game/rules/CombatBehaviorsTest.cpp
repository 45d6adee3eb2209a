// Headless: the behaviours that fight or flee by distance: the boss's burst rhythm, the mobile gun,
// the artillery, the protector and the scared NPC, against the match layer's view of the player.
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/CombatNpcBehaviors.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/rules/RulesTestSupport.h"
#include "game/rules/SupportNpcBehaviors.h"
#include "support/game/TestPlayers.h"

using game::test::Pitch;
using game::test::RulesTest;

namespace {

// Places one NPC at (300, 300) with a player to its right and checks what a behaviour decides from
// the distance between them. Each test gets its behaviour from make(), moves the player with
// playerAt(), steps update() by a chosen time and reads the pending steering. sendChanges() then
// empties that record, so the next step is judged by itself. The tests never reposition the NPC,
// so the number given to playerAt() stays the distance.
struct CombatBehaviorsTest : RulesTest {
    void SetUp() override {
        RulesTest::SetUp();
        load(Pitch());
        npc = soldier(1, BEHAVIOR_IDLE, tern::Vec2(300, 300));
        PlayerCharacterElement* p =
            PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), STYLE_REICH);
        p->setTeamIndex(0);
        world->addElement(p, 0);
        player = p;
        players.player = p;
    }
    // The behaviour of that index for the NPC, which belongs to the player.
    DefaultNpcBehavior* make(NpcBehaviorIndex index) {
        // Fresh extras replace the soldier's own, which say BEHAVIOR_IDLE, so one NPC can serve
        // for whichever index a test asks for.
        NpcExtras extras = NpcExtras::createExtras(false, index);
        extras.ownerUID = player->getElementUID();
        DefaultNpcBehavior* b =
            NpcBehaviorFactory::createBehaviorByNpc(npc, extras, world, hostSenders(), currentMatch(), &players);
        kept.pushBack(b);
        return b;
    }
    // The player `d` points right of the NPC.
    void playerAt(float d) { player->setPosition(tern::Vec2(300 + d, 300)); }

    Soldier1Element* npc = nullptr;
    PlayerCharacterElement* player = nullptr;
    game::test::TestPlayers players;
    tern::Vector<DefaultNpcBehavior*> kept;
};

}  // namespace

TEST_F(CombatBehaviorsTest, TheArtilleryFiresAtAPlayerCloserThanTwoHundred) {
    DefaultNpcBehavior* b = make(BEHAVIOR_ARTILLERY);
    struct Case {
        float d;
        int fire;
    };
    // The limit itself is outside: 199 fires and 200 does not. Each case gets just one update, so
    // a step of 2.01 s must be enough for a new decision.
    for (Case c : std::vector<Case>{{199, 1}, {200, 0}, {150, 1}, {1500, 0}}) {
        playerAt(c.d);
        b->update(2.01f);
        EXPECT_EQ(b->getPendingFireState(), c.fire) << c.d;
        EXPECT_EQ(b->getPendingAimTarget(), c.fire ? player->getElementUID() : 0) << c.d;
        EXPECT_EQ(b->getPendingSpeed(), -1.0f);  // asked to stand, and it stands
        b->sendChanges();
    }
}

TEST_F(CombatBehaviorsTest, TheProtectorFollowsThePlayerAndWaitsBesideHim) {
    DefaultNpcBehavior* b = make(BEHAVIOR_PROTECTOR);
    playerAt(500);
    b->update(0.01f);
    EXPECT_EQ(b->getPendingSpeed(), 1.0f);
    EXPECT_EQ(b->getPendingAimTarget(), player->getElementUID());
    EXPECT_EQ(b->getPendingFireState(), 0);
    b->sendChanges();
    playerAt(150);
    b->update(1.51f);
    EXPECT_EQ(b->getPendingSpeed(), -1.0f);  // standing already
    EXPECT_EQ(b->getPendingAimTarget(), player->getElementUID());
    b->sendChanges();

    // An enemy within 300 is fought, one within 100 fled from.
    Soldier1Element* enemy = soldier(1, BEHAVIOR_IDLE, tern::Vec2(300, 550));
    // The enemy at (300, 550) is 250 from the NPC, inside 300 but outside 100, so the aim moves
    // from the player to the enemy.
    b->update(1.51f);
    EXPECT_EQ(b->getPendingSpeed(), 0.5f);
    EXPECT_EQ(b->getPendingAimTarget(), enemy->getElementUID());
    EXPECT_EQ(b->getPendingFireState(), 1);
    b->sendChanges();
    // Now 99 away, just under 100. The enemy lies towards +y, so fleeing means -y, which is 270
    // degrees or 1.5 pi.
    enemy->setPosition(tern::Vec2(300, 399));
    b->update(1.51f);
    EXPECT_EQ(b->getPendingFireState(), 0);
    EXPECT_NEAR(b->getPendingTurnTargetAngle(), 1.5f * 3.14159265f, 1e-4f);  // away: down
}

TEST_F(CombatBehaviorsTest, TheBossFiresABurstNoSoonerThanFiveSecondsAndThenEveryTwo) {
    DefaultNpcBehavior* b = make(BEHAVIOR_BOSS);
    playerAt(250);
    std::vector<float> starts;
    float t = 0;
    // 1000 frames of 0.016 s make 16 s, room for a first burst after 5 s and several more at least
    // 2 s apart. Sending in every frame clears the fire state, so a burst is counted when it
    // starts and not for as long as it lasts.
    for (int i = 0; i < 1000; ++i) {
        t += 0.016f;
        b->update(0.016f);
        if (b->getPendingFireState() == 1) starts.push_back(t);
        b->sendChanges();
    }
    // Must be an ASSERT: starts[0] below would be read from an empty vector if no burst came.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_GE(starts[0], 5.0f);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 2.0f);
}

TEST_F(CombatBehaviorsTest, TheScaredNpcWalksUpToAPlayerOnFootWithinReach) {
    DefaultNpcBehavior* b = make(BEHAVIOR_SCARED);
    playerAt(999);
    b->update(0.01f);
    EXPECT_EQ(b->getPendingSpeed(), 0.75f);
    EXPECT_NEAR(b->getPendingTurnTargetAngle(), 2.0f * 3.14159265f, 1e-4f);  // towards +x
    b->sendChanges();
    playerAt(1000);
    // At exactly 1000 the player is out of reach, and the step records nothing at all, not even a
    // stop.
    b->update(3.01f);
    EXPECT_FALSE(b->hasPendingChanges());
}
