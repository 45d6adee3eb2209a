#pragma once
// Who gives up a connection place of the LAN server when a newcomer finds every place taken. Some
// places are never given up: a player's slot's, one whose connection asked for a seat a short while
// ago (its answer, a seat or "the match is full", is on its way or on its screen), and one whose
// connection opened and sent its first message a short while ago (a game reads the lobby and asks
// within it). Of the others, a connection that has not sent its first message (a handshake, finished
// or not) goes first, unless it opened within a second: then it goes last. Then a place of the network
// that holds the most places without a slot (IPv4: its /24, IPv6: its /64; within the newcomer's own
// network, of the address that holds the most), one that never asked for a seat (a game told the match
// is full waits in the lobby for one to free) before one that did, and the one that has held its place
// longest first. So a stream of newcomers takes the places of the crowd it comes from, oldest first,
// and a game on its way to a seat is never the one it pushes out; a newcomer that finds no place it may
// take is refused. Unless one network holds more places within their grace than a LAN has machines to
// open them, and has had as many close within the grace (a crowd opening each connection again from a
// new address as soon as it is closed keeps all of its places that young): then the oldest of them
// goes, a place that asked or holds a slot never.
// The crowd's next connection takes one of its own that way too, so it turns its places over as fast as
// it opens connections: what that costs, it pays with its own places.
//
// A newcomer never takes the place of a network (an address) that holds no more places without a slot
// than its own does: otherwise machines holding a place each could push each other out in turn. How
// long a place has been held counts from when its address (IPv6: its /64) began to hold places, or last
// lost a slot, or asked: closing and opening again within the grace renews nothing.
#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConnectionPlaces {
public:
    using Clock = std::chrono::steady_clock;

    // How long after its first ask for a seat: the answer reaches the transport as the game's next
    // list of slot holders, and "the match is full" goes on the asker's screen meanwhile. Once per
    // connection, so that asks keep no crowd's places.
    static constexpr Clock::duration kAskedHold = std::chrono::seconds(2);
    // A connection that has not sent its first message has no grace, only this long a turn after the
    // joined ones: a game sends it within a round trip of its handshake, and one in the middle of it is
    // the youngest of those that have sent nothing, so bare connections opened again and again keep
    // no newcomer out.
    static constexpr Clock::duration kUnjoinedGrace = std::chrono::seconds(1);
    // Places within their grace one network may hold, and places of it that may close within the
    // grace, before the oldest of them may go: a game opens one connection per machine, and a LAN's
    // honest machines (a match's seats and a few more) do not all come, or leave, within a grace of
    // each other twice over.
    static constexpr size_t kCrowdGraced = 16;

    // One connection that holds a place (the host's own client holds none).
    struct Holder {
        boost::asio::ip::address address;
        bool holdsSlot = false;
        bool joined = false;          // has sent a message
        Clock::time_point idleSince;  // its address's first place (arrived()), or when it last held a slot or asked
        Clock::time_point opened;     // its own connection's
        std::optional<Clock::time_point> asked;  // its first ask for a seat
    };

    struct Decision {
        const char* refusal = nullptr;  // why the newcomer is refused; null: it is taken
        std::optional<size_t> evict;    // the holder that gives its place to the newcomer
    };

    // `grace`: how long an address's run of places goes on after its last one (arrived());
    // `newcomerGrace`: how long a connection keeps its place after it opened (peercost::kLanNewcomerGrace);
    // `crowdGraced`: more places within it than this of one network, and the oldest of them may go.
    ConnectionPlaces(size_t places, size_t placesPerAddress, Clock::duration grace, Clock::duration newcomerGrace,
                     size_t crowdGraced = kCrowdGraced)
        : _places(places),
          _placesPerAddress(placesPerAddress),
          _grace(grace),
          _newcomerGrace(newcomerGrace),
          _crowdGraced(crowdGraced) {}

    // `holders` in the order they were accepted: of two as old, the earlier goes.
    Decision admit(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer,
                   Clock::time_point now) const;

    // Whether no newcomer may take the holder's place at `now`.
    bool isKept(const Holder& holder, Clock::time_point now) const;

    // Whether a client's message asks for a seat: it names the join request's kind (any message that
    // does counts, once, which gains a crowd nothing a new connection would not).
    static bool asksForSeat(std::string_view message);

    // A connection from the address took a place: when its address began holding places, as one run
    // while it takes them again within the grace. Each arrival is matched by one left().
    Clock::time_point arrived(const boost::asio::ip::address& address, Clock::time_point now);
    void left(const boost::asio::ip::address& address, Clock::time_point now);

    // An IPv4 address itself, an IPv6 address's /64 (addressNetwork).
    static boost::asio::ip::address network(const boost::asio::ip::address& address);
    // Where many addresses may be one crowd, as networks are counted against each other: an IPv4
    // address's /24, an IPv6 address's /64.
    static boost::asio::ip::address crowdNetwork(const boost::asio::ip::address& address);

private:
    // Kept only by the grace of its opening.
    bool isOnlyGraced(const Holder& holder, Clock::time_point now) const;
    // Whether more places of the network (networkOf) than a crowd's closed within the grace.
    bool turnsOver(const boost::asio::ip::address& network, Clock::time_point now) const;
    // The oldest place a crowd holds within their grace that may go to the newcomer (see above).
    std::optional<size_t> crowdsOldest(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer,
                                       Clock::time_point now) const;

    struct Run {
        size_t held = 0;
        Clock::time_point since;     // first place of the run
        Clock::time_point lastLeft;  // a run goes on when a place is taken again within the grace
    };

    size_t _places;
    size_t _placesPerAddress;
    Clock::duration _grace;
    Clock::duration _newcomerGrace;
    size_t _crowdGraced;
    std::map<boost::asio::ip::address, Run> _runs;  // by network(); only those holding or within the grace
    // When places of each IPv4 /24 or IPv6 /64 last closed: at most one more than a crowd's, within the
    // newcomer's grace.
    std::map<boost::asio::ip::address, std::deque<Clock::time_point>> _departures;
};
