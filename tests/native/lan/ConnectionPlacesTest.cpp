// Who gives up a place when a newcomer finds every place taken: addresses of a LAN, IPv4 and IPv6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "native/lan/ConnectionPlaces.h"

namespace {

using Clock = ConnectionPlaces::Clock;
using boost::asio::ip::make_address;

struct Held {
    const char* address;
    bool holdsSlot;
    int idleSeconds;  // before now
    bool joined = true;
    int openedSeconds = -1;  // before now; -1: as long as it is idle
    int askedSeconds = -1;   // before now; -1: it never asked for a seat
};

}  // namespace

TEST(ConnectionPlaces, OnlyAPlaceNotKeptGoesOfTheFullestNetworkAndTheLongestHeldFirst) {
    // Four places, two for one address, a grace of five seconds, three for a newcomer.
    const ConnectionPlaces places(4, 2, std::chrono::seconds(5), std::chrono::seconds(3));
    static_assert(ConnectionPlaces::kAskedHold == std::chrono::seconds(2));
    static_assert(ConnectionPlaces::kUnjoinedGrace == std::chrono::seconds(1));
    // Held places in `held` are idle since the given seconds; the newcomer's address holds those listed.
    struct Case {
        const char* what;
        std::vector<Held> held;
        const char* newcomer;
        bool admitted;
        int evicted;  // index into `held`, -1 for none
    };
    const std::vector<Case> cases = {
        {"a free place", {{"10.0.0.2", false, 60}, {"10.0.0.3", false, 60}}, "10.0.0.4", true, -1},
        {"an address at its limit", {{"10.0.0.2", false, 60}, {"10.0.0.2", false, 60}}, "10.0.0.2", false, -1},
        // One machine may take any number of the addresses of its IPv6 /64.
        {"an IPv6 /64 at its limit, from another of its addresses",
         {{"fd31::2", false, 60}, {"fd31::3", false, 60}},
         "fd31::4",
         false,
         -1},
        {"an IPv4 address mapped into IPv6 is that IPv4 machine",
         {{"10.0.0.2", false, 60}, {"::ffff:10.0.0.2", false, 60}},
         "::ffff:10.0.0.2",
         false,
         -1},
        {"machines of one IPv4 network count apart",
         {{"10.0.0.2", false, 60}, {"10.0.0.2", false, 60}},
         "10.0.0.3",
         true,
         -1},
        {"every address holds one place: the one held longest goes, of two as long the earlier",
         {{"10.0.0.2", false, 10}, {"10.0.0.3", false, 30}, {"10.0.0.4", false, 20}, {"10.0.0.5", false, 30}},
         "10.0.0.6",
         true,
         1},
        {"every place holds a slot",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", true, 60}, {"10.0.0.4", true, 60}, {"10.0.0.5", true, 60}},
         "10.0.0.6",
         false,
         -1},
        {"a game that has just connected keeps its place, however long its address has held one",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 60, true, 2}, {"10.0.0.4", true, 60}, {"10.0.0.5", false, 20}},
         "10.0.0.6",
         true,
         3},
        {"a game that has just connected is not the youngest to go",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 2}, {"10.0.0.4", true, 60}, {"10.0.0.5", false, 20}},
         "10.0.0.6",
         true,
         3},
        {"every place without a slot just taken: the newcomer is refused",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 1}, {"10.0.0.4", false, 0}, {"10.0.0.5", false, 2}},
         "10.0.0.6",
         false,
         -1},
        {"one that has sent nothing yet, in the middle of its handshake, keeps its place too",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 1}, {"10.0.0.4", false, 0, false}, {"10.0.0.5", false, 2}},
         "10.0.0.6",
         false,
         -1},
        {"those in the middle of their handshakes keep their places; another goes",
         {{"10.0.0.2", false, 0, false},
          {"10.0.0.3", false, 0, false, 0},
          {"10.0.0.4", false, 30},
          {"10.0.0.5", false, 2}},
         "10.0.0.6",
         true,
         2},
        {"a connection that has sent nothing keeps its place only a short while",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 1}, {"10.0.0.4", false, 2, false}, {"10.0.0.5", false, 0}},
         "10.0.0.6",
         true,
         2},
        {"a peer that asked for a seat a short while ago keeps its place",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 1, true, 40, 1}, {"10.0.0.4", false, 30}, {"10.0.0.5", true, 60}},
         "10.0.0.6",
         true,
         2},
        {"a peer that asked for a seat, told the match is full, goes after those that never asked",
         {{"10.0.0.2", true, 60},
          {"10.0.0.3", false, 10, true, 40, 10},
          {"10.0.0.4", false, 5},
          {"10.0.0.5", true, 60}},
         "10.0.0.6",
         true,
         2},
        {"an ask keeps a place only a while",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 3, true, 40, 3}, {"10.0.0.4", true, 60}, {"10.0.0.5", false, 1}},
         "10.0.0.6",
         true,
         1},
        {"a player is never the one, though it has held its place longest",
         {{"10.0.0.5", true, 90}, {"10.0.0.6", false, 30}, {"10.0.0.6", false, 40}, {"fd31::7", true, 0}},
         "10.0.0.8",
         true,
         2},
        {"an address never takes the place of one holding no more than itself",
         {{"10.0.0.2", false, 60}, {"10.0.0.3", false, 60}, {"10.0.0.4", false, 60}, {"10.0.0.5", false, 60}},
         "10.0.0.5",
         false,
         -1},
        {"only from an address that holds more",
         {{"10.0.0.2", false, 10}, {"10.0.0.3", false, 20}, {"10.0.0.3", false, 30}, {"10.0.0.4", false, 90}},
         "10.0.0.4",
         true,
         2},
        {"a connection that has not joined goes first, the one held longest, however its address holds one",
         {{"10.0.0.2", false, 60},
          {"10.0.0.3", false, 4, false},
          {"10.0.0.4", false, 5, false},
          {"10.0.0.5", true, 60}},
         "10.0.0.6",
         true,
         2},
        {"an address holding two places goes before one holding one, though that has held its place longer",
         {{"10.0.0.2", false, 10}, {"10.0.0.2", false, 20}, {"10.0.0.3", false, 60}, {"10.0.0.4", true, 60}},
         "10.0.0.6",
         true,
         1},
        {"the addresses of one IPv6 /64 hold places as one machine against another network",
         {{"fd31::2", false, 10}, {"fd31::3", false, 10}, {"fd31::4", false, 20}, {"10.0.0.2", false, 60}},
         "10.0.0.9",
         true,
         2},
        {"the addresses of one IPv4 /24 hold places as one crowd against another network",
         {{"10.0.5.2", false, 10}, {"10.0.5.3", false, 20}, {"10.0.5.4", false, 30}, {"192.168.1.7", false, 60}},
         "192.168.1.9",
         true,
         2},
        {"a crowd's newcomer takes the place of one of its own, not of another network's peer held longer",
         {{"10.0.5.2", false, 30}, {"10.0.5.3", false, 20}, {"10.0.5.4", false, 10}, {"192.168.1.7", false, 60}},
         "10.0.5.9",
         true,
         0},
        {"within the newcomer's own /24, machines count apart",
         {{"10.0.5.2", false, 10}, {"10.0.5.2", false, 20}, {"10.0.5.3", false, 60}, {"10.0.5.4", false, 60}},
         "10.0.5.9",
         true,
         1},
        {"another address of an IPv6 /64 takes no place of its own machine's",
         {{"fd31::2", false, 60}, {"10.0.5.3", false, 10}, {"10.0.6.4", false, 20}, {"10.0.7.4", false, 30}},
         "fd31::9",
         false,
         -1},
        {"no connection of an address holding no more than the newcomer's, joined or not",
         {{"10.0.0.2", false, 60}, {"10.0.0.3", false, 60, false}, {"10.0.0.4", true, 60}, {"10.0.0.5", true, 60}},
         "10.0.0.2",
         false,
         -1},
        {"a network's players count not among its places: its one place without a slot is not the crowd's",
         {{"10.0.5.2", true, 60}, {"10.0.5.3", true, 60}, {"10.0.5.4", false, 60}, {"192.168.1.7", false, 30}},
         "192.168.1.9",
         true,
         3},
    };
    const Clock::time_point now = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ConnectionPlaces::Holder> holders;
        for (const Held& held : c.held) {
            const auto ago = [&](int seconds) { return now - std::chrono::seconds(seconds); };
            std::optional<Clock::time_point> asked;
            if (held.askedSeconds >= 0) asked = ago(held.askedSeconds);
            holders.push_back({make_address(held.address), held.holdsSlot, held.joined, ago(held.idleSeconds),
                               ago(held.openedSeconds >= 0 ? held.openedSeconds : held.idleSeconds), asked});
        }
        const ConnectionPlaces::Decision decision = places.admit(holders, make_address(c.newcomer), now);
        EXPECT_EQ(decision.refusal == nullptr, c.admitted) << (decision.refusal ? decision.refusal : "");
        EXPECT_EQ(decision.evict ? int(*decision.evict) : -1, c.evicted);
    }
}

