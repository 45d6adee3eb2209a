// Headless: the soccer rules on a small pitch with the host's network play: spawning into slots,
// maps without markers, goals with the delayed kick-off countdown, the timeout and the kick-off reset.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/PickupElements.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/TeamSlots.h"
#include "game/net/WireJson.h"
#include "game/rules/RulesTestSupport.h"
#include "game/rules/SoccerBehavior.h"
#include "support/LogCapture.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

using game::test::Pitch;
using game::test::RulesTest;

namespace {

// Runs SoccerBehavior through update(), dispatched events and direct calls, and checks the host's
// match record together with the commands that leave. A test usually calls begin(), places
// elements, empties the batch with flush(), triggers a rule and counts text fragments in the next
// flush(). The commands are not applied to the world, so a test adds by hand the characters and
// ball positions its next step needs. The clock and the step given to update() are separate: rules
// on timestamps need the clock advanced, timers that add up need a larger step.
constexpr GameElementType kNone = GameElementType(0);

struct SoccerRulesTest : RulesTest {
    void TearDown() override {
        // The rules stop and go while the world they work on still exists; the base class releases
        // it afterwards. The pointer is null when a test never created rules or has already
        // released them.
        if (rules) {
            rules->stop();
            rules->release();
        }
        RulesTest::TearDown();
    }
    // Starts the rules with the network play's own senders, match and session. On a pitch with a
    // ball spot the ball is in the world when this returns.
    void begin(const Pitch& pitch) {
        load(pitch);
        ServerModel* model = ServerModel::sharedInstance();
        rules = SoccerBehavior::createLevelBehavior(world, model->hostSenders(), model->match(), model->session());
        // This is the reference that TearDown gives back.
        rules->retain();
        rules->start();
    }
    // Changes the type of the slots and nothing else; the characters come from a later update().
    // Call it before that update, or the slots are passed over.
    void computerSlots(int team, std::initializer_list<int> slots) {
        for (int slot : slots) match->getTeamByIndex(team)->playerSlotList.at(slot)->type = SLOT_TYPE_NPC;
    }
    // A value of zero or less means that no character has been spawned into the slot.
    int slotUID(int team, int slot) { return match->getTeamByIndex(team)->playerSlotList.at(slot)->charElementUID; }
    // Asks for the ball type alone and fills the other type places with kNone. Gives null when the
    // world has no ball, which is what a pitch without a ball spot leads to.
    SoccerBallElementLayer* ball() {
        auto balls = world->getElementLayerListByType(ELEMENT_SOCCER_BALL, kNone, kNone, kNone, kNone);
        return balls.empty() ? nullptr : static_cast<SoccerBallElementLayer*>(balls.at(0));
    }
    // The listeners run before the dispatch returns, so a test can flush and count the effects
    // straight away.
    void countdownEvent() {
        tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_COUNTDOWN_START,
                                                                                 nullptr);
    }

    SoccerBehavior* rules = nullptr;
};

}  // namespace

// The rules send with the senders and ask the match they are handed: rules of a match hosted beside
// the network play's end that match alone, and its commands leave in those senders' batch.
TEST_F(SoccerRulesTest, TheRulesSendWithTheSendersAndAskTheMatchTheyAreHanded) {
    // begin() is not used here, because it would hand over the network play's roles.
    load(Pitch::full());
    game::test::HostedMatch other;
    other.setArenaMatchData(game::test::makeHostMatch());
    other.getArenaMatchData()->updateState(MATCH_STATE_RUNNING);
    HostSenders senders(other);
    rules = SoccerBehavior::createLevelBehavior(world, senders, other, ServerModel::sharedInstance()->session());
    rules->retain();
    // Called directly, without start() or a timeout timestamp, so the handed match is the one
    // thing that tells the rules what to end.
    rules->onTimeout();
    EXPECT_TRUE(other.getArenaMatchData()->isTimeout());
    EXPECT_TRUE(match->isRunning());
    EXPECT_EQ(count(flush(), action("timeout")), 0);
    // flush() above emptied the network play's batch and cleared the platform. The other senders
    // keep their own batch, which leaves only when they are flushed, so what is read next is
    // theirs alone.
    senders.flushOutgoingHostData();
    std::vector<std::string> sent;
    for (const auto& batch : platform.named(bridge::kCppHostBroadcastMessage)) sent.push_back(batch.text("message"));
    platform.clear();
    EXPECT_EQ(count(sent, action("timeout")), 1);
    EXPECT_EQ(count(sent, action("explode")), 1);
    EXPECT_EQ(count(sent, named("MatchCommand")), 1);
    // The rules go before the roles they were handed.
    rules->release();
    // TearDown would otherwise stop and release the rules a second time. They cannot wait for
    // TearDown, since the match and the senders are locals that end with this body.
    rules = nullptr;
}

