#include "native/lan/ConnectionPlaces.h"

#include <tuple>

#include "native/net/BudgetGroups.h"

namespace {

using boost::asio::ip::address;

std::map<address, size_t> countBy(const std::vector<ConnectionPlaces::Holder>& holders, bool byNetwork) {
    std::map<address, size_t> counts;
    for (const ConnectionPlaces::Holder& holder : holders)
        ++counts[byNetwork ? ConnectionPlaces::network(holder.address) : holder.address];
    return counts;
}

}  // namespace

address ConnectionPlaces::network(const address& a) { return addressNetwork(a); }

ConnectionPlaces::Decision ConnectionPlaces::admit(const std::vector<Holder>& holders, const address& newcomer,
                                                   Clock::time_point now) const {
    std::map<address, size_t> byAddress = countBy(holders, false);
    std::map<address, size_t> byNetwork = countBy(holders, true);
    const size_t own = byAddress[newcomer];
    if (own >= _placesPerAddress) return {"all connections of the address taken", std::nullopt};
    if (holders.size() < _places) return {};
    const address newcomerNetwork = network(newcomer);
    std::optional<size_t> chosen;
    std::tuple<bool, size_t, Clock::duration> best;  // not joined, places held, idle for
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (holder.holdsSlot) continue;
        // Networks count against each other; within the newcomer's own network, addresses.
        const address holderNetwork = network(holder.address);
        const bool sameNetwork = holderNetwork == newcomerNetwork;
        const size_t held = sameNetwork ? byAddress[holder.address] : byNetwork[holderNetwork];
        const size_t mine = sameNetwork ? own : byNetwork[newcomerNetwork];
        if (held <= mine) continue;
        const bool graced = held == mine + 1 && now - holder.idleSince < _grace;
        if (graced && holder.joined) continue;
        const std::tuple<bool, size_t, Clock::duration> rank{!holder.joined, held, now - holder.idleSince};
        if (!chosen || rank > best) {
            chosen = i;
            best = rank;
        }
    }
    if (!chosen) return {"all connections taken by players or peers within their grace", std::nullopt};
    return {nullptr, chosen};
}

ConnectionPlaces::Clock::time_point ConnectionPlaces::arrived(const address& a, Clock::time_point now) {
    std::erase_if(_runs,
                  [&](const auto& entry) { return entry.second.held == 0 && now - entry.second.lastLeft >= _grace; });
    auto [run, fresh] = _runs.try_emplace(network(a));
    if (fresh) run->second.since = now;
    ++run->second.held;
    return run->second.since;
}

void ConnectionPlaces::left(const address& a, Clock::time_point now) {
    auto found = _runs.find(network(a));
    if (found == _runs.end() || found->second.held == 0) return;
    --found->second.held;
    found->second.lastLeft = now;
}
