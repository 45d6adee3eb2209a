// The kernel's neighbour table as the LAN server reads it, in a network of the test's own: a virtual
// Ethernet link of the host's with neighbours on it, set by iproute2.
#include <gtest/gtest.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "native/NativeTestSupport.h"
#include "native/net/LinkNeighbours.h"
#include "support/ChildProcess.h"

extern char** environ;

using boost::asio::ip::make_address;
using namespace native::test;

namespace {

// Runs `ip` with the arguments; whether it succeeded.
bool ip(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "ip");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ip", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A peer the host reaches on its own link is named by the link-layer address of its entry, whichever
// of its addresses (one of the link's prefix, a link-local one); nothing else is: one of the host's
// own addresses, one behind a router (though the table holds an entry of that address), one the table
// does not know, the loopback, an IPv4 peer.
TEST(LinkNeighbours, TheKernelsTableNamesAPeerOfTheHostsOwnLinkAlone) {
    if (!std::getenv("TERN_TEST_OWN_NETWORK")) {
        const int status = tern::test::runCurrentTestInChild({{"TERN_TEST_OWN_NETWORK", "1"}});
        if (status == kNoOwnNetwork) GTEST_SKIP() << "no network of its own here, or no iproute2 to set its link";
        EXPECT_EQ(status, 0);
        return;
    }
    const std::string why = geteuid() != 0 ? "not root: iproute2 may not set the link" : enterOwnNetwork({});
    const std::vector<std::vector<std::string>> setUp = {
        {"link", "add", "t0", "type", "veth", "peer", "name", "t1"},
        {"link", "set", "t0", "up"},
        {"link", "set", "t1", "up"},
        {"-6", "addr", "add", "fd31::1/64", "dev", "t0", "nodad"},
        {"-6", "neigh", "replace", "fd31::7", "lladdr", "02:00:5e:10:00:07", "dev", "t0"},
        {"-6", "neigh", "replace", "fd31::a1b2:7", "lladdr", "02:00:5e:10:00:07", "dev", "t0"},
        {"-6", "neigh", "replace", "fd31::8", "lladdr", "02:00:5e:10:00:08", "dev", "t0", "nud", "stale"},
        {"-6", "neigh", "replace", "fe80::7", "lladdr", "02:00:5e:10:00:07", "dev", "t0"},
        {"-6", "route", "add", "fd32::/64", "via", "fd31::7", "dev", "t0"},
        {"-6", "neigh", "replace", "fd32::5", "lladdr", "02:00:5e:10:00:05", "dev", "t0"},
    };
    bool set = why.empty();
    for (size_t i = 0; set && i < setUp.size(); ++i) set = ip(setUp[i]);
    if (!set) {
        std::printf("%s\n", why.empty() ? "iproute2 could not set the link" : why.c_str());
        std::fflush(stdout);
        std::_Exit(kNoOwnNetwork);
    }
    struct Case {
        const char* what;
        boost::asio::ip::address peer;
        const char* linkLayer;
    };
    const boost::asio::ip::address_v6 linkLocal(make_address("fe80::7").to_v6().to_bytes(), if_nametoindex("t0"));
    const std::vector<Case> cases = {
        {"a neighbour", make_address("fd31::7"), "02:00:5e:10:00:07"},
        {"another of its addresses", make_address("fd31::a1b2:7"), "02:00:5e:10:00:07"},
        {"a neighbour whose entry is stale", make_address("fd31::8"), "02:00:5e:10:00:08"},
        {"a neighbour's link-local address", linkLocal, "02:00:5e:10:00:07"},
        {"the host's own address", make_address("fd31::1"), ""},
        {"a peer behind a router", make_address("fd32::5"), ""},
        {"an address the table does not hold", make_address("fd31::9"), ""},
        {"an address of no route", make_address("fd33::1"), ""},
        {"the loopback", make_address("::1"), ""},
        {"an IPv4 peer", make_address("192.168.1.7"), ""},
    };
    const auto neighbours = LinkNeighbours::kernel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(neighbours->linkLayerOf(c.peer), c.linkLayer);
    }
}