// Places just taken, every one: a crowd holding more of them than a LAN has machines, and turning as
// many over within the grace, gives its oldest to a newcomer; one that asked, a player, and a place of
// a network holding fewer are never it, nor one of a crowd that stays unless a watcher would go
// instead: a watcher goes only when no crowd's place may.
TEST(ConnectionPlaces, ACrowdHoldingMoreJustTakenPlacesThanALanHasMachinesGivesItsOldest) {
    struct Case {
        const char* what;
        std::vector<Held> held;
        const char* newcomer;
        int evicted;                          // index into `held`, -1: refused
        std::vector<const char*> turnedOver;  // networks (an address of each) whose places came and went
        std::vector<size_t> firsts = {};      // places the first their machines opened within the minute
    };
    // A player, one that asked a moment ago, a peer of another network and five of the crowd's /24.
    const std::vector<Held> crowd = {
        {"10.0.0.1", true, 60},    {"10.0.5.6", false, 2, true, 2, 0},
        {"192.168.1.7", false, 2}, {"10.0.5.3", false, 1},
        {"10.0.5.2", false, 2},    {"10.0.5.4", false, 0},
        {"10.0.5.5", false, 2},    {"10.0.5.7", false, 1},
    };
    std::vector<Held> atMachines = crowd;  // the crowd holds three, the others seats
    atMachines[5].holdsSlot = atMachines[6].holdsSlot = true;
    std::vector<Held> watched = crowd;  // the peer of another network asked long ago, told the match is full
    watched[2] = {"192.168.1.7", false, 10, true, 40, 10};
    std::vector<Held> atMachinesWatched = atMachines;
    atMachinesWatched[2] = watched[2];
    // A second crowd as large as the first, younger.
    const std::vector<Held> twoCrowds = {
        {"10.0.5.2", false, 2}, {"10.0.5.3", false, 2}, {"10.0.5.4", false, 2}, {"10.0.5.5", false, 2},
        {"10.0.6.2", false, 1}, {"10.0.6.3", false, 0}, {"10.0.6.4", false, 1}, {"10.0.6.5", false, 0},
    };
    const std::vector<Case> cases = {
        {"a newcomer of the crowd's own /24 takes the crowd's oldest", crowd, "10.0.5.9", 4, {"10.0.5.200"}},
        {"a newcomer of another network takes the crowd's oldest", crowd, "192.168.1.9", 4, {"10.0.5.200"}},
        {"a crowd that stays keeps its places", crowd, "10.0.5.9", -1, {"192.168.1.200"}},
        {"a crowd of no more places than a LAN's machines keeps them", atMachines, "10.0.5.9", -1, {"10.0.5.200"}},
        {"a crowd's oldest goes before a watcher", watched, "172.16.0.9", 4, {"10.0.5.200"}},
        // Its places all just taken, a crowd that has come and stays may be one that has only begun.
        {"a crowd that stays gives its oldest before a watcher", watched, "172.16.0.9", 4, {"192.168.1.200"}},
        {"a watcher goes when no crowd's place may", atMachinesWatched, "172.16.0.9", 2, {"192.168.1.200"}},
        {"a crowd's newcomer takes no place of a crowd as large, though older",
         twoCrowds,
         "10.0.6.9",
         4,
         {"10.0.5.200", "10.0.6.200"}},
        {"a newcomer of neither takes the oldest of either", twoCrowds, "192.168.1.9", 0, {"10.0.5.200", "10.0.6.200"}},
        // A game of the crowd's network reading the lobby before it asks opened once.
        {"of a crowd's places, the oldest firsts of their machines are spared, as many as a crowd's",
         crowd,
         "10.0.5.9",
         6,
         {"10.0.5.200"},
         {4, 7}},
        {"past as many as a crowd's, the oldest first of its machine goes",
         crowd,
         "10.0.5.9",
         7,
         {"10.0.5.200"},
         {3, 4, 5, 6, 7}},
    };
    const Clock::time_point now = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight places, two for one address, a newcomer's grace of three seconds, crowds of more than three.
        ConnectionPlaces places(8, 2, std::chrono::seconds(5), std::chrono::seconds(3), 3);
        // Each place opened, and but those of `firsts` each machine opened another before within the
        // minute.
        for (size_t i = 0; i < c.held.size(); ++i) {
            const Held& held = c.held[i];
            if (std::find(c.firsts.begin(), c.firsts.end(), i) == c.firsts.end()) {
                places.arrived(make_address(held.address), now - std::chrono::seconds(30));
                places.left(make_address(held.address), now - std::chrono::seconds(30));
            }
            const int opened = held.openedSeconds >= 0 ? held.openedSeconds : held.idleSeconds;
            places.arrived(make_address(held.address), now - std::chrono::seconds(opened));
        }
        // Four places of each network turned over within the grace.
        for (const char* network : c.turnedOver) {
            for (int i = 0; i < 4; ++i) {
                places.arrived(make_address(network), now - std::chrono::seconds(2));
                places.left(make_address(network), now - std::chrono::seconds(1));
            }
        }
        std::vector<ConnectionPlaces::Holder> holders;
        for (const Held& held : c.held) {
            const auto ago = [&](int seconds) { return now - std::chrono::seconds(seconds); };
            std::optional<Clock::time_point> asked;
            if (held.askedSeconds >= 0) asked = ago(held.askedSeconds);
            holders.push_back({make_address(held.address), held.holdsSlot, held.joined, ago(held.idleSeconds),
                               ago(held.openedSeconds >= 0 ? held.openedSeconds : held.idleSeconds), asked});
        }
        const ConnectionPlaces::Decision decision = places.admit(holders, make_address(c.newcomer), now);
        EXPECT_EQ(decision.refusal == nullptr, c.evicted >= 0) << (decision.refusal ? decision.refusal : "");
        EXPECT_EQ(decision.evict ? int(*decision.evict) : -1, c.evicted);
    }
}

