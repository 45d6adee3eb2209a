// Addresses turned into endpoints without the resolver.
#include <gtest/gtest.h>

#include "native/net/HostAddresses.h"

// An empty result leaves the host to the resolver. A port that is no number, or lies just outside
// the range as "0" and "65536" do, gives nothing even for localhost, whose case and closing dot do
// not matter.
TEST(HostAddresses, LocalhostAndAddressesNeedNoLookup) {
    struct Case {
        const char* host;
        const char* port;
        std::vector<std::string> endpoints;  // empty: to be looked up
    };
    const std::vector<Case> cases = {
        {"localhost", "3000", {"127.0.0.1:3000", "[::1]:3000"}},
        {"LocalHost.", "3000", {"127.0.0.1:3000", "[::1]:3000"}},
        {"10.0.0.5", "80", {"10.0.0.5:80"}},
        {"fe80::1", "3000", {"[fe80::1]:3000"}},
        {"example.org", "3000", {}},
        {"localhost.example.org", "3000", {}},
        {"localhost", "0", {}},
        {"localhost", "65536", {}},
        {"localhost", "30a", {}},
        {"localhost", "", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& endpoint : endpointsWithoutLookup(c.host, c.port)) {
            std::string address = endpoint.address().to_string();
            // Brackets keep the colons of an IPv6 address apart from the one before the port.
            if (endpoint.address().is_v6()) address = "[" + address + "]";
            got.push_back(address + ":" + std::to_string(endpoint.port()));
        }
        EXPECT_EQ(got, c.endpoints) << c.host << " " << c.port;
    }
    // An IPv4 address mapped into IPv6 is judged by the IPv4 address inside it.
    EXPECT_TRUE(isLoopbackAddress(boost::asio::ip::make_address("::ffff:127.0.0.1")));
    EXPECT_FALSE(isLoopbackAddress(boost::asio::ip::make_address("::ffff:10.0.0.1")));
}
