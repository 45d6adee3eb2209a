// Headless: the match's flow by host command: goals, countdowns, celebrations, the end of play,
// pause and restart, on the local players, the match record, the music and the model events.
#include "game/commands/ApplyGameModeUpdateCMD.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/elements/AnimationTrigger.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "support/game/EventRecorder.h"
#include "support/game/NetTestSupport.h"
#include "tern/runtime/EventDispatcher.h"

using game::test::CommandsTest;
using game::test::EventRecorder;
using Keys = GameModeKeys;

namespace {

struct GameModeExecutorTest : CommandsTest {
    void SetUp() override {
        CommandsTest::SetUp();
        match = game::test::makeHostMatch();
        ServerModel::sharedInstance()->match().setArenaMatchData(match);
    }
    void mode(const char* action, std::vector<std::pair<GameModeKey, int>> values = {}) {
        apply(EventNames::APPLY_GAME_MODE_UPDATE, command(action, std::move(values)));
    }
    PlayerTank1Element* drivenTankOf(PlayerCharacterElement* driver) {
        PlayerTank1Element* t = tank();
        EXPECT_TRUE(t->enterVehicle(driver));
        world->removeElementLayer(driver);
        return t;
    }
    // Runs the command on a queue of its own, handed `roles`, listening on a dispatcher of its own.
    void runOnQueueHanded(const CommandRoles& roles, GameModeCommand* command) {
        auto* dispatcher = new tern::EventDispatcher();
        MapCommandHandler* queue = MapCommandHandler::create(roles, dispatcher);
        dispatcher->release();
        queue->retain();
        queue->startCommandListeners(world, &players);
        queue->queueCommand(EventNames::APPLY_GAME_MODE_UPDATE.name,
                            ApplyCommand::create(TimeUtil::msNowServer(), command));
        queue->runCommands();
        queue->removeAllCommandListeners();
        queue->release();
    }
    static GameModeCommand* command(const char* action, std::vector<std::pair<GameModeKey, int>> values = {}) {
        GameModeCommand* command = GameModeCommand::create();
        command->gameModeAction = action;
        GameModeData* data = GameModeData::create();
        for (const auto& [key, value] : values) data->addElementValue(key, value);
        command->setData(data);
        return command;
    }
    static bool celebrating(CharElementLayer* c) {
        return c->getAniTrigger()->getNewAnimationIndex2Trigger() == CharElementLayer::ANI_CELEBRATE;
    }

    MatchData* match = nullptr;
    game::test::LoopbackPlatform platform;
    EventRecorder events{{EventNames::LEVELMODEL_SCORE_UPDATE, EventNames::LEVELMODEL_COUNTDOWN_START,
                          EventNames::LEVELMODEL_LEVEL_TIMEOUT, EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST,
                          EventNames::LEVELMODEL_SHOW_TEAM_SELECT, EventNames::CAM_FOLLOW_BALL,
                          EventNames::CAM_FOLLOW_DEFAULT, EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST}};
};

}  // namespace

TEST_F(GameModeExecutorTest, AGoalStopsTheLocalPlayersKeepsTheScoreAndTellsTheDisplay) {
    PlayerCharacterElement* p = player();
    LevelModel* model = local(p);
    model->getJoystick()->changeBodyMovement(90.0f, 1.0f);
    model->boostSpeed(true);
    events.clear();
    mode("goalScored", {{Keys::TEAM_INDEX_SCORED, 1}, {Keys::SCORE_VALUE, 3}});
    EXPECT_EQ(match->getScoreByTeam(1), 3);
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    // Input stopped before the display hears of the goal.
    ASSERT_FALSE(events.names().empty());
    ASSERT_EQ(events.names().back(), EventNames::LEVELMODEL_SCORE_UPDATE);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SCORE_UPDATE).intValue, 1);
    EXPECT_EQ(events.count(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST), 1u);
}

TEST_F(GameModeExecutorTest, OnTheHostAGoalLeavesTheScoreToTheRuleThatCountedIt) {
    ServerModel::sharedInstance()->startAsHost(match);
    match->setScoreByTeam(1, 3);
    mode("goalScored", {{Keys::TEAM_INDEX_SCORED, 1}, {Keys::SCORE_VALUE, 2}});
    EXPECT_EQ(match->getScoreByTeam(1), 3);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SCORE_UPDATE).intValue, 1);
}

