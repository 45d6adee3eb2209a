#pragma once
// What the match screen tells of links that lag behind the match (peercost::kLagNotice): on a host,
// the transport's word on each player's link, by client, and on its own link to the relay, and for a
// few seconds the players it let go because their links could not carry the match. A peer's own link
// it learns from its pings (ClientSession::lagMs). Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MatchData;

class LinkLags {
public:
    // How long the line about players let go shows.
    static constexpr int64_t kLetGoShownMs = 6000;

    // The transport's whole seconds of a client's lag, 0 once it no longer lags; the empty client UID
    // is the host's own link to the relay, which every member's messages take.
    void setLag(const std::string& clientUID, int64_t lagMs);
    bool lags(const std::string& clientUID) const { return _lags.contains(clientUID); }
    // The client's connection closed: its lag goes with it.
    void forget(const std::string& clientUID) { _lags.erase(clientUID); }
    // Players let go at `nowMs` (any clock the lines are asked with), by their numbers.
    void letGo(const std::vector<int>& playerNumbers, int64_t nowMs);
    void clear();

    // The notice's lines: this peer's own link's lag when it is to show (`ownLagMs`, 0 when not), the
    // relay link's, each lagging client's players ("P3 LAGS 4 S"), then those let go lately.
    std::vector<std::string> lines(MatchData* match, int64_t ownLagMs, int64_t nowMs) const;
    // The numbers of a client's players, as the markers above them show them ("P3" is 3).
    static std::vector<int> playerNumbersOf(MatchData* match, const std::string& clientUID);

private:
    std::map<std::string, int64_t> _lags;  // by client, only those that lag
    struct Gone {
        std::vector<int> players;
        int64_t at;
    };
    std::vector<Gone> _gone;
};
