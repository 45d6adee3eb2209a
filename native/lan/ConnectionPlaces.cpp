#include "native/lan/ConnectionPlaces.h"

#include <cstddef>
#include <tuple>

#include "native/net/BudgetGroups.h"

namespace {

using boost::asio::ip::address;

// Where many addresses may be one machine, or one crowd: an IPv4 address's /24, an IPv6 address's /64.
address networkOf(const address& a) {
    if (a.is_v6()) return ConnectionPlaces::network(a);
    boost::asio::ip::address_v4::bytes_type bytes = a.to_v4().to_bytes();
    bytes[3] = 0;
    return boost::asio::ip::address_v4(bytes);
}

std::map<address, size_t> countBy(const std::vector<ConnectionPlaces::Holder>& holders, bool byNetwork) {
    std::map<address, size_t> counts;
    for (const ConnectionPlaces::Holder& holder : holders)
        ++counts[byNetwork ? networkOf(holder.address) : holder.address];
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
    const address newcomerNetwork = networkOf(newcomer);
    std::optional<size_t> chosen;
    // Not joined; places its network (within the newcomer's own, its address) holds; then how old: of
    // those not joined the oldest, of the others the youngest.
    std::tuple<bool, size_t, Clock::duration, std::ptrdiff_t> best;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (holder.holdsSlot) continue;
        // Networks count against each other; within the newcomer's own network, addresses.
        const address holderNetwork = networkOf(holder.address);
        const bool sameNetwork = holderNetwork == newcomerNetwork;
        const size_t held = sameNetwork ? byAddress[holder.address] : byNetwork[holderNetwork];
        const size_t mine = sameNetwork ? own : byNetwork[newcomerNetwork];
        // So that two machines holding as many places do not push each other out.
        if (held <= mine) continue;
        const Clock::duration age = now - holder.idleSince;
        const std::ptrdiff_t order = holder.joined ? std::ptrdiff_t(i) : -std::ptrdiff_t(i);
        const std::tuple<bool, size_t, Clock::duration, std::ptrdiff_t> rank{!holder.joined, held,
                                                                             holder.joined ? -age : age, order};
        if (!chosen || rank > best) {
            chosen = i;
            best = rank;
        }
    }
    if (!chosen)
        return {"all connections taken by players or by addresses holding no more than this one", std::nullopt};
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
