#pragma once
// Who gives up a connection place of the LAN server when a newcomer finds every place taken. A place
// held by a player's slot is never given up; one that holds no slot, and has held none for a grace
// time, goes first when idle longest. One address holds only a few places, and a newcomer never takes
// the place of an address that holds fewer than its own would. Addresses count whole: on a LAN every
// machine shares the IPv6 prefix.
#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

class ConnectionPlaces {
public:
    using Clock = std::chrono::steady_clock;

    // One connection that holds a place (the host's own client holds none).
    struct Holder {
        boost::asio::ip::address address;
        bool holdsSlot = false;
        Clock::time_point idleSince;  // its opening, or the moment it last held a slot
    };

    struct Decision {
        const char* refusal = nullptr;  // why the newcomer is refused; null: it is taken
        std::optional<size_t> evict;    // the holder that gives its place to the newcomer
    };

    ConnectionPlaces(size_t places, size_t placesPerAddress, Clock::duration grace)
        : _places(places), _placesPerAddress(placesPerAddress), _grace(grace) {}

    // `holders` in the order they were accepted: of two idle as long, the earlier goes.
    Decision admit(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer,
                   Clock::time_point now) const;

private:
    size_t _places;
    size_t _placesPerAddress;
    Clock::duration _grace;
};
