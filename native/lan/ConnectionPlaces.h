#pragma once
// Who gives up a connection place of the LAN server when a newcomer finds every place taken. Machines
// and networks are those of BudgetGroups.h: an IPv4 address is a machine and its /24 a network; an
// IPv6 /64 is a network, and a machine too unless the server knows its peers apart by their
// link-layer addresses (machineOf), as it does those of its own link. Some places are never given up: a player's
// slot's, and, unless its machine turns its connections over (opened more than kChurnOpenings within kChurnWindow), one
// whose connection opened a short while ago (a game reads the lobby and asks within it; one that has not sent its first
// message yet is in the middle of its handshake, and gets a shorter while) or asked for a seat a short while ago (its
// answer, a seat or "the match is full", is on its way or on its screen). A crowd that turns its
// connections over to keep every place young thus keeps none of them: its newcomers take its own
// places, and a game that has just connected keeps its own whatever comes after it.
// Of the others, a place of a machine that turns over goes first; then one that has not sent its
// first message, then one that never asked for a seat, then a watcher (one that asked and was told
// the match is full: it waits in the lobby for a seat to free); within each, a place of the network
// that holds the most places without a slot (within the newcomer's own network, of the machine that
// holds the most), and the one that has held its place longest first.
// A newcomer that finds no place it may take is refused. Unless one network holds more places within
// their grace than a LAN has machines to open them, and has had as many close within the grace (a
// crowd opening each connection from a new address of its network): then the oldest of them goes, a
// place that asked or holds a slot never, and before any watcher. A watcher goes only when no such
// place of a crowd may go instead, even one whose network has had none close yet (a crowd's start).
// Of a crowd's places, kCrowdGraced go to no newcomer: the oldest of those that are the first their
// machine opened within kChurnWindow. A game of the crowd's network that reads the lobby before it
// asks thus keeps its place until it has asked, where a crowd turning its places over opens from each
// of its addresses again and again, and holds more places than a LAN has machines.
//
// A newcomer never takes the place of a network (a machine) that holds no more places without a slot
// than its own does: otherwise machines holding a place each could push each other out in turn. How
// long a place has been held counts from when its machine began to hold places, or last lost a slot,
// or asked: closing and opening again within the grace renews nothing.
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
    // How long a connection that has not sent its first message keeps its place: a game sends it
    // within a round trip of its handshake, a loaded machine a few frames later.
    static constexpr Clock::duration kUnjoinedGrace = std::chrono::seconds(1);
    // A machine that opened more connections than this within the window turns them over: its places
    // keep no grace and no ask. A game opens one connection when it joins and one when it comes back,
    // so all 254 machines of a /24 together open at most 9 connections a second that keep a grace,
    // where 64 places need 32 a second to stay young; one machine, however many of its addresses it
    // opens from (of its IPv6 /64, or of its one link-layer address), 2 a minute.
    static constexpr size_t kChurnOpenings = 2;
    static constexpr Clock::duration kChurnWindow = std::chrono::seconds(60);
    // Machines whose openings are remembered; past it the one that opened longest ago is forgotten.
    static constexpr size_t kMaxChurnMachines = 4096;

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
        Clock::time_point idleSince;  // its machine's first place (arrived()), or when it last held a slot or asked
        Clock::time_point opened;     // its own connection's
        std::optional<Clock::time_point> asked;  // its first ask for a seat
        std::string machine = {};                // machineOf its address and link-layer address; empty: its address's
    };

    struct Decision {
        const char* refusal = nullptr;  // why the newcomer is refused; null: it is taken
        std::optional<size_t> evict;    // the holder that gives its place to the newcomer
    };

    // `placesPerMachine`: connections one machine may hold at once;
    // `grace`: how long a machine's run of places goes on after its last one (arrived());
    // `newcomerGrace`: how long a connection keeps its place after it opened (peercost::kLanNewcomerGrace);
    // `crowdGraced`: more places within it than this of one network, and the oldest of them may go.
    ConnectionPlaces(size_t places, size_t placesPerMachine, Clock::duration grace, Clock::duration newcomerGrace,
                     size_t crowdGraced = kCrowdGraced)
        : _places(places),
          _placesPerMachine(placesPerMachine),
          _grace(grace),
          _newcomerGrace(newcomerGrace),
          _crowdGraced(crowdGraced) {}

    // `holders` in the order they were accepted: of two as old, the earlier goes. `machine`: the
    // newcomer's (machineOf); empty: its address's.
    Decision admit(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer, Clock::time_point now,
                   const std::string& machine = {}) const;

    // Whether no newcomer may take the holder's place at `now`.
    bool isKept(const Holder& holder, Clock::time_point now) const;

    // Whether a client's message asks for a seat: it is the game's join request (alone or in a batch),
    // read as the host reads it, not a text that merely names its kind.
    static bool asksForSeat(std::string_view message);
    // Whether the machine (machineOf) opened more than kChurnOpenings connections within kChurnWindow
    // (arrived()).
    bool turnsOverMachine(const std::string& machine, Clock::time_point now) const;

    // A connection from the address took a place: when its machine began holding places, as one run
    // while it takes them again within the grace. Each arrival is matched by one left() of the same
    // address and machine. `machine`: machineOf the address; empty: its address's.
    Clock::time_point arrived(const boost::asio::ip::address& address, Clock::time_point now,
                              const std::string& machine = {});
    void left(const boost::asio::ip::address& address, Clock::time_point now, const std::string& machine = {});
    // The machine of a holder, or of an address with the machine given for it (empty: its address's).
    static std::string machineOf(const boost::asio::ip::address& address, const std::string& machine);
    static std::string machineOf(const Holder& holder) { return machineOf(holder.address, holder.machine); }

private:
    // Kept only by the grace of its opening.
    bool isOnlyGraced(const Holder& holder, Clock::time_point now) const;
    // Connections the machine opened within kChurnWindow, up to kChurnOpenings + 1.
    size_t openingsOf(const std::string& machine, Clock::time_point now) const;
    // Asked for a seat, was answered, and holds none.
    static bool isWatcher(const Holder& holder) { return holder.asked && !holder.holdsSlot; }
    // One more opening of the machine, for turnsOverMachine().
    void noteOpening(const std::string& machine, Clock::time_point now);
    // Whether more places of the network (crowdNetwork) than a crowd's closed within the grace.
    bool turnsOver(const boost::asio::ip::address& network, Clock::time_point now) const;
    // The oldest place a crowd holds within their grace that may go to the newcomer (see above);
    // `turningOver`: only of a network that has had as many close within the grace.
    std::optional<size_t> crowdsOldest(const std::vector<Holder>& holders, const boost::asio::ip::address& newcomer,
                                       Clock::time_point now, bool turningOver) const;

    struct Run {
        size_t held = 0;
        Clock::time_point since;     // first place of the run
        Clock::time_point lastLeft;  // a run goes on when a place is taken again within the grace
    };

    size_t _places;
    size_t _placesPerMachine;
    Clock::duration _grace;
    Clock::duration _newcomerGrace;
    size_t _crowdGraced;
    std::map<std::string, Run> _runs;  // by machine; only those holding or within the grace
    // When places of each network last closed: at most one more than a crowd's, within the newcomer's
    // grace.
    std::map<boost::asio::ip::address, std::deque<Clock::time_point>> _departures;
    // The last kChurnOpenings + 1 openings of each machine, oldest first.
    std::map<std::string, std::deque<Clock::time_point>> _openings;
};
