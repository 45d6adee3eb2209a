// The platform receiver driven by the game's messages, as the network play sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "native/NativeTestSupport.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/Goodbyes.h"
#include "native/platform/NativeSettings.h"
#include "native/relay/ProxyClient.h"

using namespace native::test;
using tern::Value;
using tern::ValueMap;

namespace {

// Drives a WSHostAndClientApp with the game's named messages and checks what it reports back,
// which NativeMessages collects. The other side is real loopback sockets: WsPeer and RawClient act
// as players, RawServer and RelayStub as the relay. A typical test sends a request, waits until an
// expected message has arrived a given number of times, then reads its parameters. Those counts
// run from the last clear, so tests that loop over cases clear between them. To show that
// something did not happen, a test lets the messages settle before it counts.
void send(const std::string& name, ValueMap params = {}) { sendMessageWithParams(name, Value(std::move(params))); }

// A LAN host of the receiver on a free loopback port; returns its "localhost:port".
std::string startLanHost(NativeMessages& messages) {
    send(bridge::kCppHostStart, {{"port", Value("0")}, {"onlineMultiplayer", Value(false)}});
    // This is satisfied by any start message since the last clear, so a test that starts a second
    // host clears first, or it would get the old address back. A host that does not start gives an
    // empty string, which callers assert against.
    if (!messages.waitForCount(bridge::kNativeServerHostStarted, 1)) return "";
    return messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");
}

class WSHostAndClientAppTest : public ::testing::Test {
protected:
    WSHostAndClientAppTest() {
        // The settings are static and outlive a test, so the bind address and an empty relay are
        // set again here, before the receiver exists.
        NativeSettings::setLanBindAddress("127.0.0.1");
        NativeSettings::setRelay({});
        app = std::make_unique<WSHostAndClientApp>();
    }
    // Declared before app and so destroyed after it: whatever the receiver reports while it is
    // torn down still finds its collector.
    NativeMessages messages;
    std::unique_ptr<WSHostAndClientApp> app;
};

}  // namespace

TEST_F(WSHostAndClientAppTest, HostsAMatchAndIsItsOwnClient) {
    std::string address = startLanHost(messages);
    ASSERT_FALSE(address.empty());
    send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value(address)}, {"onlineMultiplayer", Value(false)}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    // The clientUID given here is how the host side names this connection from now on: received
    // messages carry it and single sends are addressed by it.
    NativeMessage own = messages.last(bridge::kNativeServerUserOpened);
    EXPECT_EQ(own.get("loopback"), "1");

    send(bridge::kCppClientSendToHost, {{"message", Value(R"({"name":"join"})")}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerHostReceiveMessage).get("clientUID"), own.get("clientUID"));
    send(bridge::kCppHostBroadcastMessage, {{"message", Value("[1]")}});
    send(bridge::kCppHostSendMessageToSingleClient,
         {{"message", Value("[2]")}, {"clientUID", Value(own.get("clientUID"))}});
    send(bridge::kCppHostBroadcastMessage, {});  // no message: nothing is sent
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 2));
    // The broadcast "[1]" comes first and the single send "[2]" second, so index 1 also checks
    // that the order of sending is kept.
    EXPECT_EQ(messages.named(bridge::kNativeClientReceiveMessage)[1].get("message"), "[2]");

    send(bridge::kCppCloseAllConnections);
    EXPECT_EQ(app->getServerWrapper(), nullptr);
    EXPECT_EQ(app->getClientWrapper(), nullptr);
    send(bridge::kCppCloseAllConnections);  // with both slots empty: nothing
    messages.settle();
    // Closing at the game's own request is not reported back as a close event, on either the host
    // or the client side. The count of two client messages below also confirms that the broadcast
    // without a message sent nothing, even late.
    EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed), 0u);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), 2u);
}

