// Who gives up a place when a newcomer finds every place taken: addresses of a LAN, IPv4 and IPv6.
#include <gtest/gtest.h>

#include "native/lan/ConnectionPlaces.h"

namespace {

using Clock = ConnectionPlaces::Clock;
using boost::asio::ip::make_address;

struct Held {
    const char* address;
    bool holdsSlot;
    int idleSeconds;  // before now
    bool joined = true;
};

}  // namespace

TEST(ConnectionPlaces, OnlyAPlaceWithoutASlotGoesAndTheIdlestFirst) {
    // Four places, two for one address, a grace of five seconds.
    const ConnectionPlaces places(4, 2, std::chrono::seconds(5));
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
        {"machines of one IPv6 network count apart",
         {{"fd31::2", false, 60}, {"fd31::2", false, 60}},
         "fd31::3",
         true,
         -1},
        {"every address holds one place: the idlest goes",
         {{"10.0.0.2", false, 10}, {"10.0.0.3", false, 30}, {"10.0.0.4", false, 20}, {"10.0.0.5", false, 30}},
         "10.0.0.6",
         true,
         1},
        {"every place holds a slot",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", true, 60}, {"10.0.0.4", true, 60}, {"10.0.0.5", true, 60}},
         "10.0.0.6",
         false,
         -1},
        {"players and peers still within their grace",
         {{"10.0.0.2", true, 60}, {"10.0.0.3", false, 4}, {"10.0.0.4", true, 60}, {"10.0.0.5", false, 1}},
         "10.0.0.6",
         false,
         -1},
        {"a player is never the one, though idle longer",
         {{"fd31::5", true, 90}, {"fd31::6", false, 30}, {"fd31::6", false, 40}, {"fd31::7", true, 60}},
         "fd31::8",
         true,
         2},
        {"an address never takes the place of one holding no more than itself",
         {{"10.0.0.2", false, 60}, {"10.0.0.3", false, 60}, {"10.0.0.4", false, 60}, {"10.0.0.5", false, 60}},
         "10.0.0.5",
         false,
         -1},
        {"only from an address that holds more",
         {{"10.0.0.2", false, 90}, {"10.0.0.3", false, 20}, {"10.0.0.3", false, 30}, {"10.0.0.4", false, 90}},
         "10.0.0.4",
         true,
         2},
        {"a connection that has not joined goes first, the oldest, within its grace or not",
         {{"10.0.0.2", false, 60},
          {"10.0.0.3", false, 1, false},
          {"10.0.0.4", false, 2, false},
          {"10.0.0.5", true, 60}},
         "10.0.0.6",
         true,
         2},
        {"an address holding two more than the newcomer gives one within its grace",
         {{"10.0.0.2", false, 1}, {"10.0.0.2", false, 2}, {"10.0.0.3", false, 60}, {"10.0.0.4", true, 60}},
         "10.0.0.6",
         true,
         1},
        {"the addresses of one IPv6 /64 hold places as one machine against another network",
         {{"fd31::2", false, 1}, {"fd31::3", false, 1}, {"fd31::4", false, 2}, {"10.0.0.2", false, 60}},
         "10.0.0.9",
         true,
         2},
        {"within the newcomer's own /64, addresses count apart",
         {{"fd31::2", false, 1}, {"fd31::2", false, 2}, {"fd31::3", false, 1}, {"fd31::4", false, 1}},
         "fd31::9",
         true,
         1},
        {"no connection of an address holding no more than the newcomer's, joined or not",
         {{"10.0.0.2", false, 60}, {"10.0.0.3", false, 60, false}, {"10.0.0.4", true, 60}, {"10.0.0.5", true, 60}},
         "10.0.0.2",
         false,
         -1},
    };
    const Clock::time_point now = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ConnectionPlaces::Holder> holders;
        for (const Held& held : c.held) {
            holders.push_back({make_address(held.address), held.holdsSlot, held.joined,
                               now - std::chrono::seconds(held.idleSeconds)});
        }
        const ConnectionPlaces::Decision decision = places.admit(holders, make_address(c.newcomer), now);
        EXPECT_EQ(decision.refusal == nullptr, c.admitted) << (decision.refusal ? decision.refusal : "");
        EXPECT_EQ(decision.evict ? int(*decision.evict) : -1, c.evicted);
    }
}

// A grace counts from when an address (an IPv6 /64) began holding places: closing and opening again
// within the grace renews nothing; only a pause as long as the grace does.
TEST(ConnectionPlaces, AGraceBeginsWithTheAddressesFirstPlaceNotEachConnection) {
    ConnectionPlaces places(4, 2, std::chrono::seconds(5));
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
