// The LAN transport over loopback: a host on a free port, its own client and two more peers.
#include <gtest/gtest.h>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/NativeTestSupport.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/NetLoop.h"
#include "native/net/PeerMessageBudget.h"

using namespace native::test;

namespace {

int startServer(WSServer& server, NativeMessages& messages) {
    server.start(0);
    if (!messages.waitForCount(bridge::kNativeServerHostStarted, 1)) return 0;
    NativeMessage started = messages.last(bridge::kNativeServerHostStarted);
    int port = std::stoi(started.get("port"));
    EXPECT_EQ(started.get("ipOrServiceName"), "localhost:" + std::to_string(port));
    return port;
}

uint64_t uidOf(const NativeMessage& message) { return std::stoull(message.get("clientUID")); }

}  // namespace

TEST(WSServer, ConnectsPeersPassesMessagesBothWaysAndReportsDisconnects) {
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);

    // The host's own client comes from the loopback address like every peer of this test.
    WSClient own(loop);
    own.open("localhost:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    WsPeer a, b;
    ASSERT_TRUE(a.connect("127.0.0.1", port));
    ASSERT_TRUE(b.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 3));
    std::vector<NativeMessage> opened = messages.named(bridge::kNativeServerUserOpened);
    uint64_t ownId = uidOf(opened[0]), idA = uidOf(opened[1]), idB = uidOf(opened[2]);
    EXPECT_LT(ownId, idA);
    EXPECT_LT(idA, idB);
    EXPECT_EQ(opened[0].get("loopback"), "1");
    EXPECT_EQ(opened[1].get("loopback"), "0");  // on this machine too, but not opened by this process

    // Peers to the host; a binary message is dropped.
    own.send(R"({"name":"hello"})");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    ASSERT_TRUE(a.send("binary", true));
    ASSERT_TRUE(a.send("from a"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 2));
    std::vector<NativeMessage> received = messages.named(bridge::kNativeServerHostReceiveMessage);
    EXPECT_EQ(received[0].get("message"), R"({"name":"hello"})");
    EXPECT_EQ(uidOf(received[0]), ownId);
    EXPECT_EQ(received[1].get("message"), "from a");
    EXPECT_EQ(uidOf(received[1]), idA);

    // The host to every peer, and to one.
    server.broadcastMessage("to all");
    server.sendMessageToSingleClient("to b", std::to_string(idB));
    server.sendMessageToSingleClient("to nobody", "not a number");
    server.broadcastMessage("again");
    std::string text;
    ASSERT_TRUE(a.read(text));
    EXPECT_EQ(text, "to all");
    ASSERT_TRUE(a.read(text));
    EXPECT_EQ(text, "again");  // "to b" went to b alone
    for (const char* expected : {"to all", "to b", "again"}) {
        ASSERT_TRUE(b.read(text));
        EXPECT_EQ(text, expected);
    }
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 2));
    EXPECT_EQ(messages.named(bridge::kNativeClientReceiveMessage)[0].get("message"), "to all");

    // Closing without a reason reports the code; with one, the reason.
    a.close(1001);
    b.close(1000, "bye");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 2));
    std::vector<NativeMessage> closed = messages.named(bridge::kNativeServerUserClosed);
    EXPECT_EQ(uidOf(closed[0]), idA);
    EXPECT_EQ(closed[0].get("message"), "reason code 1001");
    EXPECT_EQ(uidOf(closed[1]), idB);
    EXPECT_EQ(closed[1].get("message"), "bye");

    // A new peer gets a new id, never one of a closed connection.
    WsPeer c;
    ASSERT_TRUE(c.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 4));
    EXPECT_GT(uidOf(messages.last(bridge::kNativeServerUserOpened)), idB);

    // Stopping is silent for the host; its clients see the connection close.
    server.stop();
    EXPECT_TRUE(c.waitClosed());
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), "closed");
    EXPECT_FALSE(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("clientUID").empty());
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeServerHostStopped), 0u);
    EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed), 2u);
}

TEST(WSServer, AStartOnATakenPortListensOnAFreeOneAndOnlyAnImpossibleStartIsAnError) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    RawServer taken;
    WSServer server(loop, "127.0.0.1");
    server.start(taken.port());
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const int port = std::stoi(messages.last(bridge::kNativeServerHostStarted).get("port"));
    EXPECT_NE(port, taken.port());
    EXPECT_TRUE(log.contains("WSServer: port " + std::to_string(taken.port()) + " is taken"));
    EXPECT_TRUE(log.contains("WSServer: listening on port " + std::to_string(port)));
    WsPeer peer;
    EXPECT_TRUE(peer.connect("127.0.0.1", port));

    server.start(70000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostError, 1));
    EXPECT_FALSE(messages.last(bridge::kNativeServerHostError).get("message").empty());

    // A restart is silent: the server stopped for it reports nothing.
    server.start(0);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 2));
    server.start(0);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 3));
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeServerHostStopped), 0u);
    EXPECT_EQ(messages.count(bridge::kNativeServerHostStarted), 3u);
    EXPECT_EQ(messages.count(bridge::kNativeServerHostError), 1u);
}

