// The per-peer message budget of the servers: a burst, then a steady rate, each peer on its own.
#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "native/PeerMessageBudget.h"

using namespace native::test;
using namespace std::chrono_literals;

namespace {

using Clock = PeerMessageBudget::Clock;
const Clock::time_point kStart = Clock::time_point{} + 1000s;

// How many of `count` messages sent at `at` the budget lets through.
int taken(PeerMessageBudget& budget, const std::string& peer, int count, Clock::time_point at) {
    int passed = 0;
    for (int i = 0; i < count; ++i) passed += budget.take(peer, at) ? 1 : 0;
    return passed;
}

}  // namespace

TEST(PeerMessageBudget, ABurstThenTheSteadyRateForEachPeer) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    const int burst = int(PeerMessageBudget::kBurst);
    const int rate = int(PeerMessageBudget::kMessagesPerSecond);
    struct Step {
        const char* peer;
        Clock::duration at;
        int sent, passed;
    };
    const Step steps[] = {
        {"a", 0s, burst + 500, burst},  // a flood: the burst passes, the rest is dropped
        {"b", 0s, 10, 10},              // another peer is not held up
        {"a", 0s, 1, 0},
        {"a", 500ms, rate, rate / 2},  // half a second refills half a second's worth
        {"a", 500ms, 1, 0},
        {"a", 60s, burst * 3, burst},  // a long pause refills no more than the burst
    };
    for (const Step& step : steps) {
        EXPECT_EQ(taken(budget, step.peer, step.sent, kStart + step.at), step.passed) << step.peer;
    }
    // One line for each second of a peer's drops, not one a message.
    EXPECT_EQ(log.count("Server: a sends more than 2048 messages a second"), 2);
    EXPECT_EQ(log.count("Server: b sends"), 0);

    // A peer that has gone and comes back under the same id starts afresh.
    budget.forget("a");
    EXPECT_EQ(taken(budget, "a", burst, kStart + 60s), burst);
}

TEST(PeerMessageBudget, IdsPastTheCapAreRefusedNotRemembered) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    for (size_t i = 0; i < PeerMessageBudget::kMaxPeers; ++i) ASSERT_TRUE(budget.take("p" + std::to_string(i), kStart));
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(budget.take("new" + std::to_string(i), kStart));
    EXPECT_EQ(budget.peerCount(), PeerMessageBudget::kMaxPeers);
    EXPECT_EQ(log.count("one more"), 1);
    budget.forget("p0");
    EXPECT_TRUE(budget.take("new0", kStart));
}
