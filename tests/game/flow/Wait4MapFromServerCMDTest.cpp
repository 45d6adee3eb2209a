// Headless: a client's way from the team selection into the running match, against a host the test
// plays, with the match container's answer posted by the test.
#include "game/flow/Wait4MapFromServerCMD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/base/TimeUtil.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/net/MapData.h"
#include "support/game/HandedRoles.h"

using game::test::EventRecorder;
using game::test::flowFrame;
using game::test::hostSendsMatch;
using game::test::LoopbackPlatform;
using game::test::matchInState;
using game::test::sentRequests;

namespace {

struct Wait4MapFromServerCMDTest : game::test::FlowTest {
    Wait4MapFromServerCMDTest() {
        GamepadModel::sharedInstance()->connectGamepad("padA");
        GamepadModel::sharedInstance()->connectGamepad("padB");
    }

    void hostSends(int state) {
        hostSendsMatch(matchInState(state));
        flowFrame();
    }

    LoopbackPlatform platform;
};

}  // namespace

TEST_F(Wait4MapFromServerCMDTest, WaitsForTheBeginningFetchesTheMapReportsReadyAndStartsWithTheHost) {
    EventRecorder screens({EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, EventNames::START_MATCH});
    game::test::LevelModelsWhenPosted modelsWhenAsked(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP);
    game::test::connectAsClient();
    Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedFlow());

    hostSends(MATCH_STATE_PREPARE);
    hostSends(MATCH_STATE_LOADING);
    EXPECT_TRUE(sentRequests(platform).empty());
    hostSends(MATCH_STATE_BEGINNING);
    hostSends(MATCH_STATE_BEGINNING);
    EXPECT_EQ(sentRequests(platform), std::vector<std::string>{"MapCommandRequest"});

    // A name that is no map of the game's (a path to any file the client can read) is a bad record:
    // dropped, and the client goes on waiting for its map.
    for (const char* name : {"/etc/passwd", "../common/dmk-map-1-regular.tmx", "", "dmk-map-1-regular.tmx/"}) {
        SCOPED_TRACE(name);
        game::test::hostSendsMap(name);
        flowFrame();
        EXPECT_EQ(screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP), 0u);
        EXPECT_EQ(log.count(std::string("the host's map \"") + name + "\" is none of the game's maps; dropped"), 1);
    }
    game::test::hostSendsMap("dmk-map-2-regular.tmx");
    flowFrame();
    ASSERT_EQ(screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP), 1u);
    MapData* map = screens.payload(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapName, "dmk-map-2-regular.tmx");
    EXPECT_EQ(modelsWhenAsked.names, (std::vector<std::string>{"padA", "padB"}));

    containerCreated();
    EXPECT_EQ(sentRequests(platform),
              (std::vector<std::string>{"MapCommandRequest", "PlayerReadyCommand padA", "PlayerReadyCommand padB"}));
    hostSends(MATCH_STATE_BEGINNING);
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 0u);
    hostSends(MATCH_STATE_RUNNING);
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 1u);
    EXPECT_EQ(log.count("Wait4MapFromServerCMD - destructor"), 1);
    hostSends(MATCH_STATE_RUNNING);
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 1u);
}

TEST_F(Wait4MapFromServerCMDTest, AMatchAlreadyRunningWhenTheContainerIsThereStartsAtOnce) {
    EventRecorder screens({EventNames::START_MATCH});
    game::test::connectAsClient();
    Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedFlow());
    hostSends(MATCH_STATE_BEGINNING);
    game::test::hostSendsMap("dmk-map-1-regular.tmx");
    flowFrame();
    hostSends(MATCH_STATE_RUNNING);  // before the container exists: nobody starts yet
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 0u);
    containerCreated();
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 1u);
    // The reports still go out, from the command that has just ended.
    EXPECT_EQ(sentRequests(platform).size(), 3u);
    flowFrame();
    EXPECT_EQ(log.count("Wait4MapFromServerCMD - destructor"), 1);
}

// The host counts a ready for the match it was said for only: each names the match whose beginning
// had the client fetch the map.
TEST_F(Wait4MapFromServerCMDTest, EachReadyNamesTheMatchItsWorldWasBuiltFor) {
    game::test::connectAsClient();
    Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedFlow());
    MatchData* beginning = matchInState(MATCH_STATE_BEGINNING);
    beginning->matchNumber = 3;
    hostSendsMatch(beginning);
    flowFrame();
    game::test::hostSendsMap("dmk-map-1-regular.tmx");
    flowFrame();
    containerCreated();
    std::vector<int> numbers;
    for (const game::test::PlatformMessage& message : platform.named(bridge::kCppClientSendToHost)) {
        rapidjson::Document doc;
        doc.Parse(message.text("message").c_str());
        if (doc.IsObject() && doc.HasMember("matchNumber")) numbers.push_back(doc["matchNumber"].GetInt());
    }
    EXPECT_EQ(numbers, (std::vector<int>{3, 3}));
}

