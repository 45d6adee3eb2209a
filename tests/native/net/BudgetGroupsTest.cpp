// Which machine a peer is as far as its address tells: the group whose budgets and seats its
// connections share, on the LAN and through the relay alike.
#include <gtest/gtest.h>

#include <vector>

#include "native/net/BudgetGroups.h"

using boost::asio::ip::make_address;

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
        {"an IPv4 machine reached through loopback", "127.0.13.1", "127.0.0.1", "127.0.13.1"},
        {"a machine of the server's own IPv6 network", "fd31::7", "fd31::2", "fd31::7"},
        {"a link-local machine", "fe80::1:7", "fe80::2", "fe80::1:7"},
        {"any address of another IPv6 network", "2001:db8:1:2:aaaa::9", "fd31::2", "2001:db8:1:2::/64"},
        {"another address of that network", "2001:db8:1:2:bbbb::1", "fd31::2", "2001:db8:1:2::/64"},
        {"this machine itself counts alone", "127.0.0.1", "127.0.0.1", ""},
        {"this machine on its IPv6 address", "fd31::2", "fd31::2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(budgetGroup(make_address(c.peer), make_address(c.local)), c.group);
    }
}
