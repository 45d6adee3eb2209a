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

// Places without a slot, by machine or by network.
std::map<std::string, size_t> countByMachine(const std::vector<ConnectionPlaces::Holder>& holders) {
    std::map<std::string, size_t> counts;
    for (const ConnectionPlaces::Holder& holder : holders) {
        if (!holder.holdsSlot) ++counts[ConnectionPlaces::machineOf(holder)];
    }
    return counts;
}
std::map<address, size_t> countByNetwork(const std::vector<ConnectionPlaces::Holder>& holders) {
    std::map<address, size_t> counts;
    for (const ConnectionPlaces::Holder& holder : holders) {
        if (!holder.holdsSlot) ++counts[crowdNetwork(holder.address)];
    }
    return counts;
}

}  // namespace

std::string ConnectionPlaces::machineOf(const address& a, const std::string& machine) {
    return machine.empty() ? ::machineOf(a) : machine;
}

bool ConnectionPlaces::isKept(const Holder& holder, Clock::time_point now) const {
    if (holder.holdsSlot) return true;
    if (turnsOverMachine(machineOf(holder), now)) return false;
    return now - holder.opened < (holder.joined ? _newcomerGrace : kUnjoinedGrace) ||
           (holder.asked && now - *holder.asked < kAskedHold);
}

bool ConnectionPlaces::isOnlyGraced(const Holder& holder, Clock::time_point now) const {
    return isKept(holder, now) && !holder.holdsSlot && !(holder.asked && now - *holder.asked < kAskedHold);
}

size_t ConnectionPlaces::openingsOf(const std::string& machine, Clock::time_point now) const {
    auto found = _openings.find(machine);
    if (found == _openings.end()) return 0;
    return size_t(std::count_if(found->second.begin(), found->second.end(),
                                [&](Clock::time_point t) { return now - t < kChurnWindow; }));
}