TEST_F(Wait4MapFromServerCMDTest, ALostConnectionEndsItInEveryStage) {
    const std::vector<std::function<void(Wait4MapFromServerCMDTest*)>> reach = {
        [](auto*) {},
        [](auto* t) { t->hostSends(MATCH_STATE_BEGINNING); },
        [](auto* t) {
            t->hostSends(MATCH_STATE_BEGINNING);
            game::test::hostSendsMap("dmk-map-1-regular.tmx");
            flowFrame();
        },
        [](auto* t) {
            t->hostSends(MATCH_STATE_BEGINNING);
            game::test::hostSendsMap("dmk-map-1-regular.tmx");
            flowFrame();
            t->containerCreated();
        },
    };
    EventRecorder screens({EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, EventNames::START_MATCH});
    for (size_t stage = 0; stage < reach.size(); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        game::test::connectAsClient();
        Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                            game::test::sharedClient(), game::test::sharedFlow());
        reach[stage](this);
        ServerModel::sharedInstance()->closeAllConnections();
        flowFrame();
        EXPECT_EQ(log.count("Wait4MapFromServerCMD - destructor"), int(stage + 1));
    }
    // Nothing left listens: a container or a running match changes nothing.
    const size_t shown = screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP);
    game::test::connectAsClient();
    containerCreated();
    hostSends(MATCH_STATE_RUNNING);
    EXPECT_EQ(screens.count(EventNames::START_MATCH), 0u);
    EXPECT_EQ(screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP), shown);
}

// A map request the host leaves unanswered (its machine's budget of maps spent) goes out again at
// waits that double, and a minute after the first the client gives up: its connection closes as a
// lost one, with the reason the connection-lost screen names, and the command ends.
TEST_F(Wait4MapFromServerCMDTest, AnUnansweredMapRequestIsSentAgainAndThenGivenUp) {
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    game::test::connectAsClient();
    Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedFlow());
    hostSends(MATCH_STATE_BEGINNING);
    struct Step {
        double at;  // seconds after the first request
        size_t requests;
        bool connected;
    };
    const Step steps[] = {
        {3.9, 1, true},  {4.1, 2, true},  {11.9, 2, true},  {12.1, 3, true},
        {28.1, 4, true}, {59.9, 4, true}, {60.1, 4, false},
    };
    const auto mapRequests = [&] {
        const std::vector<std::string> sent = sentRequests(platform);
        return size_t(std::count(sent.begin(), sent.end(), "MapCommandRequest"));
    };
    int frames = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        while (frames < int(step.at * 60)) {
            flowFrame();
            ++frames;
        }
        EXPECT_EQ(mapRequests(), step.requests);
        EXPECT_EQ(server->hasConnection2Host(), step.connected);
    }
    EXPECT_EQ(log.count("asked again (try"), 3);
    EXPECT_EQ(log.count("no map from the host 60 s after the request, asked 4 times; leaving the match"), 1);
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
    ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
    EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(ServerModel::NO_MAP_FROM_HOST));
    EXPECT_EQ(log.count("Wait4MapFromServerCMD - destructor"), 1);
}

// The answer that comes after a request was sent again sets the server clock from that try's round
// trip, not from the first request's.
TEST_F(Wait4MapFromServerCMDTest, TheAnswerToARequestSentAgainSetsTheClockFromItsOwnRoundTrip) {
    EventRecorder screens({EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP});
    game::test::connectAsClient();
    Wait4MapFromServerCMD::createAndRun(game::test::sharedMatch(), game::test::sharedSession(),
                                        game::test::sharedClient(), game::test::sharedFlow());
    hostSends(MATCH_STATE_BEGINNING);
    while (sentRequests(platform).size() < 2) {
        ASSERT_LT(clock.nowMs() - game::test::GameClock::kStartMs, 5000);
        clock.advance(16);
        flowFrame();
    }
    const int64_t sentAgainAt = clock.nowMs();
    clock.advance(80);
    const int64_t hostTime = clock.nowMs() + 7000;
    game::test::hostSendsMap("dmk-map-1-regular.tmx", hostTime);
    flowFrame();
    ASSERT_EQ(screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP), 1u);
    EXPECT_EQ(clock.nowMs() - sentAgainAt, 80);
    EXPECT_EQ(TimeUtil::getServerTimeDiff(), hostTime + 40 - clock.nowMs());
    // Answered: nothing more goes out, and a second answer (to the first try) is dropped.
    flowFrame(30 * 60);
    EXPECT_EQ(sentRequests(platform), (std::vector<std::string>{"MapCommandRequest", "MapCommandRequest"}));
    game::test::hostSendsMap("dmk-map-1-regular.tmx", hostTime);
    flowFrame();
    EXPECT_EQ(screens.count(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP), 1u);
    EXPECT_TRUE(server->hasConnection2Host());
}