TEST_F(WSHostAndClientAppTest, AFloodFromOneAddressLocksOutNeitherTheHostNorANewPeer) {
    // Only the limits can let them in: nobody is closed for silence during the test.
    NativeSettings::setJoinTimeout(std::chrono::seconds(600));
    struct Case {
        const char* what;
        bool handshake;  // false: bare TCP connections
        int connections;
    };
    // The WebSocket case tries more connections than one machine may hold, and the excess has to
    // be turned away. The bare case opens TCP connections that never start a handshake, so there
    // is no message to count for them.
    const std::vector<Case> cases = {{"held WebSocket connections", true, 63}, {"bare TCP connections", false, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send(bridge::kCppCloseAllConnections);
        messages.clear();
        std::string address = startLanHost(messages);
        ASSERT_FALSE(address.empty());
        // The address has the form "localhost:port": for "localhost:40123" the text after the
        // colon gives 40123.
        const int port = std::stoi(address.substr(address.find(':') + 1));
        std::vector<std::unique_ptr<WsPeer>> peers;
        std::vector<std::unique_ptr<RawClient>> bare;
        size_t held = 0;
        for (int i = 0; i < c.connections; ++i) {
            if (c.handshake) {
                peers.push_back(std::make_unique<WsPeer>());
                // Each one that gets in sends a message, so that it holds its place.
                if (peers.back()->connect("127.0.0.1", port) && peers.back()->send("{}")) ++held;
            } else {
                bare.push_back(std::make_unique<RawClient>());
                ASSERT_TRUE(bare.back()->connect(port));
            }
        }
        if (c.handshake) {
            // Exactly the per-machine limit gets in, however many tried. A connection that was
            // refused fails in connect or in send and is not counted.
            EXPECT_EQ(held, WSServer::kMaxConnectionsPerMachine);
            // Waits for the message of every peer that got in. One arriving after the clear below
            // would be taken for the player's message further down.
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, held));
        }
        messages.clear();

        // The host joins its own match from the same address.
        send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value(address)}});
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
        // Counts start from zero after the clear, so the host's own client is the first opening
        // and the player below is the second.
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
        EXPECT_EQ(messages.last(bridge::kNativeServerUserOpened).get("loopback"), "1");

        // A player of another machine joins and plays.
        WsPeer player;
        ASSERT_TRUE(player.connect("127.0.0.1", port, "127.0.0.2"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));
        NativeMessage opened = messages.last(bridge::kNativeServerUserOpened);
        EXPECT_EQ(opened.get("loopback"), "0");
        ASSERT_TRUE(player.send(R"({"name":"join"})"));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
        EXPECT_EQ(messages.last(bridge::kNativeServerHostReceiveMessage).get("clientUID"), opened.get("clientUID"));
        send(bridge::kCppHostSendMessageToSingleClient,
             {{"message", Value("[1]")}, {"clientUID", Value(opened.get("clientUID"))}});
        std::string text;
        ASSERT_TRUE(player.read(text));
        EXPECT_EQ(text, "[1]");
    }
}