TEST(WSServer, APeerThatSendsTooMuchIsDroppedAndTheOthersGoOn) {
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    WsPeer big, fine;
    ASSERT_TRUE(big.connect("127.0.0.1", port));
    ASSERT_TRUE(fine.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    // A client sends requests, so a longer message is not one: it is not read to its end.
    big.send(std::string(wire::kMaxRequestBytes + 1, 'x'));
    EXPECT_TRUE(big.waitClosed());
    ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
        return m.count(bridge::kNativeServerUserClosed) + m.count(bridge::kNativeServerUserError) == 1;
    }));
    ASSERT_TRUE(fine.send("still here"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerHostReceiveMessage).get("message"), "still here");
}

// Many tiny messages or requests of the longest size back to back: the game gets no more of them than
// the peer's budget of messages and of bytes, and another peer's message still comes through.
TEST(WSServer, APeersFloodStopsAtItsBudgetAndAnotherPeerIsStillHeard) {
    struct Case {
        const char* what;
        size_t messages;
        size_t bytes;
    };
    const std::vector<Case> cases = {{"tiny messages", 6000, 1}, {"long requests", 40, wire::kMaxRequestBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeMessages messages;
        NativeLogCapture log;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        // The budgets refill by a clock that stands still: however slowly this machine reads the
        // flood, it goes past the burst.
        server.setBudgetClock([at = std::chrono::steady_clock::now()] { return at; });
        int port = startServer(server, messages);
        WsPeer flood, fine;
        ASSERT_TRUE(flood.connect("127.0.0.1", port));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        const std::string floodId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
        ASSERT_TRUE(fine.connect("127.0.0.1", port));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));

        const auto sent = std::chrono::steady_clock::now();
        const std::string text(c.bytes, 'x');
        for (size_t i = 0; i < c.messages; ++i) ASSERT_TRUE(flood.send(text));
        // The budget has begun to drop the flood before the other peer speaks.
        ASSERT_TRUE(
            messages.waitFor([&](const NativeMessages&) { return log.contains("WSServer: " + floodId + " sends"); }));
        ASSERT_TRUE(fine.send("after"));
        // The flood may still trickle in at its rate afterwards: "after" need not be the last report.
        ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
            for (const NativeMessage& message : m.all())
                if (message.get("message") == "after") return true;
            return false;
        }));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        size_t fromFlood = 0, floodBytes = 0;
        for (const NativeMessage& message : messages.named(bridge::kNativeServerHostReceiveMessage)) {
            if (message.get("clientUID") != floodId) continue;
            ++fromFlood;
            floodBytes += message.get("message").size();
        }
        EXPECT_LE(fromFlood, size_t(PeerMessageBudget::kBurst + PeerMessageBudget::kMessagesPerSecond * seconds) + 1);
        EXPECT_LE(floodBytes,
                  size_t(PeerMessageBudget::kByteBurst + PeerMessageBudget::kBytesPerSecond * seconds) + c.bytes);
    }
}

// However many connections peers open, the server writes a few lines a second about them, and no
// line of a peer's own making.
TEST(WSServer, PeersMakeAFewConnectionLinesASecondAndWriteNoneOfTheirOwn) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    WsPeer liar;
    ASSERT_TRUE(liar.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    liar.close(1000, "bye\nWSServer: a line of the peer's");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("message"), "bye\nWSServer: a line of the peer's");

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawClient>> bare;
    for (int i = 0; i < 200; ++i) {
        bare.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(bare.back()->connect(port));
    }
    ASSERT_TRUE(bare.back()->waitEnded());  // refused: one address holds only a few places
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t lines = 0;
    for (const std::string& line : log.lines()) {
        EXPECT_NE(line.rfind("WSServer: a line", 0), 0u) << line;
        if (line.find("refused") != std::string::npos || line.find("should accept") != std::string::npos) ++lines;
    }
    EXPECT_LE(lines, size_t(8 * (seconds + 2)));  // the gate's seconds need not start at a whole one
}

TEST(WSClient, FailuresAndReopeningReportOnlyTheCurrentConnection) {
    NativeMessages messages;
    NetLoop loop;
    int closedPort = 0;
    {
        RawServer gone;
        closedPort = gone.port();
    }
    WSClient client(loop);
    client.open("127.0.0.1:" + std::to_string(closedPort));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1));
    NativeMessage error = messages.last(bridge::kNativeClientReceiveErrorFromHost);
    EXPECT_FALSE(error.get("clientUID").empty());
    EXPECT_FALSE(error.get("message").empty());
    client.open("");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 2));

    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    // Still waiting for a handshake that never comes when the next open replaces it. (A refused
    // connection could fail, and be reported as current, before the next open is made.)
    RawServer silent;
    client.open("127.0.0.1:" + std::to_string(silent.port()));
    client.open("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    client.send("hi");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    client.close();
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("message"), "reason code 1000");
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveErrorFromHost), 2u);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
}

TEST(WSClient, ReachesLocalhostWithoutTheResolverWhicheverLoopbackTheServerHolds) {
    NativeMessages messages;
    NetLoop loop;
    for (const char* bound : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(bound);
        messages.clear();
        WSServer server(loop, bound);
        server.start(0);
        ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
            return m.count(bridge::kNativeServerHostStarted) + m.count(bridge::kNativeServerHostError) == 1;
        }));
        if (messages.count(bridge::kNativeServerHostError)) {
            std::printf("no %s on this machine: not tried\n", bound);
            continue;
        }
        WSClient client(loop);
        client.open(messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        EXPECT_EQ(messages.last(bridge::kNativeServerUserOpened).get("loopback"), "1");
    }
}