TEST_F(SoccerRulesTest, AMapWithoutMarkersLogsAndSkipsEachStep) {
    // Computer slots in both teams make the spawn check look for a spawn point for each team, so
    // both log lines can appear.
    computerSlots(0, {0, 1, 3});
    computerSlots(1, {0});
    // The capture has to exist before begin(), because the missing ball spot is already logged
    // there.
    tern::test::LogCapture log;
    begin(Pitch());
    EXPECT_EQ(ball(), nullptr);
    EXPECT_TRUE(log.contains("no ball spot; no ball"));

    rules->update(1.1f);  // the computer-player check, the drops
    EXPECT_TRUE(log.contains("no spawn point for team 0"));
    EXPECT_TRUE(log.contains("no spawn point for team 1"));
    EXPECT_TRUE(log.contains("no ball spot; no referee position"));
    EXPECT_TRUE(log.contains("no barrel spot; no barrels"));
    EXPECT_LE(slotUID(0, 0), 0);

    // These characters give the kick-off reset something to place. Without them the check for no
    // MoveCommand would hold even if the missing spawn points were ignored.
    for (int i = 0; i < 3; ++i) soldier(0, BEHAVIOR_SOCCER_ATTACKER, tern::Vec2(100 + 40 * i, 100));
    EXPECT_FALSE(rules->dropTank());
    EXPECT_TRUE(log.contains("no marker of kind 19; step skipped"));
    countdownEvent();
    countdownEvent();  // the reset after a goal
    EXPECT_TRUE(log.contains("no spawn position defined for team 0"));
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, named("NewElementCommand")), 0);
    EXPECT_EQ(count(sent, named("MoveCommand")), 0);
}

TEST_F(SoccerRulesTest, ComputerPlayersAndTheRefereeAreSpawnedIntoTheirSlots) {
    computerSlots(0, {0, 2, 3});
    begin(Pitch::full());
    ASSERT_NE(ball(), nullptr);
    rules->update(0.5f);
    EXPECT_EQ(count(flush(), named("NewElementCommand")), 0);  // the first check comes after 1 s

    // The steps add up: 0.5 s and 0.6 s make 1.1 s, past the first check at 1 s.
    rules->update(0.6f);
    // Two attackers, a keeper and the referee; and the barrel of the barrel spot.
    std::vector<std::string> sent = flush();
    // The comma and the uid key after the number tie the match to an element's own record and keep
    // 13 from matching a longer number such as 130.
    EXPECT_EQ(count(sent, "\"type\":13,\"uid\""), 4);
    EXPECT_EQ(count(sent, "\"type\":28,\"uid\""), 1);
    // The host writes the new UIDs into the slots as it sends the commands, so they are set
    // although no such character stands in the world yet.
    const int first = slotUID(0, 0), second = slotUID(0, 2);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_GT(slotUID(0, 3), 0);
    EXPECT_LE(slotUID(0, 1), 0);

    // One attacker lives (the commands are not applied here, so the others count as killed): the
    // replacement goes to slot 2, since slot 0 still holds its dead character's UID.
    soldier(0, BEHAVIOR_SOCCER_ATTACKER, tern::Vec2(300, 300));
    // The referee is put in the world so that it does not count as missing; otherwise a third
    // character would be sent below.
    soldier(2, BEHAVIOR_REFEREE, tern::Vec2(300, 400));
    rules->update(1.1f);
    EXPECT_EQ(count(flush(), "\"type\":13,\"uid\""), 2);  // one attacker, the keeper
    EXPECT_EQ(slotUID(0, 0), first);
    EXPECT_NE(slotUID(0, 2), second);
}

