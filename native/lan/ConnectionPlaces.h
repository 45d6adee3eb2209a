#pragma once
// Who gives up a connection place of the LAN server when a newcomer finds every place taken. A place
// held by a player's slot is never given up; every other one may be, so that no crowd, however many
// addresses it comes from, keeps a newcomer out. A connection that has not yet sent its first message
// (a handshake, finished or not) goes first: an honest one sends it within a round trip, so the oldest
// of them is the one only holding a place. Then a place of the network that holds the most (IPv4: its
// /24, IPv6: its /64; within the newcomer's own network, of the address that holds the most), and of
// those the youngest: a crowd that comes and goes gives way to itself, and a peer that has been
// there a while (a player choosing a slot, someone watching) stays.
//
// A newcomer never takes the place of a network (an address) that holds no more places than its own
// does: otherwise machines holding a place each could push each other out in turn. How young a place
// is counts from when its address (IPv6: its /64) began to hold places, or last lost a slot, not from
// each connection's opening: closing and opening again within the grace renews nothing.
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
        Clock::time_point idleSince;  // its address's first place (arrived()), or the moment it last held a slot
    };

    struct Decision {
        const char* refusal = nullptr;  // why the newcomer is refused; null: it is taken
        std::optional<size_t> evict;    // the holder that gives its place to the newcomer
    };

    ConnectionPlaces(size_t places, size_t placesPerAddress, Clock::duration grace)
        : _places(places), _placesPerAddress(placesPerAddress), _grace(grace) {}

    // `holders` in the order they were accepted: of two as young, the later goes (of two not joined,
    // the earlier).
    Decision admit(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer,
                   Clock::time_point now) const;

    // A connection from the address took a place: when its address began holding places, as one run
    // while it takes them again within the grace. Each arrival is matched by one left().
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
