#include "native/lan/ConnectionPlaces.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "game/bridge/WireKinds.h"
#include "game/bridge/WireLimits.h"
#include "native/lan/JoinRequestText.h"
#include "native/net/BudgetGroups.h"

namespace {

using boost::asio::ip::address;

address networkOf(const address& a) { return ConnectionPlaces::crowdNetwork(a); }

// Places without a slot, by address or by network.
std::map<address, size_t> countBy(const std::vector<ConnectionPlaces::Holder>& holders, bool byNetwork) {
    std::map<address, size_t> counts;
    for (const ConnectionPlaces::Holder& holder : holders) {
        if (!holder.holdsSlot) ++counts[byNetwork ? networkOf(holder.address) : holder.address];
    }
    return counts;
}

}  // namespace

address ConnectionPlaces::network(const address& a) { return addressNetwork(a); }

address ConnectionPlaces::crowdNetwork(const address& a) {
    if (a.is_v6()) return network(a);
    boost::asio::ip::address_v4::bytes_type bytes = a.to_v4().to_bytes();
    bytes[3] = 0;
    return boost::asio::ip::address_v4(bytes);
}

bool ConnectionPlaces::isKept(const Holder& holder, Clock::time_point now) const {
    if (holder.holdsSlot) return true;
    if (turnsOverAddress(holder.address, now)) return false;
    return now - holder.opened < (holder.joined ? _newcomerGrace : kUnjoinedGrace) ||
           (holder.asked && now - *holder.asked < kAskedHold);
}

bool ConnectionPlaces::isOnlyGraced(const Holder& holder, Clock::time_point now) const {
    return isKept(holder, now) && !holder.holdsSlot && !(holder.asked && now - *holder.asked < kAskedHold);
}

std::optional<size_t> ConnectionPlaces::crowdsOldest(const std::vector<Holder>& holders, const address& newcomer,
                                                     Clock::time_point now) const {
    std::map<address, size_t> graced;
    for (const Holder& holder : holders) {
        if (isOnlyGraced(holder, now)) ++graced[networkOf(holder.address)];
    }
    const address newcomerNetwork = networkOf(newcomer);
    std::optional<size_t> chosen;
    // The network holding most of them, then the one opened first; of as old, the earlier.
    std::tuple<size_t, Clock::duration, std::ptrdiff_t> best;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (!isOnlyGraced(holder, now)) continue;
        const address holderNetwork = networkOf(holder.address);
        const size_t held = graced[holderNetwork];
        // Never for a newcomer of a network holding as many: crowds push only their own out.
        if (held <= _crowdGraced || (holderNetwork != newcomerNetwork && held <= graced[newcomerNetwork])) continue;
        if (!turnsOver(holderNetwork, now)) continue;
        const std::tuple<size_t, Clock::duration, std::ptrdiff_t> rank{held, now - holder.opened, -std::ptrdiff_t(i)};
        if (!chosen || rank > best) {
            chosen = i;
            best = rank;
        }
    }
    return chosen;
}

bool ConnectionPlaces::asksForSeat(std::string_view message) {
    // Most messages are no join: those not naming one are not read.
    static const std::string quoted = std::string("\"") + wire::kJoinRequestName + "\"";
    if (message.size() > wire::kMaxRequestBytes || message.find(quoted) == std::string_view::npos) return false;
    return isJoinRequestText(message);
}

bool ConnectionPlaces::turnsOverAddress(const address& a, Clock::time_point now) const {
    auto found = _openings.find(a);
    return found != _openings.end() && found->second.size() > kChurnOpenings &&
           now - found->second.front() < kChurnWindow;
}

