// Headless: the match record a host gets back through its own client is as old as its sending; the
// host keeps its own. A client takes every record it receives.
#include <gtest/gtest.h>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/HostCommands.h"
#include "game/net/ServerModel.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"

using game::test::LoopbackPlatform;
using game::test::netFrame;

namespace {

void receiveFromHost(MatchData* record) {
    MatchCommand* command = MatchCommand::create();
    command->setData(record);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                             {{"message", tern::Value("[" + command->toString() + "]")}});
}

}  // namespace

TEST(HostMatchRecord, AnEchoOfAnOlderRecordDoesNotUndoTheHostsLaterJoin) {
    game::test::headlessDirector();
    LoopbackPlatform platform(true);
    game::test::GameClock clock;
    ServerModel* model = game::test::netModel();
    game::test::startLoopbackHost(game::test::makeHostMatch());
    MatchData* own = model->match().getArenaMatchData();
    MatchData* stale = game::test::makeHostMatch();  // what was sent before anybody joined
    LoopbackPlatform::injectRequest("2", R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
    netFrame();
    ASSERT_TRUE(model->match().hasGamepadInSlot("pad-a"));
    game::test::EventRecorder events({EventNames::APPLY_MATCH_DATA});
    receiveFromHost(stale);
    netFrame();
    EXPECT_GE(events.count(EventNames::APPLY_MATCH_DATA), 1u);  // still told, for the screens
    EXPECT_EQ(model->match().getArenaMatchData(), own);
    EXPECT_TRUE(model->match().hasGamepadInSlot("pad-a"));

    // A client has no record of its own: it takes the host's.
    model->closeAllConnections();
    netFrame();
    model->connect2Host("otherhost:3000");
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    ASSERT_TRUE(model->hasConnection2Host());
    ASSERT_FALSE(model->match().isHost());
    receiveFromHost(stale);
    netFrame();
    ASSERT_NE(model->match().getArenaMatchData(), nullptr);
    EXPECT_FALSE(model->match().hasGamepadInSlot("pad-a"));
    model->closeAllConnections();
}
