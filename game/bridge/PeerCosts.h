#pragma once
// Every rate and bound of what a peer may cost the host, in one place, each with why its number.
#include <cstddef>

namespace peercost {

// What a client's requests may make the host's game do (game/net). Its work for one client is
// counted in the bytes it reads, builds and writes on the client's behalf; a request that finds
// the client's budget spent is dropped before any of that work.

// The host's work a second for one client, and at once. The game's own client sends, per player,
// a move and an aim a frame at most (sticks turning, a weapon firing), a few presses and a ping;
// eight players on one machine at 60 frames a second cost 8 * 3 * 60 * (192 + 32) bytes, about
// 330 KB a second, and the one map of a match comes on top once.
inline constexpr double kHostBytesPerClientPerSecond = 512 * 1024;
inline constexpr double kHostByteBurstPerClient = 512 * 1024;
// Reading one request and deciding on it, whatever follows: refused and unknown requests cost
// their sender too.
inline constexpr double kRequestReadBytes = 32;
// An element request: the host command it makes the host send to everyone (a move is ~150 bytes).
inline constexpr double kElementRequestBytes = 192;
// The map's and the match record's bytes until the host has written one: a full match's size.
inline constexpr double kMapBytesBeforeFirst = 16 * 1024;
inline constexpr double kRecordBytesBeforeFirst = 4 * 1024;
// Maps a client is answered: its client asks once when a match begins; a rematch soon after and a
// second try fit in the burst, a flood does not.
inline constexpr double kMapsPerClientPerSecond = 1.0 / 10;
inline constexpr double kMapBurstPerClient = 3;
// Pongs a client is answered: the game's client pings every 0.2 s on the LAN (every second over
// the relay), so twice that leaves room for a late frame's two.
inline constexpr double kPongsPerClientPerSecond = 10;
inline constexpr double kPongBurstPerClient = 10;
// Clients whose budgets the host remembers at once; a connection's budget goes with it. Past this,
// newcomers share one budget.
inline constexpr size_t kMaxClientBudgets = 1024;

}  // namespace peercost
