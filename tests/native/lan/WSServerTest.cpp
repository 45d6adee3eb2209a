// The LAN transport over loopback: a host on a free port, its own client and two more peers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <set>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/NativeTestSupport.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/NetLoop.h"
#include "native/net/PeerMessageBudget.h"
#include "native/platform/NativeSettings.h"
#include "support/ChildProcess.h"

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

// Whether the server reported the connection's end, closed or failed.
bool endedFor(const NativeMessages& m, const std::string& uid) {
    for (const char* name : {bridge::kNativeServerUserClosed, bridge::kNativeServerUserError}) {
        for (const NativeMessage& message : m.named(name))
            if (message.get("clientUID") == uid) return true;
    }
    return false;
}

// The connections the server reported ended, closed or failed.
size_t endedCount(const NativeMessages& m) {
    return m.count(bridge::kNativeServerUserClosed) + m.count(bridge::kNativeServerUserError);
}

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

    // Stopping is silent for the host; its clients see the connection close, and why: the host left.
    server.stop();
    EXPECT_TRUE(c.waitClosed());
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), bridge::kReasonHostLeft);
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

// A peer that never reads: what waits for it grows only to its queue's cap, then it is closed. A
// peer that reads, and the host's own client, get everything, the longest host message among it.
TEST(WSServer, APeerThatDoesNotReadIsClosedAtItsQueuesCapAndTheOthersAreServed) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    WSClient own(loop);
    own.open("localhost:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    WsPeer deaf, reader;
    ASSERT_TRUE(deaf.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    const std::string deafId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    ASSERT_TRUE(reader.connect("127.0.0.1", port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 3));

    // As the host sends, one message a frame: the reader reads each before the next goes.
    auto ended = [&](const NativeMessages& m) {
        return m.count(bridge::kNativeServerUserClosed) + m.count(bridge::kNativeServerUserError) > 0;
    };
    std::string text;
    server.broadcastMessage(std::string(wire::kMaxHostMessageBytes, 'm'));
    ASSERT_TRUE(reader.read(text));
    EXPECT_EQ(text.size(), wire::kMaxHostMessageBytes);
    const std::string frame(16 * 1024, 'f');
    size_t sent = 0;
    // Far more than the kernel's buffers and the queue's cap hold, should the peer never be closed.
    while (sent < 16 * wire::kMaxHostMessageBytes) {
        server.broadcastMessage(frame);
        sent += frame.size();
        ASSERT_TRUE(reader.read(text));
        ASSERT_EQ(text, frame);
        messages.pump();
        if (ended(messages)) break;
    }
    ASSERT_TRUE(ended(messages)) << sent << " bytes sent";
    const std::vector<NativeMessage> gone = messages.named(bridge::kNativeServerUserError);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].get("clientUID"), deafId);
    EXPECT_TRUE(log.contains("WSServer: client " + deafId + " does not read its messages"));

    server.broadcastMessage("[1]");
    ASSERT_TRUE(reader.read(text));
    EXPECT_EQ(text, "[1]");
    ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
        const auto received = m.named(bridge::kNativeClientReceiveMessage);
        return !received.empty() && received.back().get("message") == "[1]";
    }));
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveErrorFromHost), 0u);
    EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed), 0u);
}

// A player whose link stalls while the host sends everyone more than it carries (a flood that others
// cause): its queue passes its cap with what others made the host send everyone, and it stays; a peer
// without a seat that does not read goes at its own cap, and the player, reading again, gets every
// message.
TEST(WSServer, APlayerFloodedByWhatEveryoneIsSentKeepsItsConnectionAndAPeerWithoutASeatGoes) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    WsPeer player, deaf;
    ASSERT_TRUE(player.connect("127.0.0.1", port, "127.0.0.2"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    const std::string playerId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    ASSERT_TRUE(deaf.connect("127.0.0.1", port, "127.0.0.3"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    const std::string deafId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    server.setSlotHolders({playerId});

    // Far past the player's cap and the kernel's buffers, and within all queues' cap.
    const std::string frame(16 * 1024, 'f');
    const size_t frames = 12 * peercost::kLanQueuedBytesPerPeer / frame.size();
    static_assert(12 * peercost::kLanQueuedBytesPerPeer < peercost::kLanQueuedBytesAllPeers);
    for (size_t i = 0; i < frames; ++i) server.broadcastMessage(frame);
    ASSERT_TRUE(messages.waitFor([&](const NativeMessages& m) { return endedFor(m, deafId); }));
    std::string text;
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_TRUE(player.read(text)) << "message " << i << " of " << frames;
        ASSERT_EQ(text, frame);
    }
    server.broadcastMessage("[1]");
    ASSERT_TRUE(player.read(text));
    EXPECT_EQ(text, "[1]");
    messages.settle();
    EXPECT_FALSE(endedFor(messages, playerId));
    EXPECT_FALSE(log.contains("client " + playerId + ", which holds a seat, does not read"));
}

// Two players whose links stall while the host keeps sending everyone more: the one that stalled
// first holds most of what waits, the other a few frames and a short answer to itself. When all the
// queues together pass their cap, the one holding most goes, which frees what it held; the other,
// reading again, gets every message.
TEST(WSServer, AllQueuesFullCloseThePlayerHoldingMostNotOneWithAShortAnswerWaiting) {
    NativeSettings::setSilenceTimeout(std::chrono::seconds(60));  // both read nothing for a while
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    auto join = [&](WsPeer& peer, const std::string& from) {
        EXPECT_TRUE(peer.connect("127.0.0.1", port, from));
        EXPECT_TRUE(peer.send("{}"));
        const size_t opened = messages.count(bridge::kNativeServerUserOpened) + 1;
        EXPECT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, opened));
        return messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    };
    const std::string frame(16 * 1024, 'f');
    const auto framesOf = [&](size_t bytes) { return bytes / frame.size(); };
    WsPeer first, second;
    const std::string firstId = join(first, "127.0.0.2");
    server.setSlotHolders({firstId});
    // Two thirds of all queues' cap wait for the first.
    for (size_t i = 0; i < framesOf(peercost::kLanQueuedBytesAllPeers * 2 / 3); ++i) server.broadcastMessage(frame);
    const std::string secondId = join(second, "127.0.0.3");
    server.setSlotHolders({firstId, secondId});
    // Far past the second's cap and the kernel's buffers, then an answer to it alone, then the rest.
    const size_t before = framesOf(8 * peercost::kLanQueuedBytesPerPeer);
    const size_t after = framesOf(peercost::kLanQueuedBytesAllPeers / 2);
    for (size_t i = 0; i < before; ++i) server.broadcastMessage(frame);
    server.sendMessageToSingleClient("[2]", secondId);
    for (size_t i = 0; i < after; ++i) server.broadcastMessage(frame);
    ASSERT_TRUE(messages.waitFor([&](const NativeMessages& m) { return endedFor(m, firstId); }));

    std::string text;
    for (size_t i = 0; i < before + 1 + after; ++i) {
        ASSERT_TRUE(second.read(text)) << "message " << i;
        ASSERT_EQ(text, i == before ? "[2]" : frame) << "message " << i;
    }
    messages.settle();
    EXPECT_FALSE(endedFor(messages, secondId));
}

