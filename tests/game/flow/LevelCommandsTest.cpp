// Headless: pause, resume, leave and restart over the network play, on the host (a loopback host
// that is its own client) and on a client.
#include "game/flow/LevelCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/bridge/BridgeMessages.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/sound/SoundModel.h"
#include "support/game/HandedRoles.h"

using game::test::ClientInbox;
using game::test::EventRecorder;
using game::test::flowFrame;
using game::test::LoopbackPlatform;

namespace {

using LevelCommandsTest = game::test::FlowTest;

// A loopback host whose match runs, with the record's echo through its own client settled.
void hostRunningMatch() {
    game::test::startLoopbackHost(game::test::matchInState(MATCH_STATE_RUNNING));
    // Without these frames the echo of the record would still be under way and would turn up in an
    // inbox opened afterwards, among the messages of the command under test.
    flowFrame(2);
}

// Each press builds and runs a new command, so a toggle can depend only on the shared match and
// flow, not on anything remembered from the press before.
void pressPause() {
    PauseLevelCMD::create(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedFlow())->run();
}
void pressResume() { ResumeLevelCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost()); }
void pressRestart() {
    RestartLevelCMD::create(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer())->run();
}

}  // namespace

TEST_F(LevelCommandsTest, OnTheHostPauseTogglesAndResumeLiftsThePauseForEverybody) {
    LoopbackPlatform platform(true);
    hostRunningMatch();
    struct Case {
        const char* what;
        std::function<void()> command;
        int before;
        int after;
        std::vector<std::string> sent;
    };
    // The number after "match" is the state sent: 6 goes with paused, 4 with running. "mode pause"
    // follows in both directions, so it announces a change of the pause and the record before it
    // tells which way. Resuming a running match changes nothing and sends nothing.
    const std::vector<Case> cases = {
        {"pause a running match", pressPause, MATCH_STATE_RUNNING, MATCH_STATE_PAUSED, {"match 6", "mode pause"}},
        {"pause a paused match", pressPause, MATCH_STATE_PAUSED, MATCH_STATE_RUNNING, {"match 4", "mode pause"}},
        {"resume a paused match", pressResume, MATCH_STATE_PAUSED, MATCH_STATE_RUNNING, {"match 4", "mode pause"}},
        {"resume a running match", pressResume, MATCH_STATE_RUNNING, MATCH_STATE_RUNNING, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the starting state directly on the record, so no case depends on how the one before
        // it ended.
        server->match().getArenaMatchData()->updateState(c.before);
        ClientInbox inbox;
        c.command();
        // Checked before any frame runs: the host changes its own record at once, and only the
        // messages to the clients need the two frames below.
        EXPECT_EQ(server->match().getArenaMatchData()->matchState, c.after);
        flowFrame(2);
        EXPECT_EQ(inbox.received(), c.sent);
    }
}

TEST_F(LevelCommandsTest, OnAClientPauseTogglesTheMenuUnlessTheHostPausedAndResumeDoesNothing) {
    LoopbackPlatform platform;
    EventRecorder menu({EventNames::LEVELMODEL_SHOW_INGAME_MENU});
    server->match().setArenaMatchData(game::test::matchInState(MATCH_STATE_RUNNING));
    // The first press opens the menu (value 1) and the second closes it (value 0). The third comes
    // while the host has paused and is ignored, as is the resume, which leaves exactly two events.
    pressPause();
    pressPause();
    server->match().getArenaMatchData()->updateState(MATCH_STATE_PAUSED);
    pressPause();
    pressResume();
    ASSERT_EQ(menu.events().size(), 2u);
    EXPECT_EQ(menu.events()[0].intValue, 1);
    EXPECT_EQ(menu.events()[1].intValue, 0);
    EXPECT_FALSE(ScreenFlow::sharedInstance()->isIngameMenuVisible());
    // Gives a message that was merely queued the chance to go out before the check that a client
    // sent none.
    flowFrame();
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(LevelCommandsTest, OnAClientPauseOpensTheMenuOnlyWhileTheMatchIsPlayed) {
    LoopbackPlatform platform;
    struct Case {
        MatchState state;
        bool opens;
    };
    for (Case c :
         {Case{MATCH_STATE_PREPARE, false}, Case{MATCH_STATE_LOADING, false}, Case{MATCH_STATE_BEGINNING, true},
          Case{MATCH_STATE_RUNNING, true}, Case{MATCH_STATE_TIMEOUT, false}}) {
        SCOPED_TRACE(c.state);
        // A new recorder for each state, so the count leaves out the events from closing the menu
        // in the previous round.
        EventRecorder menu({EventNames::LEVELMODEL_SHOW_INGAME_MENU});
        server->match().setArenaMatchData(game::test::matchInState(c.state));
        pressPause();
        EXPECT_EQ(ScreenFlow::sharedInstance()->isIngameMenuVisible(), c.opens);
        EXPECT_EQ(menu.events().size(), c.opens ? 1u : 0u);
        // An open menu closes whatever the state has become meanwhile.
        ScreenFlow::sharedInstance()->setIngameMenuVisible(true);
        // The menu was forced open above, so this press has to close it in all five states, even
        // in those where a press would not open it.
        pressPause();
        EXPECT_FALSE(ScreenFlow::sharedInstance()->isIngameMenuVisible());
    }
}

TEST_F(LevelCommandsTest, WithoutAMatchRecordPauseResumeAndRestartDoNothing) {
    LoopbackPlatform platform(true);
    EventRecorder screens({EventNames::LEVELMODEL_SHOW_INGAME_MENU});
    // A host whose connections closed while the match screen's buttons were still there.
    hostRunningMatch();
    // Serves as a witness: a restart that went through would remove the level models, so finding
    // "pad" afterwards shows that the command stopped early.
    LevelModel::createInstance("pad");
    // Closing the connections also drops the match record, which is the condition this test is
    // about.
    server->closeAllConnections();
    // Discards the messages from hosting and closing, so that an empty list below speaks for the
    // commands alone.
    platform.clear();
    struct Case {
        const char* what;
        std::function<void()> command;
    };
    for (const Case& c : std::vector<Case>{{"pause", pressPause}, {"resume", pressResume}, {"restart", pressRestart}}) {
        SCOPED_TRACE(c.what);
        c.command();
        flowFrame();
        EXPECT_TRUE(platform.messages().empty());
        EXPECT_EQ(screens.events().size(), 0u);
        EXPECT_TRUE(LevelModel::hasInstanceByGamepadName("pad"));
        EXPECT_EQ(server->match().getArenaMatchData(), nullptr);
    }
}

TEST_F(LevelCommandsTest, LeavingStopsSoundsClosesTheMatchAndForgetsPlayersAndGamepads) {
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST, EventNames::GAMEPADMODEL_GAMEPAD_DISCONNECTED});
    hostRunningMatch();
    // Publishes the host so that leaving has something to withdraw; the check below expects a last
    // publish message with the value 0.
    server->publishCurrentHost(true);
    GamepadModel::sharedInstance()->connectGamepad("pad");
    LevelModel::createInstance("pad");
    SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MATCH);
    // Makes sure a sound is really running, since the check for silence after leaving would
    // otherwise prove nothing.
    ASSERT_FALSE(SoundModel::sharedInstance()->getRunningSounds().empty());

    QuitLevelCMD::createAndRun(game::test::sharedServer());
    EXPECT_TRUE(SoundModel::sharedInstance()->getRunningSounds().empty());
    EXPECT_EQ(platform.last(bridge::kCppHostPublish).params.asValueMap().at("publish").asInt(), 0);
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
    // Both events are recorded but only the lost connection may appear: the gamepads are forgotten
    // without a disconnect event for "pad".
    EXPECT_EQ(events.names(), std::vector<std::string>{EventNames::CONNECTION_TO_HOST_LOST});
    EXPECT_FALSE(server->match().isInLevel());
    EXPECT_FALSE(server->match().isHost());
    EXPECT_TRUE(LevelModel::getLevelModels().empty());
    EXPECT_TRUE(GamepadModel::sharedInstance()->getGamepadNames().empty());
    // Leaving again finds nothing to stop, withdraw or close.
    QuitLevelCMD::createAndRun(game::test::sharedServer());
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
}

