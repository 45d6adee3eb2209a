// Headless: a client sends 100,000 malformed, oversized, forged and out-of-order messages to a
// running host. The host keeps running and answering the honest client, no other player's slot or
// element is touched, and its live memory stays flat.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/net/RequestRegistry.h"
#include "game/net/ServerModel.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/HostilePeerSupport.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/RequestSamples.h"
#include "tern/base/AutoreleasePool.h"

using game::test::LoopbackPlatform;
using game::test::netFrame;

namespace {

constexpr const char* kHostile = "6";
constexpr const char* kHonest = "2";

// What the other players hold: every slot of a person other than the hostile client.
std::string othersSnapshot(MatchData* match) {
    std::string out;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        // Slots that no client holds are left out, and so is the hostile client's own, which its
        // valid requests may change. For the rest the whole toString text is compared, so a change
        // in any written member shows up.
        if (slot->clientUID.empty() || slot->clientUID == kHostile) continue;
        out += slot->toString() + "\n";
    }
    return out;
}

// The elements the host's match layer was asked about, as it sees requests arrive; it answers moves
// with host commands, as in play.
struct RequestLog {
    std::vector<int> elements;
    // The lambda keeps this, so a RequestLog has to stay where it was built. Each request's
    // element is logged before a move is answered, whatever the kind.
    game::test::ElementRequestListener listener{[this](const hostrequests::Kind& kind, tern::Ref* request) {
        elements.push_back(kind.element(request));
        if (auto* move = dynamic_cast<MoveCommandRequest*>(request)) {
            ServerModel::sharedInstance()->hostSenders().sendMoveCommandFromHost(move->getData());
        }
    }};
};

}  // namespace

TEST(HostilePeer, HostSurvivesAHundredThousandBadMessages) {
    LoopbackPlatform platform(true);
    game::test::GameClock clock;
    RequestLog requests;
    ServerModel* model = game::test::netModel();
    game::test::TestOwnership world;
    model->intake().setElementOwnership(&world);
    // The clients' budgets refill on the match's clock, which the loop below moves a frame at a time.
    model->intake().setBudgetClock([&] { return LimiterClock::time_point(std::chrono::milliseconds(clock.nowMs())); });
    {
        // This pool ends with the setup, so what the setup autoreleased is gone before the frames
        // are measured.
        tern::AutoreleasePool pool;
        game::test::startLoopbackHost(game::test::makeHostMatch());
        MatchData* match = model->match().getArenaMatchData();
        model->hostSenders().sendAddNpcFromHost(1);
        model->sendMatchJoinRequestToHost("keyboard", -1);
        LoopbackPlatform::injectRequest(kHonest, R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
        LoopbackPlatform::injectRequest(kHostile, R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"evil"})");
        for (int i = 0; i < 4; ++i) netFrame();
        match = model->match().getArenaMatchData();
        match->getSlotByGamepad("keyboard")->charElementUID = 11;
        match->getSlotByGamepad("pad-a")->charElementUID = 12;
        match->getSlotByGamepad("evil")->charElementUID = 66;
        // Pairs of an element and the character steering it: 12 and 21 go with pad-a, 66 and 67
        // with the hostile client. A request for 11 or 21 must therefore not show up in the log.
        world.steering = {{11, 11}, {12, 12}, {21, 12}, {66, 66}, {67, 66}};
        match->updateState(MATCH_STATE_RUNNING);
        model->hostSenders().sendMatchFromHost();
        for (int i = 0; i < 2; ++i) netFrame();
    }
    ASSERT_EQ(model->match().getArenaMatchData()->getTotalUsers(), 3);
    const std::string others = othersSnapshot(model->match().getArenaMatchData());
    const int otherSlotUid = model->match().getArenaMatchData()->getSlotByGamepad("pad-a")->slotUid;

    // A fixed seed gives the same run of draws each time, so a failure can be repeated.
    std::mt19937 rng(20240611);
    const auto repertoire = game::test::hostileMessages(otherSlotUid);
    size_t heapAfterWarmUp = 0;
    size_t largestBroadcast = 0;
    size_t honestAnswered = 0;
    const int kMessages = 100000;
    // 100,000 messages at 50 a frame make 2,000 frames, each with one honest move queued behind
    // the 50.
    const int kPerFrame = 50;
    {
        game::test::QuietStdout quiet;
        for (int sent = 0; sent < kMessages; sent += kPerFrame) {
            // A pool for each frame frees its autoreleased objects at once; with one pool around
            // the loop they would pile up and spoil the heap figure.
            tern::AutoreleasePool pool;
            for (int i = 0; i < kPerFrame; ++i) {
                LoopbackPlatform::injectRequest(kHostile, repertoire[rng() % repertoire.size()](rng));
            }
            // The honest client keeps playing.
            LoopbackPlatform::injectRequest(kHonest, R"({"name":"MoveCommandRequest","moveData":{"elementUID":12,)"
                                                     R"("speed":1,"x":0,"y":0,"angle":0}})");
            // The mark limits the count below to this frame's requests. Clearing the platform
            // drops the earlier broadcasts but not the requests just injected, which netFrame
            // delivers. The clock moves first, so the budgets see the new time.
            const size_t before = requests.elements.size();
            platform.clear();
            clock.advance(16);
            netFrame(0.016f);
            for (size_t i = before; i < requests.elements.size(); ++i)
                honestAnswered += requests.elements[i] == 12 ? 1 : 0;
            for (const auto& message : platform.named(bridge::kCppHostBroadcastMessage)) {
                largestBroadcast = std::max(largestBroadcast, message.text("message").size());
            }
            // Taken in the 401st frame, once early allocations have settled. 20000 has to be a
            // multiple of kPerFrame; otherwise the figure stays 0 and the last check compares with
            // 4 MiB alone.
            if (sent == 20000) heapAfterWarmUp = game::test::liveHeapBytes();
        }
        netFrame();
    }

    EXPECT_TRUE(model->match().isHost());
    EXPECT_TRUE(model->hasConnection2Host());
    MatchData* match = model->match().getArenaMatchData();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(othersSnapshot(match), others);
    EXPECT_TRUE(match->isRunning());
    EXPECT_LE(match->gamepadNames.size(), 8u);
    // Equality works both ways: fewer than 2,000 means an honest move was dropped, more means
    // someone else's request for element 12 got through.
    EXPECT_EQ(honestAnswered, size_t(kMessages / kPerFrame));
    for (int element : requests.elements) EXPECT_TRUE(element == 12 || element == 66 || element == 67) << element;
    EXPECT_LT(largestBroadcast, 256u * 1024u);
    const size_t heapAtEnd = game::test::liveHeapBytes();
    // About 80,000 messages lie between the two figures, so 4 MiB allows some 52 bytes for each; a
    // larger leak per message fails.
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + 4u * 1024u * 1024u) << heapAfterWarmUp << " -> " << heapAtEnd;
}