// Only the game's join request, as the host reads it, is an ask for a seat, alone or in a batch.
TEST(ConnectionPlaces, AnAskForASeatIsTheGamesJoinRequest) {
    struct Case {
        const char* message;
        bool asks;
    };
    const std::vector<Case> cases = {
        {R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"})", true},
        {R"([{"name":"PingCommandRequest","sequenceNum":1},{"name":"MatchJoinRequest","slotUID":2,"gamepadName":"k"}])",
         true},
        {R"({"name":"PingCommandRequest","sequenceNum":1})", false},
        {R"({"name":"MatchRequest"})", false},
        {R"({"name":"MatchJoinRequestX"})", false},
        {"", false},
        // Texts that name the kind, but that the host reads as no join.
        {R"({"name":"Zz","MatchJoinRequest":1})", false},
        {R"({"name":"Zz","pad":"\"MatchJoinRequest\""})", false},
        {R"({"name":"MatchJoinRequest"})", false},
        {R"({"name":"MatchJoinRequest","slotUID":"1","gamepadName":"pad"})", false},
        {R"({"name":"MatchJoinRequest","slotUID":1,"gamepadName":""})", false},
        {R"({"name":"MatchJoinRequest","slotUID":1,"gamepadName":7})", false},
        {R"([[{"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"}]])", false},
        {R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad")", false},
        {R"("MatchJoinRequest")", false},
        {R"(7 "MatchJoinRequest")", false},
        // The first of a repeated member is the one the host reads.
        {R"({"name":"MatchJoinRequest","slotUID":"1","gamepadName":"pad","slotUID":1})", false},
        {R"({"name":"MatchJoinRequest","slotUID":1,"gamepadName":"pad","slotUID":"1"})", true},
        {R"({"name":"MatchJoinRequest","slotUID":2147483648,"gamepadName":"pad"})", false},
        {R"({"name":"MatchJoinRequest","slotUID":-2147483648,"gamepadName":"p\u0061d"})", true},
    };
    // Texts the host refuses whole: nested too deep, not UTF-8, a raw NUL.
    const std::string join = R"({"name":"MatchJoinRequest","slotUID":1,"gamepadName":"pad")";
    const std::vector<std::pair<std::string, bool>> wholeTexts = {
        {join + R"(,"x":)" + std::string(31, '[') + std::string(31, ']') + "}", true},
        {join + R"(,"x":)" + std::string(32, '[') + std::string(32, ']') + "}", false},
        {join + ",\"x\":\"\xff\"}", false},
        {join + "}" + std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ConnectionPlaces::asksForSeat(c.message), c.asks);
    }
    for (const auto& [text, asks] : wholeTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ConnectionPlaces::asksForSeat(text), asks);
    }
}

