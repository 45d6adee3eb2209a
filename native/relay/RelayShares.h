#pragma once
// The relay connection's budget, shared among the members of the host's room: each member draws on a
// share of its own, refilled at the whole's rate divided by the members in the room (never faster than
// one peer's budget), so that a crowd of members each gets less and a quiet member finds its share
// whatever the others spend. Used on the host link's thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "game/base/RateLimiter.h"
#include "native/net/PeerMessageBudget.h"

class RelayShares {
public:
    using Clock = LimiterClock;
    using Rates = PeerMessageBudget::Rates;

    // `each` caps a share; a share's byte burst is at least `longestMessage`, so that every message
    // the transport reads can pass.
    RelayShares(Rates whole, Rates each, size_t longestMessage);

    // A member that joins starts with a full share; the others' shares shrink.
    void join(const std::string& member, Clock::time_point now);
    void leave(const std::string& member);
    // Whether the member may hand the game one more message of `bytes` bytes now; a message that does
    // not pass costs nothing. False for a member not in the room.
    bool take(const std::string& member, size_t bytes, Clock::time_point now);
    size_t members() const { return _shares.size(); }
    // A share's rates with the room as it is.
    Rates shareRates() const { return ratesFor(_shares.size()); }
    // Messages dropped since the last call.
    uint64_t takeDropped() { return std::exchange(_dropped, 0); }

private:
    Rates ratesFor(size_t members) const;

    // Its buckets take the room's rates before each message.
    struct Share {
        TokenBucket messages;
        TokenBucket bytes;
    };

    Rates _whole;
    Rates _each;
    size_t _longestMessage;
    std::unordered_map<std::string, Share> _shares;
    uint64_t _dropped = 0;
};
