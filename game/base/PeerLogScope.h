#pragma once
// What an outside peer can make the game log is bounded. While a PeerLogScope lives, every gameLog
// line counts against its peer: the first kLinesPerPeerPerSecond lines of a second are written, cut
// to kMaxLineBytes, the first of them followed by how many of the peer's lines were left out since
// its last one; the rest of that second's lines are only counted, before they are formatted. A peer
// sending junk as fast as it can thus costs the log a few short lines a second; all peers together
// at most kMaxLinesPerSecond.
// Main thread only (the scope is per thread).
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/base/PeerCosts.h"

class PeerLogScope {
public:
    // The rates, in game/base/PeerCosts.h.
    static constexpr int kLinesPerPeerPerSecond = peercost::kLogLinesPerPeerPerSecond;
    static constexpr size_t kMaxLineBytes = peercost::kMaxLogLineBytes;
    static constexpr size_t kMaxPeers = peercost::kMaxLogPeers;
    static constexpr int kMaxLinesPerSecond = peercost::kLogLinesPerSecond;

    // Lines logged until the scope ends are the peer's; an inner scope takes over from an outer one.
    explicit PeerLogScope(const std::string& peer);
    ~PeerLogScope();
    PeerLogScope(const PeerLogScope&) = delete;
    PeerLogScope& operator=(const PeerLogScope&) = delete;

    // The peer of the innermost scope of this thread, or null outside any.
    static const std::string* current();
    // Whether the current peer may have a line written now (always true outside a scope). When it
    // may, `leftOut` is how many of its lines were not written since its last one.
    static bool admit(uint64_t* leftOut);
    // The peer has gone: a count still unreported is written (with those of others gone within the
    // same second, in one line a second), and its allowance is forgotten.
    static void forget(const std::string& peer);
    // Every peer is forgotten without a line (the host closed).
    static void forgetAll();
    static size_t peerCount();

private:
    std::string _peer;
    PeerLogScope* _outer;
};
