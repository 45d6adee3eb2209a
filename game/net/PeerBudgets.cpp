#include "game/net/PeerBudgets.h"

#include <algorithm>
#include <tuple>

#include "game/base/PeerCosts.h"

PeerBudgets::Budget::Budget()
    : work(peercost::kHostBytesPerClientPerSecond, peercost::kHostByteBurstPerClient),
      maps(peercost::kMapsPerClientPerSecond, peercost::kMapBurstPerClient),
      pongs(peercost::kPongsPerClientPerSecond, peercost::kPongBurstPerClient),
      fanOut(peercost::kFanOutBytesPerSeatPerSecond, peercost::kFanOutByteBurstPerSeat) {}

bool PeerBudgets::Budget::refilled(LimiterClock::time_point now) {
    return work.level(now) >= peercost::kHostByteBurstPerClient && maps.level(now) >= peercost::kMapBurstPerClient &&
           pongs.level(now) >= peercost::kPongBurstPerClient && fanOut.level(now) >= peercost::kFanOutByteBurstPerSeat;
}

void PeerBudgets::Budget::scaleTo(size_t connections, LimiterClock::time_point now) {
    const double n = double(std::max<size_t>(1, connections));
    maps.level(now);
    pongs.level(now);
    maps.setRate(peercost::kMapsPerClientPerSecond * n, peercost::kMapBurstPerClient * n);
    pongs.setRate(peercost::kPongsPerClientPerSecond * n, peercost::kPongBurstPerClient * n);
}

PeerBudgets::PeerBudgets(size_t maxGroups) : _maxGroups(maxGroups) {}

const std::string& PeerBudgets::groupOf(const std::string& clientUID) const {
    auto it = _groups.find(clientUID);
    return it == _groups.end() ? clientUID : it->second;
}

void PeerBudgets::opened(const std::string& clientUID, const std::string& group, LimiterClock::time_point now) {
    auto known = _groups.find(clientUID);
    // The transport bounds the connections open at once; past the table's bound one counts alone.
    if (known == _groups.end() && _groups.size() >= _maxGroups) return;
    const std::string named = group.empty() ? clientUID : group;
    if (known != _groups.end()) {
        // Told of an open connection again (the relay's host learns which member is its own client):
        // it is still one connection, of the group named last.
        if (known->second == named) return;
        closed(clientUID, now);
    }
    _groups[clientUID] = named;
    Entry& entry = entryOf(named, now);
    ++entry.open;
    // Newcomers past the bound share one connection's.
    if (&entry != &_shared) entry.budget.scaleTo(entry.open, now);
    entry.lastUsed = now;
}

void PeerBudgets::closed(const std::string& clientUID, LimiterClock::time_point now) {
    auto known = _groups.find(clientUID);
    const std::string group = known == _groups.end() ? clientUID : known->second;
    if (known != _groups.end()) _groups.erase(known);
    // What the group spent stays with it.
    auto it = _entries.find(group);
    if (it == _entries.end()) return;
    if (it->second.open > 0) --it->second.open;
    it->second.budget.scaleTo(it->second.open, now);
    it->second.lastUsed = now;
}

PeerBudgets::Budget& PeerBudgets::of(const std::string& clientUID, LimiterClock::time_point now) {
    Entry& entry = entryOf(groupOf(clientUID), now);
    entry.lastUsed = now;
    return entry.budget;
}

void PeerBudgets::clear() {
    _groups.clear();
    _entries.clear();
    _shared = Entry();
}

PeerBudgets::Entry& PeerBudgets::entryOf(const std::string& group, LimiterClock::time_point now) {
    auto it = _entries.find(group);
    if (it != _entries.end()) return it->second;
    if (_entries.size() >= _maxGroups) {
        // Room from a group without an open connection: one that has refilled loses nothing; else
        // the one idle longest.
        auto evict = _entries.end();
        std::tuple<bool, LimiterClock::time_point> best;
        for (auto candidate = _entries.begin(); candidate != _entries.end(); ++candidate) {
            if (candidate->second.open > 0) continue;
            const std::tuple<bool, LimiterClock::time_point> rank{!candidate->second.budget.refilled(now),
                                                                  candidate->second.lastUsed};
            if (evict == _entries.end() || rank < best) {
                evict = candidate;
                best = rank;
            }
        }
        if (evict == _entries.end()) return _shared;
        _entries.erase(evict);
    }
    return _entries[group];
}
