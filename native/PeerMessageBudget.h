#pragma once
// How many messages each peer may hand the game a second. A client sends a few a frame; what a peer
// sends beyond its budget is dropped at the transport, before each message costs a report, a copy to
// the game's thread and a parse there, so that a flood of tiny messages holds up no other player.
// One per server, used on its network thread.
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

class PeerMessageBudget {
public:
    using Clock = std::chrono::steady_clock;
    // Well above what a client sends (its requests are sent as they change, a frame at most) and
    // below what the game's thread can read without falling behind.
    static constexpr double kMessagesPerSecond = 2048;
    static constexpr double kBurst = 2048;
    // A server has far fewer peers at once; ids past this many are refused rather than remembered.
    static constexpr size_t kMaxPeers = 1024;

    // `owner` names the server in log lines.
    explicit PeerMessageBudget(const char* owner) : _owner(owner) {}

    // Whether the peer may send one more message now. Drops are logged once a second per peer.
    bool take(const std::string& peer, Clock::time_point now = Clock::now());
    // The peer has gone: its budget goes too.
    void forget(const std::string& peer) { _peers.erase(peer); }
    size_t peerCount() const { return _peers.size(); }

private:
    struct Peer {
        double tokens;
        Clock::time_point refilled;
        uint64_t dropped = 0;  // since the last log line
        Clock::time_point logged;
    };
    const char* _owner;
    std::unordered_map<std::string, Peer> _peers;
    Clock::time_point _fullLogged{};
};
