// Headless: the computer soccer player: the arc round the ball, base speeds by role, the decision
// cycle, the countdown and the stuck player's way round.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/rules/RulesTestSupport.h"
#include "game/rules/SoccerPlayerNpcBehavior.h"

using game::test::Pitch;
using game::test::RulesTest;

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

struct SoccerPlayerTest : RulesTest {
    void SetUp() override {
        RulesTest::SetUp();
        load(Pitch::full());
        SoccerBallElementLayer* ball = SoccerBallElementLayer::createSoccerBall(world->getNextHostElementUIDSeed());
        ball->setPosition(game::test::tileCentre(10, 6));
        world->addElement(ball, 0);
    }
    SoccerPlayerNpcBehavior* playerFor(Soldier1Element* npc) {
        auto* behavior = static_cast<SoccerPlayerNpcBehavior*>(
            NpcBehaviorFactory::createBehaviorByNpc(npc, *npc->getNpcExtras(), world, hostSenders(), currentMatch()));
        kept.pushBack(behavior);
        return behavior;
    }
    tern::Vector<SoccerPlayerNpcBehavior*> kept;
};

}  // namespace

TEST(SoccerPlayerPath, TheArcRoundTheBallHasStepsOfAtMostFortyFiveDegrees) {
    struct Case {
        float from, to;
        bool otherWay;
        size_t points;
        float lastDeg;
    };
    const std::vector<Case> cases = {
        {0, 100, false, 2, 100}, {100, 0, false, 3, 0},  {0, 40, false, 0, 0},
        {40, 0, false, 1, 0},    {0, 100, true, 6, 100}, {0, 45, false, 1, 45},
    };
    for (const Case& c : cases) {
        std::vector<tern::Vec2> path;
        SoccerPlayerNpcBehavior::getPath(tern::Vec2(500, 500), c.from * kDegToRad, c.to * kDegToRad, path, c.otherWay);
        ASSERT_EQ(path.size(), c.points) << c.from << "->" << c.to << " other way " << c.otherWay;
        if (path.empty()) continue;
        const tern::Vec2 last = path.back() - tern::Vec2(500, 500);
        EXPECT_NEAR(last.length(), 90.0f, 1e-3f);
        EXPECT_NEAR(last.x, 90.0f * std::cos(c.lastDeg * kDegToRad), 1e-2f);
        EXPECT_NEAR(last.y, 90.0f * std::sin(c.lastDeg * kDegToRad), 1e-2f);
    }
}

TEST_F(SoccerPlayerTest, RolesSetBaseSpeedsAndAttackersAlternateTheirPace) {
    struct Case {
        NpcBehaviorIndex role;
        float normal;
    };
    // The counters run for the whole program: attackers alternate 0.9 (odd) and 0.8 (even),
    // defenders 0.8 and 0.7; keepers keep 0.7.
    const bool nextStrikerOdd = SoccerPlayerNpcBehavior::getStrikerCounter() % 2 == 0;
    const bool nextDefenderOdd = SoccerPlayerNpcBehavior::getDefenceCounter() % 2 == 0;
    const float striker[2] = {nextStrikerOdd ? 0.9f : 0.8f, nextStrikerOdd ? 0.8f : 0.9f};
    const float defender[2] = {nextDefenderOdd ? 0.8f : 0.7f, nextDefenderOdd ? 0.7f : 0.8f};
    const std::vector<Case> cases = {
        {BEHAVIOR_SOCCER_ATTACKER, 2.1f * striker[0]},  {BEHAVIOR_SOCCER_ATTACKER, 2.1f * striker[1]},
        {BEHAVIOR_SOCCER_ATTACKER, 2.1f * striker[0]},  {BEHAVIOR_SOCCER_DEFENDER, 2.1f * defender[0]},
        {BEHAVIOR_SOCCER_DEFENDER, 2.1f * defender[1]}, {BEHAVIOR_SOCCER_KEEPER, 2.1f * 0.7f},
    };
    for (const Case& c : cases) {
        Soldier1Element* npc = soldier(0, c.role, tern::Vec2(200, 200));
        playerFor(npc);
        EXPECT_NEAR(npc->getBaseSpeedNormal(), c.normal, 1e-5f) << int(c.role);
        EXPECT_NEAR(npc->getBaseSpeedFast(), 2.0f * c.normal, 1e-5f) << int(c.role);
        EXPECT_EQ(npc->getBaseSpeedSlow(), 1.0f);
        // The other peers' copies get the same speeds, in the records' fixed point.
        const std::vector<std::string> sent = flush();
        EXPECT_EQ(count(sent, "\"PROPERTY_BASE_SPEED\""), 1);
        EXPECT_EQ(count(sent, "\"baseSpeedNormal\":" + std::to_string(ElementData::toFixed(c.normal))), 1);
        EXPECT_EQ(ElementData::fromFixed(ElementData::toFixed(npc->getBaseSpeedNormal())), npc->getBaseSpeedNormal());
    }
}

TEST_F(SoccerPlayerTest, DecidesAfterASecondThenEveryHalfToWholeSecondButNotInTheCountdown) {
    Soldier1Element* npc = soldier(0, BEHAVIOR_SOCCER_ATTACKER, game::test::tileCentre(10, 3));
    SoccerPlayerNpcBehavior* player = playerFor(npc);
    player->update(0.99f);
    EXPECT_FALSE(player->hasPendingChanges());
    player->update(0.02f);
    EXPECT_TRUE(player->hasPendingChanges());  // heads for the ball at full speed
    EXPECT_EQ(player->getPendingSpeed(), 1.0f);
    for (int i = 0; i < 20; ++i) {
        const float next = player->getDecisionTimer();
        EXPECT_GE(next, 0.5f - 0.02f);
        EXPECT_LE(next, 1.0f);
        player->update(next + 0.001f);
    }

    player->sendChanges();
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 5000);
    player->update(1.01f);
    EXPECT_FALSE(player->hasPendingChanges());
}