// One connection from each of as many addresses as there are places, each having sent a message, and
// the first few of them playing in slots of the match: a newcomer takes the place of the peer without a
// slot that has held its place longest, however its address's run of places goes on, and never that of
// a player nor of a peer within a newcomer's grace.
TEST_F(WSHostAndClientAppTest, WhenEveryPlaceIsTakenOnlyAPeerWithoutASlotGivesItsPlace) {
    NativeSettings::setJoinTimeout(std::chrono::seconds(600));
    struct Case {
        const char* what;
        std::chrono::milliseconds grace;
        std::chrono::milliseconds newcomerGrace;
        // How many of the earliest peers are named as slot holders. The rest hold a place without
        // a slot.
        size_t players;
        bool admitted;
    };
    using std::chrono::milliseconds;
    // The first two rows differ in the address's grace alone and both admit the newcomer, so that
    // grace does not protect a peer once all places are taken. The third row shows that the
    // newcomer's grace does. In the last row there is nobody without a slot to give way.
    const std::vector<Case> cases = {
        {"idle peers past their grace", milliseconds(0), milliseconds(0), 8, true},
        {"idle peers within their address's grace", std::chrono::seconds(600), milliseconds(0), 8, true},
        {"idle peers within a newcomer's grace", milliseconds(0), std::chrono::seconds(600), 8, false},
        {"every place held by a player", milliseconds(0), milliseconds(0), WSServer::kMaxConnections, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeSettings::setSlotlessGrace(c.grace);
        NativeSettings::setNewcomerGrace(c.newcomerGrace);
        send(bridge::kCppCloseAllConnections);
        messages.clear();
        std::string address = startLanHost(messages);
        ASSERT_FALSE(address.empty());
        const int port = std::stoi(address.substr(address.find(':') + 1));
        std::vector<std::unique_ptr<WsPeer>> peers;
        std::vector<std::string> uids;
        std::string players;
        for (size_t i = 0; i < WSServer::kMaxConnections; ++i) {
            peers.push_back(std::make_unique<WsPeer>());
            ASSERT_TRUE(peers.back()->connect("127.0.0.1", port, "127.0.0." + std::to_string(2 + i)));
            ASSERT_TRUE(peers.back()->send("{}"));
            // Waiting for each opening before the next connection makes the last opening this
            // peer's, and makes the order in uids the order of joining, which the check of who was
            // closed relies on.
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, i + 1));
            uids.push_back(messages.last(bridge::kNativeServerUserOpened).get("clientUID"));
            if (i < c.players) players += uids.back() + " ";
        }
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, WSServer::kMaxConnections));
        // The slot holders go in one string, each clientUID followed by a space.
        send(bridge::kCppHostSlotHolders, {{"clientUIDs", Value(players)}});

        WsPeer newcomer;
        // Being admitted means that the host gets the newcomer's message, not just that the
        // handshake succeeds. A refusal may show at any of the three steps; if it shows at the
        // last one, the whole wait runs out. The count is one more than the messages the peers
        // sent above.
        const bool joined =
            newcomer.connect("127.0.0.1", port, "127.0.0.100") && newcomer.send("{}") &&
            messages.waitForCount(bridge::kNativeServerHostReceiveMessage, WSServer::kMaxConnections + 1);
        EXPECT_EQ(joined, c.admitted);
        if (c.admitted) {
            ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
            // With 8 players, indexes 0 to 7 hold slots, so uids[8], the ninth to join, is the
            // peer without a slot that has been there longest. When all are players this index
            // would lie past the end, but that case is not admitted and does not get here.
            EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("clientUID"), uids[c.players]);
            EXPECT_TRUE(peers[c.players]->waitClosed());
        } else {
            EXPECT_TRUE(newcomer.waitClosed());
        }
        messages.settle();
        // Settling first catches a late second closing: one newcomer costs one peer its place, and
        // a refused newcomer costs nobody.
        EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed), c.admitted ? 1u : 0u);
    }
}

TEST_F(WSHostAndClientAppTest, APeerThatSendsNothingInTimeIsClosedButTheHostsOwnClientStays) {
    NativeSettings::setJoinTimeout(std::chrono::milliseconds(1500));
    std::string address = startLanHost(messages);
    ASSERT_FALSE(address.empty());
    const int port = std::stoi(address.substr(address.find(':') + 1));
    send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value(address)}});  // it sends nothing either
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    // The talker's message exempts it from the time limit. The silent peer completes its handshake
    // and then sends nothing, while the bare connection below does not even start one; both must
    // be ended.
    WsPeer talker, silent;
    ASSERT_TRUE(talker.connect("127.0.0.1", port));
    ASSERT_TRUE(talker.send("{}"));
    ASSERT_TRUE(silent.connect("127.0.0.1", port));
    RawClient bare;
    ASSERT_TRUE(bare.connect(port));
    EXPECT_TRUE(silent.waitClosed());
    EXPECT_TRUE(bare.waitEnded());
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 3));
    // Openings are in order of connecting: the host's own client is 0, the talker 1 and the silent
    // peer 2. The bare connection was never reported as opened.
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("clientUID"),
              messages.named(bridge::kNativeServerUserOpened)[2].get("clientUID"));

    send(bridge::kCppHostBroadcastMessage, {{"message", Value("[1]")}});
    std::string text;
    ASSERT_TRUE(talker.read(text));
    EXPECT_EQ(text, "[1]");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 1));
    // Still one closing: neither the bare connection, the talker nor the host's own client has
    // been reported as closed.
    EXPECT_EQ(messages.count(bridge::kNativeServerUserClosed), 1u);
}