TEST_F(LevelCommandsTest, RestartSendsTheMatchBackToPrepareWithNoScoreAndThenRestart) {
    LoopbackPlatform platform(true);
    hostRunningMatch();
    server->publishCurrentHost(true);
    MatchData* match = server->match().getArenaMatchData();
    // The scores and timestamps get values that differ from those expected after the restart, so
    // each reset is visible. The timeout lies 180000 ms, or three minutes, ahead of the test
    // clock.
    match->setScoreByTeam(0, 2);
    match->setScoreByTeam(1, 1);
    match->setCountdownCompleteTimestamp(clock.nowMs());
    match->setTimeoutTimestamp(clock.nowMs() + 180000);
    LevelModel::createInstance("pad");
    ClientInbox inbox;

    pressRestart();
    // Fetches the record again, because the pointer from before the restart need not be the
    // current one any more.
    match = server->match().getArenaMatchData();
    EXPECT_TRUE(match->isPrepare());
    EXPECT_EQ(match->getScoreByTeam(0), 0);
    EXPECT_EQ(match->getScoreByTeam(1), 0);
    // A restarted match carries -1 in both timestamps, while a newly hosted one starts with 0.
    // Code that reads them has to treat both as not set.
    EXPECT_EQ(match->getCountdownCompleteTimestamp(), -1);
    EXPECT_EQ(match->getTimeoutTimestamp(), -1);
    EXPECT_TRUE(LevelModel::getLevelModels().empty());
    EXPECT_FALSE(server->didPublishHost());
    flowFrame(2);
    // The order counts: clients hold the record in its prepare state, with the scores cleared,
    // before they are told to restart.
    EXPECT_EQ(inbox.received(), (std::vector<std::string>{"match 1", "mode restart"}));
}