// A player loading the map (one longest host message, let past its queue's cap) while three watchers
// without a seat load theirs, none of them reading yet: when all the queues together pass their cap,
// a watcher goes, though the player holds most, and the player gets all it was sent.
TEST(WSServer, AllQueuesFullCloseAPeerWithoutASeatBeforeAPlayer) {
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<WsPeer>> peers;
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(std::make_unique<WsPeer>());
        ASSERT_TRUE(peers.back()->connect("127.0.0.1", port, "127.0.0." + std::to_string(2 + i)));
        ASSERT_TRUE(peers.back()->send("{}"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, size_t(i) + 1));
        ids.push_back(messages.last(bridge::kNativeServerUserOpened).get("clientUID"));
    }
    server.setSlotHolders({ids[0]});
    const std::string map(wire::kMaxHostMessageBytes, 'm');
    static_assert(4 * wire::kMaxHostMessageBytes == peercost::kLanQueuedBytesAllPeers);
    const std::string frame(16 * 1024, 'f');
    constexpr size_t kFrames = 4;
    server.sendMessageToSingleClient(map, ids[0]);
    // Reach the watchers too: each holds them, or has them in its kernel's buffers.
    for (size_t i = 0; i < kFrames; ++i) server.broadcastMessage(frame);
    for (int i = 1; i < 4; ++i) server.sendMessageToSingleClient(map, ids[size_t(i)]);
    ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) { return endedCount(m) > 0; }));
    EXPECT_FALSE(endedFor(messages, ids[0]));

    std::string text;
    ASSERT_TRUE(peers[0]->read(text));
    EXPECT_EQ(text, map);
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(peers[0]->read(text)) << "frame " << i;
        EXPECT_EQ(text, frame);
    }
    messages.settle();
    EXPECT_EQ(endedCount(messages), 1u);
    EXPECT_FALSE(endedFor(messages, ids[0]));
}

