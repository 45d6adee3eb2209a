// Headless: beginning a hosted match on a loopback host that is its own client: the refusals, the
// local players' readiness, a remote player's ready report, the countdown and time-out on the test
// clock, and the order in which clients learn all this.
#include "game/flow/BeginHostMatchCMD.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/LevelCommands.h"
#include "game/flow/StartServerCMD.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/models/PlayerModel.h"
#include "support/game/HandedRoles.h"

using game::test::ClientInbox;
using game::test::flowFrame;
using game::test::LoopbackPlatform;

namespace {

struct BeginHostMatchCMDTest : game::test::FlowTest {
    // Hosts through the hosting flow; the local gamepads join team 0 in order.
    void hostWith(const std::vector<std::string>& gamepads) {
        for (const std::string& name : gamepads) GamepadModel::sharedInstance()->connectGamepad(name);
        StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                     game::test::sharedClient(), game::test::sharedFlow());
        flowFrame(5);
        ASSERT_EQ(server->match().getArenaMatchData()->getTotalUsers(), int(gamepads.size()));
    }
    // A player of another machine joins team 1.
    void remoteJoins(const std::string& clientUID, const std::string& gamepad) {
        const int slot = server->match().getArenaMatchData()->getTeam1()->getSlotByIndex(0)->slotUid;
        LoopbackPlatform::injectRequest(clientUID, R"({"name":"MatchJoinRequest","gamepadName":")" + gamepad +
                                                       R"(","slotUID":)" + std::to_string(slot) + "}");
        flowFrame(2);
    }
    // Begun, with padA here and a remote player not yet ready.
    void beginWithAnUnreadyRemotePlayer() {
        hostWith({"padA"});
        remoteJoins("2", "pad-remote");
        ASSERT_NE(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                                  game::test::sharedServer(), game::test::sharedFlow()),
                  nullptr);
        flowFrame(2);
        containerCreated();
        EXPECT_EQ(rests(1), 1);
    }
    // How often the ready count logged that many unready players.
    int rests(int rest) const {
        return log.count("BeginHostMatchCMD::listen4Players2BeReady() rest: " + std::to_string(rest));
    }

    LoopbackPlatform platform{true};
};

}  // namespace

TEST_F(BeginHostMatchCMDTest, RefusesWhileATeamHasNoPlayerOrNoGamepadIsHere) {
    hostWith({"padA"});
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"team 1 is empty", [] {}},
        {"no gamepad on this machine",
         [this] {
             server->hostSenders().sendAddNpcFromHost(1);
             flowFrame(2);
             GamepadModel::sharedInstance()->removeAll();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ClientInbox inbox;
        platform.clear();
        EXPECT_EQ(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                                  game::test::sharedServer(), game::test::sharedFlow()),
                  nullptr);
        flowFrame(2);
        EXPECT_TRUE(server->match().getArenaMatchData()->isPrepare());
        EXPECT_TRUE(server->didPublishHost());
        EXPECT_TRUE(inbox.received().empty());
        EXPECT_EQ(platform.count(bridge::kCppHostPublish), 0u);
    }
    EXPECT_EQ(log.count("BeginHostMatchCMD - destructor"), 2);
}

TEST_F(BeginHostMatchCMDTest, PlayersAllOnThisMachineStartAtOnceAndASurplusGamepadIsSkipped) {
    hostWith({"padA", "padB"});
    server->hostSenders().sendAddNpcFromHost(1);
    flowFrame(2);
    GamepadModel::sharedInstance()->connectGamepad("padC");  // came after the slots were taken
    game::test::LevelModelsWhenPosted modelsWhenAsked(EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP);
    ClientInbox inbox;

    ASSERT_NE(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                              game::test::sharedServer(), game::test::sharedFlow()),
              nullptr);
    EXPECT_TRUE(server->match().getArenaMatchData()->isLoading());
    EXPECT_FALSE(server->didPublishHost());
    EXPECT_EQ(modelsWhenAsked.names, (std::vector<std::string>{"padA", "padB"}));
    flowFrame(2);

    clock.advance(1234);
    containerCreated();
    MatchData* match = server->match().getArenaMatchData();
    EXPECT_TRUE(match->isRunning());
    EXPECT_EQ(rests(0), 1);
    EXPECT_EQ(match->getCountdownCompleteTimestamp(), clock.nowMs() + 5000);
    EXPECT_EQ(match->getTimeoutTimestamp(), clock.nowMs() + 180000);
    EXPECT_TRUE(log.contains("gamepad padC holds no slot; skipped"));
    flowFrame(2);
    EXPECT_EQ(inbox.received(), (std::vector<std::string>{"match 2", "match 3", "match 4", "mode countdown"}));
}

