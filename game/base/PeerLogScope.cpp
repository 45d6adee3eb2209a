#include "game/base/PeerLogScope.h"

#include <unordered_map>

#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"

namespace {

thread_local PeerLogScope* innermost = nullptr;

struct Allowance {
    int64_t secondMs = 0;  // when the peer's current second began
    int written = 0;       // lines written in it
    uint64_t leftOut = 0;  // since the last line written
};

// Main thread only, like the scopes that reach it.
std::unordered_map<std::string, Allowance>& allowances() {
    static std::unordered_map<std::string, Allowance> peers;
    return peers;
}

// The lines of all peers in the current second.
struct AllPeers {
    int64_t secondMs = 0;
    int written = 0;
};

AllPeers& allPeers() {
    static AllPeers all;
    return all;
}

const std::string& sharedKey() {
    static const std::string key = "(other peers)";
    return key;
}

Allowance& allowanceOf(const std::string& peer) {
    auto& peers = allowances();
    auto it = peers.find(peer);
    if (it != peers.end()) return it->second;
    if (peers.size() >= PeerLogScope::kMaxPeers) return peers[sharedKey()];
    return peers[peer];
}

}  // namespace

PeerLogScope::PeerLogScope(const std::string& peer) : _peer(peer), _outer(innermost) { innermost = this; }

PeerLogScope::~PeerLogScope() { innermost = _outer; }

const std::string* PeerLogScope::current() { return innermost ? &innermost->_peer : nullptr; }

bool PeerLogScope::admit(uint64_t* leftOut) {
    *leftOut = 0;
    if (!innermost) return true;
    Allowance& allowance = allowanceOf(innermost->_peer);
    const int64_t now = TimeUtil::msNowLocal();
    // A wall clock set back opens the next second at once rather than never.
    if (allowance.written == 0 || now < allowance.secondMs || now - allowance.secondMs >= 1000) {
        allowance.secondMs = now;
        allowance.written = 0;
    }
    AllPeers& all = allPeers();
    if (now < all.secondMs || now - all.secondMs >= 1000) all = AllPeers{now, 0};
    if (allowance.written >= kLinesPerPeerPerSecond || all.written >= kMaxLinesPerSecond) {
        ++allowance.leftOut;
        return false;
    }
    ++all.written;
    ++allowance.written;
    *leftOut = allowance.leftOut;
    allowance.leftOut = 0;
    return true;
}

void PeerLogScope::forget(const std::string& peer) {
    auto it = allowances().find(peer);
    if (it == allowances().end()) return;
    const uint64_t leftOut = it->second.leftOut;
    allowances().erase(it);
    if (leftOut == 0) return;
    // Outside the peer's scope: the line is the last one about it.
    PeerLogScope* saved = innermost;
    innermost = nullptr;
    gameLog("%llu more log lines about %.64s left out", static_cast<unsigned long long>(leftOut), peer.c_str());
    innermost = saved;
}

void PeerLogScope::forgetAll() {
    allowances().clear();
    allPeers() = AllPeers{};
}

size_t PeerLogScope::peerCount() { return allowances().size(); }