// A field player that runs but stays where it was is stuck: with a wall between it and the ball it
// takes a way round (its first turn, not the ball), on the open pitch, or stuck again soon after a
// way round, it heads straight for the ball; a keeper keeps to its goal.
TEST_F(SoccerPlayerTest, AStuckFieldPlayerTakesAWayRoundToTheBallAndAKeeperDoesNot) {
    const tern::Vec2 ball = game::test::tileCentre(10, 6);
    struct Case {
        NpcBehaviorIndex role;
        bool wall;
    };
    for (const Case& c : {Case{BEHAVIOR_SOCCER_ATTACKER, false}, Case{BEHAVIOR_SOCCER_ATTACKER, true},
                          Case{BEHAVIOR_SOCCER_DEFENDER, true}, Case{BEHAVIOR_SOCCER_KEEPER, true}}) {
        // Column 7, rows 0 to 8 from the bottom (the wall's own points are the world's): across the
        // straight line from the player to the ball.
        StaticElement* wall = nullptr;
        if (c.wall) {
            wall = WallElement::createWallWithProperties({{"x", tern::Value(448)},
                                                          {"y", tern::Value(0)},
                                                          {"width", tern::Value(64)},
                                                          {"height", tern::Value(576)}});
            world->addStaticElement(wall);
        }
        Soldier1Element* npc = soldier(0, c.role, ball + tern::Vec2(-300, -200));
        SoccerPlayerNpcBehavior* player = playerFor(npc);
        npc->setSpeed(1.0f, true);  // runs, but nothing moves it
        player->update(1.01f);      // first decision: notes its position
        player->sendChanges();
        player->update(1.01f);
        const tern::Vec2 turn = player->getPendingTurnTargetPoint();
        if (c.role == BEHAVIOR_SOCCER_KEEPER) {
            EXPECT_NE(turn, ball);
            EXPECT_TRUE(player->getDetour().empty());
        } else if (!c.wall) {
            EXPECT_EQ(turn, ball);
            EXPECT_TRUE(player->getDetour().empty());
        } else {
            ASSERT_GE(player->getDetour().size(), 2u) << int(c.role);
            EXPECT_EQ(turn, player->getDetour().front()) << int(c.role);
            EXPECT_GT(turn.y, 576.0f) << int(c.role) << ": round the wall's top end";
            EXPECT_EQ(player->getDetour().back(), ball);
            // It decides again soon, not to run past the turn.
            EXPECT_LE(player->getDecisionTimer(), SoccerPlayerNpcBehavior::kUpdateSec / 5.0f);
            // Stuck again on the way (another player holds it): straight for the ball for a while.
            player->sendChanges();
            player->update(SoccerPlayerNpcBehavior::kUpdateSec / 5.0f + 0.01f);
            EXPECT_TRUE(player->getDetour().empty()) << int(c.role);
            EXPECT_EQ(player->getPendingTurnTargetPoint(), ball) << int(c.role);
        }
        world->removeElement(npc);
        if (wall) world->removeStaticElement(wall);
    }
}

// A field player on a way round that something keeps from its first turn (it runs, pushed to and fro,
// and comes no nearer) follows the way until the way's time is up, then gives it up and decides as
// usual again.
TEST_F(SoccerPlayerTest, AWayRoundNotFollowedIsGivenUpWhenItsTimeIsUp) {
    const tern::Vec2 ball = game::test::tileCentre(10, 6);
    StaticElement* wall = WallElement::createWallWithProperties(
        {{"x", tern::Value(448)}, {"y", tern::Value(0)}, {"width", tern::Value(64)}, {"height", tern::Value(576)}});
    world->addStaticElement(wall);
    Soldier1Element* npc = soldier(0, BEHAVIOR_SOCCER_ATTACKER, ball + tern::Vec2(-300, -200));
    SoccerPlayerNpcBehavior* player = playerFor(npc);
    npc->setSpeed(1.0f, true);
    player->update(1.01f);
    player->sendChanges();
    player->update(1.01f);
    ASSERT_GE(player->getDetour().size(), 2u);
    const tern::Vec2 turn = player->getDetour().front();

    const tern::Vec2 start = npc->getPosition();
    const float limit = SoccerPlayerNpcBehavior::kDetourSeconds;
    float onWay = 0.0f;
    for (int i = 1; !player->getDetour().empty(); ++i) {
        ASSERT_LT(onWay, limit + 0.01f) << "still on the way";
        npc->setPosition(start + tern::Vec2(0.0f, i % 2 ? -12.0f : 0.0f));
        const float step = player->getDecisionTimer() + 0.001f;
        player->sendChanges();
        player->update(step);
        onWay += step;
        if (!player->getDetour().empty()) {
            EXPECT_EQ(player->getPendingTurnTargetPoint(), turn);
        }
    }
    // At the first decision past its time.
    EXPECT_GE(onWay, limit - 0.01f);
    EXPECT_NE(player->getPendingTurnTargetPoint(), turn);
    world->removeElement(npc);
    world->removeStaticElement(wall);
}