// A seated peer that stops reading while the host keeps sending everyone (its own renames of its slot,
// each answered with the record to everyone; or what others make the host send), beside four watchers
// that read: the peer that does not read is the one that goes, at its queue's cap when its own
// requests made most of it, else when all queues together are full; no watcher is ever closed for it.
// A player whose thin link carries, late, is not closed for what its own moves made the host send
// everyone, however full its queue: its lag is what judges it.
TEST(WSServer, ASeatedPeerThatDoesNotReadGoesItselfAndNoWatcherIsClosedForIt) {
    struct Case {
        const char* what;
        bool causedBy;       // its own requests made the host write each message
        size_t frameBytes;   // of each message to everyone
        size_t bytesAtMost;  // sent to everyone in all, unless it goes first
        int readsOneIn;      // of the messages, the player reads one in this many; 0: none
        bool goes;
    };
    const std::vector<Case> cases = {
        // Ten times its queue's cap, a quarter of all queues' cap.
        {"its renames, each answered with the record to everyone", true, 2048, 10 * peercost::kLanQueuedBytesPerPeer, 0,
         true},
        {"what others make the host send everyone", false, 16 * 1024, 3 * peercost::kLanQueuedBytesAllPeers / 2, 0,
         true},
        {"a thin link, its own moves most of what it is sent", true, 2048, 10 * peercost::kLanQueuedBytesPerPeer, 5,
         false},
    };
    static_assert(10 * peercost::kLanQueuedBytesPerPeer < peercost::kLanQueuedBytesAllPeers / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The queues' caps alone judge here, not the lag.
        LagBounds bounds = shortLagBounds();
        bounds.letGo = bounds.longest = std::chrono::seconds(120);
        NativeSettings::setLagBounds(bounds);
        NativeMessages messages;
        NativeLogCapture log;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        const int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        WsPeer player;
        ASSERT_TRUE(player.connect("127.0.0.1", port, "127.0.0.2", 4096));
        ASSERT_TRUE(player.send("{}"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        const std::string playerId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
        std::vector<std::unique_ptr<WsPeer>> watchers;
        std::vector<std::string> watcherIds;
        for (int i = 0; i < 4; ++i) {
            watchers.push_back(std::make_unique<WsPeer>());
            ASSERT_TRUE(watchers.back()->connect("127.0.0.1", port, "127.0.0." + std::to_string(3 + i)));
            ASSERT_TRUE(watchers.back()->send("{}"));
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, size_t(i) + 2));
            watcherIds.push_back(messages.last(bridge::kNativeServerUserOpened).get("clientUID"));
        }
        server.setSlotHolders({playerId});

        const std::string frame(c.frameBytes, 'r');
        const NetWrapperServer::Causes causes = {{playerId, c.causedBy ? frame.size() : 0}};
        std::string text;
        size_t sent = 0, playerRead = 0;
        for (; sent < c.bytesAtMost / frame.size() && !endedFor(messages, playerId); ++sent) {
            server.broadcastCaused(frame, causes);
            // It goes on asking, so that it is never silent (until the server closes it).
            if (sent % 10 == 0) player.send(R"({"name":"MatchUpdateRequest"})");
            for (const auto& watcher : watchers) {
                ASSERT_TRUE(watcher->read(text)) << "message " << sent;
                ASSERT_EQ(text, frame);
            }
            if (c.readsOneIn > 0 && sent % size_t(c.readsOneIn) == 0) {
                ASSERT_TRUE(player.read(text));
                ++playerRead;
            }
            messages.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (c.goes) {
            ASSERT_TRUE(messages.waitFor([&](const NativeMessages& m) { return endedFor(m, playerId); }))
                << sent << " messages sent";
            EXPECT_EQ(log.count("WSServer: client " + playerId + ", which holds a seat, does not read its messages"),
                      1);
        } else {
            messages.settle();
            EXPECT_FALSE(endedFor(messages, playerId));
            // Reading again, it gets all it was sent.
            for (; playerRead < sent; ++playerRead) {
                ASSERT_TRUE(player.read(text)) << "message " << playerRead << " of " << sent;
                ASSERT_EQ(text, frame);
            }
        }
        // The watchers read on, and the server never closed one.
        server.broadcastMessage("[1]");
        for (const auto& watcher : watchers) {
            ASSERT_TRUE(watcher->read(text));
            EXPECT_EQ(text, "[1]");
        }
        messages.settle();
        for (const std::string& id : watcherIds) {
            EXPECT_FALSE(endedFor(messages, id)) << id;
        }
        server.stop();
    }
}

// Players that do not read the answers to their own requests are closed at their queues' cap, and
// players that send nothing, not even a pong, at the silence's end: the log says so for each, however
// many at once.
TEST(WSServer, PlayersClosedForNotReadingOrForSilenceAreEachLogged) {
    struct Case {
        const char* what;
        bool answered;  // sent answers of their own, which they do not read; else only silent
        const char* line;
    };
    const std::vector<Case> cases = {
        {"answers not read", true, ", which holds a seat, does not read its messages"},
        {"silent", false, ", which holds a seat, sent nothing, not even a pong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Short, so that the silent ones go soon; long enough for the others to fill their queues.
        NativeSettings::setSilenceTimeout(c.answered ? peercost::kSilenceTimeout : std::chrono::milliseconds(1000));
        NativeMessages messages;
        NativeLogCapture log;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        // More than the log's gate lets through in a second.
        constexpr size_t kPlayers = 2 * peercost::kTransportLogLinesPerSecond;
        std::vector<std::unique_ptr<WsPeer>> players;
        std::vector<std::string> ids;
        for (size_t i = 0; i < kPlayers; ++i) {
            players.push_back(std::make_unique<WsPeer>());
            ASSERT_TRUE(players.back()->connect("127.0.0.1", port, "127.0.0." + std::to_string(2 + i)));
            ASSERT_TRUE(players.back()->send("{}"));
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, i + 1));
            ids.push_back(messages.last(bridge::kNativeServerUserOpened).get("clientUID"));
            // Seated at once: however slowly the others connect, each is a player when its silence ends.
            server.setSlotHolders(ids);
        }
        if (c.answered) {
            const std::string answer(16 * 1024, 'a');
            for (size_t round = 0; round < 4 * peercost::kLanQueuedBytesPerPeer / answer.size(); ++round) {
                for (const std::string& id : ids) server.sendMessageToSingleClient(answer, id);
            }
        }
        ASSERT_TRUE(messages.waitFor([&](const NativeMessages& m) { return endedCount(m) == kPlayers; }));
        for (const std::string& id : ids) {
            SCOPED_TRACE(id);
            EXPECT_EQ(log.count("WSServer: client " + id + c.line), 1);
        }
    }
}

