// The per-peer budget of the servers: a burst, then a steady rate, of messages and of bytes, each peer
// on its own; a record that nothing resets, in a table that always has room for a newcomer.
#include <gtest/gtest.h>

#include "native/NativeTestSupport.h"
#include "native/net/PeerMessageBudget.h"

using namespace native::test;
using namespace std::chrono_literals;

namespace {

using Clock = PeerMessageBudget::Clock;
const Clock::time_point kStart = Clock::time_point{} + 1000s;

// How many of `count` messages of `bytes` bytes sent at `at` the budget lets through.
int taken(PeerMessageBudget& budget, const std::string& peer, int count, Clock::time_point at, size_t bytes = 0) {
    int passed = 0;
    for (int i = 0; i < count; ++i) passed += budget.take(peer, bytes, at) ? 1 : 0;
    return passed;
}

}  // namespace

TEST(PeerMessageBudget, ABurstThenTheSteadyRateForEachPeer) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    const int burst = int(PeerMessageBudget::kBurst);
    const int rate = int(PeerMessageBudget::kMessagesPerSecond);
    const size_t kib = 1024;
    const int bigPerBurst = int(PeerMessageBudget::kByteBurst / (64 * kib));
    const int bigPerSecond = int(PeerMessageBudget::kBytesPerSecond / (64 * kib));
    struct Step {
        const char* peer;
        Clock::duration at;
        int sent;
        size_t bytes;
        int passed;
    };
    const Step steps[] = {
        {"a", 0s, burst + 500, 0, burst},  // a flood: the burst passes, the rest is dropped
        {"b", 0s, 10, 0, 10},              // another peer is not held up
        {"a", 0s, 1, 0, 0},
        {"a", 500ms, rate, 0, rate / 2},  // half a second refills half a second's worth
        {"a", 500ms, 1, 0, 0},
        {"a", 60s, burst * 3, 0, burst},  // a long pause refills no more than the burst
        // Big messages stop at the byte budget long before the message budget.
        {"c", 0s, 100, 64 * kib, bigPerBurst},
        {"c", 0s, 1, 64 * kib, 0},
        {"c", 0s, 1, 0, 1},  // a small one still fits
        {"c", 1s, 100, 64 * kib, bigPerSecond},
        {"c", 9s, 1, size_t(PeerMessageBudget::kByteBurst) + 1, 0},  // never fits
        {"b", 9s, 10, 64, 10},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(taken(budget, step.peer, step.sent, kStart + step.at, step.bytes), step.passed)
            << step.peer << " at " << std::chrono::duration<double>(step.at).count();
    }
    // One line for each second with drops, not one a message: a's drops of its last second wait for the
    // next line, c's first.
    EXPECT_EQ(log.count("Server: a sends more than 2048 messages or 262144 bytes a second"), 2);
    EXPECT_EQ(log.count("Server: 2 peers send more than"), 1);
    EXPECT_EQ(log.count("Server: c sends more than"), 2);
    EXPECT_EQ(log.count("Server: b sends"), 0);
}

// Nothing but time refills a budget: a peer cannot empty its record by leaving, nor by making the
// table full; and a full table takes every newcomer in.
TEST(PeerMessageBudget, AFullTableForgetsTheRecordIdleLongest) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    const int burst = int(PeerMessageBudget::kBurst);
    EXPECT_EQ(taken(budget, "flood", burst + 1, kStart), burst);
    for (size_t i = 1; i < PeerMessageBudget::kMaxPeers; ++i) ASSERT_TRUE(budget.take("p" + std::to_string(i), kStart));
    // The flooding peer keeps sending (and being dropped) while a crowd of newcomers arrives.
    for (int i = 0; i < 3000; ++i) {
        EXPECT_FALSE(budget.take("flood", kStart));
        EXPECT_TRUE(budget.take("new" + std::to_string(i), kStart));
    }
    EXPECT_EQ(budget.peerCount(), PeerMessageBudget::kMaxPeers);
    EXPECT_EQ(log.count("idle longest forgotten"), 1);
    // The last newcomers are still known: their spent budget stays spent.
    EXPECT_EQ(taken(budget, "new2999", burst, kStart), burst - 1);
}

// A crowd of peers dropping at once costs one line a second, not one a peer: each line counts every
// drop since the last, of how many peers, and names the one that dropped most.
TEST(PeerMessageBudget, ACrowdsDropsCostOneLineASecond) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    const int burst = int(PeerMessageBudget::kBurst);
    uint64_t dropped = 0;
    for (int second = 0; second < 5; ++second) {
        for (int peer = 0; peer < 56; ++peer) {
            const int extra = peer == 7 ? 30 : 10;
            const int sent = (second == 0 ? burst : int(PeerMessageBudget::kMessagesPerSecond)) + extra;
            dropped += uint64_t(sent - taken(budget, "p" + std::to_string(peer), sent, kStart + second * 1s));
        }
    }
    EXPECT_EQ(log.count("Server: "), 5);
    EXPECT_EQ(log.count("56 peers send more than"), 4);
    EXPECT_EQ(log.count("of them from p7"), 4);
    // What the lines tell, and what the last second still holds, is every drop.
    uint64_t told = 0;
    for (const std::string& line : log.lines()) {
        const size_t at = line.find(" dropped (");
        const size_t from = line.rfind(' ', at - 1);
        told += std::stoull(line.substr(from + 1, at - from - 1));
    }
    EXPECT_EQ(told + 56 * 10 + 20 - 1, dropped);
}
