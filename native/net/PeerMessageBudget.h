#pragma once
// How many messages, and how many bytes, each peer may hand the game a second. A client sends a few
// small requests a frame; what a peer sends beyond its budget is dropped at the transport, before each
// message costs a report, a copy to the game's thread and a parse there, so that a flood of tiny
// messages or of big ones holds up no other player. A server keeps one for its peers (the relay's
// host link two: its members', and one for the relay as a whole); each is used on its network thread.
//
// A record outlives its peer's close, so that closing (or claiming to) never refills a budget; the
// table is bounded, and when it is full the record idle longest makes room for the newcomer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"

class PeerMessageBudget {
public:
    using Clock = LimiterClock;
    // The rates, in game/base/PeerCosts.h.
    static constexpr double kMessagesPerSecond = peercost::kMessagesPerSecond;
    static constexpr double kBurst = peercost::kMessageBurst;
    static constexpr double kBytesPerSecond = peercost::kBytesPerSecond;
    static constexpr double kByteBurst = peercost::kByteBurst;
    static constexpr size_t kMaxPeers = peercost::kMaxPeerRecords;

    struct Rates {
        double messagesPerSecond;
        double messageBurst;
        double bytesPerSecond;
        double byteBurst;  // a message longer than this never passes
    };
    static constexpr Rates kPeerRates{kMessagesPerSecond, kBurst, kBytesPerSecond, kByteBurst};

    // `owner` names the server in log lines; with none, the caller tells of drops itself.
    explicit PeerMessageBudget(const char* owner, Rates rates = kPeerRates, size_t maxPeers = kMaxPeers)
        : _owner(owner), _rates(rates), _maxPeers(maxPeers) {}

    // Whether the peer may send one more message of `bytes` bytes now; a message that does not pass
    // costs nothing. Drops are logged in one line a second at most, of all peers together: how many
    // dropped since the last line, and who dropped most.
    bool take(const std::string& peer, size_t bytes, Clock::time_point now = Clock::now());
    bool take(const std::string& peer, Clock::time_point now = Clock::now()) { return take(peer, 0, now); }
    // Empties the peer's budget: what it sends next waits for the refill.
    void spend(const std::string& peer, Clock::time_point now = Clock::now());
    size_t peerCount() const { return _records.size(); }

private:
    struct Record {
        std::string peer;
        TokenBucket messages;
        TokenBucket bytes;
        uint64_t dropped = 0;  // since the last log line, when `told` is the table's
        uint64_t told = 0;
    };
    // The drops since the last line, of all peers.
    struct Drops {
        uint64_t messages = 0;
        uint64_t bytes = 0;
        size_t peers = 0;
        std::string most;  // the peer that dropped most
        uint64_t mostMessages = 0;
    };
    void logDrop(Record& record, size_t bytes, Clock::time_point now);
    using Records = std::list<Record>;  // the most recently active first

    Record& recordOf(const std::string& peer, Clock::time_point now);

    const char* _owner;
    Rates _rates;
    size_t _maxPeers;
    Records _records;
    std::unordered_map<std::string, Records::iterator> _index;
    RateWindow _evictionLog{1};
    RateWindow _dropLog{1};
    Drops _drops;
    uint64_t _lines = 1;  // drop lines written, and the one being gathered
};