namespace {

// Holds a network thread still until released, as a frozen process or a dead link would.
class LoopPause {
public:
    explicit LoopPause(NetLoop& loop) {
        loop.post([released = _release.get_future().share()] { released.wait(); });
    }
    ~LoopPause() { release(); }
    void release() {
        if (!_released) _release.set_value();
        _released = true;
    }

private:
    std::promise<void> _release;
    bool _released = false;
};

}  // namespace

// A peer that sends nothing, not even the answer to a ping, is taken for gone at either end, while a
// game that does not run its frames for longer than that (loading a map) loses no connection: its
// network thread answers the pings.
TEST(WSServer, EachEndNoticesASilentPeerButAStalledGameLosesNone) {
    const std::chrono::milliseconds silence(2000);
    NativeSettings::setSilenceTimeout(silence);
    NativeMessages messages;
    NetLoop hostLoop, clientLoop;
    WSServer server(hostLoop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    auto hostReported = [&](const std::string& uid) {
        return messages.waitFor([&](const NativeMessages& m) {
            for (const char* name : {bridge::kNativeServerUserClosed, bridge::kNativeServerUserError}) {
                for (const NativeMessage& message : m.named(name))
                    if (message.get("clientUID") == uid) return true;
            }
            return false;
        });
    };

    WSClient client(clientLoop);
    client.open("localhost:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    const std::string clientId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    WsPeer deaf;  // reads nothing, so it answers no ping
    ASSERT_TRUE(deaf.connect("127.0.0.1", port));
    ASSERT_TRUE(deaf.send("{}"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    const std::string deafId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");

    // The game's frames stop for longer than the silence.
    std::this_thread::sleep_for(silence * 5 / 2);
    ASSERT_TRUE(hostReported(deafId));
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed) + messages.count(bridge::kNativeServerUserError), 1u);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveErrorFromHost), 0u);
    client.send("still here");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 2));

    {
        // The client's process freezes: the host frees its place.
        LoopPause frozen(clientLoop);
        ASSERT_TRUE(hostReported(clientId));
    }
    ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
        return m.count(bridge::kNativeClientReceiveErrorFromHost) +
                   m.count(bridge::kNativeClientReceiveCloseEventFromHost) ==
               1;
    }));

    // The host's process freezes: its client shows the loss.
    messages.clear();
    client.open("localhost:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    {
        LoopPause frozen(hostLoop);
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1));
    }
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveErrorFromHost).get("message"),
              "the host sent nothing for too long");
}

// An end that sends as its silence runs out (a move or a frame sent again into a dark link) names the
// silence as the reason its peer is gone, not the write it was in the middle of.
TEST(WSServer, AnEndSendingAsItsPeersSilenceRunsOutNamesTheSilence) {
    const std::chrono::milliseconds silence(1000);
    NativeSettings::setSilenceTimeout(silence);
    for (const bool hostSends : {false, true}) {
        SCOPED_TRACE(hostSends ? "the host sends to a silent client" : "the client sends to a silent host");
        NativeMessages messages;
        NetLoop hostLoop, clientLoop;
        WSServer server(hostLoop, "127.0.0.1");
        int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        WSClient client(clientLoop);
        client.open("localhost:" + std::to_string(port));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        NetLoop& sender = hostSends ? hostLoop : clientLoop;
        LoopPause peerFrozen(hostSends ? clientLoop : hostLoop);
        std::this_thread::sleep_for(silence * 3 / 5);  // the sender's ping has gone out unanswered
        {
            // The silence runs out while the sender's thread is busy; its messages wait behind.
            LoopPause senderBusy(sender);
            std::this_thread::sleep_for(silence * 3 / 5);
            for (int i = 0; i < 5; ++i) hostSends ? server.broadcastMessage("a frame") : client.send("a move");
        }
        const char* reported = hostSends ? bridge::kNativeServerUserError : bridge::kNativeClientReceiveErrorFromHost;
        ASSERT_TRUE(messages.waitForCount(reported, 1));
        EXPECT_EQ(messages.last(reported).get("message"),
                  hostSends ? "sent nothing for too long" : "the host sent nothing for too long");
    }
}

