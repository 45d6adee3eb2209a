// The options of a match's sockets, read from the live sockets of a LAN match and of a relay match on
// loopback: both ends of every connection, the game's and the relay harness's.
#include <cerrno>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "native/NativeTestSupport.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/GameSockets.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeSettings.h"
#include "native/relay/ProxyClient.h"
#include "native/relay/ProxyServer.h"

using namespace native::test;

namespace {

int portOf(const sockaddr_in& address) { return ntohs(address.sin_port); }

// This process's connected IPv4 TCP sockets with `port` at either end (the listener has no peer).
std::vector<int> connectionsOn(int port) {
    std::vector<int> found;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return found;
    while (dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        int type = 0;
        socklen_t size = sizeof type;
        if (fd <= 2 || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) continue;
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        if (portOf(local) == port || portOf(peer) == port) found.push_back(fd);
    }
    closedir(folder);
    return found;
}

// The connections on the port, expected `count` of them, each sending at once, where the kernel has
// the option sending again within the bound, and leaving it to the game's rules to end a connection
// whose data waits unacknowledged: the kernel's own give-up comes after the silence and every bound
// of the lag.
void expectEveryTuned(int port, size_t count) {
    const std::vector<int> sockets = connectionsOn(port);
    EXPECT_EQ(sockets.size(), count);
    for (int fd : sockets) {
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        EXPECT_NE(noDelay, 0) << "socket " << fd << " waits for ACKs (Nagle)";
        unsigned giveUp = 0;
        size = sizeof giveUp;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &giveUp, &size), 0);
        EXPECT_EQ(giveUp, unsigned(peercost::kKernelGiveUp.count())) << "socket " << fd << "'s kernel give-up";
        EXPECT_GT(giveUp, unsigned((peercost::kLagLongest + peercost::kLagLetGoApart).count()));
        EXPECT_GT(giveUp, unsigned(peercost::kSilenceTimeout.count()));
        int longest = 0;
        size = sizeof longest;
        if (getsockopt(fd, IPPROTO_TCP, kTcpRetransmitLongestOption, &longest, &size) != 0) {
            EXPECT_EQ(errno, ENOPROTOOPT);  // a kernel before 6.15
            continue;
        }
        EXPECT_EQ(longest, peercost::kRetransmitLongest.count()) << "socket " << fd << "'s longest retransmission wait";
    }
}

// Starts the server on a free port of 127.0.0.1; its port, or 0.
int startLanServer(WSServer& server, NativeMessages& messages) {
    server.start(0);
    if (!messages.waitForCount(bridge::kNativeServerHostStarted, 1)) return 0;
    return std::stoi(messages.last(bridge::kNativeServerHostStarted).get("port"));
}

}  // namespace

TEST(GameSockets, EveryConnectionOfALanMatchSendsAtOnceAgainWithinTheBoundAndOutlastsTheGamesRules) {
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    const int port = startLanServer(server, messages);
    ASSERT_NE(port, 0);
    WSClient client(loop);
    client.open("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    // The client's end and the server's.
    expectEveryTuned(port, 2);
}

TEST(GameSockets, EveryConnectionOfARelayMatchSendsAtOnceAgainWithinTheBoundAndOutlastsTheGamesRules) {
    NativeMessages messages;
    NetLoop loop;
    RelayStub relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyServer host(loop);
    host.start(3000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    ProxyClient member(loop);
    member.open(messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    // The host's link and the member's, each at the game's end and at the relay's.
    expectEveryTuned(relay.port(), 4);
}

// A LAN host's kernel holds little unsent for another machine's game: the rest waits in the peer's
// queue, where its age is seen and where it is dropped when the peer is let go for its lag, so that
// the reason goes next. The host's own client, on its own machine, has no such bound.
TEST(GameSockets, ALanHostsKernelHoldsLittleUnsentForAnotherMachinesGame) {
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    const int port = startLanServer(server, messages);
    ASSERT_NE(port, 0);
    WsPeer peer;
    ASSERT_TRUE(peer.connect("127.0.0.1", port, "127.0.0.2"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    size_t hostEnds = 0;
    for (int fd : connectionsOn(port)) {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size), 0);
        if (portOf(local) != port) continue;  // the peer's end
        ++hostEnds;
        int unsent = 0;
        size = sizeof unsent;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, &size), 0);
        EXPECT_EQ(unsent, peercost::kLanPeerUnsentBytes);
    }
    EXPECT_EQ(hostEnds, 1u);
}

// A link of a home's round trip keeps the bound, which a dark link needs to come back within a second;
// one whose round trip a thin link's queue has grown past a third of it waits three round trips, so that
// the kernel does not send again, and again, what is still on its way, and ends its retransmission.
TEST(GameSockets, TheLongestWaitBeforeSendingAgainFollowsALongRoundTrip) {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    struct Case {
        microseconds roundTrip;
        int longestMs;
    };
    const Case cases[] = {
        {milliseconds(40), 1000},    {milliseconds(300), 1000},     {milliseconds(500), 1500},
        {milliseconds(8000), 24000}, {milliseconds(90000), 120000},
    };
    static_assert(peercost::kRetransmitLongest.count() == 1000);
    for (const Case& c : cases) EXPECT_EQ(retransmitLongestFor(c.roundTrip), c.longestMs) << c.roundTrip.count();
}