TEST_F(WSHostAndClientAppTest, TheLanPortSettingOverridesTheGamesPort) {
    // The largest TCP port is 65535, so a host that really uses this value must fail.
    const Value asked("70000");  // no port can be had
    send(bridge::kCppHostStart, {{"port", asked}, {"onlineMultiplayer", Value(false)}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostError, 1));
    // Zero lets the system pick a free port. The same request now succeeds, which shows that the
    // setting wins over the port in the message.
    NativeSettings::setLanPort(0);
    send(bridge::kCppHostStart, {{"port", asked}, {"onlineMultiplayer", Value(false)}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    EXPECT_NE(messages.last(bridge::kNativeServerHostStarted).get("port"), asked.asString());
    EXPECT_EQ(messages.count(bridge::kNativeServerHostError), 1u);
}

TEST_F(WSHostAndClientAppTest, ChoosesTheRelayOnlyForRoomsTheBrowserDoesNotKnow) {
    // Both names contain "room" and are known to the browser, one with an address and one without.
    // Being known is enough to keep a name on the LAN, even with no address.
    app->getBrowser().recordResolved("Bedroom Mac", "1/0", {"127.0.0.1:9"});
    app->getBrowser().recordResolved("Guest room", "1/0", {});
    struct Case {
        const char* name;
        bool relay;
    };
    // Among unknown names, "room" in lower case sends the client to the relay, wherever it stands
    // in the name: "living-room" goes there, "Room42" does not. An address or an empty name stays
    // with the LAN client.
    const std::vector<Case> cases = {
        {"room42", true},      {"living-room", true},     {"Room42", false}, {"Bedroom Mac", false},
        {"Guest room", false}, {"localhost:3000", false}, {"", false},
    };
    for (const Case& c : cases) {
        send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value(c.name)}});
        NetWrapperClient* client = app->getClientWrapper();
        // A null client makes both casts null, so one of these two checks fails for either kind of
        // row. Together they ask for exactly the right type.
        EXPECT_EQ(dynamic_cast<ProxyClient*>(client) != nullptr, c.relay) << c.name;
        EXPECT_EQ(dynamic_cast<WSClient*>(client) != nullptr, !c.relay) << c.name;
    }
}