TEST_F(SoccerRulesTest, AGoalCountsAndAnnouncesTheKickOffThreeSecondsLater) {
    begin(Pitch::full());
    SoccerBallElementLayer* b = ball();
    ASSERT_NE(b, nullptr);
    flush();
    b->setPosition(game::test::tileCentre(10, 0));  // team 0's goal: team 1 scores
    // Taken just before the update with the clock at rest, so the timestamp below can be compared
    // exactly.
    const int64_t goalTime = TimeUtil::msNowServer();
    rules->update(0.016f);
    EXPECT_EQ(match->getScoreByTeam(1), 1) << "the host's record counts the goal at once";
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, action("goalScored")), 1);
    EXPECT_EQ(count(sent, "\"teamIndexScored\":1"), 2);  // the score and the celebration
    EXPECT_EQ(count(sent, "\"scoreValue\":1"), 1);
    EXPECT_EQ(count(sent, action("celebrate")), 1);
    // The 8000 ms are the 3 s until the countdown is announced and the 5 s that remain after it.
    EXPECT_EQ(match->getCountdownCompleteTimestamp(), goalTime + 8000);

    // The ball still lies in the goal, as nothing has moved it, so it is the cooldown that keeps
    // the goal from counting again.
    rules->update(0.016f);  // in cooldown now: no second goal
    EXPECT_EQ(count(flush(), action("goalScored")), 0);

    clock.runFrames(150, 16);  // 2.4 s
    EXPECT_EQ(count(flush(), action("countdown")), 0);
    // 50 frames of 16 ms add 0.8 s to the 2.4 s, which makes 3.2 s and passes the delay of 3 s.
    clock.runFrames(50, 16);
    sent = flush();
    EXPECT_EQ(count(sent, action("countdown")), 1);
    EXPECT_EQ(count(sent, named("MatchCommand")), 1);
}

// Every goal counts on the scoring team's score; only one its own player touched last counts on that
// player's goals, which make the points (an own goal, a ball a barrel pushed last count for nobody).
TEST_F(SoccerRulesTest, AGoalCountsForThePlayerOfTheScoringTeamWhoTouchedTheBallLastAndForNobodyElse) {
    begin(Pitch::full());
    // Both stand in column 3, far from the ball's places in column 10, so no touch of their own
    // replaces the toucher that a case sets.
    Soldier1Element* scorer = soldier(1, BEHAVIOR_SOCCER_ATTACKER, game::test::tileCentre(3, 3));
    Soldier1Element* defender = soldier(0, BEHAVIOR_SOCCER_ATTACKER, game::test::tileCentre(3, 8));
    // A goal is credited through the slot whose character UID matches the last toucher. The
    // barrel's UID is in no slot, so its case credits nobody.
    match->getTeamByIndex(1)->playerSlotList.at(0)->charElementUID = scorer->getElementUID();
    match->getTeamByIndex(0)->playerSlotList.at(0)->charElementUID = defender->getElementUID();
    tern::RefPtr<ExplodableElementLayer> barrel = ExplodableElementLayer::createExplodableWithSubtype(
        world->getNextHostElementUIDSeed(), ExplodableElementLayer::BARREL);
    barrel->setPosition(game::test::tileCentre(5, 5));
    world->addElement(barrel.get(), 0);
    struct Case {
        const char* lastTouch;
        int toucherUID;
        int scorerGoals;  // team 1's player's
    };
    const Case cases[] = {
        {"team 1's player (or its shot)", scorer->getElementUID(), 1},
        {"team 0's player: an own goal", defender->getElementUID(), 0},
        {"a barrel's explosion", barrel->getElementUID(), 0},
        {"nothing", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastTouch);
        // Score and player figures add up from goal to goal, and the last goal left a cooldown in
        // which the next would not count. All of it is set back so that each case begins at zero.
        for (int team : {0, 1}) {
            match->setScoreByTeam(team, 0);
            match->getTeamByIndex(team)->playerSlotList.at(0)->getPlayerStats()->reset();
        }
        match->updateState(MATCH_STATE_RUNNING);
        match->setCountdownCompleteTimestamp(0);
        // Set directly instead of through a kick, so each case differs in the last toucher alone.
        ball()->_lastHitElementUID = c.toucherUID;
        ball()->setPosition(game::test::tileCentre(10, 0));  // team 0's goal: team 1 scores
        rules->update(0.016f);
        EXPECT_EQ(match->getScoreByTeam(1), 1) << "every goal counts on the score";
        EXPECT_EQ(match->getTeamByIndex(1)->getFullStatsByTeam()->totalGoals, c.scorerGoals);
        EXPECT_EQ(match->getTeamByIndex(0)->getFullStatsByTeam()->totalGoals, 0);
        flush();
        ball()->setPosition(game::test::tileCentre(10, 6));
    }
}

