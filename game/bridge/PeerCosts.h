#pragma once
// What a peer may cost the host, every rate and bound in one place, each with why the number.
#include <chrono>
#include <cstddef>

#include "game/bridge/WireLimits.h"

namespace peercost {

// --- LAN transport (native/lan) ---

// A running four-against-four match sends each client 2.2 KB a second on the average and at most 7 KB
// in a second (measured on the host's socket to a LAN client, at 44 frames a second under load; the
// host sends one batch a frame). What waits for one peer past a few seconds of that is a peer that does
// not read: its queue holds ten seconds and more of the match at 60 frames a second, plus one message
// of any length up to the longest host message, which may wait one at a time.
constexpr size_t kLanQueuedBytesPerPeer = 128 * 1024;
// All peers' queues together, a message that waits for several peers counted once: room for a longest
// host message and eight players' full queues, twice over. Past it the fullest peer is closed.
constexpr size_t kLanQueuedBytesAllPeers = 4 * 1024 * 1024;
// The kernel's send buffer of a peer's socket (Linux doubles it): without a bound it grows to
// megabytes for a peer that does not read before the queue above sees a byte.
constexpr int kLanPeerSendBufferBytes = 64 * 1024;
// How long either end of a LAN connection waits on a peer that sends nothing, not even the answer to a
// keep-alive ping (sent after half of it), before it takes the peer for gone. The network threads
// answer pings, so a main thread busy for seconds loading a map (8 s measured under load) costs
// nothing; the other end's thread has four seconds to answer. A player whose host froze or whose link
// went down sees the loss 4 to 8 s after the last byte (a frozen host: 10.1 s with 10 s here).
constexpr std::chrono::milliseconds kLanSilenceTimeout{8000};
static_assert(wire::kMaxHostMessageBytes + 8 * kLanQueuedBytesPerPeer <= kLanQueuedBytesAllPeers / 2);

}  // namespace peercost
