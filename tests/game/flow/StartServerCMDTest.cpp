// Headless: hosting a match: the new match record, the start over a loopback platform with the
// host's own join, and a host that cannot start.
#include "game/flow/StartServerCMD.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/LevelCommands.h"
#include "game/models/GamepadModel.h"
#include "game/models/PlayerModel.h"
#include "support/game/HandedRoles.h"

using game::test::EventRecorder;
using game::test::flowFrame;
using game::test::LoopbackPlatform;

namespace {

using StartServerCMDTest = game::test::FlowTest;

}  // namespace

TEST_F(StartServerCMDTest, HostsANewMatchOfTwoTeamsOfFourEmptySlotsWithTheTeamsLooks) {
    // This platform does not answer the start request by itself, so each command stays waiting
    // until the connections are closed at the end of its case.
    LoopbackPlatform platform;
    struct Case {
        const char* what;
        std::vector<CharAnimationStyle> styles;
        // Selects the call without a style argument, which is a different case from passing an
        // empty list, though both must give the default looks.
        bool noArguments;
        CharAnimationStyle team0, team1;
    };
    // A missing look is filled in by position: team 0 falls back to STYLE_ALAKBA and team 1 to
    // STYLE_REICH. With one look given, {STYLE_RAVTOK}, only team 0 changes and team 1 keeps its
    // default.
    const std::vector<Case> cases = {
        {"two looks", {STYLE_RAVTOK, STYLE_REICH}, false, STYLE_RAVTOK, STYLE_REICH},
        {"no arguments", {}, true, STYLE_ALAKBA, STYLE_REICH},
        {"one look", {STYLE_RAVTOK}, false, STYLE_RAVTOK, STYLE_REICH},
        {"no look", {}, false, STYLE_ALAKBA, STYLE_REICH},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        platform.clear();
        if (c.noArguments) {
            StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(),
                                         game::test::sharedSession(), game::test::sharedClient(),
                                         game::test::sharedFlow());
        } else {
            StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(),
                                         game::test::sharedSession(), game::test::sharedClient(),
                                         game::test::sharedFlow(), c.styles);
        }
        // The record is there as soon as the command has run, before any frame and before the
        // platform has reported a running host.
        MatchData* match = server->match().getArenaMatchData();
        ASSERT_NE(match, nullptr);
        EXPECT_TRUE(match->isPrepare());
        EXPECT_EQ(match->getCurrentLevel(), 5);
        EXPECT_EQ(match->getScoreByTeam(0), 0);
        EXPECT_EQ(match->getScoreByTeam(1), 0);
        EXPECT_EQ(match->getCountdownCompleteTimestamp(), 0);
        EXPECT_EQ(match->getTimeoutTimestamp(), 0);
        EXPECT_TRUE(match->gamepadNames.empty());
        for (int team : {0, 1}) {
            TeamSlots* slots = match->getTeamByIndex(team);
            EXPECT_EQ(slots->teamIndex, team);
            // Has to hold before the slots are read, since the next check takes element 0 of the
            // list.
            ASSERT_EQ(slots->playerSlotList.size(), 4u);
            // The player model keeps the very slots of the record.
            EXPECT_EQ(PlayerModel::sharedInstance()->getSlotList(team).at(0), slots->playerSlotList.at(0));
            for (PlayerSlotData* slot : slots->playerSlotList) {
                EXPECT_TRUE(slot->isEmpty());
                EXPECT_EQ(slot->getPlayerProp()->charAnimationStyle, team == 0 ? c.team0 : c.team1);
            }
        }
        EXPECT_EQ(platform.last(bridge::kCppHostStart).text("port"), "3000");
        server->closeAllConnections();  // ends the command: the next case hosts anew
        flowFrame();
    }
    // One destructor for each of the four cases: closing the connections lets go of a command that
    // was still waiting for its host.
    EXPECT_EQ(log.count("StartServerCMD - destructor"), 4);
}