namespace {

// The places of a host as its server keeps them: in the order taken, each with its address's age.
class PlaceTable {
public:
    explicit PlaceTable(ConnectionPlaces& places) : _places(places) {}

    // Whether a connection from the address got in at `now` (a holder giving way if need be); its id.
    // `joined`: it sends its first message as it comes in; `machine`: the machine the server knows it
    // as (machineOf), empty for its address's.
    std::optional<int> enter(const char* address, Clock::time_point now, bool holdsSlot = false, bool joined = true,
                             const std::string& machine = {}) {
        std::vector<ConnectionPlaces::Holder> holders;
        for (const Entry& entry : _entries) holders.push_back(entry.holder);
        const auto decision = _places.admit(holders, make_address(address), now, machine);
        if (decision.refusal) return std::nullopt;
        if (decision.evict) leave(_entries[*decision.evict].id, now);
        const auto address_ = make_address(address);
        _entries.push_back(
            {++_lastId,
             {address_, holdsSlot, joined, _places.arrived(address_, now, machine), now, std::nullopt, machine}});
        return _lastId;
    }
    // What its server learns of a connection: its first message, its first ask, its seat.
    void joined(int id) { holder(id).joined = true; }
    void asked(int id, Clock::time_point now) {
        ConnectionPlaces::Holder& asker = holder(id);
        asker.joined = true;
        asker.asked = asker.idleSince = now;
    }
    void seated(int id) { holder(id).holdsSlot = true; }
    // False when it was no longer there (it gave its place to a newcomer).
    bool leave(int id, Clock::time_point now) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->id != id) continue;
            _places.left(it->holder.address, now, it->holder.machine);
            _entries.erase(it);
            return true;
        }
        return false;
    }
    bool holds(int id) const {
        return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) { return entry.id == id; });
    }