std::optional<size_t> ConnectionPlaces::crowdsOldest(const std::vector<Holder>& holders, const address& newcomer,
                                                     Clock::time_point now, bool turningOver) const {
    std::map<address, size_t> graced;
    // Of each network, the first places of their machines within the churn window, oldest first: the
    // first kCrowdGraced of them are spared.
    std::map<address, std::vector<size_t>> firsts;
    for (size_t i = 0; i < holders.size(); ++i) {
        if (!isOnlyGraced(holders[i], now)) continue;
        ++graced[crowdNetwork(holders[i].address)];
        if (openingsOf(machineOf(holders[i]), now) <= 1) firsts[crowdNetwork(holders[i].address)].push_back(i);
    }
    std::vector<bool> spared(holders.size(), false);
    for (auto& [network, places] : firsts) {
        std::stable_sort(places.begin(), places.end(),
                         [&](size_t a, size_t b) { return holders[a].opened < holders[b].opened; });
        for (size_t k = 0; k < places.size() && k < _crowdGraced; ++k) spared[places[k]] = true;
    }
    const address newcomerNetwork = crowdNetwork(newcomer);
    std::optional<size_t> chosen;
    // The network holding most of them, then the one opened first; of as old, the earlier.
    std::tuple<size_t, Clock::duration, std::ptrdiff_t> best;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (!isOnlyGraced(holder, now) || spared[i]) continue;
        const address holderNetwork = crowdNetwork(holder.address);
        const size_t held = graced[holderNetwork];
        // Never for a newcomer of a network holding as many: crowds push only their own out.
        if (held <= _crowdGraced || (holderNetwork != newcomerNetwork && held <= graced[newcomerNetwork])) continue;
        if (turningOver && !turnsOver(holderNetwork, now)) continue;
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

bool ConnectionPlaces::turnsOverMachine(const std::string& machine, Clock::time_point now) const {
    auto found = _openings.find(machine);
    return found != _openings.end() && found->second.size() > kChurnOpenings &&
           now - found->second.front() < kChurnWindow;
}

ConnectionPlaces::Decision ConnectionPlaces::admit(const std::vector<Holder>& holders, const address& newcomer,
                                                   Clock::time_point now, const std::string& machine) const {
    const std::string newcomerMachine = machineOf(newcomer, machine);
    const size_t ownPlaces = size_t(std::count_if(
        holders.begin(), holders.end(), [&](const Holder& holder) { return machineOf(holder) == newcomerMachine; }));
    if (ownPlaces >= _placesPerMachine) return {"all connections of the machine taken", std::nullopt};
    if (holders.size() < _places) return {};
    std::map<std::string, size_t> byMachine = countByMachine(holders);
    std::map<address, size_t> byNetwork = countByNetwork(holders);
    const address newcomerNetwork = crowdNetwork(newcomer);
    // Of a machine that turns over; not joined, then joined, then a watcher; places without a slot its
    // network (within the newcomer's own, its machine) holds; then how long it has held its place; of
    // as long, the earlier. A watcher goes only when no crowd's place may (crowdsOldest).
    using Rank = std::tuple<bool, int, size_t, Clock::duration, std::ptrdiff_t>;
    std::optional<size_t> chosen, watcher;
    Rank best, bestWatcher;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (isKept(holder, now)) continue;
        // Networks count against each other; within the newcomer's own network, machines.
        const address holderNetwork = crowdNetwork(holder.address);
        const bool sameNetwork = holderNetwork == newcomerNetwork;
        const size_t held = sameNetwork ? byMachine[machineOf(holder)] : byNetwork[holderNetwork];
        const size_t mine = sameNetwork ? byMachine[newcomerMachine] : byNetwork[newcomerNetwork];
        // So that two machines holding as many places do not push each other out.
        if (held <= mine) continue;
        const bool churns = turnsOverMachine(machineOf(holder), now);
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
    if (!chosen) chosen = crowdsOldest(holders, newcomer, now, true);
    // A crowd's place rather than a watcher's, also while the crowd has only come (its places all just
    // taken): a game asks as it connects, so places that never asked are no game's.
    if (!chosen && watcher) chosen = crowdsOldest(holders, newcomer, now, false);
    if (!chosen) chosen = watcher;
    if (!chosen) {
        return {
            "all connections taken by players, by peers that just came or asked for a seat, or by addresses "
            "holding no more than this one",
            std::nullopt};
    }
    return {nullptr, chosen};
}

ConnectionPlaces::Clock::time_point ConnectionPlaces::arrived(const address& a, Clock::time_point now,
                                                              const std::string& machine) {
    std::erase_if(_runs,
                  [&](const auto& entry) { return entry.second.held == 0 && now - entry.second.lastLeft >= _grace; });
    auto [run, fresh] = _runs.try_emplace(machineOf(a, machine));
    if (fresh) run->second.since = now;
    ++run->second.held;
    noteOpening(machineOf(a, machine), now);
    return run->second.since;
}

void ConnectionPlaces::noteOpening(const std::string& machine, Clock::time_point now) {
    if (_openings.size() >= kMaxChurnMachines && !_openings.contains(machine)) {
        std::erase_if(_openings, [&](const auto& entry) { return now - entry.second.back() >= kChurnWindow; });
        if (_openings.size() >= kMaxChurnMachines) {
            auto oldest = std::min_element(_openings.begin(), _openings.end(), [](const auto& x, const auto& y) {
                return x.second.back() < y.second.back();
            });
            _openings.erase(oldest);
        }
    }
    std::deque<Clock::time_point>& times = _openings[machine];
    times.push_back(now);
    if (times.size() > kChurnOpenings + 1) times.pop_front();
}

void ConnectionPlaces::left(const address& a, Clock::time_point now, const std::string& machine) {
    auto found = _runs.find(machineOf(a, machine));
    if (found == _runs.end() || found->second.held == 0) return;
    --found->second.held;
    found->second.lastLeft = now;
    // Only the last few within the grace count; networks with none within it are forgotten.
    std::erase_if(_departures, [&](const auto& entry) {
        return entry.second.empty() || now - entry.second.back() >= _newcomerGrace;
    });
    std::deque<Clock::time_point>& times = _departures[crowdNetwork(a)];
    times.push_back(now);
    while (!times.empty() && (times.size() > _crowdGraced + 1 || now - times.front() >= _newcomerGrace)) {
        times.pop_front();
    }
    if (times.empty()) _departures.erase(crowdNetwork(a));
}

bool ConnectionPlaces::turnsOver(const address& network, Clock::time_point now) const {
    auto found = _departures.find(network);
    if (found == _departures.end()) return false;
    return size_t(std::count_if(found->second.begin(), found->second.end(),
                                [&](Clock::time_point t) { return now - t < _newcomerGrace; })) > _crowdGraced;
}