TEST_F(SoccerRulesTest, TheDelayedKickOffIsDroppedWhenItsMatchNoLongerRuns) {
    struct Case {
        const char* name;
        std::function<void(SoccerRulesTest&)> change;
    };
    const std::vector<Case> cases = {
        {"stopped", [](SoccerRulesTest& t) { t.rules->stop(); }},
        {"restarted",
         [](SoccerRulesTest& t) {
             // The rules run again when the delay ends, so asking only whether they run would let
             // the countdown of the earlier goal through.
             t.rules->stop();
             t.rules->start();
         }},
        {"timed out", [](SoccerRulesTest& t) { t.match->updateState(MATCH_STATE_TIMEOUT); }},
    };
    begin(Pitch::full());
    for (const Case& c : cases) {
        match->updateState(MATCH_STATE_RUNNING);
        match->setCountdownCompleteTimestamp(0);
        // Row 11 holds team 1's goal, so team 0 scores here.
        ball()->setPosition(game::test::tileCentre(10, 11));
        rules->update(0.016f);
        ASSERT_EQ(count(flush(), action("goalScored")), 1) << c.name;
        // A new capture for each case, so that a line logged by the case before cannot satisfy the
        // check.
        tern::test::LogCapture log;
        c.change(*this);
        // 200 frames of 16 ms are 3.2 s. The 3 s delay is over by then, so a missing countdown was
        // dropped and is not just still waiting.
        clock.runFrames(200, 16);
        EXPECT_EQ(count(flush(), action("countdown")), 0) << c.name;
        EXPECT_TRUE(log.contains("no longer runs; no kick-off countdown")) << c.name;
        ball()->setPosition(game::test::tileCentre(10, 6));
    }
}

TEST_F(SoccerRulesTest, TheTimeoutEndsTheMatchOnceAndWaitsForTheCooldown) {
    begin(Pitch::full());
    flush();
    // The timeout is due at once and the cooldown ends 1000 ms later. After 1 ms only the timeout
    // has passed; after 1001 ms both have.
    match->setTimeoutTimestamp(TimeUtil::msNowServer());
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 1000);
    clock.advance(1);
    rules->update(0.016f);  // in the cooldown: not yet
    EXPECT_EQ(match->matchState, MATCH_STATE_RUNNING);

    clock.advance(1000);
    rules->update(0.016f);
    EXPECT_EQ(match->matchState, MATCH_STATE_TIMEOUT);
    // One more update after the end: the counts of 1 below show that a match already timed out
    // sends nothing again.
    rules->update(0.016f);
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, action("timeout")), 1);
    EXPECT_EQ(count(sent, action("explode")), 1);
    EXPECT_EQ(count(sent, named("MatchCommand")), 1);
}

