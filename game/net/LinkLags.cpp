/*
 * Keeps the current lag of each link and a short history of players let go, and turns both into
 * notice lines on demand. setLag and letGo record what happened, and lines() builds the text
 * afresh from them and from the match's slots. Player numbers are looked up at that moment, so a
 * seat change shows in the next call.
 */
#include "game/net/LinkLags.h"

#include <algorithm>

#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"

namespace {

// "P2 P3", or empty.
std::string numbered(const std::vector<int>& players) {
    std::string text;
    for (int player : players) text += (text.empty() ? "P" : " P") + std::to_string(player);
    return text;
}

// Whole seconds, rounded down: 4999 ms reads "4 S".
std::string seconds(int64_t ms) { return std::to_string(ms / 1000) + " S"; }

}  // namespace

void LinkLags::setLag(const std::string& clientUID, int64_t lagMs) {
    if (lagMs <= 0) {
        _lags.erase(clientUID);
    } else {
        _lags[clientUID] = lagMs;
    }
}

void LinkLags::letGo(const std::vector<int>& playerNumbers, int64_t nowMs) {
    if (playerNumbers.empty()) return;
    // lines() is const and only skips expired entries, so they are dropped here. Both tests split
    // at the same age: an entry exactly kLetGoShownMs old is neither shown nor kept.
    std::erase_if(_gone, [nowMs](const Gone& gone) { return nowMs - gone.at >= kLetGoShownMs; });
    _gone.push_back({playerNumbers, nowMs});
}

void LinkLags::clear() {
    _lags.clear();
    _gone.clear();
}

std::vector<std::string> LinkLags::lines(MatchData* match, int64_t ownLagMs, int64_t nowMs) const {
    std::vector<std::string> lines;
    if (ownLagMs > 0) lines.push_back("YOUR LINK TO THE HOST LAGS " + seconds(ownLagMs));
    for (const auto& [clientUID, lagMs] : _lags) {
        // The empty UID sorts first in the map, so the relay's line comes before the clients'.
        if (clientUID.empty()) {
            lines.push_back("YOUR LINK TO THE RELAY LAGS " + seconds(lagMs));
            continue;
        }
        const std::vector<int> players = playerNumbersOf(match, clientUID);
        if (!players.empty())
            lines.push_back(numbered(players) + (players.size() == 1 ? " LAGS " : " LAG ") + seconds(lagMs));
    }
    for (const Gone& gone : _gone) {
        if (nowMs - gone.at < kLetGoShownMs) lines.push_back(numbered(gone.players) + " LEFT: LINK TOO SLOW");
    }
    return lines;
}

std::vector<int> LinkLags::playerNumbersOf(MatchData* match, const std::string& clientUID) {
    std::vector<int> numbers;
    if (!match || clientUID.empty()) return numbers;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->type != SLOT_TYPE_USER || slot->clientUID != clientUID) continue;
        // The slot order follows the teams, not the numbers, hence the sort below. A name missing
        // from gamepadNames gives -1 and is left out.
        const int index = match->getGamepadIndex(slot->gamepadName);
        if (index >= 0) numbers.push_back(index + 1);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