// One machine fills every place from many of its addresses, none holding a slot, and keeps them taken
// (opening again what closes): once its places are past a newcomer's grace, a peer of another machine
// gets in at once.
TEST(WSServer, ACrowdFromManyAddressesOfOneMachineKeepsNoNewcomerOut) {
    NativeSettings::setJoinTimeout(std::chrono::seconds(600));  // nobody leaves for silence here
    struct Case {
        const char* what;
        bool handshake;  // false: bare TCP connections, which never finish theirs
        size_t addresses;
        bool reopened;  // each closed and opened again once the machine's first place is past its grace
    };
    const std::vector<Case> cases = {
        {"bare TCP connections from eight addresses", false, 8, false},
        {"joined peers from eight addresses", true, 8, false},
        {"a joined peer from each of 64 addresses, each opened again within its grace", true, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeMessages messages;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        // The graces count by a clock the test moves on, so that no reopening falls past one by slowness.
        auto offset = std::make_shared<std::atomic<int64_t>>(0);
        server.setGraceClock(
            [offset] { return std::chrono::steady_clock::now() + std::chrono::seconds(offset->load()); });
        int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        const size_t perAddress = WSServer::kMaxConnections / c.addresses;
        auto from = [&](size_t i) { return "127.0.3." + std::to_string(1 + i / perAddress); };
        std::vector<std::unique_ptr<WsPeer>> peers(WSServer::kMaxConnections);
        std::vector<std::unique_ptr<RawClient>> bare(WSServer::kMaxConnections);
        // Bare but the last, a WebSocket peer whose message tells that the server has taken every
        // connection before it.
        auto open = [&](size_t i) {
            if (!c.handshake && i + 1 < WSServer::kMaxConnections) {
                bare[i] = std::make_unique<RawClient>();
                return bare[i]->connect(port, from(i));
            }
            peers[i] = std::make_unique<WsPeer>();
            return peers[i]->connect("127.0.0.1", port, from(i)) && peers[i]->send("{}");
        };
        for (size_t i = 0; i < WSServer::kMaxConnections; ++i) ASSERT_TRUE(open(i));
        size_t received = c.handshake ? WSServer::kMaxConnections : 1;
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, received));
        if (c.reopened) {
            *offset = std::chrono::duration_cast<std::chrono::seconds>(NativeSettings::getSlotlessGrace()).count() + 1;
            for (size_t i = 0; i < WSServer::kMaxConnections; ++i) {
                peers[i]->close(1000);
                ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, i + 1));
                ASSERT_TRUE(open(i));
                ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, ++received));
            }
        }

        // Past the grace of the crowd's last places.
        *offset += std::chrono::duration_cast<std::chrono::seconds>(NativeSettings::getNewcomerGrace()).count() + 1;
        WsPeer newcomer;
        ASSERT_TRUE(newcomer.connect("127.0.0.1", port, "127.0.0.100"));
        ASSERT_TRUE(newcomer.send(R"({"name":"join"})"));
        ASSERT_TRUE(messages.waitFor([](const NativeMessages& m) {
            const auto hostReceived = m.named(bridge::kNativeServerHostReceiveMessage);
            return !hostReceived.empty() && hostReceived.back().get("message") == R"({"name":"join"})";
        }));
    }
}

// Every place but a player's held by joined peers of the LAN's own /24, and a newcomer from another
// address of it every 0.1 s: the honest game that connects among them, reads the lobby and asks for a
// seat, is never the one a newcomer pushes out, seated or told the match is full (and waiting in the
// lobby for a seat to free); the newcomers take the crowd's places, the oldest first, then each
// other's.
TEST(WSServer, AGameOnItsWayToASeatKeepsItsPlaceUnderAStreamOfNewcomers) {
    NativeSettings::setJoinTimeout(std::chrono::seconds(600));  // nobody leaves for silence here
    struct Case {
        const char* what;
        int askAfterMs;  // reading the lobby, pinging, until it asks
        bool seated;     // else answered "the match is full"
    };
    const std::vector<Case> cases = {
        {"seated after reading the lobby", 1500, true},
        {"asking as it connects, into a full match", 0, false},
    };
    const std::string ping = R"({"name":"PingCommandRequest","sequenceNum":1})";
    const std::string join = R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeMessages messages;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        // The graces count by a clock that moves only as the test says.
        auto nowMs = std::make_shared<std::atomic<int64_t>>(0);
        const auto start = std::chrono::steady_clock::now();
        server.setGraceClock([start, nowMs] { return start + std::chrono::milliseconds(nowMs->load()); });
        int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        size_t opened = 0, received = 0;
        // Connects, sends its first message, and is reported open; its id.
        auto enter = [&](WsPeer& peer, const std::string& from, const std::string& first) -> std::string {
            if (!peer.connect("127.0.0.1", port, from)) return "";
            EXPECT_TRUE(peer.send(first));
            EXPECT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, ++opened));
            EXPECT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, ++received));
            return messages.last(bridge::kNativeServerUserOpened).get("clientUID");
        };
        WsPeer player;
        const std::string playerId = enter(player, "127.0.0.2", "{}");
        ASSERT_FALSE(playerId.empty());
        std::vector<std::string> slotHolders{playerId};
        server.setSlotHolders(slotHolders);
        std::vector<std::unique_ptr<WsPeer>> crowd;
        std::vector<std::string> settled;  // the crowd's first places, in the order taken
        for (size_t i = 1; i < WSServer::kMaxConnections; ++i) {
            crowd.push_back(std::make_unique<WsPeer>());
            const std::string id = enter(*crowd.back(), "127.0.4." + std::to_string(i), "{}");
            ASSERT_FALSE(id.empty());
            settled.push_back(id);
        }
        *nowMs += 10000;  // the crowd long settled

        WsPeer game;
        const int gameOpenedMs = int(nowMs->load());
        const std::string gameId = enter(game, "127.0.4.250", c.askAfterMs == 0 ? join : ping);
        ASSERT_FALSE(gameId.empty());
        std::optional<int> askedMs;
        if (c.askAfterMs == 0) askedMs = gameOpenedMs;
        // 12 s of newcomers: more than the crowd's places, so that the first of them give theirs too.
        int newcomers = 0;
        for (int step = 1; step <= 120; ++step) {
            *nowMs += 100;
            const int now = int(nowMs->load());
            if (!askedMs && now - gameOpenedMs >= c.askAfterMs) {
                ASSERT_TRUE(game.send(join));
                ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, ++received));
                askedMs = now;
            } else if (now - gameOpenedMs < c.askAfterMs && step % 5 == 0) {
                ASSERT_TRUE(game.send(ping));
                ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, ++received));
            }
            // The game's answer comes a few frames later.
            if (c.seated && askedMs && now - *askedMs == 200) {
                slotHolders.push_back(gameId);
                server.setSlotHolders(slotHolders);
            }
            crowd.push_back(std::make_unique<WsPeer>());
            const std::string id = enter(*crowd.back(), "127.0.4." + std::to_string(63 + step), "{}");
            if (!id.empty()) ++newcomers;
            ASSERT_FALSE(endedFor(messages, gameId)) << "at " << now - gameOpenedMs << " ms";
        }
        ASSERT_TRUE(askedMs);
        EXPECT_EQ(newcomers, 120);  // at this rate, always a place past its grace
        messages.settle();
        EXPECT_FALSE(endedFor(messages, gameId));
        EXPECT_FALSE(endedFor(messages, playerId));
        // The game and each newcomer took one place of the crowd, the settled ones first, in the order
        // they came.
        const size_t taken = size_t(newcomers) + 1;
        EXPECT_EQ(endedCount(messages), taken);
        for (size_t i = 0; i < settled.size(); ++i)
            EXPECT_EQ(endedFor(messages, settled[i]), i < taken) << "the crowd's place " << i;
        server.sendMessageToSingleClient("[1]", gameId);
        std::string text;
        ASSERT_TRUE(game.read(text));
        EXPECT_EQ(text, "[1]");
    }
}