// The ball step still runs in the frame of the whistle, after the record went out: its kick must not
// change a figure the clients no longer hear of.
TEST_F(SoccerRulesTest, AKickInTheFrameOfTheWhistleLeavesTheSentRecordFinal) {
    begin(Pitch::full());
    SoccerBallElementLayer* b = ball();
    ASSERT_NE(b, nullptr);
    // 10 points left of the ball's centre, close enough to touch it, so the ball step has a kick
    // to make in this very frame.
    Soldier1Element* kicker = soldier(0, BEHAVIOR_SOCCER_ATTACKER, b->getPosition() - tern::Vec2(10, 0));
    PlayerSlotData* slot = match->getTeamByIndex(0)->playerSlotList.at(0);
    // Ties the kicker to the slot; without this the kick could not reach the slot's figures and
    // the test would prove nothing.
    slot->charElementUID = kicker->getElementUID();
    flush();
    match->setTimeoutTimestamp(TimeUtil::msNowServer());
    clock.advance(1);
    rules->update(0.016f);
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 1);  // the kick itself
    tern::RefPtr<MatchData> whistle;
    // Each batch is a JSON array of commands. The match record is read back from the command in
    // it, so it holds what the clients were told and not the host's live record.
    for (const std::string& batch : sent) {
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, batch));
        ASSERT_TRUE(doc.IsArray()) << batch;
        for (const rapidjson::Value& message : doc.GetArray()) {
            auto name = message.FindMember("name");
            if (name == message.MemberEnd() || name->value != MatchCommand::kName) continue;
            MatchCommand* command = MatchCommand::fromDocument(message);
            ASSERT_NE(command, nullptr);
            // The RefPtr keeps the record alive beyond the command it came from.
            whistle = command->getData();
        }
    }
    ASSERT_NE(whistle.get(), nullptr);
    EXPECT_EQ(whistle->matchState, MATCH_STATE_TIMEOUT);
    EXPECT_EQ(slot->getPlayerStats()->totalBalls, whistle->getSlotByUID(slot->slotUid)->getPlayerStats()->totalBalls);
    // Equal figures alone would also fit a kick counted before the record went out; zero shows
    // that it was counted in neither.
    EXPECT_EQ(slot->getPlayerStats()->totalBalls, 0);
}

TEST_F(SoccerRulesTest, TheFirstCountdownMovesNothingAndLaterOnesResetThePitch) {
    begin(Pitch::full());
    for (int i = 0; i < 4; ++i) soldier(0, BEHAVIOR_SOCCER_ATTACKER, tern::Vec2(300 + 40 * i, 300));
    soldier(2, BEHAVIOR_REFEREE, tern::Vec2(600, 300));
    // A loose item for the reset to clear away; it accounts for the single ElementRemoveCommand
    // below.
    CollectableElementLayer* item =
        CollectableElementLayer::createCollectionWithType(world->getNextHostElementUIDSeed(), COLLECTABLE_BOOSTER, 0);
    world->addElement(item, 0);
    flush();

    countdownEvent();
    EXPECT_TRUE(rules->didFirstCountdown());
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 0);

    countdownEvent();
    sent = flush();
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 6);  // the ball and five characters
    EXPECT_EQ(count(sent, named("MoveCommand")), 5);
    EXPECT_EQ(count(sent, named("ElementRemoveCommand")), 1);
    // The four team-0 players take the two spawn points in turn.
    const tern::Vec2 spots[2] = {game::test::tileCentre(8, 2), game::test::tileCentre(12, 2)};
    for (const tern::Vec2& spot : spots) {
        // The positions are compared as whole numbers in the wire text. Tile (8, 2) has its centre
        // at x = 8 * 64 + 32 = 544 and y = (11 - 2) * 64 + 32 = 608, so the text holds
        // "posX":544,"posY":608.
        const std::string at = "\"posX\":" + std::to_string(int(spot.x)) + ",\"posY\":" + std::to_string(int(spot.y));
        EXPECT_EQ(count(sent, at), 2) << at;
    }
}

