// Which machine a peer is as far as its address tells: the group whose budgets and seats its
// connections share, on the LAN and through the relay alike, and the machine and network every rule
// of the LAN server's places counts by.
#include <gtest/gtest.h>

#include <vector>

#include "native/net/BudgetGroups.h"

using boost::asio::ip::address_v6;
using boost::asio::ip::make_address;

// One machine may take any number of the addresses of its IPv6 /64; an IPv4 address mapped into
// IPv6 is that IPv4 address.
TEST(BudgetGroups, AMachineIsAnIPv4AddressOrAnIPv6Slash64) {
    struct Case {
        const char* what;
        const char* address;
        const char* machine;
        const char* network;
    };
    const std::vector<Case> cases = {
        {"an IPv4 address", "192.168.1.7", "192.168.1.7", "192.168.1.0"},
        {"an IPv4 address mapped into IPv6", "::ffff:192.168.1.7", "192.168.1.7", "192.168.1.0"},
        {"the IPv4 loopback mapped into IPv6", "::ffff:127.0.0.1", "127.0.0.1", "127.0.0.0"},
        {"an IPv6 address", "fd31::1:2:3:4", "fd31::", "fd31::"},
        {"another address of that /64", "fd31::99", "fd31::", "fd31::"},
        {"an address of the next /64", "fd31:0:0:1::4", "fd31:0:0:1::", "fd31:0:0:1::"},
        {"the IPv6 loopback", "::1", "::1", "::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(machineAddress(make_address(c.address)), make_address(c.machine));
        EXPECT_EQ(crowdNetwork(make_address(c.address)), make_address(c.network));
    }
    // Link-local addresses of one link are one machine; another link's are another.
    const address_v6 linkLocal = make_address("fe80::1:7").to_v6();
    const address_v6 onEth0(linkLocal.to_bytes(), 2), onEth0Too(make_address("fe80::2:9").to_v6().to_bytes(), 2),
        onEth1(linkLocal.to_bytes(), 3);
    EXPECT_EQ(machineAddress(onEth0), machineAddress(onEth0Too));
    EXPECT_NE(machineAddress(onEth0), machineAddress(onEth1));
    EXPECT_EQ(machineAddress(onEth0).to_v6().scope_id(), 2u);
}

// One group per machine, so that a machine closing and opening again, or from another of its IPv6
// addresses, finds what it spent.
TEST(BudgetGroups, AGroupIsAMachineAsFarAsItsAddressTells) {
    struct Case {
        const char* what;
        const char* peer;
        const char* local;  // this host's own address, as the peer sees it
        const char* group;
    };
    const std::vector<Case> cases = {
        {"an IPv4 machine", "192.168.1.7", "192.168.1.2", "192.168.1.7"},
        {"an IPv4 machine mapped into IPv6", "::ffff:192.168.1.7", "::ffff:192.168.1.2", "192.168.1.7"},
        {"an IPv4 machine reached through loopback", "127.0.13.1", "127.0.0.1", "127.0.13.1"},
        {"a machine of the server's own IPv6 network", "fd31::7", "fd31::2", "fd31::/64"},
        {"another address of the server's own IPv6 network", "fd31::1:8", "fd31::2", "fd31::/64"},
        {"a link-local machine", "fe80::1:7", "fe80::2", "fe80::/64"},
        {"any address of another IPv6 network", "2001:db8:1:2:aaaa::9", "fd31::2", "2001:db8:1:2::/64"},
        {"another address of that network", "2001:db8:1:2:bbbb::1", "fd31::2", "2001:db8:1:2::/64"},
        {"the IPv6 loopback from another address", "::1", "fd31::2", "::1"},
        {"this machine itself counts alone", "127.0.0.1", "127.0.0.1", ""},
        {"this machine mapped into IPv6", "::ffff:127.0.0.1", "127.0.0.1", ""},
        {"this machine on its IPv6 address", "fd31::2", "fd31::2", ""},
        {"this machine on the IPv6 loopback", "::1", "::1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(budgetGroup(make_address(c.peer), make_address(c.local)), c.group);
    }
}

// An IPv6 peer of the host's own link is the machine its link-layer address names, whichever of its
// addresses it comes from: the machines of one home's /64 count apart, as their IPv4 twins do, and the
// budgets and seats they share follow. A peer the neighbour table does not know stays its /64; an IPv4
// one stays its address (a repeater answering for the machines behind it would make them one).
TEST(BudgetGroups, AnIPv6PeerOfTheHostsOwnLinkIsTheMachineOfItsLinkLayerAddress) {
    struct Case {
        const char* what;
        const char* peer;
        const char* linkLayer;
        const char* machine;  // and its group, seen from fd31::2
    };
    const std::vector<Case> cases = {
        {"a laptop of the home's /64", "fd31::7", "02:00:5e:10:00:07", "link 02:00:5e:10:00:07"},
        {"another machine of that /64", "fd31::8", "02:00:5e:10:00:08", "link 02:00:5e:10:00:08"},
        {"the laptop's privacy address", "fd31::a1b2:c3d4:e5f6:1", "02:00:5e:10:00:07", "link 02:00:5e:10:00:07"},
        {"the laptop's address of another prefix of the link", "2001:db8:0:1::7", "02:00:5e:10:00:07",
         "link 02:00:5e:10:00:07"},
        {"the laptop's link-local address", "fe80::7", "02:00:5e:10:00:07", "link 02:00:5e:10:00:07"},
        {"a peer the table does not know", "fd31::9", "", "fd31::/64"},
        {"an IPv4 peer", "192.168.1.7", "02:00:5e:10:00:07", "192.168.1.7"},
        {"an IPv4 peer mapped into IPv6", "::ffff:192.168.1.7", "02:00:5e:10:00:07", "192.168.1.7"},
        {"the IPv6 loopback", "::1", "02:00:5e:10:00:07", "::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(machineOf(make_address(c.peer), c.linkLayer), c.machine);
        EXPECT_EQ(budgetGroup(make_address(c.peer), make_address("fd31::2"), c.linkLayer), c.machine);
    }
    // The host's own address counts alone, whatever the table says.
    EXPECT_EQ(budgetGroup(make_address("fd31::2"), make_address("fd31::2"), "02:00:5e:10:00:02"), "");
}