private:
    struct Entry {
        int id;
        ConnectionPlaces::Holder holder;
    };
    ConnectionPlaces::Holder& holder(int id) {
        return std::find_if(_entries.begin(), _entries.end(), [&](const Entry& entry) { return entry.id == id; })
            ->holder;
    }
    ConnectionPlaces& _places;
    std::vector<Entry> _entries;
    int _lastId = 0;
};

}  // namespace

// Every place but a player's held by joined connections that each live 3.5 s and are replaced at once
// from the next of 231 addresses of one /24 (one that finds no place tries again 50 ms later), so that
// each is always within its address's grace: a newcomer trying every 0.5 s gets in at its first try;
// one of another network that stays is never the one the crowd pushes out, and the player never. A
// crowd of one connection more than the places, each opened again before the last one closes (and
// at once when it is pushed out), keeps every one of its places within a newcomer's grace. So does a
// crowd of one IPv6 /64 each of whose addresses claims a link-layer address of its own on the host's
// link, as many machines would: a /64 is a network as a /24 is.
TEST(ConnectionPlaces, ACrowdRotatingThroughTheAddressesOfOneNetworkKeepsNoNewcomerOut) {
    struct Case {
        const char* what;
        const char* newcomer;
        bool stays;         // false: leaves as soon as it is in, as a probe does
        int connections;    // the crowd's
        bool reopensFirst;  // opens the next connection before it closes the one at its end
        int graceSeconds;   // a newcomer's
    };
    const std::vector<Case> cases = {
        {"a newcomer of the crowd's own /24", "10.0.0.250", false, 63, false, 3},
        {"a newcomer of another network that stays", "10.0.1.7", true, 63, false, 3},
        {"a newcomer of the crowd's own /24, the crowd reopening first", "10.0.0.250", false, 64, true, 2},
        {"a newcomer of another network that stays, the crowd reopening first", "10.0.1.7", true, 64, true, 2},
    };
    // An address of the crowd's /24 or of another network, as an IPv6 one of its own link-layer
    // address (the other network's another /64, known by its /64).
    struct Peer {
        std::string address, machine;
    };
    for (const bool ipv6 : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ipv6 ? ", over one IPv6 /64" : ""));
            auto peer = [&](const std::string& v4) -> Peer {
                if (!ipv6) return {v4, ""};
                const std::string host = v4.substr(v4.rfind('.') + 1);
                if (v4.rfind("10.0.0.", 0) != 0) return {"fd32::" + host, ""};
                return {"fd31::1:" + host, "link 02:00:5e:10:00:" + host};
            };
            ConnectionPlaces places(64, 8, std::chrono::seconds(5), std::chrono::seconds(c.graceSeconds));
            PlaceTable table(places);
            const Clock::time_point start = Clock::now();
            auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
            const std::optional<int> player = table.enter("10.0.0.1", at(0), true);
            ASSERT_TRUE(player);
            constexpr int kLifeMs = 3500, kAddresses = 231;
            int nextAddress = 0;
            struct Member {
                int id;
                int until;
            };
            std::vector<Member> crowd;
            std::vector<int> waiting;  // the ends of the crowd's connections that found no place yet
            // Takes the next address and comes in, or waits for the next step.
            auto replace = [&](int now, int until) {
                const Peer next = peer("10.0.0." + std::to_string(10 + nextAddress++ % kAddresses));
                if (std::optional<int> id = table.enter(next.address.c_str(), at(now), false, true, next.machine))
                    return crowd.push_back({*id, until});
                waiting.push_back(until);
            };
            // The crowd's connections, each opened a life before its end, ending one after another.
            for (int i = 0; i < c.connections; ++i)
                replace((i + 1) * kLifeMs / c.connections - kLifeMs, (i + 1) * kLifeMs / c.connections);
            ASSERT_TRUE(waiting.empty());
            std::optional<int> stayed;
            int tried = 0, gotIn = 0;
            for (int now = 0; now <= 30000; now += 50) {
                // Those pushed out since the last step, and those at the end of their lives, come back from
                // the next address (and may push out others, who come back at the next step).
                // The crowd that reopens first also comes back within the step from each address pushed
                // out, as long as it finds a place, up to 100 times a second.
                std::vector<int> untils = std::exchange(waiting, {});
                for (int round = 0, again = 1; again && round < 5; ++round) {
                    std::vector<int> ending;  // to close once their next ones are open
                    std::erase_if(crowd, [&](const Member& member) {
                        const bool pushedOut = !table.holds(member.id);
                        if (!pushedOut && member.until > now) return false;
                        if (c.reopensFirst && !pushedOut) {
                            ending.push_back(member.id);
                        } else {
                            table.leave(member.id, at(now));
                        }
                        untils.push_back(pushedOut ? member.until : now + kLifeMs);
                        return true;
                    });
                    again = c.reopensFirst && !untils.empty() && waiting.empty();
                    for (int until : std::exchange(untils, {})) replace(now, until);
                    for (int id : ending) table.leave(id, at(now));
                }
                if (now % 500 != 0 || (stayed && c.stays)) continue;
                ++tried;
                const Peer newcomer = peer(c.newcomer);
                if (std::optional<int> id =
                        table.enter(newcomer.address.c_str(), at(now), false, true, newcomer.machine)) {
                    ++gotIn;
                    stayed = id;
                    if (!c.stays) table.leave(*id, at(now));
                }
            }
            EXPECT_EQ(gotIn, tried);
            EXPECT_TRUE(table.holds(*player));
            if (c.stays) {
                EXPECT_TRUE(stayed && table.holds(*stayed));
            }
        }
}

