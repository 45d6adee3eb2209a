// What honest play costs stays well inside every bound a peer is held to, and the bounds agree with
// each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/PeerCosts.h"

namespace {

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
        // The host's work for one client: a machine's eight players each moving and aiming every frame.
        {"eight players' moves and aims, each read and answered",
         8 * 2 * framesPerSecond * (peercost::kElementRequestBytes + peercost::kRequestReadBytes),
         peercost::kHostBytesPerClientPerSecond},
        {"eight players' moves and aims, as messages", 8 * 2 * framesPerSecond, peercost::kMessagesPerSecond},
        {"the match's map on top of a second of that play",
         peercost::kMapBytesBeforeFirst +
             8 * 2 * framesPerSecond * (peercost::kElementRequestBytes + peercost::kRequestReadBytes),
         peercost::kHostByteBurstPerClient},
        {"a match's map, a rematch's and a second try", 3, peercost::kMapBurstPerClient},
        {"the LAN client's pings a second", 5, peercost::kPongsPerClientPerSecond},
        {"two pings of a late frame", 2, peercost::kPongBurstPerClient},
        {"a work burst holds a second of its rate", peercost::kHostBytesPerClientPerSecond,
         peercost::kHostByteBurstPerClient},
    };
    for (const Relation& r : relations) EXPECT_LE(r.honest, r.bound) << r.what;
}

}  // namespace