TEST_F(SoccerRulesTest, TouchesKickTheBallAndAFastBallKnocksDownWhomItHits) {
    begin(Pitch::full());
    SoccerBallElementLayer* b = ball();
    ASSERT_NE(b, nullptr);
    const tern::Vec2 centre = b->getPosition();
    Soldier1Element* standing = soldier(0, BEHAVIOR_SOCCER_ATTACKER, centre - tern::Vec2(10, 0));
    PlayerStats* stats = match->getTeamByIndex(0)->playerSlotList.at(0)->getPlayerStats();
    // The kick is added to the figures of the slot that holds the kicker's UID, so the link must
    // stand before the first touch.
    match->getTeamByIndex(0)->playerSlotList.at(0)->charElementUID = standing->getElementUID();
    flush();

    // A standing character kicks with the least speed, away from itself.
    rules->updateSoccerBall();
    std::vector<std::string> sent = flush();
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand") + ",\"angleDeg\":999"), 1);
    // The character stands to the left of the ball, so the push goes to the right and x is
    // positive.
    EXPECT_EQ(count(sent, "\"velocityX\":1,\"velocityY\":"), 1);
    EXPECT_EQ(count(sent, named("AddSpriteCommand")), 1);
    EXPECT_EQ(stats->totalBalls, 1);
    rules->updateSoccerBall();  // within the ball's hit window: no second kick
    EXPECT_EQ(count(flush(), named("ElementBodyUpdateCommand")), 0);

    // A fast ball: the standing character, slow and within the ball's hit window, falls without a
    // kick; a blinking one neither kicks nor falls, now or at its next touch.
    Soldier1Element* blinking = soldier(1, BEHAVIOR_SOCCER_ATTACKER, centre + tern::Vec2(0, 10));
    blinking->blink(true);
    // With the damping at zero, Box2D takes nothing off the speed set next. The assertion after it
    // makes sure that this speed counts as critical before any fall is judged.
    b->getBody()->SetLinearDamping(0.0f);
    b->getBody()->SetLinearVelocity(b2Vec2(6.0f, 0.0f));
    ASSERT_TRUE(b->hasCriticalSpeed());
    rules->updateSoccerBall();
    sent = flush();
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 0);
    EXPECT_EQ(count(sent, named("FallCommand")), 1);
    EXPECT_EQ(count(sent, named("PlaySoundCommand")), 0);
    // The host flags the fallen character itself, without waiting for the command to be applied.
    EXPECT_TRUE(standing->getRemoveFlag());
    EXPECT_FALSE(blinking->getRemoveFlag());

    // This one has not touched the ball before, so no hit window covers it and one touch brings
    // both the kick and the fall.
    Soldier1Element* hit = soldier(1, BEHAVIOR_SOCCER_ATTACKER, centre - tern::Vec2(0, 10));
    rules->updateSoccerBall();
    sent = flush();
    // Still a single fall: the character flagged above is not knocked down a second time.
    EXPECT_EQ(count(sent, named("FallCommand")), 1);
    EXPECT_EQ(count(sent, named("PlaySoundCommand") + ",\"soundID\":6"), 1);
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 1);  // the ball is kicked all the same
    EXPECT_TRUE(hit->getRemoveFlag());
    EXPECT_FALSE(blinking->getRemoveFlag());
    // Falling does not undo the touch; a goal from this ball would be looked up under this
    // character.
    EXPECT_EQ(hit->getElementUID(), b->_lastHitElementUID);
}