TEST_F(StartServerCMDTest, ARunningHostIsPublishedThenJoinedByItsOwnClientShowingTheTeamSelection) {
    LoopbackPlatform platform(true);
    EventRecorder screens({EventNames::LEVELMODEL_SHOW_TEAM_SELECT});
    GamepadModel::sharedInstance()->connectGamepad("padA");
    // The preferred team decides which slot the join asks for: with 1 it is the first slot of team
    // 1, whose uid is looked up below.
    PlayerModel::sharedInstance()->preferredTeamIndex = 1;
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    flowFrame();  // the host runs
    // The command ends as soon as the host runs and the join is under way. Connecting is the work
    // of a Connect2ServerCMD, which lives on and ends only after the frames below.
    EXPECT_EQ(log.count("StartServerCMD - destructor"), 1);
    std::vector<std::string> names = platform.names();
    // The order is part of the check: the host is started, then published, and its own client
    // connects last.
    ASSERT_EQ(names, (std::vector<std::string>{bridge::kCppHostStart, bridge::kCppHostPublish,
                                               bridge::kCppClientConnectToHost}));
    EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), "localhost:3000");
    EXPECT_FALSE(server->match()._isOnlineMultiplayer);

    // Reads the uid before the join is handled, so the request and the host's answer are both
    // compared with a slot chosen beforehand.
    const int wanted = server->match().getArenaMatchData()->getTeam1()->getSlotByIndex(0)->slotUid;
    flowFrame(4);  // connection, join, the host's answer
    // Exactly one request goes out, for the only connected gamepad. It names the slot by its uid
    // and not by its index in the team.
    EXPECT_EQ(game::test::sentRequests(platform),
              std::vector<std::string>{"MatchJoinRequest padA " + std::to_string(wanted)});
    EXPECT_EQ(server->match().getArenaMatchData()->getSlotByGamepad("padA")->slotUid, wanted);
    EXPECT_EQ(screens.count(EventNames::LEVELMODEL_SHOW_TEAM_SELECT), 1u);
    EXPECT_EQ(log.count("Connect2ServerCMD - destructor"), 1);
    EXPECT_EQ(log.count("Wait4MapFromServerCMD - constructor"), 0);  // the host never waits for a map
}

// The game asks for its port; the platform may have had to take another, and that one is published
// and joined.
TEST_F(StartServerCMDTest, ThePortThePlatformTookIsPublishedAndJoined) {
    // The platform must not answer by itself here, because the test reports the start with a port
    // of its own choosing.
    LoopbackPlatform platform;
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    EXPECT_EQ(platform.last(bridge::kCppHostStart).text("port"), "3000");
    // The report carries the port twice, within the address and as a number. The client connects
    // to the address and the publishing uses the number, so both have to be 41234 and neither may
    // fall back to the 3000 asked for.
    LoopbackPlatform::inject(bridge::kNativeServerHostStarted,
                             {{"ipOrServiceName", tern::Value("localhost:41234")}, {"port", tern::Value(41234)}});
    flowFrame();
    ASSERT_EQ(platform.count(bridge::kCppHostPublish), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostPublish).params.asValueMap().at("port").asInt(), 41234);
    EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), "localhost:41234");
}

TEST_F(StartServerCMDTest, AHostThatCannotStartEndsWithAnErrorAndLeavingBeforeTheStartEndsQuietly) {
    LoopbackPlatform platform;
    struct Case {
        const char* what;
        std::function<void()> end;
        size_t errors;
    };
    // A failed and a stopped server both count as a host that could not start and show one error.
    // Leaving is the players' own wish and shows none, but it must end the command just the same.
    const std::vector<Case> cases = {
        {"the platform's server fails",
         [] {
             LoopbackPlatform::inject(bridge::kNativeServerHostError, {{"message", tern::Value("in use")}});
         },
         1},
        {"the platform's server stops", [] { LoopbackPlatform::inject(bridge::kNativeServerHostStopped); }, 1},
        {"the players leave", [] { QuitLevelCMD::createAndRun(game::test::sharedServer()); }, 0},
    };
    // The log runs through all cases, so the expected number of destructors grows with them: 1, 2,
    // then 3.
    int ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so that an error shown in an earlier one is not counted
        // again.
        EventRecorder screens({EventNames::SHOW_HOST_START_FAILED});
        StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                     game::test::sharedClient(), game::test::sharedFlow());
        c.end();
        flowFrame();
        EXPECT_EQ(screens.count(EventNames::SHOW_HOST_START_FAILED), c.errors);
        EXPECT_EQ(log.count("StartServerCMD - destructor"), ++ended);
        // A start reported afterwards reaches no command: nothing is published or joined.
        LoopbackPlatform::inject(bridge::kNativeServerHostStarted,
                                 {{"ipOrServiceName", tern::Value("localhost:3000")}, {"port", tern::Value(3000)}});
        // Lets the late report be delivered; without this frame the checks below would pass before
        // anything could have reacted to it.
        flowFrame();
        // The platform is not cleared between the cases, so a count of 0 covers everything sent
        // since the test began.
        EXPECT_EQ(platform.count(bridge::kCppHostPublish), 0u);
        EXPECT_EQ(platform.count(bridge::kCppClientConnectToHost), 0u);
    }
}
