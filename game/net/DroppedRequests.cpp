/*
 * Tallies dropped requests twice, by reason and by client, until the rate window lets one line
 * out. add fills both tallies, report turns them into text and then empties them through clear; a
 * report that is held back leaves them growing.
 */
#include "game/net/DroppedRequests.h"

#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"

void DroppedRequests::add(const std::string& clientUID, size_t pastFrame, size_t overBudget, size_t seatless,
                          size_t unknown, const std::string& lastUnknown) {
    const size_t all = pastFrame + overBudget + seatless + unknown;
    // Keeps zero counts out of _byClient, so an empty map means that nothing was dropped.
    if (all == 0) return;
    _pastFrame += pastFrame;
    _overBudget += overBudget;
    _seatless += seatless;
    if (unknown != 0) {
        _unknown += unknown;
        _lastUnknown = lastUnknown;
        _lastUnknownFrom = clientUID;
    }
    static const std::string kOthers = "(others)";
    const bool known = _byClient.count(clientUID) != 0;
    // With a bound of 2 and A and B listed, A still adds to its own entry while C and D share
    // "(others)".
    _byClient[known || _byClient.size() < peercost::kMaxClientBudgets ? clientUID : kOthers] += all;
}

void DroppedRequests::report(int64_t nowMs, size_t frameCount) {
    if (_byClient.empty()) return;
    // What is held back is still counted here, and told by the next line.
    uint64_t held = 0;
    if (!_lines.pass(held, LimiterClock::time_point{std::chrono::milliseconds(nowMs)})) return;
    const std::string* most = nullptr;
    size_t mostCount = 0;
    for (const auto& [clientUID, count] : _byClient) {
        // Each entry holds at least 1, so the first one sets `most` before the tie test reads it.
        // Ties go to the smaller UID, as the map's order is unspecified.
        if (count > mostCount || (count == mostCount && clientUID < *most)) {
            most = &clientUID;
            mostCount = count;
        }
    }
    // Only the reasons there were.
    std::string parts;
    auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (_pastFrame) add(std::to_string(_pastFrame) + " past the " + std::to_string(frameCount) + " of a frame");
    if (_overBudget) add(std::to_string(_overBudget) + " past their senders' budgets (work, maps, pongs)");
    if (_seatless) add(std::to_string(_seatless) + " for players from clients without a seat");
    if (_unknown) {
        add(std::to_string(_unknown) + " of no known kind, the last \"" + _lastUnknown.substr(0, 64) +
            "\" from client " + _lastUnknownFrom.substr(0, 64));
    }
    gameLog("ServerModel: requests dropped from %zu clients, %zu of them from client %.64s: %s", _byClient.size(),
            mostCount, most->c_str(), parts.c_str());
    // Only after the log call: `most` points at a key inside _byClient.
    clear();
}

// Leaves _lines alone, so clearing does not bring the next line forward.
void DroppedRequests::clear() {
    _pastFrame = _overBudget = _seatless = _unknown = 0;
    _lastUnknown.clear();
    _lastUnknownFrom.clear();
    _byClient.clear();
}