TEST_F(SoccerRulesTest, ABarrelBlowsUpOnTheBallOnceForItsLastToucherAndPushesItAway) {
    begin(Pitch::full());
    SoccerBallElementLayer* b = ball();
    ASSERT_NE(b, nullptr);
    const tern::Vec2 centre = b->getPosition();
    Soldier1Element* kicker = soldier(0, BEHAVIOR_SOCCER_ATTACKER, centre - tern::Vec2(0, 10));
    // The barrel is never added to the world. The test hands it to touchBall() itself, and the
    // RefPtr keeps it alive until the end.
    tern::RefPtr<ExplodableElementLayer> barrel = ExplodableElementLayer::createExplodableWithSubtype(
        world->getNextHostElementUIDSeed(), ExplodableElementLayer::BARREL);
    barrel->setPosition(centre - tern::Vec2(20, 0));
    // A precondition: 20 points apart the two must overlap, or the touch below would describe a
    // case that update() could not meet.
    ASSERT_TRUE(SoccerBehavior::touches(barrel.get(), b));
    // The explosion is put down to whoever touched the ball last, so this is the UID expected as
    // its operator.
    b->_lastHitElementUID = kicker->getElementUID();
    std::vector<ExplosionData> explosions;
    tern::EventListenerCustom* listener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EventNames::CREATE_EXPLOSION_BY_HOST, [&](tern::EventCustom* event) {
            explosions.push_back(QVEventData::read(EventNames::CREATE_EXPLOSION_BY_HOST, event));
        });
    flush();

    rules->touchBall(barrel.get(), b);
    std::vector<std::string> sent = flush();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].operatorElementUID, kicker->getElementUID());
    EXPECT_EQ(explosions[0].pos, barrel->getPosition());
    EXPECT_EQ(count(sent, named("ElementBodyUpdateCommand")), 1);
    EXPECT_EQ(count(sent, "\"velocityX\":-"), 0) << "pushed away from the barrel, to the right";
    EXPECT_EQ(count(sent, named("AddSpriteCommand")), 0) << "a barrel kicks nothing";

    // Within the ball's hit window the barrel does nothing more, and a kick there stays a kick.
    rules->touchBall(barrel.get(), b);
    EXPECT_EQ(count(flush(), named("ElementBodyUpdateCommand")), 0);
    EXPECT_EQ(explosions.size(), 1u);
    rules->touchBall(kicker, b);
    EXPECT_EQ(count(flush(), named("AddSpriteCommand")), 1);
    EXPECT_EQ(explosions.size(), 1u);
    // The listener writes to a local vector by reference, so it must be gone before the test
    // returns.
    tern::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(SoccerRulesTest, ItemsFallOnTheSideOfTheTeamThatIsBehind) {
    begin(Pitch::full());
    std::vector<float> heights;
    tern::EventListenerCustom* listener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EventNames::ADD_ELEMENT_2_HOST, [&](tern::EventCustom* event) {
            DelayedElementData* delayed = QVEventData::read(EventNames::ADD_ELEMENT_2_HOST, event);
            ASSERT_NE(delayed, nullptr);
            // Other kinds of element may be announced by the same event. They are left out of the
            // heights, but their delay is checked as well.
            if (delayed->getData()->getType() == ELEMENT_COLLECTABLE) heights.push_back(delayed->getData()->getPos().y);
            EXPECT_EQ(delayed->getDelay(), 1.0f);
        });
    // The pitch is 768 points high, so the middle is at 384, and y grows towards team 0's goal at
    // the top.
    const float middle = world->getSize().height / 2.0f;
    struct Case {
        int score0, score1;
        bool above;
    };
    // At 2:0 team 1 is behind and its goal is at the bottom, so the items must fall below 384. At
    // 0:2 it is the other way round.
    for (Case c : std::vector<Case>{{2, 0, false}, {0, 2, true}, {3, 1, false}, {1, 4, true}}) {
        match->setScoreByTeam(0, c.score0);
        match->setScoreByTeam(1, c.score1);
        for (int i = 0; i < 10; ++i) rules->updateNextItemDrop(8.01f);
        // Without a single drop the loop below would check nothing and still pass.
        ASSERT_FALSE(heights.empty());
        for (float y : heights) EXPECT_EQ(y >= middle, c.above) << c.score0 << ":" << c.score1 << " y " << y;
        // The listener keeps adding to the same vector, so heights of this score must not be
        // judged against the next one.
        heights.clear();
    }
    tern::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}