TEST_F(BeginHostMatchCMDTest, ARemotePlayersReadyReportStartsTheMatchAndLaterReportsReachNobody) {
    hostWith({"padA"});
    remoteJoins("2", "pad-remote");
    ClientInbox inbox;
    ASSERT_NE(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                              game::test::sharedServer(), game::test::sharedFlow()),
              nullptr);
    EXPECT_TRUE(LevelModel::hasInstanceByGamepadName("pad-remote"));
    flowFrame(2);
    containerCreated();
    EXPECT_EQ(rests(1), 1);
    EXPECT_TRUE(server->match().getArenaMatchData()->isBeginning());
    flowFrame(2);

    // A client's lines are written a second apart.
    const std::string ready = R"({"name":"PlayerReadyCommand","gamepadName":"pad-remote"})";
    clock.advance(1000);
    LoopbackPlatform::injectRequest("2", ready);
    flowFrame(2);
    EXPECT_EQ(rests(0), 1);
    EXPECT_TRUE(server->match().getArenaMatchData()->isRunning());
    clock.advance(1000);
    LoopbackPlatform::injectRequest("2", ready);
    flowFrame(2);
    EXPECT_EQ(rests(0), 1);
    EXPECT_EQ(inbox.received(), (std::vector<std::string>{"match 2", "match 3", "match 4", "mode countdown"}));
}

// A rematch waits for each player's ready of the new match, as the first match does: the ready of
// the match before, held in the slot or arriving late, starts nothing.
TEST_F(BeginHostMatchCMDTest, ARematchWaitsForTheReadyOfTheNewMatchAndDropsAStaleOne) {
    const auto ready = [](int matchNumber) {
        return R"({"name":"PlayerReadyCommand","gamepadName":"pad-remote","matchNumber":)" +
               std::to_string(matchNumber) + "}";
    };
    beginWithAnUnreadyRemotePlayer();
    MatchData* match = server->match().getArenaMatchData();
    ASSERT_EQ(match->getMatchNumber(), 1);
    clock.advance(1000);  // a client's lines are written a second apart
    LoopbackPlatform::injectRequest("2", ready(1));
    flowFrame(2);
    ASSERT_TRUE(match->isRunning());

    RestartLevelCMD::create(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer())->run();
    flowFrame(2);
    ASSERT_TRUE(match->isPrepare());
    ASSERT_NE(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                              game::test::sharedServer(), game::test::sharedFlow()),
              nullptr);
    flowFrame(2);
    containerCreated();
    EXPECT_EQ(match->getMatchNumber(), 2);
    EXPECT_EQ(rests(1), 2) << "the rematch counted the ready of the match before";
    EXPECT_TRUE(match->isBeginning());

    clock.advance(1000);
    LoopbackPlatform::injectRequest("2", ready(1));
    flowFrame(2);
    EXPECT_TRUE(match->isBeginning());
    EXPECT_EQ(log.count("from client 2 for match 1, not the current match 2; dropped"), 1);

    clock.advance(1000);
    LoopbackPlatform::injectRequest("2", ready(2));
    flowFrame(2);
    EXPECT_TRUE(match->isRunning());
    EXPECT_EQ(rests(0), 2);
}

// Nobody else is left to report ready: the leave itself must start the match, or it never starts.
TEST_F(BeginHostMatchCMDTest, ARemotePlayerWhoLeavesBeforeReportingReadyIsNotWaitedFor) {
    beginWithAnUnreadyRemotePlayer();
    clock.advance(1000);  // a client's lines are written a second apart
    LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{bridge::param::kClientUID, tern::Value("2")},
                                                               {bridge::param::kMessage, tern::Value("gone")}});
    flowFrame(2);
    EXPECT_EQ(rests(0), 1);
    EXPECT_TRUE(server->match().getArenaMatchData()->isRunning());
}

// A peer that never reports ready holds the start for the wait only; its late report changes nothing.
TEST_F(BeginHostMatchCMDTest, APlayerWhoNeverReportsReadyHoldsTheStartForTheWaitOnly) {
    beginWithAnUnreadyRemotePlayer();
    clock.runFrames(290, 100);  // the director counts a longer step as a stall
    EXPECT_TRUE(server->match().getArenaMatchData()->isBeginning());
    clock.runFrames(20, 100);
    EXPECT_TRUE(server->match().getArenaMatchData()->isRunning());
    EXPECT_EQ(log.count("1 players not ready after 30 s; the match starts without waiting"), 1);
    LoopbackPlatform::injectRequest("2", R"({"name":"PlayerReadyCommand","gamepadName":"pad-remote"})");
    flowFrame(2);
    clock.runFrames(400, 100);
    EXPECT_EQ(rests(0), 0);
    EXPECT_EQ(log.count("the match starts without waiting"), 1);
}

TEST_F(BeginHostMatchCMDTest, LeavingTheMatchEndsItWhileLoadingAndAfterTheStart) {
    struct Case {
        const char* what;
        bool started;
    };
    int ended = 0;
    for (const Case& c : std::vector<Case>{{"loading", false}, {"started", true}}) {
        SCOPED_TRACE(c.what);
        hostWith({"padA"});
        server->hostSenders().sendAddNpcFromHost(1);
        flowFrame(2);
        ASSERT_NE(BeginHostMatchCMD::createAndRun(game::test::sharedMatch(), game::test::sharedHost(),
                                                  game::test::sharedServer(), game::test::sharedFlow()),
                  nullptr);
        if (c.started) containerCreated();
        EXPECT_EQ(server->match().getArenaMatchData()->isRunning(), c.started);
        flowFrame();
        EXPECT_EQ(log.count("BeginHostMatchCMD - destructor"), ended);
        QuitLevelCMD::createAndRun(game::test::sharedServer());
        flowFrame();
        EXPECT_EQ(log.count("BeginHostMatchCMD - destructor"), ++ended);
    }
}
