// Headless: joining a host the test plays: the slots asked for, the host's answer, the online flag,
// and joins that must not outlive a newer join or a failed connection.
#include "game/flow/Connect2ServerCMD.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/HostNames.h"
#include "game/models/GamepadModel.h"
#include "game/models/PlayerModel.h"
#include "support/game/HandedRoles.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

using game::test::EventRecorder;
using game::test::flowFrame;
using game::test::LoopbackPlatform;

namespace {

struct Connect2ServerCMDTest : game::test::FlowTest {
    void useGamepads(const std::vector<std::string>& names) {
        GamepadModel::sharedInstance()->removeAll();
        for (const std::string& name : names) GamepadModel::sharedInstance()->connectGamepad(name);
    }
    // Ends whatever the last case left (a lost connection ends every flow command).
    void reset() {
        server->closeAllConnections();
        flowFrame();
        platform.clear();
    }

    LoopbackPlatform platform;
};

}  // namespace

TEST_F(Connect2ServerCMDTest, AsksForThePreferredTeamsFreeSlotsFirstThenForAnySlot) {
    struct Case {
        const char* what;
        std::vector<std::string> gamepads;
        int preferredTeam;
        bool hostsRecord;                    // only the host's own client has a record before the first answer
        std::vector<int> teamSlotTypes;      // of the preferred team, when it exists
        std::vector<int> wantedSlotIndexes;  // -1: any slot
        int preferredAfter;
    };
    const std::vector<Case> cases = {
        {"the players' team has three free slots", {"a", "b", "c"}, 1, true, {1, 0, 0, 0}, {1, 2, 3}, -1},
        {"one free slot", {"a", "b", "c"}, 0, true, {2, 1, 0, 1}, {2, -1, -1}, -1},
        {"no free slot", {"a"}, 0, true, {1, 1, 1, 1}, {-1}, -1},
        {"no team chosen", {"a", "b"}, -1, true, {}, {-1, -1}, -1},
        {"no such team", {"a"}, 5, true, {}, {-1}, -1},
        {"a remote client has no record yet", {"a", "b"}, 1, false, {}, {-1, -1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        useGamepads(c.gamepads);
        PlayerModel::sharedInstance()->preferredTeamIndex = c.preferredTeam;
        MatchData* match = game::test::makeHostMatch();
        TeamSlots* team = match->getTeamByIndex(c.preferredTeam);
        for (size_t i = 0; i < c.teamSlotTypes.size(); ++i) {
            team->getSlotByIndex(int(i))->type = PlayerSlotType(c.teamSlotTypes[i]);
        }
        if (c.hostsRecord) server->match().setArenaMatchData(match);
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.gamepads.size(); ++i) {
            const int index = c.wantedSlotIndexes[i];
            const int uid = index < 0 ? -1 : team->getSlotByIndex(index)->slotUid;
            expected.push_back("MatchJoinRequest " + c.gamepads[i] + " " + std::to_string(uid));
        }
        Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedServer(),
                                        game::test::sharedFlow(), "host-b");
        LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        flowFrame();
        EXPECT_EQ(game::test::sentRequests(platform), expected);
        EXPECT_EQ(PlayerModel::sharedInstance()->preferredTeamIndex, c.preferredAfter);
    }
    // Without gamepads the client only asks for the match, and the team choice stays pending.
    reset();
    useGamepads({});
    PlayerModel::sharedInstance()->preferredTeamIndex = 1;
    Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
                                    game::test::sharedServer(), game::test::sharedFlow(), "host-b");
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    flowFrame();
    EXPECT_EQ(game::test::sentRequests(platform), std::vector<std::string>{"MatchRequest"});
    EXPECT_EQ(PlayerModel::sharedInstance()->preferredTeamIndex, 1);
}

TEST_F(Connect2ServerCMDTest, TheHostsFirstAnswerShowsTheTeamSelectionOrLeavesALateJoin) {
    struct Case {
        const char* what;
        int state;
        std::vector<std::string> screens;
        bool waitsForMap;
        bool left;
    };
    const std::vector<Case> cases = {
        {"match in preparation", MATCH_STATE_PREPARE, {EventNames::LEVELMODEL_SHOW_TEAM_SELECT}, true, false},
        {"match loading", MATCH_STATE_LOADING, {EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER}, false, true},
        {"match running", MATCH_STATE_RUNNING, {EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER}, false, true},
    };
    useGamepads({"pad"});
    int waits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        EventRecorder screens({EventNames::LEVELMODEL_SHOW_TEAM_SELECT, EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER});
        Connect2ServerCMD* command = Connect2ServerCMD::createAndRun(
            game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
            game::test::sharedServer(), game::test::sharedFlow(), "host-b");
        LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        flowFrame();
        std::vector<std::string> listening;
        for (const EventData& record : command->getEventDataList()) listening.push_back(record.eventName);
        EXPECT_EQ(listening,
                  (std::vector<std::string>{EventNames::CONNECTION_TO_HOST_LOST, EventNames::APPLY_MATCH_DATA}));

        game::test::hostSendsMatch(game::test::matchInState(c.state));
        flowFrame();
        EXPECT_EQ(screens.names(), c.screens);
        waits += c.waitsForMap ? 1 : 0;
        EXPECT_EQ(log.count("Wait4MapFromServerCMD - constructor"), waits);
        EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), c.left ? 1u : 0u);
        EXPECT_EQ(server->match().isInLevel(), !c.left);
        EXPECT_TRUE(GamepadModel::sharedInstance()->getGamepadNames().empty() == c.left);
        useGamepads({"pad"});
    }
    EXPECT_EQ(log.count("Connect2ServerCMD - destructor"), int(cases.size()));
}