// The client's network thread reads on while the game's frames stall: what an honest host sends
// meanwhile (a map and many seconds of batches) all reaches the game, while a host that sends on
// past what may wait for the game is left at that point, once, with the reason the game shows, and
// nothing more of it reaches the game.
TEST(WSClient, WhatWaitsForAStalledGameIsBoundedAndAHostPastItIsLeft) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop hostLoop, clientLoop;
    WSServer server(hostLoop, "127.0.0.1");
    int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    WSClient client(clientLoop);
    client.open("localhost:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    const std::string clientId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");

    // A stalled game: the bridge is not run while the host sends.
    const std::string map(wire::kMaxHostMessageBytes, 'm');
    const std::string batch(1024, 'b');
    server.broadcastMessage(map);
    const size_t batches = 8 * 60;
    for (size_t i = 0; i < batches; ++i) server.broadcastMessage(batch);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 1 + batches));
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveErrorFromHost), 0u);

    // A host that sends on: the stall lasts until the client has given up on it.
    messages.clear();
    const size_t floods = peercost::kHostBridgeBytes / map.size() + 4;
    for (size_t i = 0; i < floods; ++i) server.broadcastMessage(map);
    ASSERT_TRUE(waitUntil([&] { return log.contains("of the host's messages wait for the game"); }));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1));
    ASSERT_TRUE(messages.waitFor([&](const NativeMessages& m) { return endedFor(m, clientId); }));
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), peercost::kHostBridgeBytes / map.size());
    const NativeMessage error = messages.last(bridge::kNativeClientReceiveErrorFromHost);
    EXPECT_EQ(error.get("reason"), bridge::kReasonHostSentTooMuch);
    // Nothing of the host's after the error.
    bool afterError = false;
    for (const NativeMessage& message : messages.all()) {
        afterError = afterError || message.name == bridge::kNativeClientReceiveErrorFromHost;
        EXPECT_FALSE(afterError && message.name == bridge::kNativeClientReceiveMessage);
    }
    server.broadcastMessage("[1]");
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), peercost::kHostBridgeBytes / map.size());
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveErrorFromHost) +
                  messages.count(bridge::kNativeClientReceiveCloseEventFromHost),
              1u);
    EXPECT_EQ(log.count("of the host's messages wait for the game"), 1);
}