// A client that leaves closes its own connection: that is no loss of the host, and the flows and
// screens that wait for one (the connection-lost screen) learn the difference from the payload. The
// platform's report that the connection ended still is a loss.
TEST_F(LevelCommandsTest, AClientsOwnLeavingIsToldApartFromALostHost) {
    LoopbackPlatform platform;
    struct Case {
        const char* what;
        std::function<void()> end;
        ServerModel::ConnectionLoss told;
    };
    // Leaving takes effect within the call. What the platform reports is handled in a frame, so
    // the two injected cases run one before the event is checked.
    const std::vector<Case> cases = {
        {"the client leaves", [] { QuitLevelCMD::createAndRun(game::test::sharedServer()); },
         ServerModel::CLOSED_BY_CLIENT},
        {"the host closes the connection",
         [] {
             LoopbackPlatform::inject(bridge::kNativeClientReceiveCloseEventFromHost);
             flowFrame();
         },
         ServerModel::LOST_BY_CLIENT},
        {"the connection fails",
         [] {
             LoopbackPlatform::inject(bridge::kNativeClientReceiveErrorFromHost);
             flowFrame();
         },
         ServerModel::LOST_BY_CLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
        // Each case ends the connection, so each has to connect and receive a running match anew.
        game::test::connectAsClient();
        game::test::hostSendsMatch(game::test::matchInState(MATCH_STATE_RUNNING));
        flowFrame();
        // Stops the case here if the client never got into the match, as there would be no
        // connection to lose.
        ASSERT_TRUE(server->match().isInLevel());
        c.end();
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(c.told));
        EXPECT_FALSE(server->hasConnection2Host());
    }
}