// A grace counts from when an address (an IPv6 /64) began holding places: closing and opening again
// within the grace renews nothing; only a pause as long as the grace does.
TEST(ConnectionPlaces, AGraceBeginsWithTheAddressesFirstPlaceNotEachConnection) {
    ConnectionPlaces places(4, 2, std::chrono::seconds(5), std::chrono::seconds(3));
    const Clock::time_point start = Clock::now();
    struct Step {
        bool arrives;  // false: leaves
        const char* address;
        int atMs;
        int graceFromMs;  // for an arrival: when its grace begins
    };
    const std::vector<Step> steps = {
        {true, "10.0.0.2", 0, 0},         {true, "fd31::1:2", 100, 100},   {false, "10.0.0.2", 4000, 0},
        {true, "10.0.0.2", 4001, 0},      {true, "fd31::1:3", 4500, 100},  {false, "fd31::1:2", 4600, 0},
        {false, "fd31::1:3", 4700, 0},    {true, "fd31::1:99", 9000, 100}, {false, "10.0.0.2", 9000, 0},
        {true, "10.0.0.2", 14000, 14000}, {true, "fd32::1", 14000, 14000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.address) + " at " + std::to_string(step.atMs));
        const Clock::time_point at = start + std::chrono::milliseconds(step.atMs);
        if (!step.arrives) {
            places.left(make_address(step.address), at);
            continue;
        }
        EXPECT_EQ(places.arrived(make_address(step.address), at), start + std::chrono::milliseconds(step.graceFromMs));
    }
}

