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
    // One line for each second of a peer's drops, not one a message.
    EXPECT_EQ(log.count("Server: a sends more than 2048 messages or 262144 bytes a second"), 2);
    EXPECT_EQ(log.count("Server: c sends more than"), 3);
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

// Many peers flooding at once cost the log a few lines a second between them, not one each; every
// line says how much all peers had dropped since the last, and a peer's own count waits for its line.
TEST(PeerMessageBudget, ACrowdOfFloodingPeersCostsTheLogAFewLinesASecond) {
    NativeLogCapture log;
    PeerMessageBudget budget("Server");
    const int burst = int(PeerMessageBudget::kBurst);
    const int rate = int(PeerMessageBudget::kMessagesPerSecond);
    const int peers = 50;
    const int seconds = 3;
    uint64_t dropped = 0;
    for (int second = 0; second < seconds; ++second) {
        for (int p = 0; p < peers; ++p) {
            const int sent = (second == 0 ? burst : rate) + 10;
            dropped += uint64_t(sent - taken(budget, "p" + std::to_string(p), sent, kStart + second * 1s));
        }
    }
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), size_t(2 * seconds));
    uint64_t reported = 0;
    for (const std::string& line : lines) {
        const size_t at = line.rfind("), ");
        ASSERT_NE(at, std::string::npos) << line;
        reported += std::stoull(line.substr(at + 3));
        EXPECT_NE(line.find(" from all peers since the last such line"), std::string::npos) << line;
    }
    // All but the drops after the last line.
    EXPECT_LE(reported, dropped);
    EXPECT_GE(reported, dropped - uint64_t(peers * 10));
    // The first peer's line of each later second carries the nine of its drops the last one came before.
    EXPECT_EQ(log.count("Server: p0 sends more than 2048 messages or 262144 bytes a second; 10 dropped"), 2);
}
