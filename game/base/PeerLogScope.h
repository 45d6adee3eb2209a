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

class PeerLogScope {
public:
    // An honest client's press and release of a key, each with its line, fit in a second.
    static constexpr int kLinesPerPeerPerSecond = 4;
    // Room for any line about one message; no room for a whole record.
    static constexpr size_t kMaxLineBytes = 300;
    // Peers remembered at once; those past it share one allowance.
    static constexpr size_t kMaxPeers = 4096;
    // Lines of all peers together in a second: many peers, or one opening connection after
    // connection, each new one with an allowance of its own, still cost the log a few KB a second.
    static constexpr int kMaxLinesPerSecond = 20;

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
    // The peer has gone: a count still unreported is written, and its allowance is forgotten.
    static void forget(const std::string& peer);
    // Every peer is forgotten without a line (the host closed).
    static void forgetAll();
    static size_t peerCount();

private:
    std::string _peer;
    PeerLogScope* _outer;
};
