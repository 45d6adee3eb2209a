#pragma once
// The sizes every end of a connection agrees on: what the game writes and reads (game/net) and what
// the platform's transports read (native/). One place, so that no writer makes a message that a
// reader on the way refuses.
#include <cstddef>

namespace wire {

// Longest text of one client request. The host's transport reads no longer message from a client.
constexpr size_t kMaxRequestBytes = 64 * 1024;
// Longest text the host sends in one message (a frame's batch, or the map to one client), and the
// longest a client reads. The host splits a batch that would grow past it.
constexpr size_t kMaxHostMessageBytes = 1024 * 1024;
// Longest message a transport reads where it carries the host's messages (a client's connection, the
// relay's lines). Above the host's limit, with room for the framing and escapes a transport adds, so
// that a transport never ends a connection over a message the game would have taken.
constexpr size_t kMaxTransportMessageBytes = 4 * 1024 * 1024;
static_assert(kMaxRequestBytes <= kMaxHostMessageBytes && 2 * kMaxHostMessageBytes <= kMaxTransportMessageBytes);
// Bytes waiting to be written to one peer past which a transport drops the connection as too slow:
// room for several of the longest messages.
constexpr size_t kMaxPendingSendBytes = 32 * 1024 * 1024;
static_assert(4 * kMaxTransportMessageBytes <= kMaxPendingSendBytes);

// Names a peer chooses travel in every match record the host sends, so they are short.
constexpr size_t kMaxPlayerNameBytes = 32;
constexpr size_t kMaxGamepadNameBytes = 64;

}  // namespace wire
