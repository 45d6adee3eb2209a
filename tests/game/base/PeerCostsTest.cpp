// What honest play costs stays well inside every bound a peer is held to, and the bounds agree with
// each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/base/PeerCosts.h"

namespace {

double seconds(std::chrono::duration<double> time) { return time.count(); }

struct Relation {
    std::string what;
    double honest;  // what an honest peer needs, or the smaller side of the relation
    double bound;
};

TEST(PeerCosts, HonestPlayStaysWellInsideEachBound) {
    // A client at 60 frames a second sends at most a few requests a frame, each a few hundred bytes.
    const double framesPerSecond = 60;
    const std::vector<Relation> relations = {
        {"requests a second", framesPerSecond * 4, peercost::kMessagesPerSecond},
        {"request bytes a second", framesPerSecond * 4 * 400, peercost::kBytesPerSecond},
        {"a key's press and release, each logged", 2, double(peercost::kLogLinesPerPeerPerSecond)},
        {"one peer's lines within everyone's", double(peercost::kLogLinesPerPeerPerSecond),
         double(peercost::kLogLinesPerSecond)},
        {"a burst holds a second of the rate", peercost::kMessagesPerSecond, peercost::kMessageBurst},
        {"a byte burst holds a second of the rate", peercost::kBytesPerSecond, peercost::kByteBurst},
        {"the log of all peers stays a few KB a second",
         peercost::kLogLinesPerSecond * double(peercost::kMaxLogLineBytes), 8 * 1024},
        // A match's eight players each on a machine of its own, all through the relay.
        {"a relay member's requests within its share of a full match", framesPerSecond * 4,
         peercost::kRelayConnectionMembers * peercost::kMessagesPerSecond / 8},
        {"keep-opens: three within a silence", 3 * seconds(peercost::kRelayKeepOpen), seconds(peercost::kRelaySilence)},
        {"a link looks at its clock often within each wait", 8 * seconds(peercost::kRelayTick),
         seconds(std::min(peercost::kRelayKeepOpen, peercost::kRelayGreetingWait))},
        {"a client shows a stopped host as lost within about ten seconds",
         seconds(peercost::kRelaySilence + peercost::kRelayTick), 10},
        {"a member not greeted gives up within about ten seconds",
         seconds(peercost::kRelayGreetingWait + peercost::kRelayTick), 10},
        {"a summary line for many keep-opens", 4 * seconds(peercost::kRelayKeepOpen),
         seconds(peercost::kRelayLogSummary)},
    };
    for (const Relation& r : relations) EXPECT_LE(r.honest, r.bound) << r.what;
}

}  // namespace
