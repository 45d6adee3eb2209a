#pragma once
// What one outside peer may cost the host, in one place: every rate and bound a gate between a peer
// and the host's work, memory or log draws on (the limiters of game/base/RateLimiter.h count against
// these). The sizes of the messages themselves are in WireLimits.h. Each number says why it is what
// it is; tests/game/base/PeerCostsTest.cpp checks that honest play stays well inside them.
#include <chrono>
#include <cstddef>

namespace peercost {

// --- What a transport hands the game from one peer ---
// A client sends its requests as they change, a frame at most: far below this, which is still below
// what the game's thread can read without falling behind.
constexpr double kMessagesPerSecond = 2048;
constexpr double kMessageBurst = 2048;
// Room for a few of the longest requests at once (64 KiB each), and a steady rate far above a
// client's (a few hundred bytes a frame).
constexpr double kBytesPerSecond = 256 * 1024;
constexpr double kByteBurst = 256 * 1024;
// A server has far fewer peers at once; past this many records the one idle longest is forgotten.
constexpr size_t kMaxPeerRecords = 1024;
// The relay connection carries every member: its own budget is this many members' worth.
constexpr double kRelayConnectionMembers = 4;

// --- What a peer can make the log say ---
// An honest client's press and release of a key, each with its line, fit in a second.
constexpr int kLogLinesPerPeerPerSecond = 4;
// Room for any line about one message; no room for a whole record.
constexpr size_t kMaxLogLineBytes = 300;
// Peers remembered at once; those past it share one allowance.
constexpr size_t kMaxLogPeers = 4096;
// Lines of all peers together in a second: many peers, or one opening connection after connection,
// each new one with an allowance of its own, still cost the log a few KB a second.
constexpr int kLogLinesPerSecond = 20;
// The transports' lines about connections and frames a peer causes (opened, closed, refused,
// dropped), of one kind, in a second.
constexpr int kTransportLogLinesPerSecond = 8;

// --- The relay links ---
// Each member of the host's relay room draws on a share of the relay connection's budget: the whole
// divided by the members in the room, no more than a peer's own budget. So up to
// kRelayConnectionMembers members have their full budgets, a crowd each gets less, and what others
// spend never takes a quiet member's share. The host's own client and the relay's notices stand apart.
// Each end's network thread sends a keep-open frame this often, whatever the game's thread is doing
// (loading a map, a long frame): several fit into one silence.
constexpr std::chrono::milliseconds kRelayKeepOpen{2000};
// A relay, host or member heard from not at all for this long is gone: four keep-opens missed, and
// with a tick on top a client shows a stopped host as lost within about ten seconds.
constexpr std::chrono::milliseconds kRelaySilence{8000};
// A member not greeted this long after it began connecting gives up: the host greets from its network
// thread as soon as the relay announces the member, so only a lost host or relay takes this long.
constexpr std::chrono::milliseconds kRelayGreetingWait{8000};
// How often a relay link looks at its clock for the above: a small part of each.
constexpr std::chrono::milliseconds kRelayTick{250};
// Frames a relay link reads and writes are summed up in one log line this often, not a line each (a
// ping a second each way would otherwise write lines all evening).
constexpr std::chrono::seconds kRelayLogSummary{30};

}  // namespace peercost
