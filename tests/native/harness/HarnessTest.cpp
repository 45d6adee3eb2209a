// The developer echo harnesses over loopback, and their record handling without sockets.
#include <gtest/gtest.h>

#include "native/NativeTestSupport.h"
#include "native/harness/SocketTestCommon.h"
#include "native/harness/SocketTestTCP.h"
#include "native/harness/SocketTestUDP.h"
#include "native/harness/SocketTestWebsocket.h"
#include "native/net/NetLoop.h"

using namespace native::test;

namespace {

// SocketTestSettings and the TCP server's read timeouts are static, so they outlive each test; the
// constructor's 10 ms tick holds until the destructor puts 100 ms back. The loop is declared after
// the log and so is destroyed first, while the capture still exists.
struct LoopbackHarness : ::testing::Test {
    LoopbackHarness() {
        SocketTestSettings::lanAddress = "127.0.0.1";
        SocketTestSettings::tick = std::chrono::milliseconds(10);
    }
    // The harness's settings as its programs start with them: a later test must not find the short
    // read timeouts one test set.
    ~LoopbackHarness() override {
        SocketTestSettings::lanAddress.clear();
        SocketTestSettings::tick = std::chrono::milliseconds(100);
        SocketTestTCPServer::setReadTimeouts(std::chrono::seconds(15), std::chrono::seconds(10));
    }
    NativeLogCapture log;
    NetLoop loop;
};

}  // namespace

TEST_F(LoopbackHarness, TcpServerNumbersItsConnectionsFromZeroAndEchoes) {
    SocketTestTCPServer server(loop);
    // Port 0 lets the system pick a free port, which the clients then read from port().
    ASSERT_TRUE(server.openHost("ignored", 0));
    RawClient first, second, third;
    for (RawClient* client : {&first, &second, &third}) {
        ASSERT_TRUE(client->connect(server.port()));
        client->send("ping\r\n");  // the echo proves the connection is numbered before the next comes
        std::string line;
        ASSERT_TRUE(client->readLine(line));
        EXPECT_EQ(line, "ping");
    }
    // Index 1 is the second client, as numbering starts at zero. Had this line reached the others
    // too, they would read "for one" before "for all".
    server.sendToSingleClient(1, "for one");
    server.broadcastMessage("for all");
    std::string line;
    ASSERT_TRUE(first.readLine(line));
    EXPECT_EQ(line, "for all");
    ASSERT_TRUE(second.readLine(line));
    EXPECT_EQ(line, "for one");
    ASSERT_TRUE(third.readLine(line));
    EXPECT_EQ(line, "for all");
}

TEST_F(LoopbackHarness, TcpServerAsksASilentConnectionOnceThenDropsIt) {
    // Set before the server opens; with the usual 15 s and 10 s the silent client would have to
    // wait far longer.
    SocketTestTCPServer::setReadTimeouts(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
    SocketTestTCPServer server(loop);
    ASSERT_TRUE(server.openHost("ignored", 0));
    RawClient silent;
    ASSERT_TRUE(silent.connect(server.port()));
    EXPECT_TRUE(silent.waitEnded());
    EXPECT_EQ(silent.pending(), "Are you still there?");  // once, and without a line end
}

TEST_F(LoopbackHarness, TcpAndWebSocketClientsLogTheDelayOfTheirEchoes) {
    SocketTestTCPServer tcpServer(loop);
    ASSERT_TRUE(tcpServer.openHost("ignored", 0));
    SocketTestTCPClient tcpClient(loop);
    ASSERT_TRUE(tcpClient.connectToHost("127.0.0.1", tcpServer.port()));
    EXPECT_FALSE(tcpClient.connectToHost("", 1));
    EXPECT_TRUE(waitUntil([&] { return log.contains("diff(2): "); }));

    SocketTestWebsocket websocket(loop);
    int port = websocket.startServer(0);
    ASSERT_NE(port, 0);
    websocket.startClient("127.0.0.1", port);
    // The capture still holds the TCP client's line, so a count of one would be met without the
    // websocket client.
    EXPECT_TRUE(waitUntil([&] { return log.count("diff(2): ") >= 2; }));
}

TEST(SocketTestUDP, ClientTakesEchoesInOrderAndResynchronises) {
    NativeLogCapture log;
    NetLoop loop;
    SocketTestUDPClient client(loop);
    // 0 and 1 match; 3 comes where 2 is expected, so it is logged and the count goes on from it,
    // to 4.
    client.onDatagram("0|1|3|");
    EXPECT_EQ(log.count("invalid sequence 3"), 1);
    EXPECT_EQ(client.expectedSequence(), 4);
    client.onDatagram("4");
    EXPECT_EQ(client.expectedSequence(), 4);  // waits for its "|"
    // The leading "|" completes the 4 held from the datagram before, x is logged as no number, and
    // 5 moves the expected sequence to 6.
    client.onDatagram("|x|5|");
    EXPECT_EQ(log.count("invalid record x"), 1);
    EXPECT_EQ(client.expectedSequence(), 6);
}

TEST(SocketTestUDP, ServerCutsRecordsAcrossDatagrams) {
    NetLoop loop;
    SocketTestUDPServer server(loop);
    // A record without its "|" yields nothing yet; the next datagram's first byte completes it,
    // and records come back with their "|" kept.
    EXPECT_TRUE(server.onDatagram("5").empty());
    EXPECT_EQ(server.onDatagram("|6|"), (std::vector<std::string>{"5|", "6|"}));
}
