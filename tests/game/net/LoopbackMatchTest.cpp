// Headless: a whole match start in one process over the loopback platform: the host and its own
// client, two more clients' joins, slot assignment, readiness, the start, and clients' requests
// turned into host commands that come back to the host's own client in order with their apply times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/ApplyCommand.h"
#include "game/net/ServerModel.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/StandInMatchLayer.h"

using game::test::EventRecorder;
using game::test::GameClock;
using game::test::LoopbackPlatform;
using game::test::netFrame;

namespace {

std::string moveText(int elementUID, float speed) {
    auto* request = MoveCommandRequest::create();
    auto* data = MoveCommandData::create();
    data->elementUID = elementUID;
    data->speed = speed;
    request->setData(data);
    return request->toString();
}

}  // namespace

TEST(LoopbackMatch, HostOwnClientAndTwoClientsJoinStartAndPlayInOrder) {
    LoopbackPlatform platform(true);
    GameClock clock;
    game::test::StandInMatchLayer matchLayer;
    EventRecorder matchEvents({EventNames::APPLY_MATCH_DATA, EventNames::APPLY_GAME_MODE_UPDATE});
    ServerModel* model = game::test::netModel();
    game::test::startLoopbackHost(game::test::makeHostMatch());
    ASSERT_TRUE(model->hasConnection2Host());
    ASSERT_EQ(model->getHostClientUID(), LoopbackPlatform::kOwnClientUID);

    // Joins: the host's own keyboard through its own connection, then two clients' gamepads; the
    // second client asks for a slot of team 1.
    model->sendMatchJoinRequestToHost("keyboard", -1);
    netFrame();
    netFrame();
    const int wanted = model->match().getArenaMatchData()->getTeam1()->getSlotByIndex(2)->slotUid;
    LoopbackPlatform::injectRequest("2", R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
    LoopbackPlatform::injectRequest(
        "3", R"({"name":"MatchJoinRequest","slotUID":)" + std::to_string(wanted) + R"(,"gamepadName":"pad-b"})");
    netFrame();
    netFrame();
    MatchData* match = model->match().getArenaMatchData();
    for (const char* pad : {"keyboard", "pad-a", "pad-b"}) ASSERT_NE(match->getSlotByGamepad(pad), nullptr) << pad;
    EXPECT_EQ(match->getSlotByGamepad("keyboard"), match->getTeam0()->getSlotByIndex(0));
    EXPECT_EQ(match->getSlotByGamepad("keyboard")->clientUID, "1");
    EXPECT_EQ(match->getSlotByGamepad("pad-a"), match->getTeam0()->getSlotByIndex(1));
    EXPECT_EQ(match->getSlotByGamepad("pad-a")->clientUID, "2");
    EXPECT_EQ(match->getSlotByGamepad("pad-b")->slotUid, wanted);
    EXPECT_EQ(match->getSlotByGamepad("pad-b")->clientUID, "3");
    EXPECT_EQ(match->gamepadNames, (std::vector<std::string>{"keyboard", "pad-a", "pad-b"}));
    EXPECT_GE(matchEvents.count(EventNames::APPLY_MATCH_DATA), 2u);

    // Begin: the host's flow marks its own players ready and goes to "beginning"; the clients report
    // ready; the last report starts the match.
    match->getSlotByGamepad("keyboard")->setAsReady();
    match->getSlotByGamepad("keyboard")->charElementUID = 11;
    match->getSlotByGamepad("pad-a")->charElementUID = 12;
    match->getSlotByGamepad("pad-b")->charElementUID = 13;
    match->updateState(MATCH_STATE_BEGINNING);
    model->hostSenders().sendMatchFromHost();
    netFrame();
    netFrame();
    EXPECT_TRUE(model->match().getArenaMatchData()->isBeginning());
    LoopbackPlatform::injectRequest("2", R"({"name":"PlayerReadyCommand","gamepadName":"pad-a"})");
    netFrame();
    EXPECT_FALSE(model->match().getArenaMatchData()->isRunning());
    LoopbackPlatform::injectRequest("3", R"({"name":"PlayerReadyCommand","gamepadName":"pad-b"})");
    netFrame();
    netFrame();
    EXPECT_TRUE(model->match().getArenaMatchData()->isRunning());
    EXPECT_EQ(model->match().getArenaMatchData()->getCountdownCompleteTimestamp(), clock.nowMs() + 5000);
    ASSERT_EQ(matchEvents.count(EventNames::APPLY_GAME_MODE_UPDATE), 1u);

    // Play: requests of all three peers (and one forged) in one frame come back as host commands in
    // request order with strictly increasing apply times, 100 ms ahead.
    EventRecorder applied({EventNames::APPLY_ELEMENT_CHANGE_BY_HOST, EventNames::APPLY_FIRE_START});
    clock.advance(16);
    const int64_t sentAt = clock.nowMs();
    LoopbackPlatform::injectRequest("2", moveText(12, 1.0f));
    model->clientSenders().sendMoveCommandRequestToHost(MoveCommandData::create());  // element 0: nobody's; refused
    model->clientSenders().sendFireStartRequestToHost(true, 11, 90.0f, 0.0f);
    LoopbackPlatform::injectRequest("3", moveText(13, 0.5f));
    LoopbackPlatform::injectRequest("3", moveText(12, 1.0f));  // forged: pad-a's character
    netFrame();
    netFrame();
    ASSERT_EQ(applied.events().size(), 3u);
    std::vector<std::string> order;
    int64_t previous = 0;
    for (const game::test::RecordedEvent& event : applied.events()) {
        auto* apply = dynamic_cast<ApplyCommand*>(event.dataObject);
        ASSERT_NE(apply, nullptr);
        EXPECT_GT(apply->applyTime, previous);
        EXPECT_GE(apply->applyTime, sentAt + HostSenders::delayApply());
        previous = apply->applyTime;
        if (auto* move = dynamic_cast<MoveCommand*>(apply->getCommandFromServer())) {
            order.push_back("move " + std::to_string(move->getData()->elementUID));
        } else if (auto* fire = dynamic_cast<FireStartCommand*>(apply->getCommandFromServer())) {
            order.push_back("fire " + std::to_string(fire->getData()->elementUID));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"move 12", "fire 11", "move 13"}));
    // Every peer gets the same batch text: the one the host broadcast.
    const std::string lastBatch = platform.last(bridge::kCppHostBroadcastMessage).text("message");
    EXPECT_NE(lastBatch.find("FireStartCommand"), std::string::npos);
}
