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
    // A map request unanswered is sent again after waits that double: when its last try goes out,
    // and when the client gives up, in seconds after the first.
    const double firstMapWait = peercost::kMapRequestResendFirstSeconds;
    const double lastMapTry = firstMapWait * ((1 << (peercost::kMapRequestsAtMost - 1)) - 1);
    const double mapGivenUp = firstMapWait * ((1 << peercost::kMapRequestsAtMost) - 1);
    std::vector<Relation> relations = {
        {"requests a second", framesPerSecond * 4, peercost::kMessagesPerSecond},
        {"request bytes a second", framesPerSecond * 4 * 400, peercost::kBytesPerSecond},
        {"a key's press and release, each logged", 2, double(peercost::kLogLinesPerPeerPerSecond)},
        {"one peer's lines within everyone's", double(peercost::kLogLinesPerPeerPerSecond),
         double(peercost::kLogLinesPerSecond)},
        {"a burst holds a second of the rate", peercost::kMessagesPerSecond, peercost::kMessageBurst},
        {"a byte burst holds a second of the rate", peercost::kBytesPerSecond, peercost::kByteBurst},
        {"the log of all peers stays a few KB a second",
         peercost::kLogLinesPerSecond * double(peercost::kMaxLogLineBytes), 8 * 1024},
        {"a four-against-four result's rows, written at once", 8,
         double(peercost::kHostCommandLogLinesPerKindPerSecond)},
        {"one kind of the host's command lines within all of them",
         double(peercost::kHostCommandLogLinesPerKindPerSecond), double(peercost::kHostCommandLogLinesPerSecond)},
        {"a host's commands' lines stay a few KB a second",
         peercost::kHostCommandLogLinesPerSecond * double(peercost::kMaxLogLineBytes), 10 * 1024},
        // The host's work for one client: a machine's eight players each moving and aiming every frame.
        {"eight players' moves and aims, each read and answered",
         8 * 2 * framesPerSecond * (peercost::kElementRequestBytes + peercost::kRequestReadBytes),
         peercost::kHostBytesPerClientPerSecond},
        {"eight players' moves and aims, as messages", 8 * 2 * framesPerSecond, peercost::kMessagesPerSecond},
        {"the match's map on top of a second of that play",
         peercost::kMapBytesBeforeFirst +
             8 * 2 * framesPerSecond * (peercost::kElementRequestBytes + peercost::kRequestReadBytes),
         peercost::kHostByteBurstPerClient},
        // What one machine's answers to everyone make each other peer read, per seat.
        {"a player's move and aim every frame, read by each peer, within its seat's share",
         2 * framesPerSecond * peercost::kElementRequestBytes, peercost::kFanOutBytesPerSeatPerSecond},
        {"a flooding player adds at most a few busiest seconds of a running match to each peer's reading",
         peercost::kFanOutBytesPerSeatPerSecond, 4 * 7 * 1024},
        {"a fan-out burst holds a second of its rate", peercost::kFanOutBytesPerSeatPerSecond,
         peercost::kFanOutByteBurstPerSeat},
        {"a fan-out burst fills at most half a LAN peer's queue", 2 * peercost::kFanOutByteBurstPerSeat,
         double(peercost::kLanQueuedBytesPerPeer)},
        // A client whose requests are lost sends each player's move again, at most this often.
        {"eight players' resent moves within a fiftieth of the host's work for a client",
         8 / peercost::kMoveResendFirstSeconds * (peercost::kElementRequestBytes + peercost::kRequestReadBytes),
         peercost::kHostBytesPerClientPerSecond / 50},
        {"a player's resent moves, each logged", 1 / peercost::kMoveResendFirstSeconds,
         double(peercost::kLogLinesPerPeerPerSecond)},
        {"a lost press goes out again twice within a second", peercost::kMoveResendFirstSeconds * 3, 1},
        {"the tries stop within a silence and a half",
         peercost::kMoveResendFirstSeconds * ((1 << 3) - 1) +
             (peercost::kMoveResendsAtMost - 2) * peercost::kMoveResendLongestSeconds,
         1.5 * seconds(peercost::kSilenceTimeout)},
        {"a match's map, a rematch's and a second try", 3, peercost::kMapBurstPerClient},
        {"a host's answer in a slow second comes before the map request's first try again", 1, firstMapWait},
        {"a map budget spent by others refills a map before the client's last try",
         1 / peercost::kMapsPerClientPerSecond, lastMapTry},
        {"a loading screen gives up on a host that sends no map within a minute", mapGivenUp, 60},
        {"the LAN client's pings a second", 5, peercost::kPongsPerClientPerSecond},
        {"two pings of a late frame", 2, peercost::kPongBurstPerClient},
        {"a work burst holds a second of its rate", peercost::kHostBytesPerClientPerSecond,
         peercost::kHostByteBurstPerClient},
        // A running four-against-four match sends a LAN client at most 7 KB in a second at 44 frames a
        // second: 10 KB at 60.
        {"ten seconds of a match wait in a LAN peer's queue", 10 * 10 * 1024.0,
         double(peercost::kLanQueuedBytesPerPeer)},
        {"eight LAN players' full queues fit twice in all queues' cap",
         2 * 8 * double(peercost::kLanQueuedBytesPerPeer), double(peercost::kLanQueuedBytesAllPeers)},
        {"a LAN peer's kernel buffer (doubled) holds no more than its queue",
         2 * double(peercost::kLanPeerSendBufferBytes), double(peercost::kLanQueuedBytesPerPeer)},
        // A network thread answers a ping within a second even at three times the cores' load.
        {"a ping's answer fits in what the silence leaves after the ping", 1000,
         double((peercost::kSilenceTimeout - peercost::kLanKeepAlive).count())},
        {"a lost LAN connection shows within ten seconds", double(peercost::kSilenceTimeout.count()), 10000},
        // A match's eight players each on a machine of its own, all through the relay.
        {"a relay member's requests within its share of a full match", framesPerSecond * 4,
         peercost::kRelayConnectionMembers * peercost::kMessagesPerSecond / 8},
        {"keep-opens: four within a silence", 4 * seconds(peercost::kRelayKeepOpen),
         seconds(peercost::kSilenceTimeout)},
        {"a link looks at its clock often within each wait", 8 * seconds(peercost::kRelayTick),
         seconds(std::min(peercost::kRelayKeepOpen, peercost::kRelayGreetingWait))},
        {"a client shows a stopped host as lost within about ten seconds",
         seconds(peercost::kSilenceTimeout + peercost::kRelayTick), 10},
        // A home's link dark for 7 s: a relay member's ping a second before it, the first byte after it
        // within a retransmission wait and half of a 300 ms round trip.
        {"a link dark for 7 s keeps the match", 1 + 7 + seconds(peercost::kRetransmitLongest) + 0.15,
         seconds(peercost::kSilenceTimeout)},
        {"a member not greeted gives up within about ten seconds",
         seconds(peercost::kRelayGreetingWait + peercost::kRelayTick), 10},
        {"a summary line for many keep-opens", 4 * seconds(peercost::kRelayKeepOpen),
         seconds(peercost::kRelayLogSummary)},
        // What a host's commands make a joining game keep and run. An honest host sends about a
        // hundred commands in a running match's busiest second.
        {"a client that stalled 8 s runs what it missed in one frame", 8 * 100.0,
         double(peercost::kHostCommandsRunPerFrame)},
        {"a frame runs no more than a frame reads", double(peercost::kHostCommandsRunPerFrame),
         double(peercost::kHostCommandsPerFrame)},
        {"the queue holds several frames' share of due commands", 8.0 * double(peercost::kHostCommandsRunPerFrame),
         double(peercost::kMaxQueuedHostCommands)},
        {"the world's longest delayed change is due within the longest wait", 500 * 1000.0,
         double(peercost::kMaxApplyAheadMs)},
        {"the largest map and a full match's live elements at their most",
         double(peercost::kMaxMapElements) + 8 * 20 * 10 + 400, double(peercost::kMaxWorldNodes)},
        {"a host is left only after many frames' records past the bounds",
         8.0 * double(peercost::kHostElementRecordsPerFrame), double(peercost::kHostRecordsPastBoundsAtMost)},
        // A four-against-four LAN match of 150 s: its largest queued command held 59 values, its queue
        // at most 33 commands and 101 KB.
        {"an honest host's largest command, many times over", 50 * 59.0, double(peercost::kMaxHostCommandValues)},
        {"an honest host's fullest queue, many times over", 100 * 101 * 1024.0,
         double(peercost::kMaxQueuedHostCommandBytes)},
        {"the queue holds many commands of the most values",
         8.0 * double(peercost::kMaxHostCommandValues * peercost::kHeldBytesPerHostValue),
         double(peercost::kMaxQueuedHostCommandBytes)},
        {"a frame reads several commands of the most values", 4.0 * double(peercost::kMaxHostCommandValues),
         double(peercost::kHostValuesPerFrame)},
        {"a client that stalled 8 s reads a frame's commands within a frame's values", 8 * 100 * 59.0 / 8,
         double(peercost::kHostValuesPerFrame)},
        {"what a hoarding host's commands cost the game stays a few dozen MB",
         double(peercost::kMaxQueuedHostCommandBytes), 32 * 1024 * 1024.0},
    };
    // Each try of a client's map request, with a second game's request on the same machine beside
    // them, within the machine's map budget.
    for (int tries = 1; tries <= peercost::kMapRequestsAtMost; ++tries) {
        const double at = firstMapWait * ((1 << (tries - 1)) - 1);
        relations.push_back({"map request try " + std::to_string(tries) + " and a second game's map", tries + 1.0,
                             peercost::kMapBurstPerClient + peercost::kMapsPerClientPerSecond * at});
    }
    for (const Relation& r : relations) EXPECT_LE(r.honest, r.bound) << r.what;
}

}  // namespace
