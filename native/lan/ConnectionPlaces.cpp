#include "native/lan/ConnectionPlaces.h"

#include <map>

ConnectionPlaces::Decision ConnectionPlaces::admit(const std::vector<Holder>& holders,
                                                   const boost::asio::ip::address& newcomer,
                                                   Clock::time_point now) const {
    std::map<boost::asio::ip::address, size_t> byAddress;
    for (const Holder& holder : holders) ++byAddress[holder.address];
    const size_t own = byAddress[newcomer];
    if (own >= _placesPerAddress) return {"all connections of the address taken", std::nullopt};
    if (holders.size() < _places) return {};
    std::optional<size_t> idlest;
    for (size_t i = 0; i < holders.size(); ++i) {
        const Holder& holder = holders[i];
        if (holder.holdsSlot || now - holder.idleSince < _grace) continue;
        // An address never grows past one that holds fewer: a crowd of addresses that each hold one
        // place cannot push each other out, only a newcomer can.
        if (byAddress[holder.address] <= own) continue;
        if (!idlest || holder.idleSince < holders[*idlest].idleSince) idlest = i;
    }
    if (!idlest) return {"all connections taken by players or peers still joining", std::nullopt};
    return {nullptr, idlest};
}
