/*
 * Limits messages with one token bucket per peer: tokens refill with elapsed time, and each
 * accepted message spends one.
 */
#include "native/PeerMessageBudget.h"

#include <algorithm>

#include "native/NativeLog.h"

bool PeerMessageBudget::take(const std::string& peer, Clock::time_point now) {
    auto it = _peers.find(peer);
    if (it == _peers.end()) {
        if (_peers.size() >= kMaxPeers) {
            // One time stamp is shared by all refused ids, so together they log at most one line a
            // second.
            if (now - _fullLogged >= std::chrono::seconds(1)) {
                nativeLog("%s: %zu peers have sent messages; one more (%s) is refused", _owner, _peers.size(),
                          peer.c_str());
                _fullLogged = now;
            }
            return false;
        }
        // Starts with a full bucket, and with the log time a second back so that the first drop is
        // logged at once.
        it = _peers.emplace(peer, Peer{kBurst, now, 0, now - std::chrono::seconds(1)}).first;
    }
    Peer& budget = it->second;
    const double elapsed = std::chrono::duration<double>(now - budget.refilled).count();
    if (elapsed > 0) {
        // With 1000 tokens left, a quarter of a second adds 512 and gives 1512; longer pauses stop
        // at kBurst.
        budget.tokens = std::min(kBurst, budget.tokens + elapsed * kMessagesPerSecond);
        budget.refilled = now;
    }
    if (budget.tokens >= 1) {
        budget.tokens -= 1;
        return true;
    }
    ++budget.dropped;
    if (now - budget.logged >= std::chrono::seconds(1)) {
        nativeLog("%s: %s sends more than %.0f messages a second; %llu dropped", _owner, peer.c_str(),
                  kMessagesPerSecond, static_cast<unsigned long long>(budget.dropped));
        budget.dropped = 0;
        budget.logged = now;
    }
    return false;
}