// Players whose links carry less than the match sends them (a thin uplink) fall behind: past the
// notice the game is told each one's lag, second by second, and once a lag past the bound still grows
// while the link carries, the host lets that player go, one at a time, with the reason, which the
// player reads after what was already on its way; a player past the longest lag goes without waiting
// for its turn. A player that reads everything keeps its seat and
// is told of no lag.
TEST(WSServer, PlayersWhoseLinksCarryLessThanTheMatchAreToldTheirLagThenLetGoOneAtATimeWithTheReason) {
    struct Case {
        const char* what;
        size_t thin;                      // players reading a fifth of what they are sent
        std::chrono::milliseconds apart;  // between two let go
        std::chrono::milliseconds longest;
        size_t letGo;  // of the thin ones, by the end
    };
    const std::vector<Case> cases = {
        {"one thin player", 1, std::chrono::milliseconds(1000), std::chrono::seconds(60), 1},
        {"two thin players, the next turn far off", 2, std::chrono::seconds(120), std::chrono::seconds(60), 1},
        {"two thin players, the next past the longest before its turn", 2, std::chrono::seconds(120),
         std::chrono::seconds(3), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LagBounds bounds = shortLagBounds();
        bounds.longest = c.longest;
        bounds.apart = c.apart;
        NativeSettings::setLagBounds(bounds);
        NativeMessages messages;
        NativeLogCapture log;
        NetLoop loop;
        WSServer server(loop, "127.0.0.1");
        const int port = startServer(server, messages);
        ASSERT_NE(port, 0);
        WsPeer reader;
        std::vector<std::unique_ptr<WsPeer>> thin;
        std::vector<std::string> ids;
        // Each sends a message, as a game asks for a seat.
        ASSERT_TRUE(reader.connect("127.0.0.1", port, "127.0.0.2"));
        ASSERT_TRUE(reader.send("{}"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        const std::string readerId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
        for (size_t i = 0; i < c.thin; ++i) {
            thin.push_back(std::make_unique<WsPeer>());
            ASSERT_TRUE(thin.back()->connect("127.0.0.1", port, "127.0.0." + std::to_string(3 + i), 4096));
            ASSERT_TRUE(thin.back()->send("{}"));
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2 + i));
            ids.push_back(messages.last(bridge::kNativeServerUserOpened).get("clientUID"));
        }
        std::vector<std::string> seated = ids;
        seated.push_back(readerId);
        server.setSlotHolders(seated);

        auto letGoCount = [&](const NativeMessages& m) {
            size_t count = 0;
            for (const NativeMessage& closed : m.named(bridge::kNativeServerUserClosed))
                count += closed.get("reason") == bridge::kReasonTooSlow;
            return count;
        };
        // A frame's batch at a time; the reader reads each, the thin ones one in five.
        const std::string batch(1024, 'b');
        std::vector<bool> ended(c.thin, false);
        std::vector<std::string> reasons(c.thin);
        std::string text;
        auto play = [&](int frames, bool untilLetGo) {
            for (int frame = 0; frame < frames && !(untilLetGo && letGoCount(messages) >= c.letGo); ++frame) {
                server.broadcastMessage(batch);
                ASSERT_TRUE(reader.read(text));
                ASSERT_EQ(text, batch);
                for (size_t i = 0; i < c.thin; ++i) {
                    if (frame % 5 == 0 && !ended[i] && !thin[i]->read(text)) ended[i] = true;
                }
                messages.pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        play(3000, true);
        ASSERT_EQ(letGoCount(messages), c.letGo);
        // The next turn's player, if any, still falls behind; it is not let go before its turn.
        play(150, false);
        EXPECT_EQ(letGoCount(messages), c.letGo);
        size_t told = 0;
        for (size_t i = 0; i < c.thin; ++i) {
            SCOPED_TRACE(ids[i]);
            bool lagTold = false;
            for (const NativeMessage& lag : messages.named(bridge::kNativeServerUserLag))
                lagTold = lagTold || (lag.get("clientUID") == ids[i] && std::stoll(lag.get("lagMs")) >= 1000);
            EXPECT_TRUE(lagTold);
            if (!endedFor(messages, ids[i])) continue;
            // What was on its way, then the reason.
            while (!ended[i] && thin[i]->read(text)) {
            }
            EXPECT_EQ(thin[i]->closeReason(), bridge::kReasonTooSlow);
            EXPECT_EQ(log.count("WSServer: client " + ids[i] + ", which holds a seat, lags "), 1);
            ++told;
        }
        EXPECT_EQ(told, c.letGo);
        EXPECT_FALSE(endedFor(messages, readerId));
        for (const NativeMessage& lag : messages.named(bridge::kNativeServerUserLag))
            EXPECT_NE(lag.get("clientUID"), readerId);
        server.stop();
    }
}

// A player let go for its lag may read its reason late: its link is the thin one. The host holds the
// close for it for the longest lag, though the player keeps sending (its pings wait unread at the host
// while the close waits to be written), and the player reads what was on its way, then the reason.
TEST(WSServer, APlayerLetGoForItsLagReadsItsReasonSecondsLater) {
    // A peer that reads nothing acknowledges nothing: its link is dark, and it goes at the longest.
    LagBounds bounds = shortLagBounds();
    bounds.longest = std::chrono::seconds(6);
    NativeSettings::setLagBounds(bounds);
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "127.0.0.1");
    const int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    WsPeer thin;
    ASSERT_TRUE(thin.connect("127.0.0.1", port, "127.0.0.3", 4096));
    ASSERT_TRUE(thin.send("{}"));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    const std::string id = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    server.setSlotHolders({id});
    // Frames it does not read, and its pings, until the host lets it go.
    const std::string batch(1024, 'b');
    const auto until = std::chrono::steady_clock::now() + 6 * kWait;
    while (!endedFor(messages, id) && std::chrono::steady_clock::now() < until) {
        server.broadcastMessage(batch);
        thin.send("{\"name\":\"ping\"}");
        messages.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(endedFor(messages, id));
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("reason"), bridge::kReasonTooSlow);
    // Two and a half seconds on, past a goodbye's bound of a second, it reads.
    const auto readFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < readFrom) {
        thin.send("{\"name\":\"ping\"}");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string text;
    while (thin.read(text)) {
    }
    EXPECT_EQ(thin.closeReason(), bridge::kReasonTooSlow);
    server.stop();
}

// A client whose link takes nothing more of what it sends (here a host whose network thread stands
// still, so that its socket's window shuts) leaves by the game's rule before its kernel gives up, and
// tells its game why.
TEST(WSClient, AClientWhoseLinkCannotCarryWhatItSendsLeavesWithTheReason) {
    NativeSettings::setLagBounds(shortLagBounds());
    NativeSettings::setSilenceTimeout(std::chrono::seconds(60));  // the silence is not what ends it
    NativeMessages messages;
    NetLoop hostLoop, clientLoop;
    WSServer server(hostLoop, "127.0.0.1");
    const int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    WSClient client(clientLoop);
    client.open("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    {
        LoopPause frozen(hostLoop);
        // Far more than the host's socket takes while nobody reads it, and within a request's size.
        const std::string request(wire::kMaxRequestBytes, 'r');
        for (size_t sent = 0; sent < 16 * 1024 * 1024; sent += request.size()) client.send(request);
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1, std::chrono::seconds(30)));
    }
    const NativeMessage left = messages.last(bridge::kNativeClientReceiveErrorFromHost);
    EXPECT_EQ(left.get("reason"), bridge::kReasonTooSlow);
    EXPECT_TRUE(left.get("message").starts_with("its link lags ")) << left.get("message");
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
}

