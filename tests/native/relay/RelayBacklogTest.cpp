// How far behind a relay host's reading is, judged from its own member's stamps: the least wait seen
// lately is the round trip, not backlog, but members cannot make a standing queue pass for one.
#include "native/relay/RelayBacklog.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using Clock = RelayBacklog::Clock;

RelayBacklog backlog() { return RelayBacklog(250ms, 300ms, 250ms, 30s, 100ms); }

// Stamps every 250 ms from `from` on for `length`, each read `wait` after it was sent.
void stampEvery(RelayBacklog& link, Clock::time_point start, Clock::duration from, Clock::duration length,
                Clock::duration wait) {
    for (Clock::duration at = from; at < from + length; at += 250ms) link.stamped(start + at, start + at + wait);
}

}  // namespace

TEST(RelayBacklog, AFarRelaysRoundTripIsNotBacklogButWhatWaitsBeyondItIs) {
    struct Case {
        const char* name;
        Clock::duration leastRoundTrip;  // as the kernel tells it; zero: it tells none
        Clock::duration roundTrip;       // that the backlog counts from
    };
    const Case cases[] = {
        {"the kernel tells nothing", 0ms, 350ms},
        {"the kernel's round trip matches", 340ms, 350ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayBacklog link = backlog();
        link.setLeastRoundTrip(c.leastRoundTrip);
        const Clock::time_point start{};
        // A relay 0.35 s away and back, read with up to 0.1 s of jitter: never behind.
        for (int i = 0; i < 40; ++i) {
            const Clock::duration at = i * 250ms;
            const Clock::duration wait = 350ms + (i % 3) * 50ms;
            link.stamped(start + at, start + at + wait);
            EXPECT_FALSE(link.backedUp(start + at + wait));
        }
        EXPECT_EQ(link.roundTrip(), c.roundTrip);
        // Then members fill the relay's queue: 0.4 s beyond the round trip is backlog.
        stampEvery(link, start, 10s, 1s, 750ms);
        EXPECT_EQ(link.behind(start + 10750ms + 750ms), 400ms);
        EXPECT_TRUE(link.backedUp(start + 10750ms + 750ms));
    }
}

// A queue held just under the limit for longer than the window would lift the least wait with it;
// the kernel's round trip keeps the floor where the link is.
TEST(RelayBacklog, AStandingQueueRaisesTheFloorNoFurtherThanTheLinksRoundTripAllows) {
    const Clock::time_point start{};
    for (Clock::duration kernel : {Clock::duration(0ms), Clock::duration(20ms)}) {
        RelayBacklog link = backlog();
        link.setLeastRoundTrip(kernel);
        stampEvery(link, start, 0s, 5s, 20ms);
        stampEvery(link, start, 5s, 40s, 290ms);
        // Past the window the least wait is the standing queue's.
        const Clock::duration floor = kernel == 0ms ? Clock::duration(290ms) : Clock::duration(120ms);
        EXPECT_EQ(link.roundTrip(), floor);
        link.stamped(start + 45s, start + 45s + 550ms);
        EXPECT_EQ(link.behind(start + 45s + 550ms), 550ms - floor);
        EXPECT_EQ(link.backedUp(start + 45s + 550ms + 250ms), kernel != 0ms);
    }
}

// A link dark for a while reads its stamps late, then all at once: late stamps are behind, the burst's
// own are not once it has drained; the floor stays the link's.
TEST(RelayBacklog, StampsReadLateAfterADarkLinkAreBehindUntilTheyDrain) {
    RelayBacklog link = backlog();
    const Clock::time_point start{};
    stampEvery(link, start, 0s, 5s, 30ms);
    EXPECT_GE(link.behind(start + 4750ms + 1500ms), 900ms);
    for (Clock::duration at = 5s; at < 6500ms; at += 250ms) link.stamped(start + at, start + 6500ms + 30ms);
    stampEvery(link, start, 6500ms, 1s, 30ms);
    EXPECT_EQ(link.behind(start + 7250ms + 30ms), 0ms);
    EXPECT_EQ(link.roundTrip(), 30ms);
}