// Every place but the players' held by a crowd of 151 addresses of the LAN's own /24, whose newcomers
// come every 5 ms, one after another from the next address, each as soon as it is in sending a
// message and holding on: a game of that /24 that connects among them is never the one they push
// out, whether it asks at once or reads the lobby first, and whether it is seated or told the match
// is full (and waits in the lobby for a seat): the crowd's newcomers take the crowd's places.
TEST(ConnectionPlaces, ACrowdTurningItsPlacesOverTakesItsOwnNeverAGameThatJustConnected) {
    struct Case {
        const char* what;
        int firstMessageMs;  // after its connecting
        int askMs;           // its join, after its connecting
        bool seated;         // 200 ms after its join; else told the match is full
    };
    const std::vector<Case> cases = {
        {"the game, asking as soon as it has connected, seated", 30, 30, true},
        {"a joiner reading the lobby 1.5 s, seated", 30, 1500, true},
        {"a watcher told the match is full", 30, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionPlaces places(64, 8, std::chrono::seconds(5), std::chrono::seconds(2));
        PlaceTable table(places);
        const Clock::time_point start = Clock::now();
        auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
        std::vector<int> players;
        for (const char* address : {"10.0.0.2", "10.0.0.3"}) players.push_back(*table.enter(address, at(0), true));
        constexpr int kAddresses = 151;
        int nextAddress = 0, crowdIn = 0;
        auto crowdComes = [&](int now) {
            const std::string address = "10.0.0." + std::to_string(10 + nextAddress++ % kAddresses);
            if (table.enter(address.c_str(), at(now))) ++crowdIn;
        };
        for (int i = 0; i < 62; ++i) crowdComes(0);
        ASSERT_EQ(crowdIn, 62);
        constexpr int kGameAtMs = 5000, kEndMs = kGameAtMs + 15000;
        std::optional<int> game;
        for (int now = 5; now <= kEndMs; now += 5) {
            crowdComes(now);
            if (now == kGameAtMs) {
                game = table.enter("10.0.0.250", at(now), false, false);
                ASSERT_TRUE(game) << "the game found no place";
            }
            if (!game) continue;
            const int since = now - kGameAtMs;
            if (!table.holds(*game)) {
                ADD_FAILURE() << "pushed out " << since << " ms after it connected";
                break;
            }
            if (since == c.firstMessageMs) table.joined(*game);
            if (since == c.askMs) table.asked(*game, at(now));
            if (c.seated && since == c.askMs + 200) table.seated(*game);
        }
        for (int player : players) EXPECT_TRUE(table.holds(player));
        // The crowd's newcomers got in all the while, in its own places.
        EXPECT_GT(crowdIn, 62 + (kEndMs / 5) / 2);
    }
}

// A crowd of 151 addresses of the LAN's own /24 comes while every place but the players' is free: a
// newcomer every 7 ms (150 a second, whether it gets in or not), one after another from the next
// address, each sending a message as it comes in and holding on. A watcher told the match is full
// before it came keeps its place; a game of the crowd's /24 that starts a second after it, reads the
// lobby 1.5 s and then asks (connecting again whenever it is refused, 0.2 s later, or closed, at
// once) is seated, and the try on which it asks keeps its place until then.
TEST(ConnectionPlaces, AtACrowdsStartAWatcherKeepsItsPlaceAndAGameOfTheCrowdsNetworkIsSeated) {
    struct Case {
        const char* what;
        bool watcher;  // else a game that reads the lobby first
    };
    const std::vector<Case> cases = {
        {"a watcher told the match is full before the crowd came", true},
        {"a game of the crowd's /24 reading the lobby a second after the crowd came", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionPlaces places(64, 8, std::chrono::seconds(5), std::chrono::seconds(2));
        PlaceTable table(places);
        const Clock::time_point start = Clock::now();
        auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
        std::vector<int> players;
        for (const char* address : {"10.0.0.2", "10.0.0.3"}) players.push_back(*table.enter(address, at(0), true));
        std::optional<int> watcher;
        if (c.watcher) {
            watcher = table.enter("10.0.0.253", at(0));
            ASSERT_TRUE(watcher);
            table.asked(*watcher, at(30));
        }
        constexpr int kCrowdAtMs = 500, kGameAtMs = kCrowdAtMs + 1000, kEndMs = kCrowdAtMs + 15000;
        int nextAddress = 0;
        std::optional<int> game;
        int gameIn = 0, nextTry = kGameAtMs, tries = 0;
        bool seated = false;
        for (int now = kCrowdAtMs; now <= kEndMs; ++now) {
            if ((now - kCrowdAtMs) % 7 == 0) {
                const std::string address = "10.0.0." + std::to_string(100 + nextAddress++ % 151);
                table.enter(address.c_str(), at(now));
            }
            if (watcher && !table.holds(*watcher)) {
                ADD_FAILURE() << "the watcher lost its place " << now - kCrowdAtMs << " ms after the crowd came";
                break;
            }
            if (c.watcher || seated) continue;
            if (game && !table.holds(*game)) {
                ASSERT_LT(now - gameIn, 1500) << "closed after it asked, on try " << tries;
                game.reset();
                nextTry = now;
            }
            if (!game && now >= nextTry) {
                ++tries;
                game = table.enter("10.0.0.252", at(now), false, false);
                gameIn = now;
                if (!game) nextTry = now + 200;
                continue;
            }
            if (!game) continue;
            if (now - gameIn == 30) table.joined(*game);
            if (now - gameIn == 1500) table.asked(*game, at(now));
            if (now - gameIn == 1700) {
                table.seated(*game);
                seated = true;
            }
        }
        if (!c.watcher) {
            EXPECT_TRUE(seated) << tries << " tries";
        }
        for (int player : players) EXPECT_TRUE(table.holds(player));
    }
}

// One machine on the host's IPv6 /64 opens connections from 1,536 of its addresses in turn, each
// address every 31 s (under the churn limit of one address), each asking for a seat as it comes in
// (a join for a slot no slot has is an ask all the same) and holding on. It is one machine, known by
// its /64 or, on the host's own link, by its one link-layer address: it holds no more places than one
// machine may, so a game of another machine gets in at its first try and keeps its place until it is
// seated, and a newcomer knocking every 0.5 s gets in each time.
TEST(ConnectionPlaces, ACrowdFromTheAddressesOfOneIPv6Slash64IsOneMachine) {
    for (const std::string machine : {"", "link 02:00:5e:10:00:07"}) {
        SCOPED_TRACE(machine.empty() ? "by its /64" : machine);
        ConnectionPlaces places(64, 8, std::chrono::seconds(5), std::chrono::seconds(2));
        PlaceTable table(places);
        const Clock::time_point start = Clock::now();
        auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
        const std::optional<int> player = table.enter("10.0.0.1", at(0), true);
        ASSERT_TRUE(player);
        constexpr int kAddresses = 1536, kEndMs = 20000, kGameAtMs = 5000;
        int next = 0, probes = 0, probesIn = 0;
        size_t mostHeld = 0;
        std::vector<int> crowd;
        std::optional<int> game;
        for (int now = 0; now <= kEndMs; now += 5) {
            // An address every 31 s / 1,536, about one every 20 ms.
            while (next * 31000 / kAddresses <= now) {
                char address[40];
                std::snprintf(address, sizeof address, "fd31::1:%x", 1 + next++ % kAddresses);
                if (std::optional<int> id = table.enter(address, at(now), false, true, machine)) {
                    table.asked(*id, at(now));
                    crowd.push_back(*id);
                }
            }
            std::erase_if(crowd, [&](int id) { return !table.holds(id); });
            mostHeld = std::max(mostHeld, crowd.size());
            if (now == kGameAtMs) {
                game = table.enter("10.0.0.250", at(now));
                ASSERT_TRUE(game) << "the game was refused at its first try";
                table.asked(*game, at(now + 30));
            }
            if (game && now == kGameAtMs + 400) table.seated(*game);
            if (game) {
                ASSERT_TRUE(table.holds(*game)) << "the game lost its place at " << now << " ms";
            }
            if (now % 500 == 0) {
                ++probes;
                if (std::optional<int> id = table.enter("10.0.1.7", at(now))) {
                    ++probesIn;
                    table.leave(*id, at(now));
                }
            }
        }
        EXPECT_LE(mostHeld, 8u);
        EXPECT_EQ(probesIn, probes);
        EXPECT_TRUE(table.holds(*player));
    }
}

// The games of one home's IPv6 /64 (a LAN party: every machine's address of one prefix), each known
// by its link-layer address on the host's own link, hold their places as machines apart, as their
// IPv4 twins do: a ninth game gets in. Without their link-layer addresses (behind a router), and one
// machine from many addresses of one link-layer address, they are one machine, held to its places.
TEST(ConnectionPlaces, TheGamesOfOneHomesIPv6Slash64KnownByTheirLinkLayerAddressesAreMachinesApart) {
    struct Case {
        const char* what;
        const char* prefix;  // of the games' addresses, each the next number
        bool linkLayers;     // known by their link-layer addresses
        bool oneMachine;     // all of one link-layer address
        int placesIn;        // of the twelve that try
    };
    const std::vector<Case> cases = {
        {"twelve machines of one /64", "fd31::1:", true, false, 12},
        {"their IPv4 twins", "192.168.1.", false, false, 12},
        {"twelve of one /64 behind a router", "fd31::1:", false, false, 8},
        {"one machine from twelve addresses of one link-layer address", "fd31::1:", true, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionPlaces places(64, 8, std::chrono::seconds(5), std::chrono::seconds(2));
        PlaceTable table(places);
        const Clock::time_point now = Clock::now();
        int in = 0;
        for (int i = 0; i < 12; ++i) {
            const std::string address = c.prefix + std::to_string(10 + i);
            const std::string machine =
                c.linkLayers ? "link 02:00:5e:10:00:" + std::to_string(c.oneMachine ? 99 : 10 + i) : "";
            in += table.enter(address.c_str(), now, false, true, machine).has_value();
        }
        EXPECT_EQ(in, c.placesIn);
    }
}
