#include "game/base/PeerLogScope.h"

#include <unordered_map>

#include "game/base/GameLog.h"
#include "game/base/RateLimiter.h"
#include "game/base/TimeUtil.h"

namespace {

thread_local PeerLogScope* innermost = nullptr;

struct Allowance {
    RateWindow lines{PeerLogScope::kLinesPerPeerPerSecond};
    uint64_t leftOut = 0;  // since the last line written, whichever window held them back
};

// Main thread only, like the scopes that reach it.
std::unordered_map<std::string, Allowance>& allowances() {
    static std::unordered_map<std::string, Allowance> peers;
    return peers;
}

// The lines of all peers together.
RateWindow& allPeers() {
    static RateWindow all{PeerLogScope::kMaxLinesPerSecond};
    return all;
}

// What the peers that have gone had left out, until a line tells it: a crowd of connections closing
// at once costs one line a second.
struct Gone {
    RateWindow lines{1};
    uint64_t leftOut = 0;
    size_t peers = 0;
};

Gone& gone() {
    static Gone all;
    return all;
}

LimiterClock::time_point gameNow() {
    return LimiterClock::time_point{std::chrono::milliseconds(TimeUtil::msNowLocal())};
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
    // The game's clock, which tests set.
    const LimiterClock::time_point now = gameNow();
    RateWindow& all = allPeers();
    if (allowance.lines.spent(now) || all.spent(now)) {
        ++allowance.leftOut;
        return false;
    }
    uint64_t held = 0;
    allowance.lines.pass(held, now);
    all.pass(held, now);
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
    Gone& all = gone();
    all.leftOut += leftOut;
    ++all.peers;
    uint64_t held = 0;
    if (!all.lines.pass(held, gameNow())) return;
    // Outside the peer's scope: the line is the last one about it.
    PeerLogScope* saved = innermost;
    innermost = nullptr;
    if (all.peers == 1) {
        gameLog("%llu more log lines about %.64s left out", static_cast<unsigned long long>(all.leftOut), peer.c_str());
    } else {
        gameLog("%llu more log lines about %zu peers that have gone, the last %.64s, left out",
                static_cast<unsigned long long>(all.leftOut), all.peers, peer.c_str());
    }
    innermost = saved;
    all.leftOut = 0;
    all.peers = 0;
}

void PeerLogScope::forgetAll() {
    allowances().clear();
    allPeers() = RateWindow{kMaxLinesPerSecond};
    gone() = Gone();
}

size_t PeerLogScope::peerCount() { return allowances().size(); }