TEST_F(WSHostAndClientAppTest, AHostWhoseNameHoldsRoomIsJoinedOverTheLan) {
    std::string address = startLanHost(messages);
    ASSERT_FALSE(address.empty());
    std::string port = address.substr(address.find(':') + 1);
    // Fills in by hand what discovery would have found, with the port of the running host. The
    // fixture has set no relay, so the opening below can come over the LAN alone.
    app->getBrowser().recordResolved("Bedroom", "1/0", {"127.0.0.1:" + port});
    send(bridge::kCppClientConnectToHost, {{"ipOrServiceName", Value("Bedroom")}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
}

TEST_F(WSHostAndClientAppTest, HostsOnlineThroughTheRelay) {
    RawServer relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    send(bridge::kCppHostStart, {{"port", Value("3000")}, {"onlineMultiplayer", Value(true)}});
    int link = relay.accept();
    ASSERT_GE(link, 0);
    std::string line;
    ASSERT_TRUE(relay.readLine(link, line));
    EXPECT_EQ(line, "createRoom;");
    // The test answers as the relay would: the first line names the new room, the second gives the
    // host its own id in it. The name becomes the address reported to the game.
    relay.send(link, "create;room7!\r\nu1;open!\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"), "room7");

    ValueMap publish{
        {"type", Value("_grubbletondribblemark._tcp.")}, {"port", Value(3000)}, {"onlineMultiplayer", Value(true)}};
    publish["publish"] = Value(true);  // rooms are listed already: nothing to send
    send(bridge::kCppHostPublish, publish);
    publish["publish"] = Value(false);
    send(bridge::kCppHostPublish, publish);
    send(bridge::kCppHostBroadcastMessage, {{"message", Value("[]")}});
    // The lines are read in the order they were sent. Had publishing sent anything, it would stand
    // before the hideRoom line, so this also checks that it stayed silent.
    for (const char* expected : {"hideRoom;room7", "*;[]!"}) {
        ASSERT_TRUE(relay.readLine(link, line));
        EXPECT_EQ(line, expected);
    }
}

// A host that shuts down (the program's end) with broadcasts waiting for a peer that has not read them
// still says goodbye, before the network thread ends. The peer reads once the goodbye is being
// written, or once the receiver is gone.
TEST_F(WSHostAndClientAppTest, ALanHostShuttingDownWithBroadcastsWaitingSaysGoodbyeToAPeerThatReadsLate) {
    // However slowly this machine lets the peer read: the flush only bounds the wait.
    NativeSettings::setGoodbyeFlush(std::chrono::seconds(60));
    const std::string address = startLanHost(messages);
    ASSERT_FALSE(address.empty());
    WsPeer peer;
    ASSERT_TRUE(peer.connect("127.0.0.1", std::stoi(address.substr(address.find(':') + 1))));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    // A player: its queue may hold what the game sends everyone.
    send(bridge::kCppHostSlotHolders,
         {{"clientUIDs", Value(messages.last(bridge::kNativeServerUserOpened).get("clientUID"))}});
    const std::string batch(wire::kMaxHostMessageBytes, 'x');
    // Nobody reads yet, so these batches pile up on the host's side and the goodbye has to get
    // past them.
    for (int i = 0; i < 3; ++i) send(bridge::kCppHostBroadcastMessage, {{"message", Value(batch)}});
    std::atomic<bool> gone{false};
    // The peer reads on its own thread because shutdown may wait for it. Holding back until a
    // goodbye is pending keeps the batches queued when the shutdown begins; the gone flag releases
    // the reader if it never sees one pending, so that join can't hang.
    std::thread reader([&] {
        while (Goodbyes::pending() == 0 && !gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string text;
        while (peer.read(text)) {
        }
    });
    app->shutdown();
    // The receiver is destroyed before gone is set, so a goodbye that depended on the receiver
    // living longer would not reach the peer.
    app.reset();
    gone = true;
    reader.join();
    // The close may come between the pieces of the batch being written: it is the peer's last word.
    EXPECT_EQ(peer.closeReason(), bridge::kReasonHostLeft);
}

TEST_F(WSHostAndClientAppTest, ARelayHostShuttingDownWithBroadcastsWaitingSaysGoodbyeToARelayThatReadsLate) {
    NativeSettings::setGoodbyeFlush(std::chrono::seconds(60));
    RawServer relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    send(bridge::kCppHostStart, {{"port", Value("3000")}, {"onlineMultiplayer", Value(true)}});
    const int link = relay.accept();
    ASSERT_GE(link, 0);
    std::string line;
    ASSERT_TRUE(relay.readLine(link, line));
    // The u2 line adds a member, so that the room has somebody besides the host.
    relay.send(link, "create;room7!\r\nu1;open!\r\nu2;open!\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    // Four batches of the longest a relay line carries, as a slow uplink lets them pile up.
    const std::string batch(wire::kMaxTransportMessageBytes * 7 / 8, 'x');
    for (int i = 0; i < 4; ++i) send(bridge::kCppHostBroadcastMessage, {{"message", Value(batch)}});
    std::atomic<bool> gone{false};
    std::string last;
    int whole = 0;
    std::thread reader([&] {
        while (Goodbyes::pending() == 0 && !gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string read;
        while (relay.readLine(link, read)) {
            // Counts the batches that arrive complete, framing included. A line that was cut short
            // or mixed with another would not match, but would still be kept as the last one.
            whole += read == "*;" + batch + "!" ? 1 : 0;
            last = read;
        }
        // The host's link has ended its sending; the relay closes its end.
        relay.disconnect(link);
    });
    app->shutdown();
    app.reset();
    gone = true;
    reader.join();
    // Not all four batches need to arrive, but at least one must come through whole, and the last
    // line read must be the goodbye.
    EXPECT_GE(whole, 1);
    EXPECT_EQ(last, std::string("*;") + bridge::kReasonHostLeft + "!");
}

TEST_F(WSHostAndClientAppTest, BrowsingListsTheRelaysRoomsOnlyWithARelay) {
    ValueMap browse{{"type", Value("_grubbletondribblemark._tcp.")}, {"update", Value(1)}};
    // Returns one string per online room list, each name followed by a comma: a list holding just
    // room1 gives "room1,". Lists with another operator, such as those of the local network, are
    // skipped. An empty list still adds an empty string, so "no list" and "a list with no rooms"
    // stay distinct.
    auto onlineLists = [&] {
        std::vector<std::string> lists;
        for (const NativeMessage& message : messages.named(bridge::kNativeClientReceiveHostList)) {
            if (message.get("operator") != "online") continue;
            std::string names;
            for (const Value& name : message.params.at("hostList").asValueVector()) names += name.asString() + ",";
            lists.push_back(names);
        }
        return lists;
    };
    // Without a relay no room list is asked for.
    send(bridge::kCppClientLoadHostList, browse);
    messages.settle();
    EXPECT_TRUE(onlineLists().empty());

    RelayStub relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    // A short interval makes the list repeat quickly, so one that kept running after the stop
    // would soon show up as further requests.
    NativeSettings::setRoomListInterval(std::chrono::milliseconds(20));
    send(bridge::kCppHostStart, {{"port", Value("3000")}, {"onlineMultiplayer", Value(true)}});
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    send(bridge::kCppClientLoadHostList, browse);
    ASSERT_TRUE(messages.waitFor([&](const NativeMessages&) { return !onlineLists().empty(); }));
    EXPECT_EQ(onlineLists().back(), "room1,");

    // Stopping the browse stops the room list: the relay hears no more asking.
    send(bridge::kCppClientLoadHostList, {{"update", Value(0)}});
    auto asked = [&] {
        auto lines = relay.received();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.ends_with(": getRooms;"); });
    };
    // Requests already on their way when the browse stopped may still arrive, so they are let in
    // before the first count. The second settling then has to add none.
    messages.settle();
    const long before = asked();
    EXPECT_GE(before, 1);
    messages.settle();
    EXPECT_EQ(asked(), before);
}

TEST_F(WSHostAndClientAppTest, QuittingTerminatesAfterStartingTheRelaunchWhenAsked) {
    std::vector<std::string> calls;
    // Both functions are replaced by recorders, so quitting neither starts a copy nor ends the
    // test program.
    app->setRelaunchFunction([&] { calls.push_back("relaunch"); });
    app->setTerminateFunction([&] { calls.push_back("terminate"); });
    struct Case {
        Value restart;
        std::vector<std::string> calls;
    };
    // The number 1, the text "1" and true all ask for a restart; 2 does not, so being non-zero is
    // not enough. The expected lists also fix the order: the relaunch must be started before the
    // program terminates.
    const std::vector<Case> cases = {
        {Value(0), {"terminate"}},
        {Value(1), {"relaunch", "terminate"}},
        {Value("1"), {"relaunch", "terminate"}},
        {Value(true), {"relaunch", "terminate"}},
        {Value(2), {"terminate"}},
        {Value(), {"terminate"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        ValueMap params;
        // A null row stands for a message without the parameter, which quits without a restart.
        if (!c.restart.isNull()) params["restart"] = c.restart;
        send(bridge::kCppQuitApp, params);
        // Checked straight after sending, with no wait: quitting is handled within the send
        // itself.
        EXPECT_EQ(calls, c.calls) << c.restart.asString();
    }
}

TEST_F(WSHostAndClientAppTest, AnswersWithTheDeviceNameAndLogsUnknownMessages) {
    NativeLogCapture log;
    // An empty device name is answered with the placeholder "unknownName", so the game gets a name
    // in both cases.
    for (const char* name : {"Kitchen PC", ""}) {
        app->setDeviceNameFunction([name] { return std::string(name); });
        send(bridge::kCppRequestDeviceData);
    }
    messages.pump();
    ASSERT_EQ(messages.count(bridge::kNativeReceiveDeviceData), 2u);
    EXPECT_EQ(messages.named(bridge::kNativeReceiveDeviceData)[0].get("name"), "Kitchen PC");
    EXPECT_EQ(messages.named(bridge::kNativeReceiveDeviceData)[1].get("name"), "unknownName");
    // A message the receiver has no handler for is logged once by its name and otherwise ignored.
    send("cppCallUrl", {{"url", Value("http://example.invalid/")}});
    EXPECT_EQ(log.count("Receiver won't respond to selector : cppCallUrl:"), 1);
}

TEST_F(WSHostAndClientAppTest, StoppingTheHostListSendsNoList) {
    // No browse is running at this point. Stopping one anyway must not report an empty list to the
    // game.
    send(bridge::kCppClientLoadHostList, {{"type", Value("_grubbletondribblemark._tcp.")}, {"update", Value(0)}});
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveHostList), 0u);
}
