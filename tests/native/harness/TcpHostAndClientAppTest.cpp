// The alternative TCP receiver: numbered peers, lines both ways, the keep-open line.
#include <gtest/gtest.h>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/NativeTestSupport.h"
#include "native/harness/TcpHostAndClientApp.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeSettings.h"

using namespace native::test;
using tern::Value;
using tern::ValueMap;

namespace {

// Drives the app from outside over loopback: commands go in as named bridge messages, and the
// results are read from the messages NativeMessages gathers and from what raw sockets receive.
// Each test sets the bind address before any host starts, then creates the message collector, the
// loop and the app, and waits for a reported event before taking the step that depends on it.
// Ports are picked at run time and read back from the started message, so a client can connect
// only once the host has reported.
void send(const std::string& name, ValueMap params = {}) { sendMessageWithParams(name, Value(std::move(params))); }

// Port 0 asks the system for a free port, and the started message carries the one it gave, as
// text. Returns 0 when no such message comes. The wait is for a total of one, so this suits the
// first successful start in a given NativeMessages.
int startHost(NativeMessages& messages) {
    send(bridge::kCppHostStart, {{"host", Value("ignored")}, {"port", Value(0)}});
    if (!messages.waitForCount(bridge::kNativeServerHostStarted, 1)) return 0;
    return std::stoi(messages.last(bridge::kNativeServerHostStarted).get("port"));
}

}  // namespace

TEST(TcpHostAndClientApp, NumbersPeersAndCarriesLinesBothWays) {
    NativeSettings::setLanBindAddress("127.0.0.1");
    NativeMessages messages;
    NetLoop loop;
    TcpHostAndClientApp app(loop);
    int port = startHost(messages);
    ASSERT_NE(port, 0);
    send(bridge::kCppHostStart, {{"port", Value(0)}});  // a host half exists: nothing

    // The network play's own form of the address is understood too.
    send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value("127.0.0.1:" + std::to_string(port))}});
    // Waiting here before the raw peer connects fixes the order: the app's own client is the first
    // user opened, the raw peer the second.
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    RawClient peer;
    ASSERT_TRUE(peer.connect(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    std::vector<NativeMessage> opened = messages.named(bridge::kNativeServerUserOpened);
    uint64_t own = std::stoull(opened[0].get("clientUID"));
    uint64_t other = std::stoull(opened[1].get("clientUID"));
    EXPECT_EQ(other, own + 1);

    send(bridge::kCppClientSendToHost, {{"message", Value("abc")}});
    // Both CRLF and a bare LF end a line. The third line, a lone 0xff byte, is not UTF-8 and is
    // not among the three messages expected below.
    peer.send("xyz\r\nlf only\n\xff\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 3));
    std::vector<std::pair<std::string, std::string>> received;
    for (const NativeMessage& m : messages.named(bridge::kNativeServerHostReceiveMessage)) {
        received.emplace_back(m.get("clientUID"), m.get("message"));
    }
    // The two connections may be read in either order, so the pairs are sorted before comparing.
    // Under the peer's uid "lf only" then comes before "xyz", though it was sent after it.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received,
              (std::vector<std::pair<std::string, std::string>>{
                  {std::to_string(own), "abc"}, {std::to_string(other), "lf only"}, {std::to_string(other), "xyz"}}));

    // The direct message goes first, so the peer must read it before the broadcast. The newline
    // inside the broadcast arrives as a space, which keeps one message on one line.
    send(bridge::kCppHostSendMessageToSingleClient,
         {{"message", Value("only you")}, {"clientUID", Value(std::to_string(other))}});
    send(bridge::kCppHostBroadcastMessage, {{"message", Value("all\nof us")}});
    std::string line;
    ASSERT_TRUE(peer.readLine(line));
    EXPECT_EQ(line, "only you");
    ASSERT_TRUE(peer.readLine(line));
    EXPECT_EQ(line, "all of us");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 1));
    // Settling before the count gives a wrongly delivered "only you" time to show up: the app's
    // own client must have received the broadcast alone.
    messages.settle();
    ASSERT_EQ(messages.count(bridge::kNativeClientReceiveMessage), 1u);
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveMessage).get("message"), "all of us");

    peer.disconnect();
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("clientUID"), std::to_string(other));
}

TEST(TcpHostAndClientApp, ASilentPeerGetsOneKeepOpenLineThenIsDropped) {
    NativeSettings::setLanBindAddress("127.0.0.1");
    // Set before the host starts, so that the peer's connection runs with the short waits and the
    // test need not sit through long ones.
    TcpServerDelegate::setReadTimeouts(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
    NativeMessages messages;
    NetLoop loop;
    TcpHostAndClientApp app(loop);
    int port = startHost(messages);
    RawClient peer;
    ASSERT_TRUE(peer.connect(port));
    std::string line;
    // The peer sends nothing at all, and receiving the line does not count as an answer: the
    // connection still ends afterwards.
    ASSERT_TRUE(peer.readLine(line));
    EXPECT_EQ(line, "keepopen_server");
    EXPECT_TRUE(peer.waitEnded());
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
}

TEST(TcpHostAndClientApp, AFailedStartOrConnectionIsReportedAndAnotherTryWorks) {
    NativeSettings::setLanBindAddress("127.0.0.1");
    NativeMessages messages;
    NetLoop loop;
    TcpHostAndClientApp app(loop);
    int closedPort = 0;
    {
        // Listening briefly and then closing gives a port number on which nothing listens any
        // more, so the connection below is refused.
        RawServer gone;
        closedPort = gone.port();
    }
    send(bridge::kCppClientConnectToHost, {{"host", Value("127.0.0.1")}, {"port", Value(closedPort)}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveErrorFromHost).get("message"), "can not connect");

    // Holds its port until the test ends, so the app's attempt to listen on the same one fails.
    RawServer taken;
    send(bridge::kCppHostStart, {{"port", Value(taken.port())}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostError, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerHostError).get("message"), "cannot acceptOnPort");

    // The failed start reported only an error, so this is still the first started message and
    // startHost's wait for one holds.
    int port = startHost(messages);
    ASSERT_NE(port, 0);
    send(bridge::kCppClientConnectToHost, {{"host", Value("127.0.0.1")}, {"port", Value(port)}});
    EXPECT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
}

TEST(TcpHostAndClientApp, ItsOwnClientReachesTheReportedLocalhostWhicheverLoopbackTheHostHolds) {
    for (const char* bound : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(bound);
        NativeSettings::setLanBindAddress(bound);
        // Collector, loop and app are made anew for each address, so the counts begin at zero and
        // the first host is gone before the second starts.
        NativeMessages messages;
        NetLoop loop;
        TcpHostAndClientApp app(loop);
        send(bridge::kCppHostStart, {{"port", Value(0)}});
        // Either outcome ends the wait, since a machine without IPv6 cannot bind ::1 and reports
        // an error instead of a start.
        ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
            return m.count(bridge::kNativeServerHostStarted) + m.count(bridge::kNativeServerHostError) == 1;
        }));
        if (messages.count(bridge::kNativeServerHostError)) {
            std::printf("no %s on this machine: not tried\n", bound);
            continue;
        }
        const std::string address = messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");
        EXPECT_TRUE(address.starts_with("localhost:")) << address;
        send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value(address)}});
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    }
}
