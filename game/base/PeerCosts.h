#pragma once
// What one outside peer may cost the host, in one place: every rate and bound a gate between a peer
// and the host's work, memory or log draws on (the limiters of game/base/RateLimiter.h count against
// these). The sizes of the messages themselves are in WireLimits.h. Each number says why it is what
// it is; tests/game/base/PeerCostsTest.cpp checks that honest play stays well inside them.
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

// --- What a client's requests may make the host's game do (game/net) ---
// The host's work for one client is counted in the bytes it builds and writes on the client's
// behalf; a request that finds the client's budget spent is dropped before any of that work.
// A second of it, and at once. The game's own client sends, per player, a move and an aim a frame at
// most (sticks turning, a weapon firing), a shot, a weapon change and a ping now and then; the most
// players one machine seats (all eight) at 60 frames a second cost 8 * 2 * 60 * (192 + 32) bytes,
// about 220 KB a second, and the one map of a match comes on top once.
constexpr double kHostBytesPerClientPerSecond = 512 * 1024;
constexpr double kHostByteBurstPerClient = 512 * 1024;
// Reading one request and deciding on it, whatever follows: refused and unknown requests cost their
// sender too.
constexpr double kRequestReadBytes = 32;
// An element request: the host command it makes the host send to everyone (a move is ~150 bytes).
constexpr double kElementRequestBytes = 192;
// The map's and the match record's bytes until the host has written one: about a full match's.
constexpr double kMapBytesBeforeFirst = 16 * 1024;
constexpr double kRecordBytesBeforeFirst = 4 * 1024;
// Maps a client is answered: its client asks once when a match begins; a rematch soon after and a
// second try fit in the burst, a flood does not (it built ~7,700 maps a second).
constexpr double kMapsPerClientPerSecond = 1.0 / 10;
constexpr double kMapBurstPerClient = 3;
// Pongs a client is answered: the game's client pings every 0.2 s on the LAN (every second over the
// relay), so twice that leaves room for a late frame's two.
constexpr double kPongsPerClientPerSecond = 10;
constexpr double kPongBurstPerClient = 10;
// Clients whose budgets the host remembers at once (a connection's budget goes with it); past this,
// newcomers share one.
constexpr size_t kMaxClientBudgets = 1024;

}  // namespace peercost
