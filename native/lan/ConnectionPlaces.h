#pragma once
// Who gives up a connection place of the LAN server when a newcomer finds every place taken. A place
// held by a player's slot is never given up. Of the others, a connection that has not yet sent its
// first message (a handshake, finished or not) goes first: an honest one sends it within a round trip,
// so the oldest of them is the one only holding a place. Then a place of the address that holds the
// most, then the one idle longest.
//
// A newcomer never takes the place of an address that holds no more places than its own does, and
// takes that of one holding just one more only past its grace: otherwise a crowd of machines holding a
// place each could push each other out. Places are counted by machine where the address says it: an
// IPv6 machine has as many addresses of its network's /64 as it likes, so /64s count against each
// other, and addresses within one /64 (every machine of a LAN shares it) against each other. The grace
// counts from when the address (IPv6: its /64) began to hold places, not from each connection's
// opening: a crowd that closes and opens again within the grace renews nothing. A machine with many
// IPv4 addresses is only told apart from many machines by that.
#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ConnectionPlaces {
public:
    using Clock = std::chrono::steady_clock;

    // One connection that holds a place (the host's own client holds none).
    struct Holder {
        boost::asio::ip::address address;
        bool holdsSlot = false;
        bool joined = false;          // has sent a message
        Clock::time_point idleSince;  // its grace's start (arrived()), or the moment it last held a slot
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

    // A connection from the address took a place: when its grace begins. Each arrival is matched by
    // one left().
    Clock::time_point arrived(const boost::asio::ip::address& address, Clock::time_point now);
    void left(const boost::asio::ip::address& address, Clock::time_point now);

    // An IPv4 address itself, an IPv6 address's /64 (addressNetwork).
    static boost::asio::ip::address network(const boost::asio::ip::address& address);

private:
    struct Run {
        size_t held = 0;
        Clock::time_point since;     // first place of the run
        Clock::time_point lastLeft;  // a run goes on when a place is taken again within the grace
    };

    size_t _places;
    size_t _placesPerAddress;
    Clock::duration _grace;
    std::map<boost::asio::ip::address, Run> _runs;  // by network(); only those holding or within the grace
};
