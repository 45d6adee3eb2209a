// The screen flow's posters: each posts its event with the flow as its target and its payload, and
// the in-match menu's flag is set before its event is delivered.
#include "game/models/ScreenFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/base/EventNames.h"
#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

using game::test::EventRecorder;

namespace {

// Shared setup for both tests, which reach the flow through its process-wide instance and listen
// on the director's event dispatcher.
class ScreenFlowTest : public testing::Test {
protected:
    void SetUp() override { game::test::headlessDirector(); }
};

}  // namespace

// Runs each row on the shared flow with a recorder of its own. The count is checked straight after
// the call with no frame run in between, so the event has to be delivered before the poster
// returns.
TEST_F(ScreenFlowTest, EachPosterPostsItsEventWithItsPayload) {
    ScreenFlow* flow = ScreenFlow::sharedInstance();
    struct Case {
        std::function<void(ScreenFlow*)> post;
        const char* name;
        int intValue;
    };
    // Posters without an argument expect 0. The other two show how an argument travels:
    // showLevelSelectLayer(true) arrives as the integer 1, and showScoreUpdate(1) as 1.
    const std::vector<Case> cases = {
        {[](ScreenFlow* m) { m->showMoreGamesAndStart(); }, EventNames::SHOW_MORE_GAMES_AND_START, 0},
        {[](ScreenFlow* m) { m->showMoreGamesDetails(); }, EventNames::SHOW_MORE_GAMES_DETAILS, 0},
        {[](ScreenFlow* m) { m->showControls(); }, EventNames::SHOW_CONTROLS, 0},
        {[](ScreenFlow* m) { m->showModeSelect(); }, EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER, 0},
        {[](ScreenFlow* m) { m->showTeamPreselectSelect(); }, EventNames::LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER, 0},
        {[](ScreenFlow* m) { m->showTeamSelect(); }, EventNames::LEVELMODEL_SHOW_TEAM_SELECT, 0},
        {[](ScreenFlow* m) { m->showIngameContainerAndCreateMap(); }, EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP,
         0},
        {[](ScreenFlow* m) { m->ingameContainerCreated(); }, EventNames::INGAME_CONTAINER_CREATED, 0},
        {[](ScreenFlow* m) { m->startMatch(); }, EventNames::START_MATCH, 0},
        {[](ScreenFlow* m) { m->showAskLeaveApp(); }, EventNames::SHOW_ASK_LEAVE_APP_LAYER, 0},
        {[](ScreenFlow* m) { m->showConnectionLost(); }, EventNames::LEVELMODEL_SHOW_CONNECTION_LOST_LAYER, 0},
        {[](ScreenFlow* m) { m->showHostStartFailed(); }, EventNames::SHOW_HOST_START_FAILED, 0},
        {[](ScreenFlow* m) { m->showLevelSelectLayer(true); }, EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER, 1},
        {[](ScreenFlow* m) { m->pauseLevelFromHost(); }, EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST, 0},
        {[](ScreenFlow* m) { m->startCountdown(); }, EventNames::LEVELMODEL_COUNTDOWN_START, 0},
        {[](ScreenFlow* m) { m->timeout(); }, EventNames::LEVELMODEL_LEVEL_TIMEOUT, 0},
        {[](ScreenFlow* m) { m->showScoreUpdate(1); }, EventNames::LEVELMODEL_SCORE_UPDATE, 1},
        {[](ScreenFlow* m) { m->loadedLevel(); }, EventNames::LEVELMODEL_LEVEL_LOADED, 0},
    };
    for (const Case& c : cases) {
        // Built before the call and anew for each row, so an event recorded for an earlier row
        // cannot be counted here.
        EventRecorder events({c.name});
        c.post(flow);
        // An assertion rather than an expectation, because the checks below read the last recorded
        // event and need one to exist.
        ASSERT_EQ(events.count(c.name), 1u) << c.name;
        EXPECT_EQ(events.last(c.name).modelTarget, flow);
        EXPECT_EQ(events.last(c.name).intValue, c.intValue) << c.name;
        EXPECT_EQ(events.last(c.name).dataObject, nullptr);
    }
}

// Reads the values inside the listeners, while the event is being delivered, instead of from a
// recorder afterwards.
TEST_F(ScreenFlowTest, DoorCheckpointAndMenuPayloadsAreReadDuringDelivery) {
    ScreenFlow* flow = ScreenFlow::sharedInstance();
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    // The starting values differ from the expected ones (0 against 7, false against true), so a
    // listener that is never called fails the test.
    int door = 0;
    bool entered = false;
    bool menuFlagDuringDelivery = false;
    auto* doors = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_OPEN_DOORS, [&](tern::EventCustom* e) {
        door = QVEventData::read(EventNames::LEVELMODEL_OPEN_DOORS, e);
    });
    auto* checkpoint = dispatcher->addCustomEventListener(
        EventNames::LEVELMODEL_LEVEL_CHECKPOINT,
        [&](tern::EventCustom* e) { entered = QVEventData::read(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, e); });
    // This listener ignores the event and asks the flow itself. If the flag were set only after
    // posting, it would store false here.
    auto* menu = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_SHOW_INGAME_MENU, [&](tern::EventCustom*) {
        menuFlagDuringDelivery = flow->isIngameMenuVisible();
    });
    flow->openDoors(7);
    flow->enterCheckpoint(true);
    flow->showIngameMenuLayer(true);
    EXPECT_EQ(door, 7);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(menuFlagDuringDelivery);
    // The listeners hold references to this test's local variables, so they must leave the
    // dispatcher before the function returns. The checks above are expectations, which let the
    // test run on to this line even when one fails.
    for (auto* listener : {doors, checkpoint, menu}) dispatcher->removeEventListener(listener);
}
