// Headless: a client's way from the team selection into the running match, against a host the test
// plays, with the match container's answer posted by the test.
#include "game/flow/Wait4MapFromServerCMD.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/net/MapData.h"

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
    Wait4MapFromServerCMD::createAndRun();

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
    auto* map = dynamic_cast<MapData*>(screens.last(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP).dataObject);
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
    Wait4MapFromServerCMD::createAndRun();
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
        Wait4MapFromServerCMD::createAndRun();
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
