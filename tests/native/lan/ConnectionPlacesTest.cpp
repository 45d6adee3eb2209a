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
};

}  // namespace

TEST(ConnectionPlaces, OnlyAPlaceWithoutASlotGoesAndTheIdlestFirst) {
    // Four places, two for one address, a grace of five seconds.
    const ConnectionPlaces places(4, 2, std::chrono::seconds(5));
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
    };
    const Clock::time_point now = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ConnectionPlaces::Holder> holders;
        for (const Held& held : c.held) {
            holders.push_back(
                {make_address(held.address), held.holdsSlot, now - std::chrono::seconds(held.idleSeconds)});
        }
        const ConnectionPlaces::Decision decision = places.admit(holders, make_address(c.newcomer), now);
        EXPECT_EQ(decision.refusal == nullptr, c.admitted) << (decision.refusal ? decision.refusal : "");
        EXPECT_EQ(decision.evict ? int(*decision.evict) : -1, c.evicted);
    }
}