// The executors ask the match their queue was handed, not the process's: a client peer's queue in
// this hosting process copies the goal into its own record, and the host's record keeps its count.
TEST_F(GameModeExecutorTest, ExecutorsAskTheMatchTheirQueueWasHanded) {
    ServerModel::sharedInstance()->startAsHost(match);
    match->setScoreByTeam(1, 3);
    CurrentMatch client;
    client.setArenaMatchData(game::test::makeHostMatch());
    runOnQueueHanded({client}, command("goalScored", {{Keys::TEAM_INDEX_SCORED, 1}, {Keys::SCORE_VALUE, 2}}));
    EXPECT_EQ(client.getArenaMatchData()->getScoreByTeam(1), 2);
    EXPECT_EQ(match->getScoreByTeam(1), 3);
}

// A joining game's restart asks the map through the session its queue was handed: a queue handed
// none asks nothing, though this process has a session.
TEST_F(GameModeExecutorTest, ARestartAsksTheMapOnlyThroughTheSessionItsQueueWasHanded) {
    ServerModel::sharedInstance()->closeAllConnections();
    CurrentMatch client;
    client.setArenaMatchData(game::test::makeHostMatch());
    runOnQueueHanded({client, nullptr, nullptr, nullptr, ScreenFlow::sharedInstance()}, command("restart"));
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_TEAM_SELECT), 1u);
    EXPECT_FALSE(log.contains("Wait4MapFromServerCMD - constructor"));
    EXPECT_TRUE(log.contains("ApplyGameModeUpdateCMD: restart on a queue without a session; no map asked"));
}

// The screens are the flow's the queue was handed: a queue handed none (a test's, a benchmark's)
// keeps the record, opens no screen and moves no camera, and its restart asks no map.
TEST_F(GameModeExecutorTest, AQueueHandedNoScreenFlowKeepsTheRecordAndOpensNoScreen) {
    CurrentMatch client;
    client.setArenaMatchData(game::test::makeHostMatch());
    ClientSession& session = ServerModel::sharedInstance()->session();
    ClientSenders& senders = ServerModel::sharedInstance()->clientSenders();
    events.clear();
    for (const char* action :
         {"countdown", "goalScored", "timeout", "pause", "restart", "camFollowBall", "camFollowDefault"}) {
        runOnQueueHanded({client, &session, &senders},
                         command(action, {{Keys::TEAM_INDEX_SCORED, 1}, {Keys::SCORE_VALUE, 2}}));
    }
    EXPECT_EQ(client.getArenaMatchData()->getScoreByTeam(1), 2);
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(log.contains("Wait4MapFromServerCMD - constructor"));
    EXPECT_TRUE(log.contains("ApplyGameModeUpdateCMD: restart on a queue without a screen flow; no map asked"));
}

TEST_F(GameModeExecutorTest, AGoalWithoutTeamOrScoreOrForAThirdTeamIsDropped) {
    const std::vector<std::vector<std::pair<GameModeKey, int>>> cases = {
        {},
        {{Keys::TEAM_INDEX_SCORED, 1}},
        {{Keys::SCORE_VALUE, 2}},
        {{Keys::TEAM_INDEX_SCORED, 2}, {Keys::SCORE_VALUE, 2}},
        {{Keys::TEAM_INDEX_SCORED, -1}, {Keys::SCORE_VALUE, 2}}};
    for (const auto& values : cases) {
        // A refusal's line is written once a second at most.
        clock.advance(1000);
        mode("goalScored", values);
    }
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    EXPECT_EQ(match->getScoreByTeam(1), 0);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SCORE_UPDATE), 0u);
    EXPECT_EQ(log.count("ApplyGameModeUpdateCMD: goalScored"), 5);
    // Without a match record the display still hears of the goal.
    ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
    mode("goalScored", {{Keys::TEAM_INDEX_SCORED, 0}, {Keys::SCORE_VALUE, 1}});
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SCORE_UPDATE), 1u);
}

TEST_F(GameModeExecutorTest, ACountdownBlocksEveryLocalPlayerAndStartsOnce) {
    local(player({300, 300}), "pad-1");
    local(player({500, 300}), "pad-2");
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 3000);
    mode("countdown");
    EXPECT_EQ(log.count("QVJoystickEventDispatcher::blockUntil, totalms: 3000"), 2);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_COUNTDOWN_START), 1u);
}