TEST_F(Connect2ServerCMDTest, AnAddressNamingARelayRoomMeansOnlinePlay) {
    // A LAN host named after a room is joined over the LAN, as the platform side joins it.
    noteLanHostName("Bedroom");
    struct Case {
        const char* address;
        bool online;
    };
    const std::vector<Case> cases = {{"room-7", true},          {"myroom", true},   {"Room-7", false},
                                     {"localhost:3000", false}, {"Bedroom", false}, {"Guest bedroom", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        reset();
        Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedServer(),
                                        game::test::sharedFlow(), c.address);
        EXPECT_EQ(server->match()._isOnlineMultiplayer, c.online);
        EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), c.address);
    }
}

TEST_F(Connect2ServerCMDTest, AJoinEndsWhenANewerOneStartsOrItsConnectionFails) {
    struct Case {
        const char* what;
        std::function<void()> endFirst;
        size_t joinRequests;
    };
    const std::vector<Case> cases = {
        {"a newer join",
         [] {
             Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                             game::test::sharedClient(), game::test::sharedServer(),
                                             game::test::sharedFlow(), "host-b");
         },
         1},
        {"its connection fails",
         [] {
             LoopbackPlatform::inject(bridge::kNativeClientReceiveErrorFromHost, {{"message", tern::Value("refused")}});
         },
         0},
    };
    useGamepads({"pad"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedServer(),
                                        game::test::sharedFlow(), "host-a");
        c.endFirst();
        flowFrame();
        // Whatever opens next is answered once at most: by the newer join, never by the stale one.
        server->connect2Host("host-b");
        LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        flowFrame();
        EXPECT_EQ(game::test::sentRequests(platform).size(), c.joinRequests);
    }
}

// An answer event that carries no record at all leaves the join waiting for a real one.
TEST_F(Connect2ServerCMDTest, AnAnswerWithoutARecordKeepsWaiting) {
    useGamepads({"pad"});
    reset();
    EventRecorder screens({EventNames::LEVELMODEL_SHOW_TEAM_SELECT});
    Connect2ServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
                                    game::test::sharedServer(), game::test::sharedFlow(), "host-b");
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    flowFrame();
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EventNames::APPLY_MATCH_DATA);
    EXPECT_TRUE(log.contains("Connect2ServerCMD: match event without a match; still waiting"));
    game::test::hostSendsMatch(game::test::matchInState(MATCH_STATE_PREPARE));
    flowFrame();
    EXPECT_EQ(screens.count(EventNames::LEVELMODEL_SHOW_TEAM_SELECT), 1u);
}

// The join reads the record of the match it is handed and marks that match's relay flag, not the
// network play's (which holds no record here).
TEST_F(Connect2ServerCMDTest, TheJoinReadsAndMarksTheMatchItIsHanded) {
    reset();
    ASSERT_EQ(CurrentMatch::sharedInstance()->getArenaMatchData(), nullptr);
    MatchData* record = game::test::makeHostMatch();
    record->getTeamByIndex(1)->getSlotByIndex(0)->type = SLOT_TYPE_USER;
    std::vector<int> free;
    for (PlayerSlotData* slot : record->getTeamByIndex(1)->playerSlotList) {
        if (slot->isEmpty()) free.push_back(slot->slotUid);
    }
    ASSERT_EQ(free.size(), 3u);
    game::test::OwnMatch own(false, record);
    Connect2ServerCMD* join =
        Connect2ServerCMD::createAndRun(own, game::test::sharedSession(), game::test::sharedClient(),
                                        game::test::sharedServer(), game::test::sharedFlow(), "room-7");
    EXPECT_TRUE(own.isOnlineMultiplayer());
    EXPECT_FALSE(CurrentMatch::sharedInstance()->isOnlineMultiplayer());
    EXPECT_EQ(join->getEmptySlotUIDsByTeamType(1), free);
    // It must not outlive the match it holds.
    join->removeAllListeners();
    reset();
}