namespace {

// The neighbour table of a test: link-layer addresses by IP address, as text.
class TableNeighbours : public LinkNeighbours {
public:
    explicit TableNeighbours(std::map<std::string, std::string> table) : _table(std::move(table)) {}
    std::string linkLayerOf(const boost::asio::ip::address& address) override {
        const auto found = _table.find(address.to_string());
        return found == _table.end() ? std::string() : found->second;
    }

private:
    const std::map<std::string, std::string> _table;  // read on the network thread alone
};

}  // namespace

// The games of one home's IPv6 /64, each known by the link-layer address its host's neighbour table
// gives it, all get in, each a machine of its own with budgets of its own, as their IPv4 twins do;
// one machine coming from many addresses of one link-layer address is held to one machine's
// connections, and so are the peers of a /64 the table does not know (behind a router). In a network
// of the test's own, whose loopback holds the home's addresses.
TEST(WSServer, TheGamesOfOneHomesIPv6Slash64AreMachinesApartByTheirLinkLayerAddresses) {
    if (!std::getenv("TERN_TEST_OWN_NETWORK")) {
        const int status = tern::test::runCurrentTestInChild({{"TERN_TEST_OWN_NETWORK", "1"}});
        if (status == kNoOwnNetwork) GTEST_SKIP() << "no network namespace of its own here";
        EXPECT_EQ(status, 0);
        return;
    }
    struct Group {
        const char* what;
        const char* prefix;     // of its peers' addresses, each the next number
        const char* linkLayer;  // each peer's own when it ends in ':', else one for all; "" unknown
        int peers;
        int in;
    };
    const std::vector<Group> groups = {
        {"twelve games of the home", "fd31::1:", "02:00:5e:10:00:", 12, 12},
        {"one machine from ten addresses", "fd31::2:", "02:00:5e:10:00:99", 10, 8},
        {"ten peers the table does not know", "fd31::3:", "", 10, 8},
    };
    std::vector<std::string> addresses = {"fd31::1"};
    std::map<std::string, std::string> table;
    for (const Group& g : groups) {
        for (int i = 0; i < g.peers; ++i) {
            const std::string address = g.prefix + std::to_string(10 + i);
            addresses.push_back(address);
            const std::string linkLayer = g.linkLayer;
            if (!linkLayer.empty())
                table[address] = linkLayer.back() == ':' ? linkLayer + std::to_string(10 + i) : linkLayer;
        }
    }
    if (const std::string why = enterOwnNetwork(addresses); !why.empty()) {
        std::printf("%s\n", why.c_str());
        std::fflush(stdout);
        std::_Exit(kNoOwnNetwork);
    }
    NativeMessages messages;
    NetLoop loop;
    WSServer server(loop, "");
    server.setNeighbours(std::make_shared<TableNeighbours>(table));
    const int port = startServer(server, messages);
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<WsPeer>> peers;
    for (const Group& g : groups) {
        SCOPED_TRACE(g.what);
        const size_t openedBefore = messages.count(bridge::kNativeServerUserOpened);
        int in = 0;
        for (int i = 0; i < g.peers; ++i) {
            peers.push_back(std::make_unique<WsPeer>());
            in += peers.back()->connect("fd31::1", port, g.prefix + std::to_string(10 + i));
        }
        EXPECT_EQ(in, g.in);
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, openedBefore + size_t(g.in)));
        const std::string linkLayer = g.linkLayer;
        const size_t apart = linkLayer.empty() || linkLayer.back() != ':' ? 1 : size_t(g.in);
        const std::vector<NativeMessage> opened = messages.named(bridge::kNativeServerUserOpened);
        std::set<std::string> ours;
        for (size_t i = openedBefore; i < opened.size(); ++i) ours.insert(opened[i].get("peerGroup"));
        EXPECT_EQ(ours.size(), apart);
        for (const std::string& group : ours) {
            EXPECT_EQ(group.rfind(linkLayer.empty() ? "fd31::/64" : "link 02:00:5e:10:00:", 0), 0u) << group;
        }
    }
    server.stop();
}