TEST_F(GameModeExecutorTest, CelebrationsFollowTheScoringTeam) {
    PlayerCharacterElement* scorer = player({300, 300}, 0);
    PlayerCharacterElement* loser = player({400, 300}, 1);
    Soldier1Element* referee = soldier({500, 300}, 0, STYLE_REFEREE);
    PlayerTank1Element* t = drivenTankOf(player({200, 200}, 1));
    for (MoveableElementLayer* e : std::vector<MoveableElementLayer*>{scorer, loser, referee, t})
        e->setSpeed(1.0f, true);
    mode("celebrate", {{Keys::TEAM_INDEX_SCORED, 0}});
    EXPECT_TRUE(celebrating(scorer));
    EXPECT_FALSE(celebrating(loser));
    EXPECT_FALSE(celebrating(referee));  // the referee keeps his animation
    for (MoveableElementLayer* e : std::vector<MoveableElementLayer*>{scorer, loser, referee, t}) {
        EXPECT_EQ(e->getCurrentSpeed(), 0.0f);
    }
    // Without a team everybody celebrates.
    mode("celebrate");
    EXPECT_TRUE(celebrating(loser));
}

TEST_F(GameModeExecutorTest, TheEndOfPlayAndThePauseChangeTheMusic) {
    mode("timeout");
    const std::vector<std::string>& lines = log.lines();
    auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    EXPECT_LT(at("SoundModel::stopAll"), at("SoundModel::playSound 18"));
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_LEVEL_TIMEOUT), 1u);

    match->updateState(MATCH_STATE_PAUSED);
    mode("pause");
    EXPECT_EQ(stoppedSounds().back(), 17);
    match->updateState(MATCH_STATE_RUNNING);
    mode("pause");
    EXPECT_EQ(sounds().back(), 17);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST), 2u);
}

TEST_F(GameModeExecutorTest, ExplodeCamerasAndUnknownActions) {
    PlayerCharacterElement* p = player();
    Soldier1Element* referee = soldier({500, 300}, 0, STYLE_REFEREE);
    mode("explode");
    EXPECT_TRUE(p->isExploding());
    EXPECT_TRUE(referee->isExploding());
    mode("camFollowBall");
    mode("camFollowDefault");
    EXPECT_EQ(events.count(EventNames::CAM_FOLLOW_BALL), 1u);
    EXPECT_EQ(events.count(EventNames::CAM_FOLLOW_DEFAULT), 1u);
    events.clear();
    log.clear();
    for (const char* action : {"speechNext", "goalScord", ""}) mode(action);
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(sounds().empty());
    // A refusal's line comes once a second: the second unknown action is not told.
    EXPECT_EQ(log.count("ApplyGameModeUpdateCMD: unknown action"), 1);
    EXPECT_TRUE(log.contains("ApplyGameModeUpdateCMD: unknown action \"goalScord\"; dropped"));
}

TEST_F(GameModeExecutorTest, ARestartWaitsForTheMapOnClientsOnly) {
    ServerModel::sharedInstance()->closeAllConnections();
    ASSERT_FALSE(ServerModel::sharedInstance()->match().isHost());
    mode("restart");
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_TEAM_SELECT), 1u);
    EXPECT_EQ(stoppedSounds(), std::vector<int>{21});
    EXPECT_TRUE(log.contains("Wait4MapFromServerCMD - constructor"));
    log.clear();
    ServerModel::sharedInstance()->startAsHost(game::test::makeHostMatch());
    mode("restart");
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_TEAM_SELECT), 2u);
    EXPECT_FALSE(log.contains("Wait4MapFromServerCMD - constructor"));
}

// A host's goals in one second each write their line, which the play scripts read; a hundred goals
// for a team that does not play write one, and the next second's tells how many were held back.
TEST_F(GameModeExecutorTest, GoalLinesStayWholeWhileRefusedGoalsAreThinned) {
    for (int goal = 1; goal <= 5; ++goal) {
        for (int i = 0; i < 20; ++i) mode("goalScored", {{Keys::TEAM_INDEX_SCORED, 5}, {Keys::SCORE_VALUE, goal}});
        mode("goalScored", {{Keys::TEAM_INDEX_SCORED, goal % 2}, {Keys::SCORE_VALUE, goal}});
        clock.advance(10);
    }
    EXPECT_EQ(log.count("ApplyGameModeUpdateCMD: goal for team"), 5);
    EXPECT_TRUE(log.contains("ApplyGameModeUpdateCMD: goal for team 1, score 4 : 5"));
    EXPECT_EQ(log.count("goalScored for team 5; dropped"), 1);
    clock.advance(1000);
    mode("goalScored", {{Keys::TEAM_INDEX_SCORED, 5}, {Keys::SCORE_VALUE, 1}});
    EXPECT_TRUE(log.contains("goalScored for team 5; dropped (99 more like it held back)"));
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SCORE_UPDATE), 5u);
}