ConnectionPlaces::Decision ConnectionPlaces::admit(const std::vector<Holder>& holders, const address& newcomer,
                                                   Clock::time_point now) const {
    const size_t ownPlaces = size_t(std::count_if(holders.begin(), holders.end(),
                                                  [&](const Holder& holder) { return holder.address == newcomer; }));
    if (ownPlaces >= _placesPerAddress) return {"all connections of the address taken", std::nullopt};
    if (holders.size() < _places) return {};
    std::map<address, size_t> byAddress = countBy(holders, false);
    std::map<address, size_t> byNetwork = countBy(holders, true);
    const address newcomerNetwork = networkOf(newcomer);
    // Of an address that turns over; not joined, then joined, then a watcher; places without a slot its
    // network (within the newcomer's own, its address) holds; then how long it has held its place; of
    // as long, the earlier. A watcher goes only when no crowd's place may (crowdsOldest).
    using Rank = std::tuple<bool, int, size_t, Clock::duration, std::ptrdiff_t>;
    std::optional<size_t> chosen, watcher;
    Rank best, bestWatcher;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (isKept(holder, now)) continue;
        // Networks count against each other; within the newcomer's own network, addresses.
        const address holderNetwork = networkOf(holder.address);
        const bool sameNetwork = holderNetwork == newcomerNetwork;
        const size_t held = sameNetwork ? byAddress[holder.address] : byNetwork[holderNetwork];
        const size_t mine = sameNetwork ? byAddress[newcomer] : byNetwork[newcomerNetwork];
        // So that two machines holding as many places do not push each other out.
        if (held <= mine) continue;
        const bool churns = turnsOverAddress(holder.address, now);
        const int tier = !holder.joined ? 2 : !holder.asked ? 1 : 0;
        const Rank rank{churns, tier, held, now - holder.idleSince, -std::ptrdiff_t(i)};
        const bool watches = !churns && isWatcher(holder);
        std::optional<size_t>& slot = watches ? watcher : chosen;
        Rank& top = watches ? bestWatcher : best;
        if (!slot || rank > top) {
            slot = i;
            top = rank;
        }
    }
    if (!chosen) chosen = crowdsOldest(holders, newcomer, now);
    if (!chosen) chosen = watcher;
    if (!chosen) {
        return {
            "all connections taken by players, by peers that just came or asked for a seat, or by addresses "
            "holding no more than this one",
            std::nullopt};
    }
    return {nullptr, chosen};
}

ConnectionPlaces::Clock::time_point ConnectionPlaces::arrived(const address& a, Clock::time_point now) {
    std::erase_if(_runs,
                  [&](const auto& entry) { return entry.second.held == 0 && now - entry.second.lastLeft >= _grace; });
    auto [run, fresh] = _runs.try_emplace(network(a));
    if (fresh) run->second.since = now;
    ++run->second.held;
    noteOpening(a, now);
    return run->second.since;
}

void ConnectionPlaces::noteOpening(const address& a, Clock::time_point now) {
    if (_openings.size() >= kMaxChurnAddresses && !_openings.contains(a)) {
        std::erase_if(_openings, [&](const auto& entry) { return now - entry.second.back() >= kChurnWindow; });
        if (_openings.size() >= kMaxChurnAddresses) {
            auto oldest = std::min_element(_openings.begin(), _openings.end(), [](const auto& x, const auto& y) {
                return x.second.back() < y.second.back();
            });
            _openings.erase(oldest);
        }
    }
    std::deque<Clock::time_point>& times = _openings[a];
    times.push_back(now);
    if (times.size() > kChurnOpenings + 1) times.pop_front();
}

void ConnectionPlaces::left(const address& a, Clock::time_point now) {
    auto found = _runs.find(network(a));
    if (found == _runs.end() || found->second.held == 0) return;
    --found->second.held;
    found->second.lastLeft = now;
    // Only the last few within the grace count; networks with none within it are forgotten.
    std::erase_if(_departures, [&](const auto& entry) {
        return entry.second.empty() || now - entry.second.back() >= _newcomerGrace;
    });
    std::deque<Clock::time_point>& times = _departures[networkOf(a)];
    times.push_back(now);
    while (!times.empty() && (times.size() > _crowdGraced + 1 || now - times.front() >= _newcomerGrace)) {
        times.pop_front();
    }
    if (times.empty()) _departures.erase(networkOf(a));
}

bool ConnectionPlaces::turnsOver(const address& network, Clock::time_point now) const {
    auto found = _departures.find(network);
    if (found == _departures.end()) return false;
    return size_t(std::count_if(found->second.begin(), found->second.end(),
                                [&](Clock::time_point t) { return now - t < _newcomerGrace; })) > _crowdGraced;
}
