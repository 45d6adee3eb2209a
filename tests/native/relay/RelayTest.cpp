// The relay transport over loopback: the host's and a member's links and the room list, each against
// a scripted relay (framing cases) and against a relay stand-in (a match message both ways).
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/NativeTestSupport.h"
#include "native/net/Goodbyes.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/net/PeerMessageBudget.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeSettings.h"
#include "native/relay/ProxyClient.h"
#include "native/relay/ProxyServer.h"
#include "native/relay/RelayLink.h"
#include "native/relay/RoomClient.h"

using namespace native::test;

namespace {

// The room lists a RoomClient reported, from the network thread.
struct RoomLists {
    std::mutex mutex;
    std::vector<std::vector<std::string>> lists;
    RoomClient::Completion completion() {
        return [this](const std::vector<std::string>& rooms) {
            std::lock_guard<std::mutex> lock(mutex);
            lists.push_back(rooms);
        };
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex);
        return lists.size();
    }
    std::vector<std::string> last() {
        std::lock_guard<std::mutex> lock(mutex);
        return lists.empty() ? std::vector<std::string>() : lists.back();
    }
};

std::string jsonStringMember(const std::string& text, const char* key) {
    json_t* json = json_loads(text.c_str(), 0, nullptr);
    const char* value = json_string_value(json_object_get(json, key));
    std::string result = value ? value : "(none)";
    json_decref(json);
    return result;
}

// A host started against a stub relay: the relay has accepted its link and read its first line. Over
// a socket pair, where the kernel tells nothing of a TCP stream (its round trip, what it has not
// acknowledged), when asked; the relay's receive buffer as given (RawServer).
struct HostOnRelay {
    explicit HostOnRelay(ProxyServer::BudgetClock budgetClock = {}, bool overASocketPair = false,
                         int relayReceiveBuffer = 0)
        : relay(relayReceiveBuffer) {
        NativeSettings::setRelay({"127.0.0.1", relay.port()});
        if (budgetClock) host.setBudgetClock(std::move(budgetClock));
        int pair[2] = {-1, -1};
        if (overASocketPair && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            link = relay.adopt(pair[0]);
            RelayLink::setDialer([fd = pair[1]](const RelayAddress&) { return fd; });
        }
        host.start(3000);
        if (!overASocketPair) link = relay.accept();
        if (link >= 0 && !relay.readLine(link, firstLine)) link = -1;
        RelayLink::setDialer(nullptr);
    }
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    RawServer relay;
    ProxyServer host{loop};
    int link = -1;
    std::string firstLine;
};

// A member opened against a stub relay on a held clock: the relay has accepted its link and read its
// join line.
struct MemberOnRelay {
    explicit MemberOnRelay(ProxyClient::Clock clock) {
        NativeSettings::setRelay({"127.0.0.1", relay.port()});
        member.setClock(std::move(clock));
        member.open("room7");
        link = relay.accept();
        std::string line;
        if (link >= 0 && !relay.readLine(link, line)) link = -1;
    }
    // The host greets the member, which joins its room and tells the game it is open.
    bool greeted() {
        std::string line;
        relay.send(link, "h9;hostUID!\r\n");
        return relay.readLine(link, line) && messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1);
    }

    NativeMessages messages;
    NetLoop loop;
    RawServer relay;
    ProxyClient member{loop};
    int link = -1;
};

// A silence the tests set, unlike the game's and the greeting's wait: the relay's ends read it from
// the settings, as the LAN's do. Not whole seconds, as the game's is not: the messages name it so.
constexpr std::chrono::milliseconds kTestSilence{4500};
// When the other end is heard from again: within the silence, past a keep-open.
constexpr std::chrono::milliseconds kHeard = kTestSilence * 7 / 8;
const std::string kTestSilenceText = "4.5 s";

// Waits for a few of the link's ticks, which read the held clock: what a tick would do at the clock's
// time (end a silent link, give up a greeting) has been done by then, so that nothing having come
// means nothing was due.
void settleTicks(NativeMessages& messages) { messages.settle(4 * peercost::kRelayTick); }

// A line for each of the members u<first> to u<first + count - 1>: `each` with "%" as the member's id.
std::string framesOf(int first, int count, const std::string& each) {
    std::string lines;
    for (int i = first; i < first + count; ++i) {
        const std::string id = "u" + std::to_string(i);
        for (char c : each) {
            if (c == '%') {
                lines += id;
            } else {
                lines += c;
            }
        }
        lines += "\r\n";
    }
    return lines;
}

// The last message, lag notices aside (a busy machine's link may lag for a while), is the end.
bool endArrived(const NativeMessages& m) {
    for (auto it = m.all().rbegin(); it != m.all().rend(); ++it) {
        if (it->name != bridge::kNativeServerUserLag) return it->get("message") == "end";
    }
    return false;
}

}  // namespace

TEST(ProxyServer, HandlesTheRelaysFramesAndEscapesItsBodies) {
    HostOnRelay on;
    ASSERT_GE(on.link, 0);
    std::string line = on.firstLine;
    EXPECT_EQ(line, "createRoom;");

    on.relay.send(on.link, "create;room7!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"), "room7");
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostStarted).get("port"), std::to_string(on.relay.port()));

    // The first member announced is the host's own connection; later ones are greeted.
    on.relay.send(on.link, "u1;open!\r\nu2;open!\r\nu3;open!\r\n");
    for (const char* greeting : {"u2;hostUID!", "u3;hostUID!"}) {
        ASSERT_TRUE(on.relay.readLine(on.link, line));
        EXPECT_EQ(line, greeting);
    }
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    EXPECT_EQ(on.messages.named(bridge::kNativeServerUserOpened)[0].get("clientUID"), "u2");

    struct Case {
        std::vector<std::string> sent;
        std::vector<std::pair<std::string, std::string>> received;  // (client, message)
    };
    const std::vector<Case> cases = {
        {{"u2;hello!\r\n"}, {{"u2", "hello"}}},
        {{"u1;mine!\r\n"}, {}},  // the host's own broadcast coming back
        {{"u2;a!u3;b!\r\n"}, {{"u2", "a"}, {"u3", "b"}}},
        {{"u4;x!\r\n"}, {}},                                               // a member never announced
        {{"u2;ab\r\n", "c!\r\n"}, {{"u2", "abc"}}},                        // a frame over two lines
        {{"u2;lf!\n"}, {{"u2", "lf"}}},                                    // a line ended by LF alone
        {{"ping!u2;after!\r\n"}, {{"u2", "after"}}},                       // one field: invalid, the next still counts
        {{";x!u2;y!\r\n"}, {{"u2", "y"}}},                                 // no sender
        {{std::string("\0u9;open!\0u9;x!u2;y!\r\n", 22)}, {{"u2", "y"}}},  // a sender with a NUL
        {{"u2;\xff\xfe!u2;next!\r\n"}, {{"u2", "next"}}},                  // not UTF-8
        {{std::string(kMaxMemberFrameBytes + 10, 'z') + "\r\n", "u2;ok!\r\n"},
         {{"u2", "ok"}}},  // no request is as long
    };
    for (const Case& c : cases) {
        on.messages.clear();
        for (const std::string& bytes : c.sent) on.relay.send(on.link, bytes);
        on.relay.send(on.link, "u2;end!\r\n");  // every case's reports are in once this one is
        ASSERT_TRUE(on.messages.waitFor([](const NativeMessages& m) {
            return !m.all().empty() && m.all().back().get("message") == "end";
        })) << c.sent[0].substr(0, 40);
        std::vector<std::pair<std::string, std::string>> got;
        for (const NativeMessage& message : on.messages.named(bridge::kNativeServerHostReceiveMessage)) {
            got.emplace_back(message.get("clientUID"), message.get("message"));
        }
        got.pop_back();
        EXPECT_EQ(got, c.received) << c.sent[0].substr(0, 40);
    }
    EXPECT_EQ(on.log.count("ProxyServer invalid message ping"), 1);
    EXPECT_EQ(on.log.count("longer than the cap dropped"), 1);

    on.relay.send(on.link, "u2;close!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("message"), "closed");

    // Bodies travel without "!" and ";"; a member id that would break the line is refused.
    on.host.broadcastMessage(R"({"t":"a!b;c"})");
    on.host.sendMessageToSingleClient("x;y", "u2;evil");
    on.host.sendMessageToSingleClient("x;y", "u2");
    on.host.hideRoom();
    for (const char* expected : {R"(*;{"t":"a\u0021b\u003bc"}!)", R"(u2;x\u003by!)", "hideRoom;room7"}) {
        ASSERT_TRUE(on.relay.readLine(on.link, line));
        EXPECT_EQ(line, expected);
    }

    // A new start is a new connection: an unfinished frame of the old one is gone.
    on.relay.send(on.link, "u9;unfinished\r\n");
    on.host.start(3000);
    int second = on.relay.accept();
    ASSERT_GE(second, 0);
    ASSERT_TRUE(on.relay.readLine(second, line));
    on.messages.clear();
    on.relay.send(second, "create;room8!\r\nu1;open!\r\nu2;open!\r\nu2;hi!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostReceiveMessage).get("message"), "hi");
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"), "room8");

    // Losing the relay is an error the game hears of.
    on.relay.disconnect(second);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostError, 1));
    EXPECT_NE(on.messages.last(bridge::kNativeServerHostError).get("message").find("relay"), std::string::npos);
}

// A member's machine comes from the address the relay's first "open" of it names, by the LAN's rule
// against the host's own address: the game counts a machine's members together, those at the host's
// own address too (the host's own client proves itself apart). A relay that names none leaves each
// member alone, and an "open" a member sends itself (the relay passes it on under the member's id)
// neither announces it again nor moves it to another machine.
TEST(ProxyServer, AMembersMachineIsTheAddressOfItsFirstOpen) {
    struct Case {
        const char* what;
        std::string hostOpen;
        std::string frames;                                       // members u2 on
        std::vector<std::pair<std::string, std::string>> opened;  // (member, group; "-" for none)
    };
    const std::vector<Case> cases = {
        {"members of two machines",
         "u1;open;192.168.1.2!",
         "u2;open;192.168.1.7!u3;open;192.168.1.7!u4;open;192.168.1.8!",
         {{"u2", "192.168.1.7"}, {"u3", "192.168.1.7"}, {"u4", "192.168.1.8"}}},
        {"members at the host's own address (behind its NAT) count together",
         "u1;open;192.168.1.2!",
         "u2;open;192.168.1.2!u3;open;192.168.1.2!",
         {{"u2", "192.168.1.2"}, {"u3", "192.168.1.2"}}},
        {"and so do those at its IPv6 address",
         "u1;open;2001:db8:1:2::9!",
         "u2;open;2001:db8:1:2::9!u3;open;2001:db8:1:2::9!",
         {{"u2", "2001:db8:1:2::9"}, {"u3", "2001:db8:1:2::9"}}},
        {"IPv6 members of another network by their /64",
         "u1;open;fd31::2!",
         "u2;open;2001:db8:1:2::9!u3;open;2001:db8:1:2::7!",
         {{"u2", "2001:db8:1:2::/64"}, {"u3", "2001:db8:1:2::/64"}}},
        {"a relay that names no address", "u1;open!", "u2;open!u3;open;junk!", {{"u2", "-"}, {"u3", "-"}}},
        {"a host opened without an address", "u1;open!", "u2;open;192.168.1.7!", {{"u2", "192.168.1.7"}}},
        {"a member's own opens change nothing",
         "u1;open;192.168.1.2!",
         "u2;open;192.168.1.7!u2;open;192.168.1.8!u2;open!u3;open;192.168.1.8!",
         {{"u2", "192.168.1.7"}, {"u3", "192.168.1.8"}}},
        {"nor after it left",
         "u1;open;192.168.1.2!",
         "u2;open;192.168.1.7!u2;close!u2;open;192.168.1.8!",
         {{"u2", "192.168.1.7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOnRelay on;
        ASSERT_GE(on.link, 0);
        on.relay.send(on.link, "create;room1!\r\n" + c.hostOpen + "\r\n" + c.frames + "\r\nu9;open!u9;end!\r\n");
        ASSERT_TRUE(on.messages.waitFor(endArrived));
        std::vector<std::pair<std::string, std::string>> opened;
        for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserOpened)) {
            if (message.get("clientUID") == "u9") continue;
            opened.emplace_back(message.get("clientUID"),
                                message.has(bridge::param::kPeerGroup) ? message.get(bridge::param::kPeerGroup) : "-");
        }
        EXPECT_EQ(opened, c.opened);
    }
}

// What a member sends beyond its budget costs the host nothing: whatever the frames hold, the game hears
// of no more messages and bytes than the budget lets through, notices the member forges change nothing
// after the first, the log grows by a few lines, and the other member's message after the flood arrives.
// A flood past the budget by more than a peer's own rates closes its member.
TEST(ProxyServer, AMembersFloodCostsNoMoreThanItsBudget) {
    std::string tiny, notices, pingsAndCloses, junk;
    for (int i = 0; i < 1000; ++i) {
        tiny += "u2;x!";
        notices += "u2;open!u2;close!";
        junk += "ping!";
    }
    for (int i = 0; i < 1800; ++i) pingsAndCloses += "u2;ping!";
    pingsAndCloses += "u2;close!";
    struct Case {
        const char* name;
        std::string line;
        int lines;
        size_t closes;  // reported
    };
    const Case cases[] = {
        {"tiny frames", tiny, 20, 1},       {"big frames", "u2;" + std::string(200 * 1024, 'b') + "!", 40, 1},
        {"forged notices", notices, 20, 1}, {"pings between closes", pingsAndCloses, 5, 1},
        {"junk frames", junk, 20, 0},
    };
    // Reading 20,000 frames may take a sanitized build on a loaded machine past the silence timeout,
    // and the other member, whose message waits behind them, would be taken for gone: this is about
    // budgets, not silence.
    NativeSettings::setSilenceTimeout(std::chrono::seconds(120));
    for (const Case& c : cases) {
        // The budgets do not refill while the test runs, however slowly this machine reads.
        const auto start = std::chrono::steady_clock::now();
        HostOnRelay on([start] { return start; });
        ASSERT_GE(on.link, 0);
        on.relay.send(on.link, "create;room1!\r\nu1;open!\r\nu2;open!\r\nu3;open!\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 2));
        const size_t logBefore = on.log.lines().size();

        const auto sent = std::chrono::steady_clock::now();
        for (int i = 0; i < c.lines; ++i) on.relay.send(on.link, c.line + "\r\n");
        on.relay.send(on.link, "u3;end!\r\n");
        ASSERT_TRUE(on.messages.waitFor(endArrived, std::chrono::seconds(60))) << c.name;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();

        size_t messages = 0, bytes = 0;
        for (const NativeMessage& message : on.messages.named(bridge::kNativeServerHostReceiveMessage)) {
            if (message.get("clientUID") != "u2") continue;
            ++messages;
            bytes += message.get("message").size();
        }
        // However slow the machine, no more than the burst and what the time passed has refilled.
        EXPECT_LE(messages, PeerMessageBudget::kBurst + PeerMessageBudget::kMessagesPerSecond * seconds + 1) << c.name;
        EXPECT_LE(bytes, PeerMessageBudget::kByteBurst + PeerMessageBudget::kBytesPerSecond * seconds + 1) << c.name;
        EXPECT_EQ(on.messages.count(bridge::kNativeServerUserOpened), 2u) << c.name;
        EXPECT_EQ(on.messages.count(bridge::kNativeServerUserClosed), c.closes) << c.name;

        // No greeting went out for a forged "open".
        on.host.broadcastMessage("marker");
        std::string line;
        int greetings = 0;
        while (on.relay.readLine(on.link, line) && line.find("marker") == std::string::npos)
            greetings += line.find("hostUID") != std::string::npos ? 1 : 0;
        EXPECT_EQ(greetings, 2) << c.name;  // u2's and u3's, at the start

        // A few lines a second, none of them carrying a whole frame.
        const std::vector<std::string> lines = on.log.lines();
        EXPECT_LE(lines.size() - logBefore, 10 + 8 * size_t(seconds)) << c.name;
        for (size_t i = logBefore; i < lines.size(); ++i) EXPECT_LT(lines[i].size(), 400u) << lines[i].substr(0, 400);
    }
}

// Many members at once, each within its own budget, get no more through to the game than the relay
// connection's budget; each has a share of it, so the crowd's spending starves neither a quiet member,
// nor the host's own client, nor the relay's notices and the host's greetings.
TEST(ProxyServer, MembersShareTheRelayConnectionsBudget) {
    // The budgets do not refill while the test runs, however slowly this machine reads.
    const auto start = std::chrono::steady_clock::now();
    HostOnRelay on([start] { return start; });
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const std::string claim = OwnConnections::roomClaim("room1");
    ASSERT_FALSE(claim.empty());
    const int crowd = 300;
    on.relay.send(on.link, "u2;open!u2;" + std::string(OwnConnections::kRoomClaimPrefix) + claim + "!u3;open!\r\n" +
                               framesOf(10, crowd, "%;open!"));
    // Some 60,000 frames to read: a sanitizer's build on a busy machine takes seconds for them.
    const std::chrono::seconds readingAll{60};
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, crowd + 3, readingAll));

    // Each of the crowd sends a tenth of its own budget's burst, thirty times the connection's.
    std::string burst;
    for (int i = 0; i < int(PeerMessageBudget::kBurst) / 10; ++i) burst += "%;x!";
    on.relay.send(on.link, framesOf(10, crowd, burst));
    on.relay.send(on.link, "u3;quiet!u2;own!u9000;open!u9000;new!u3;end!\r\n");
    ASSERT_TRUE(on.messages.waitFor(endArrived, readingAll));
    EXPECT_TRUE(on.log.contains("members send more than their shares"));

    size_t fromCrowd = 0;
    std::vector<std::string> others;
    for (const NativeMessage& message : on.messages.named(bridge::kNativeServerHostReceiveMessage)) {
        if (message.get("message") == "x") {
            ++fromCrowd;
        } else {
            others.push_back(message.get("clientUID") + ":" + message.get("message"));
        }
    }
    EXPECT_LE(fromCrowd, size_t(4 * PeerMessageBudget::kBurst));
    EXPECT_EQ(others, (std::vector<std::string>{"u3:quiet", "u2:own", "u9000:new", "u3:end"}));
    std::string line;
    bool greeted = false;
    while (!greeted && on.relay.readLine(on.link, line)) greeted = line == "u9000;hostUID!";
    EXPECT_TRUE(greeted);
}

// A crowd of members that each sent once leaves room for a newcomer's budget.
TEST(ProxyServer, ACrowdOfIdleMembersLeavesRoomForANewcomer) {
    HostOnRelay on;
    ASSERT_GE(on.link, 0);
    const int crowd = int(PeerMessageBudget::kMaxPeers) + 6;
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\n" + framesOf(10, crowd, "%;open!%;ping!"));
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostReceiveMessage, size_t(crowd)));
    on.relay.send(on.link, "u5000;open!u5000;end!\r\n");
    ASSERT_TRUE(on.messages.waitFor(endArrived));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostReceiveMessage).get("clientUID"), "u5000");
}

// A room holding as many members as the host takes gives a newcomer a crowd's place by the LAN
// server's rule, and the member that goes is closed at the relay, so that the relay's place frees too:
// none while the crowd's places are within their grace (the newcomer is closed), then the oldest place
// of the network holding the most, never a seat's, for a newcomer of another network or of the crowd's.
TEST(ProxyServer, AFullRoomGivesACrowdsPlaceToANewcomer) {
    HeldClock clock;
    HostOnRelay on(clock.function());
    // Four thousand members make every step heavy: under the sanitizers on a busy machine a step may
    // take many times the usual wait.
    const auto slow = 6 * kWait;
    ASSERT_GE(on.link, 0);
    // Seated: u2 of its own network, u3 the oldest of the crowd's; the crowd from 10.0.0.0/24 on, the
    // most of it in 10.0.0.0/24, all opened a little later.
    std::string first =
        "create;room1!\r\nu1;open;192.168.1.2!\r\nu2;open;192.168.1.5!u2;ping!u3;open;10.0.0.1!u3;ping!\r\n";
    on.relay.send(on.link, first + "u2;end!\r\n");
    ASSERT_TRUE(on.messages.waitFor(endArrived));
    on.host.setSlotHolders({"u2", "u3"});
    clock.set(std::chrono::milliseconds(100));
    const int crowd = 4096 - 2;
    std::string lines;
    for (int k = 0; k < crowd; ++k) {
        const std::string id = "u" + std::to_string(10 + k);
        const std::string address = "10.0." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 2);
        lines += id + ";open;" + address + "!" + id + ";ping!\r\n";
    }
    on.relay.send(on.link, lines + "u2;end!\r\n");
    // The relay reads what the host sends it, as a relay does: a link that takes nothing would lag,
    // and the host would end it once the players' moves waited too long.
    const std::string lastGreeting = "u" + std::to_string(10 + crowd - 1) + ";hostUID!";
    std::string greeting;
    while (greeting != lastGreeting && on.relay.readLine(on.link, greeting, slow)) {
    }
    ASSERT_EQ(greeting, lastGreeting);
    ASSERT_TRUE(on.messages.waitFor(
        [](const NativeMessages& m) {
            return m.count(bridge::kNativeServerHostReceiveMessage) >= size_t(4096 + 2) && endArrived(m);
        },
        slow));
    // Each case waits for its own end: a refused newcomer makes no message, and the host's answer to the
    // relay may come before it has read the end behind the newcomer.
    on.messages.clear();
    struct Case {
        const char* what;
        int at;  // milliseconds
        const char* newcomer;
        const char* from;
        const char* closed;  // the member whose place went to the newcomer; "" for none: it was refused
    };
    const Case cases[] = {
        {"the crowd's places are within their grace", 1000, "u9001", "192.168.7.7", ""},
        {"past it, the crowd's oldest, not the seat", 3000, "u9002", "192.168.7.8", "u10"},
        {"a newcomer of the network holding the most costs it its own", 3000, "u9003", "10.0.1.253", "u260"},
    };
    for (const Case& c : cases) {
        clock.set(std::chrono::milliseconds(c.at));
        const std::string newcomer = c.newcomer;
        on.relay.send(on.link, newcomer + ";open;" + c.from + "!u2;end!\r\n");
        // What the host told the relay of the newcomer, and whom it closed on the way.
        std::string line, closedOthers;
        bool greeted = false;
        while (on.relay.readLine(on.link, line, slow)) {
            if (line == newcomer + ";hostUID!" || line == newcomer + ";close!") {
                greeted = line.ends_with(";hostUID!");
                break;
            }
            if (line.ends_with(";close!")) closedOthers += line.substr(0, line.find(';'));
        }
        EXPECT_EQ(greeted, *c.closed != '\0') << c.what << ": " << line;
        EXPECT_EQ(closedOthers, c.closed) << c.what;
        ASSERT_TRUE(on.messages.waitFor(endArrived, slow));
        if (*c.closed) {
            EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("clientUID"), c.closed) << c.what;
        }
        on.messages.clear();
    }
    // The seated members are still in the room.
    on.relay.send(on.link, "u3;still here!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1, slow));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerHostReceiveMessage).get("message"), "still here");
}

// The host keeps its link open and takes a member silent past the silence for one that left, telling
// it so; a relay silent as long is a lost connection.
TEST(ProxyServer, ASilentMemberLeavesAndASilentRelayIsLost) {
    NativeSettings::setSilenceTimeout(kTestSilence);
    HeldClock clock;
    HostOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\nu2;open!u3;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    std::string line;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(on.relay.readLine(on.link, line));  // the greetings

    clock.set(kHeard);
    ASSERT_TRUE(on.relay.readLine(on.link, line));
    EXPECT_EQ(line, "*;keepopen!");
    on.relay.send(on.link, "u3;keepopen!u3;here!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    clock.set(kTestSilence);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("clientUID"), "u2");
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("message"), "silent for " + kTestSilenceText);
    bool told = false;
    while (!told && on.relay.readLine(on.link, line)) told = line == "u2;close!";
    EXPECT_TRUE(told);

    // u3 was heard at kHeard, and so was the relay.
    clock.set(kHeard + kHeard);
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeServerUserClosed), 1u);
    EXPECT_EQ(on.messages.count(bridge::kNativeServerHostError), 0u);
    clock.set(kHeard + kTestSilence);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostError, 1));
    EXPECT_NE(
        on.messages.last(bridge::kNativeServerHostError).get("message").find("sent nothing for " + kTestSilenceText),
        std::string::npos);
    EXPECT_TRUE(on.relay.waitEnded(on.link));
}

// The relay queues what the host's link has not carried yet in the order it came: behind one member's
// burst wait the others' keep-opens, among them the host's own client's, which say when they were
// sent. A member whose keep-opens are still on their way is not taken for silent, nor is the host's
// own client ever; the member whose bytes fill the link is closed. However late the link stays, a
// member that has gone silent is closed within two silences of its last frame.
TEST(ProxyServer, AMemberBehindAnothersBurstIsNotSilent) {
    using std::chrono::milliseconds;
    NativeSettings::setSilenceTimeout(kTestSilence);
    HeldClock clock;
    const auto start = clock.function()();
    HostOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const std::string claim = OwnConnections::roomClaim("room1");
    ASSERT_FALSE(claim.empty());
    // u2 is the host's own client, u3 an honest member, u4 the one that floods; u5's frames among the
    // flood show that the host has read that far before the clock goes on.
    on.relay.send(on.link, "u2;open!u2;" + std::string(OwnConnections::kRoomClaimPrefix) + claim +
                               "!u3;open!u4;open;192.0.2.4!u5;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 5));
    int steps = 0;
    auto readAt = [&](milliseconds at, const std::string& lines) {
        clock.set(at);
        const std::string step = "step" + std::to_string(++steps);
        on.relay.send(on.link, lines + "u5;" + step + "!\r\n");
        ASSERT_TRUE(on.messages.waitFor([&](const NativeMessages& m) {
            return m.count(bridge::kNativeServerHostReceiveMessage) > 0 &&
                   m.last(bridge::kNativeServerHostReceiveMessage).get("message") == step;
        }));
    };
    auto ownKeepOpen = [&](milliseconds sent) {
        const auto at = std::chrono::duration_cast<milliseconds>((start + sent).time_since_epoch());
        return "u2;" + std::string(OwnConnections::kOwnKeepOpenPrefix) + std::to_string(at.count()) + "!";
    };
    on.relay.send(on.link, ownKeepOpen(milliseconds(0)) + "u3;keepopen!\r\n");

    // u4's burst came at once; the link carries it for 1.6 silences.
    const milliseconds late = kTestSilence * 8 / 5;
    const std::string burst = "u4;" + std::string(128 << 10, 'b') + "!\r\n";
    for (milliseconds at{250}; at <= late; at += milliseconds(250)) readAt(at, burst + burst);
    settleTicks(on.messages);
    ASSERT_EQ(on.messages.count(bridge::kNativeServerUserClosed), 1u);
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("clientUID"), "u4");
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("message"), "sent more than its share");

    // What the others sent meanwhile comes after it, in the order they sent it: u5's keep-opens too,
    // or the own client's would tell the host it has read past u5's markers, stamped while it was
    // still behind, and u5 would be silent at the next tick.
    std::string waited;
    for (milliseconds sent{2000}; sent <= late; sent += milliseconds(2000))
        waited += ownKeepOpen(sent) + "u3;keepopen!u5;keepopen!";
    on.relay.send(on.link, waited + "u3;late!\r\n");
    ASSERT_TRUE(on.messages.waitFor([](const NativeMessages& m) {
        return m.count(bridge::kNativeServerHostReceiveMessage) > 0 &&
               m.last(bridge::kNativeServerHostReceiveMessage).get("message") == "late";
    }));

    // The flood goes on (from a member already closed: the relay passes on what it has), and nothing
    // else comes through but u5's: u3 has gone, the own client's keep-opens wait behind the flood.
    const milliseconds gone = late + 2 * kTestSilence;
    for (milliseconds at = late + milliseconds(250); at < gone; at += milliseconds(250)) readAt(at, "u4;x!\r\n");
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeServerUserClosed), 1u);
    readAt(gone, "u4;x!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserClosed, 2));
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("clientUID"), "u3");
    EXPECT_EQ(on.messages.last(bridge::kNativeServerUserClosed).get("message"), "silent for " + kTestSilenceText);
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeServerUserClosed), 2u);  // never the own client

    on.host.broadcastMessage("marker");
    std::string line;
    std::vector<std::string> told;
    while (on.relay.readLine(on.link, line) && line.find("marker") == std::string::npos) {
        if (line.ends_with(";close!")) told.push_back(line);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"u4;close!", "u3;close!"}));
}

// A member flooding past its budget and share by more than a peer's own rates is closed; what it sent
// stays its machine's, so that the machine's next member is closed at its first drop, while another
// machine's member dropping as much is not.
TEST(ProxyServer, AFlooderIsClosedAndItsMachineCharged) {
    const auto start = std::chrono::steady_clock::now();
    HostOnRelay on([start] { return start; });
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link,
                  "create;room1!\r\nu1;open;198.51.100.1!\r\n"
                  "u2;open;192.0.2.7!u3;open;192.0.2.7!u4;open;192.0.2.8!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 3));
    const size_t frameBytes = 60000;
    // Frames that pass the budget, and those past it.
    const int passing = int(PeerMessageBudget::kByteBurst / frameBytes);
    const int pastRates = int(PeerMessageBudget::kByteBurst / frameBytes) + 1;
    auto frames = [&](const std::string& member, int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += member + ";" + std::string(frameBytes - member.size() - 1, 'f') + "!\r\n";
        return lines;
    };
    struct Case {
        const char* member;
        int dropped;  // frames past the budget
        bool closed;
    };
    const Case cases[] = {
        {"u2", pastRates, true},  // its machine's first flood
        {"u4", 2, false},         // another machine's
        {"u3", 1, true},          // u2's machine again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        on.messages.clear();
        on.relay.send(on.link, frames(c.member, passing + c.dropped) + "u9;open!u9;end!\r\n");
        ASSERT_TRUE(on.messages.waitFor(endArrived));
        const std::vector<NativeMessage> closed = on.messages.named(bridge::kNativeServerUserClosed);
        ASSERT_EQ(closed.size(), c.closed ? 1u : 0u);
        if (c.closed) {
            EXPECT_EQ(closed[0].get("clientUID"), c.member);
            EXPECT_EQ(closed[0].get("message"), "sent more than its share");
        }
        EXPECT_EQ(on.messages.count(bridge::kNativeServerHostReceiveMessage), size_t(passing) + 1);
    }
}

// Twelve members of twelve machines send at once, each within its own budget and its share, together
// far more than the room may queue at the relay for its host: once the room is past its rate the
// member sending most goes, again and again, its machine charged as if it had flooded alone, while an
// honest member is never the one.
TEST(ProxyServer, MembersFloodingTogetherAreClosedTheMostSendingFirstAndTheirMachinesCharged) {
    const auto start = std::chrono::steady_clock::now();
    auto ms = std::make_shared<std::atomic<int64_t>>(0);
    HostOnRelay on([start, ms] { return start + std::chrono::milliseconds(ms->load()); });
    ASSERT_GE(on.link, 0);
    std::string opens = "create;room1!\r\nu1;open;198.51.100.1!\r\nu20;open;198.51.100.20!";
    for (int i = 2; i <= 13; ++i) opens += "u" + std::to_string(i) + ";open;192.0.2." + std::to_string(i) + "!";
    on.relay.send(on.link, opens + "\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 13));
    // Seven frames of 32 KB from each, one after another: less than a member's budget and share.
    const size_t frameBytes = 32 * 1024;
    auto frame = [&](const std::string& member) {
        return member + ";" + std::string(frameBytes - member.size() - 1, 'f') + "!\r\n";
    };
    static_assert(7 * 32 * 1024 < PeerMessageBudget::kByteBurst);
    for (int i = 2; i <= 13; ++i) {
        std::string frames;
        for (int k = 0; k < 7; ++k) frames += frame("u" + std::to_string(i));
        on.relay.send(on.link, frames);
    }
    on.relay.send(on.link, "u20;hello!u20;end!\r\n");
    ASSERT_TRUE(on.messages.waitFor(endArrived));
    std::set<std::string> closed;
    for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserClosed)) {
        EXPECT_EQ(message.get("message"), "sent more than its share of the room's link") << message.get("clientUID");
        closed.insert(message.get("clientUID"));
    }
    EXPECT_FALSE(closed.contains("u20"));
    // The room went back under its rate, which it takes no more than it passed before: a few of the
    // last may stay.
    EXPECT_GE(closed.size(), 8u);
    EXPECT_TRUE(closed.contains("u2"));
    EXPECT_TRUE(on.log.contains("members together send more than"));

    // Another member of u2's machine sends small frames, one past its own budget: its machine's flood
    // record was spent, so that one closes it (the room's last flooders go first, sending more).
    on.messages.clear();
    std::string frames = "u21;open;192.0.2.2!\r\n";
    for (int k = 0; k <= int(PeerMessageBudget::kBurst); ++k) frames += "u21;x!";
    on.relay.send(on.link, frames + "\r\nu30;open!u30;end!\r\n");
    ASSERT_TRUE(on.messages.waitFor(endArrived));
    std::map<std::string, std::string> why;
    for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserClosed))
        why[message.get("clientUID")] = message.get("message");
    EXPECT_EQ(why["u21"], "sent more than its share");
    EXPECT_FALSE(why.contains("u20"));
}

namespace {

// The relay's queue toward a host whose link carries a given rate: frames go in as their members send
// them and come out whole, in that order, as the link carries them, `delay` after they were sent at
// the earliest (the way to the relay and on to the host). A dark link carries nothing.
class ThinHostLink {
public:
    struct Frame {
        std::string member;
        std::string bytes;
        std::chrono::milliseconds sent;
    };
    ThinHostLink(double bytesPerSecond, std::chrono::milliseconds delay)
        : _bytesPerSecond(bytesPerSecond), _delay(delay) {}
    void push(Frame frame) { _queue.push_back(std::move(frame)); }
    // What the link carried in the `step` up to `now`.
    std::vector<Frame> carry(std::chrono::milliseconds step, std::chrono::milliseconds now, bool dark) {
        if (dark) return {};
        _allowance += _bytesPerSecond * std::chrono::duration<double>(step).count();
        std::vector<Frame> carried;
        while (!_queue.empty() && _queue.front().sent + _delay <= now &&
               _allowance >= double(_queue.front().bytes.size())) {
            _allowance -= double(_queue.front().bytes.size());
            carried.push_back(std::move(_queue.front()));
            _queue.pop_front();
        }
        // An idle link saves nothing up.
        if (_queue.empty() || _queue.front().sent + _delay > now) _allowance = 0;
        return carried;
    }
    // What a member its host closed sent that the host has not begun to read is dropped.
    void drop(const std::string& member) {
        std::erase_if(_queue, [&](const Frame& frame) { return frame.member == member; });
    }

private:
    double _bytesPerSecond;
    std::chrono::milliseconds _delay;
    double _allowance = 0;
    std::deque<Frame> _queue;
};

}  // namespace

// Members each within its budget and share send more together than the host's link from the relay
// carries, far less than the room may send by its fixed rate: what waits at the relay grows, and the
// honest member's moves with it. Once it has waited kRelayBackedUp beyond the link's round trip, a
// tick on end, the machines sending most lose their members sending most, charged, until the rest fit
// the link well, many small members of one machine as one sender; never the honest member, the host's
// own client, a machine within a player's share, or a member on a link that carries them, and not for
// a host whose network thread stood still for a while, a link dark for a second and a half now and
// then (the burst it reads after is no rate of its members'), or a relay far away. Each case plays
// the relay's queue on a held clock: the flooders' frames, the honest member's move every 0.5 s, the
// own client's stamp every tick.
TEST(ProxyServer, MembersFillingTheHostsLinkAreClosedBeforeMovesWaitASecond) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        int flooders;
        double sendsPerSecond;  // each flooder
        double linkPerSecond;   // what the host's link carries
        size_t frameBytes = 32 * 1024;
        int machines = 0;        // the flooders' addresses, taken in turn; 0: each its own
        bool seated = false;     // the flooders' players hold seats, one each
        bool relayDrops = true;  // what a closed member sent that waits is dropped, as the relay harness does
        milliseconds stillFrom{0}, stillTo{0};  // the host's network thread stands still
        int darkTimes = 0;                      // the link dark for 1.5 s this often, 3 s apart from 1.5 s in
        milliseconds roundTrip{0};              // to the relay and back, over a socket pair (no kernel's round trip)
        bool closes = false;
    };
    const Case cases[] = {
        {.name = "four at 200 KB/s on 5 Mbit",
         .flooders = 4,
         .sendsPerSecond = 200e3,
         .linkPerSecond = 625e3,
         .closes = true},
        {.name = "nine at 160 KB/s on 10 Mbit",
         .flooders = 9,
         .sendsPerSecond = 160e3,
         .linkPerSecond = 1.25e6,
         .closes = true},
        {.name = "nine at 160 KB/s on 10 Mbit, the relay passing on what waits",
         .flooders = 9,
         .sendsPerSecond = 160e3,
         .linkPerSecond = 1.25e6,
         .relayDrops = false,
         .closes = true},
        {.name = "four at 200 KB/s on 20 Mbit", .flooders = 4, .sendsPerSecond = 200e3, .linkPerSecond = 2.5e6},
        {.name = "four at 200 KB/s on 20 Mbit, the host still for a second",
         .flooders = 4,
         .sendsPerSecond = 200e3,
         .linkPerSecond = 2.5e6,
         .stillFrom = milliseconds(3000),
         .stillTo = milliseconds(4100)},
        {.name = "four at 200 KB/s on 20 Mbit, the relay 0.35 s away and back",
         .flooders = 4,
         .sendsPerSecond = 200e3,
         .linkPerSecond = 2.5e6,
         .roundTrip = milliseconds(350)},
        {.name = "24 of two machines at 31 KB/s on 5 Mbit",
         .flooders = 24,
         .sendsPerSecond = 31e3,
         .linkPerSecond = 625e3,
         .frameBytes = 1024,
         .machines = 2,
         .closes = true},
        {.name = "three players at 23 KB/s on 5 Mbit, the link dark three times",
         .flooders = 3,
         .sendsPerSecond = 23e3,
         .linkPerSecond = 625e3,
         .frameBytes = 384,
         .seated = true,
         .darkTimes = 3},
        {.name = "three players of one address at 23 KB/s on 5 Mbit, the link dark three times",
         .flooders = 3,
         .sendsPerSecond = 23e3,
         .linkPerSecond = 625e3,
         .frameBytes = 384,
         .machines = 1,
         .seated = true,
         .darkTimes = 3},
        {.name = "six players at 23 KB/s on 2 Mbit, the link dark three times",
         .flooders = 6,
         .sendsPerSecond = 23e3,
         .linkPerSecond = 250e3,
         .frameBytes = 384,
         .seated = true,
         .darkTimes = 3},
        {.name = "four at 200 KB/s on 5 Mbit, the link dark three times",
         .flooders = 4,
         .sendsPerSecond = 200e3,
         .linkPerSecond = 625e3,
         .darkTimes = 3,
         .closes = true},
    };
    const milliseconds step{50}, length{12000}, darkLength{1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldClock clock;
        const auto start = clock.function()();
        HostOnRelay on(clock.function(), c.roundTrip > milliseconds(0));
        ASSERT_GE(on.link, 0);
        on.relay.send(on.link, "create;room1!\r\nu1;open;198.51.100.1!\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
        const std::string claim = OwnConnections::roomClaim("room1");
        ASSERT_FALSE(claim.empty());
        // u2 is the host's own client, u20 the honest member, u21 marks how far the host has read.
        std::string opens = "u2;open;198.51.100.1!u2;" + std::string(OwnConnections::kRoomClaimPrefix) + claim +
                            "!u20;open;198.51.100.20!u21;open;198.51.100.21!";
        std::vector<std::string> seats{"u20"};
        for (int i = 0; i < c.flooders; ++i) {
            const int address = c.machines > 0 ? i % c.machines : i;
            opens += "u" + std::to_string(100 + i) + ";open;192.0.2." + std::to_string(address + 1) + "!";
            if (c.seated) seats.push_back("u" + std::to_string(100 + i));
        }
        on.relay.send(on.link, opens + "\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, size_t(3 + c.flooders)));
        on.host.setSlotHolders(seats);
        on.messages.clear();

        ThinHostLink link(c.linkPerSecond, c.roundTrip);
        std::vector<double> flooded(size_t(c.flooders), 0);
        std::set<std::string> closed;
        std::string firstWhy;
        milliseconds worst{0}, worstLate{0};
        std::vector<ThinHostLink::Frame> stillRead;  // carried, and not read while the host stands still
        int steps = 0;
        for (milliseconds at{0}; at <= length; at += step) {
            const bool still = at >= c.stillFrom && at < c.stillTo;
            bool dark = false;
            for (int i = 0; i < c.darkTimes; ++i) {
                const milliseconds from = darkLength + i * (darkLength + milliseconds(3000));
                dark = dark || (at >= from && at < from + darkLength);
            }
            for (int i = 0; i < c.flooders; ++i) {
                const std::string id = "u" + std::to_string(100 + i);
                while (!closed.contains(id) && flooded[size_t(i)] + double(c.frameBytes) <=
                                                   c.sendsPerSecond * std::chrono::duration<double>(at).count()) {
                    flooded[size_t(i)] += double(c.frameBytes);
                    link.push({id, id + ";" + std::string(c.frameBytes - id.size() - 2, 'f') + "!", at});
                }
            }
            if (at.count() % 500 == 0) link.push({"u20", "u20;move" + std::to_string(at.count()) + "!", at});
            // The own client's tick stands still with the host's, its last stamp sent as they stop.
            if (at.count() % peercost::kRelayTick.count() == 0 && (!still || at == c.stillFrom)) {
                const auto sent = std::chrono::duration_cast<milliseconds>((start + at).time_since_epoch());
                link.push({"u2",
                           "u2;" + std::string(OwnConnections::kOwnKeepOpenPrefix) + std::to_string(sent.count()) + "!",
                           at});
            }
            std::vector<ThinHostLink::Frame> carried = link.carry(step, at, dark);
            for (ThinHostLink::Frame& frame : carried) stillRead.push_back(std::move(frame));
            if (still) continue;
            clock.set(at);
            // A dark link brings the host nothing to read.
            if (dark) continue;
            std::string lines;
            for (const ThinHostLink::Frame& frame : stillRead) {
                lines += frame.bytes + "\r\n";
                if (frame.member != "u20") continue;
                worst = std::max(worst, at - frame.sent);
                if (frame.sent >= length - milliseconds(3000)) worstLate = std::max(worstLate, at - frame.sent);
            }
            stillRead.clear();
            const std::string marker = "step" + std::to_string(++steps);
            on.relay.send(on.link, lines + "u21;" + marker + "!\r\n");
            // A tick may close a member after the marker has been read.
            ASSERT_TRUE(on.messages.waitFor([&](const NativeMessages& m) {
                return std::any_of(m.all().rbegin(), m.all().rend(),
                                   [&](const NativeMessage& message) { return message.get("message") == marker; });
            }));
            for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserClosed)) {
                const std::string member = message.get("clientUID");
                if (firstWhy.empty()) firstWhy = message.get("message");
                closed.insert(member);
                if (c.relayDrops) link.drop(member);
            }
            on.messages.clear();
        }
        EXPECT_FALSE(closed.contains("u2"));
        EXPECT_FALSE(closed.contains("u20"));
        EXPECT_FALSE(closed.contains("u21"));
        // Moves sent into a dark link wait for it; the others wait less than a second.
        const bool undisturbed = c.stillFrom == c.stillTo && c.darkTimes == 0;
        if (!c.closes) {
            EXPECT_EQ(closed, std::set<std::string>());
            if (undisturbed) {
                EXPECT_LT(worst, milliseconds(1000));
            }
            continue;
        }
        EXPECT_EQ(firstWhy, "sent more than its share of the room's link");
        // Those sending most, enough of them that the rest fit the link well; not every one.
        EXPECT_GE(closed.size(), size_t(c.flooders) / 2);
        EXPECT_LT(closed.size(), size_t(c.flooders));
        EXPECT_TRUE(on.log.contains("what waits at the relay for this host waited"));
        if (!undisturbed) continue;
        // The honest member's moves waited less than a second, and soon after no more than the link's
        // pace.
        EXPECT_LT(worst, milliseconds(1000));
        EXPECT_LT(worstLate, milliseconds(500));
    }
}

// Members without a seat, of one machine or of four, ask for answers (records, each 3 KB) at the most
// the game answers a machine (512 KB a second) on a host uplink of 1 or 10 Mbit, here a relay that
// reads at that rate through a small receive buffer, while the match broadcasts ten times a second.
// The answers wait at the host behind the match: what the relay reads of them between a broadcast's
// sending and its arrival stays within the link's small allowance, and the room is never ended for
// its link. Where they pile up past their machine's bound the askers go, not the honest player.
TEST(ProxyServer, AnswersForMembersWithoutASeatWaitBehindTheMatchAndAPileClosesItsAskersNotTheRoom) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    struct Case {
        const char* name;
        double uplinkPerSecond;
        int machines;
        int membersEach;
        bool closed;  // the askers' answers pile up, and they go
    };
    const Case cases[] = {
        {"one machine of four on 1 Mbit", 125e3, 1, 4, true},
        {"four machines of six on 1 Mbit", 125e3, 4, 6, true},
        {"four machines of six on 10 Mbit", 1.25e6, 4, 6, true},
        {"one machine of four on 10 Mbit, which carries its answers", 1.25e6, 1, 4, false},
    };
    const milliseconds length{2000};
    const size_t recordBytes = 3 * 1024;
    const double askedPerMachine = peercost::kHostBytesPerClientPerSecond;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostOnRelay on({}, false, 16 * 1024);
        ASSERT_GE(on.link, 0);
        const std::string claim = OwnConnections::roomClaim("room1");
        on.relay.send(on.link, "create;room1!\r\nu1;open;198.51.100.1!\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
        std::string opens = "u2;open;198.51.100.1!u2;" + std::string(OwnConnections::kRoomClaimPrefix) +
                            OwnConnections::roomClaim("room1") + "!u20;open;198.51.100.20!";
        std::vector<std::vector<std::string>> askers(size_t(c.machines));
        for (int m = 0; m < c.machines; ++m) {
            for (int i = 0; i < c.membersEach; ++i) {
                const std::string id = "u" + std::to_string(100 + m * 10 + i);
                askers[size_t(m)].push_back(id);
                opens += id + ";open;192.0.2." + std::to_string(m + 1) + "!";
            }
        }
        on.relay.send(on.link, opens + "\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, size_t(2 + c.machines * c.membersEach)));
        on.host.setSlotHolders({"u20"});

        // The relay's reading, at the uplink's rate.
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::vector<steady_clock::time_point> broadcastSent;
        size_t mostAheadOfABroadcast = 0, answersRead = 0;
        std::set<std::string> closedAtTheRelay;
        std::thread reader([&] {
            const auto begun = steady_clock::now();
            double read = 0;
            // (when read, answer bytes read by then)
            std::deque<std::pair<steady_clock::time_point, size_t>> answerLog;
            std::string line;
            while (on.relay.readLine(on.link, line, done ? milliseconds(300) : milliseconds(5000))) {
                read += double(line.size() + 2);
                const auto due = begun + std::chrono::duration_cast<steady_clock::duration>(
                                             std::chrono::duration<double>(read / c.uplinkPerSecond));
                std::this_thread::sleep_until(due);
                const auto now = steady_clock::now();
                std::lock_guard<std::mutex> lock(mutex);
                if (line.starts_with("*;tick")) {
                    const size_t tick = std::stoul(line.substr(6));
                    if (tick >= broadcastSent.size()) continue;
                    // The answers the relay read while the broadcast was on its way.
                    const auto sent = broadcastSent[tick];
                    size_t before = answersRead;
                    for (const auto& [at, bytes] : answerLog) {
                        if (at >= sent) break;
                        before = bytes;
                    }
                    mostAheadOfABroadcast = std::max(mostAheadOfABroadcast, answersRead - before);
                    while (answerLog.size() > 1 && answerLog[1].first < sent) answerLog.pop_front();
                } else if (line.starts_with("u1") && line.ends_with(";close!")) {
                    closedAtTheRelay.insert(line.substr(0, line.find(';')));
                } else if (line.starts_with("u1")) {
                    answersRead += line.size() + 2;
                    answerLog.emplace_back(now, answersRead);
                }
            }
        });

        // The game: the match's broadcasts, and answers for each machine's members still open.
        std::set<std::string> closed;
        const auto begun = steady_clock::now();
        std::vector<double> asked(size_t(c.machines), 0);
        std::vector<size_t> turn(size_t(c.machines), 0);
        for (size_t tick = 0; steady_clock::now() - begun < length; ++tick) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                broadcastSent.push_back(steady_clock::now());
            }
            on.host.broadcastMessage("tick" + std::to_string(tick) + std::string(200, 'm'));
            on.messages.pump();
            for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserClosed))
                closed.insert(message.get("clientUID"));
            const double seconds = std::chrono::duration<double>(steady_clock::now() - begun).count();
            for (size_t m = 0; m < askers.size(); ++m) {
                for (int tries = 0;
                     asked[m] + double(recordBytes) <= askedPerMachine * seconds && tries < int(askers[m].size());) {
                    const std::string& member = askers[m][turn[m]++ % askers[m].size()];
                    if (closed.contains(member)) {
                        ++tries;
                        continue;
                    }
                    asked[m] += double(recordBytes);
                    on.host.sendMessageToSingleClient(std::string(recordBytes, 'r'), member);
                }
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
        done = true;
        reader.join();
        on.messages.settle();
        for (const NativeMessage& message : on.messages.named(bridge::kNativeServerUserClosed))
            closed.insert(message.get("clientUID"));

        EXPECT_EQ(on.messages.count(bridge::kNativeServerHostError), 0u);
        EXPECT_FALSE(closed.contains("u20"));
        // An answer on its way may be written as the link allows (32 KB), plus one answer and what the
        // relay's buffer held; without the wait it was megabytes.
        EXPECT_LT(mostAheadOfABroadcast, peercost::kRelayAnswersUnacknowledged + 32 * 1024);
        EXPECT_GT(answersRead, 0u);
        size_t askersClosed = 0;
        for (const std::vector<std::string>& machine : askers) {
            for (const std::string& member : machine) {
                if (!closed.contains(member)) continue;
                ++askersClosed;
                EXPECT_TRUE(closedAtTheRelay.contains(member)) << member;
            }
        }
        if (c.closed) {
            EXPECT_GT(askersClosed, 0u);
            EXPECT_TRUE(on.log.contains("holds no seat and its machine's answers waiting for the link passed"));
        } else {
            EXPECT_EQ(askersClosed, 0u);
        }
    }
}

// Members whose players hold seats leave with a crowd of others, more than the log's gate passes in a
// second: the line about each player leaving is written, with why.
TEST(ProxyServer, EachMemberThatHeldASeatIsLoggedLeavingWhateverTheGate) {
    HostOnRelay on;
    ASSERT_GE(on.link, 0);
    constexpr int kPlayers = 2 * peercost::kTransportLogLinesPerSecond;
    constexpr int kCrowd = 4 * peercost::kTransportLogLinesPerSecond;
    // The host's own connection first, as the relay names it.
    on.relay.send(on.link, "create;room1!\r\nh0;open!\r\n" + framesOf(1, kPlayers + kCrowd, "%;open!"));
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, size_t(kPlayers + kCrowd)));
    std::vector<std::string> players;
    for (int i = 1; i <= kPlayers; ++i) players.push_back("u" + std::to_string(i));
    on.host.setSlotHolders(players);
    // The crowd first, so that the gate is spent when the players go.
    on.relay.send(on.link, framesOf(kPlayers + 1, kCrowd, "%;close!") + framesOf(1, kPlayers, "%;close!"));
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserClosed, size_t(kPlayers + kCrowd)));
    for (const std::string& player : players) {
        SCOPED_TRACE(player);
        EXPECT_EQ(on.log.count("ProxyServer: " + player + ", which holds a seat, left, closed"), 1);
    }
    EXPECT_FALSE(on.log.contains("u" + std::to_string(kPlayers + 1) + ", which holds a seat"));
}

// A relay need not echo the host's broadcasts: a host waiting for its first member never takes a
// quiet relay for a lost one.
TEST(ProxyServer, AHostWithoutMembersWaitsOnAQuietRelay) {
    HeldClock clock;
    HostOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    clock.set(std::chrono::seconds(30));
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeServerHostError), 0u);
}

// A ping a second each way writes no line a second: the first frame each way is logged, the rest are
// counted into a summary line now and then.
TEST(ProxyServer, TheLogSumsUpFramesThatRepeat) {
    HeldClock clock;
    HostOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\nu2;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    const int pings = 4;
    for (int i = 1; i <= pings; ++i) {
        // More than a second apart however the log counts time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        clock.set(std::chrono::seconds(i));
        if (i % 2 == 0) {
            // The host's keep-open of every 2 s, awaited: a loaded machine's tick may come late, but
            // before the summary's.
            std::string line;
            while (on.relay.readLine(on.link, line) && line.find(bridge::kKeepOpen) == std::string::npos) {
            }
        }
        on.relay.send(on.link, R"(u2;{"name":"ping"}!)"
                               "\r\n");
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostReceiveMessage, size_t(i)));
        on.host.sendMessageToSingleClient(R"({"name":"pong"})", "u2");
    }
    on.host.broadcastMessage("marker");
    std::string line;
    while (on.relay.readLine(on.link, line) && line.find("marker") == std::string::npos) {
    }
    // The relay's first frame and the host's first message, the greeting, went before.
    EXPECT_EQ(on.log.count("ProxyServer checkBuffer clientWithMessage create;room1"), 1);
    EXPECT_EQ(on.log.count("ProxyServer send: u2;hostUID"), 1);
    EXPECT_EQ(on.log.count("ping"), 0);
    EXPECT_EQ(on.log.count("pong"), 0);
    EXPECT_EQ(on.log.count("frames read"), 0);
    clock.set(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return on.log.contains("frames read"); }));
    // The create, the host's and u2's open, the pings; the greeting, the pongs, the keep-opens at 2 and
    // 4 s, the marker.
    EXPECT_EQ(on.log.count("ProxyServer: 7 frames read and 8 messages written in 30 s"), 1);
}

TEST(ProxyServer, ARelayThatCannotBeReachedIsAnError) {
    NativeMessages messages;
    NetLoop loop;
    int closedPort = 0;
    {
        RawServer gone;
        closedPort = gone.port();
    }
    for (const RelayAddress& relay : {RelayAddress{"127.0.0.1", closedPort}, RelayAddress{"", 3001}}) {
        messages.clear();
        NativeSettings::setRelay(relay);
        ProxyServer host(loop);
        host.start(3000);
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostError, 1)) << relay.host;
        EXPECT_EQ(messages.count(bridge::kNativeServerHostStarted), 0u);
    }
}

TEST(ProxyClient, JoinsItsRoomAndTalksOnlyWithTheHost) {
    NativeMessages messages;
    NetLoop loop;
    RawServer relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyClient member(loop);
    member.open("room7");
    int link = relay.accept();
    ASSERT_GE(link, 0);
    std::string line;
    ASSERT_TRUE(relay.readLine(link, line));
    EXPECT_EQ(line, "joinRoom;room7");

    relay.send(link, "x5;early!\r\nh9;hostUID!\r\n");
    ASSERT_TRUE(relay.readLine(link, line));
    EXPECT_EQ(line, "joinRoom;room7!");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));

    relay.send(link, "h9;hostUID!\r\nu3;open!\r\nh9;rooms!\r\nx5;close!\r\nx5;other!\r\nh9;data!\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 2));
    std::vector<NativeMessage> received = messages.named(bridge::kNativeClientReceiveMessage);
    EXPECT_EQ(received[0].get("message"), "hostUID");  // after the greeting, an ordinary message
    EXPECT_EQ(received[1].get("message"), "data");

    member.send(R"(["a!b"])");
    ASSERT_TRUE(relay.readLine(link, line));
    EXPECT_EQ(line, R"(h9;["a\u0021b"]!)");

    relay.send(link, "h9;close!\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), "host closed");
    relay.disconnect(link);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 2));
    NativeMessage lost = messages.last(bridge::kNativeClientReceiveCloseEventFromHost);
    EXPECT_TRUE(lost.get("message").starts_with("client closed")) << lost.get("message");
    EXPECT_EQ(lost.get("clientUID"), "h9");
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), 2u);

    // A room name that would break the join line is refused before any connection.
    member.open("room;x");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 3));
    EXPECT_FALSE(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).has("clientUID"));
    EXPECT_EQ(relay.accept(std::chrono::milliseconds(200)), -1);
}

// A member whose host never greets it gives up after the greeting's wait, which the silence (shorter
// here) does not cut short.
TEST(ProxyClient, GivesUpOnAHostThatNeverGreets) {
    NativeSettings::setSilenceTimeout(kTestSilence);
    HeldClock clock;
    MemberOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    clock.set(peercost::kRelayGreetingWait * 7 / 8);
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
    clock.set(peercost::kRelayGreetingWait);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    const std::string why = on.messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message");
    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(peercost::kRelayGreetingWait);
    EXPECT_NE(why.find("did not greet this member within " + std::to_string(wait.count()) + " s"), std::string::npos)
        << why;
    EXPECT_TRUE(on.relay.waitEnded(on.link));
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveOpenEventFromHost), 0u);
}

// Once greeted, a member keeps its link open from the network thread whatever the game's thread does,
// the host's keep-opens keep it, and a relay silent for the silence is a lost connection.
// The host's own member stamps a keep-open with its time of sending at every tick, so that its host
// tells within a tick how long what it reads waited at the relay; any other member keeps its link
// open every kRelayKeepOpen.
TEST(ProxyClient, TheHostsOwnMemberStampsAKeepOpenEveryTick) {
    using std::chrono::milliseconds;
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own" : "another");
        const std::string claim = own ? OwnConnections::claimRoom("room7") : "";
        HeldClock clock;
        const auto start = clock.function()();
        MemberOnRelay on(clock.function());
        ASSERT_GE(on.link, 0);
        ASSERT_TRUE(on.greeted());
        std::string line;
        if (own) {
            ASSERT_TRUE(on.relay.readLine(on.link, line));
            EXPECT_EQ(line, "h9;" + std::string(OwnConnections::kRoomClaimPrefix) + claim + "!");
        }
        std::vector<std::string> sent, expected;
        for (milliseconds at = peercost::kRelayTick; at <= peercost::kRelayKeepOpen; at += peercost::kRelayTick) {
            clock.set(at);
            const auto stamp = std::chrono::duration_cast<milliseconds>((start + at).time_since_epoch());
            if (own) {
                expected.push_back("h9;" + std::string(OwnConnections::kOwnKeepOpenPrefix) +
                                   std::to_string(stamp.count()) + "!");
            } else if (at == peercost::kRelayKeepOpen) {
                expected.push_back("h9;keepopen!");
            } else if (at + peercost::kRelayTick < peercost::kRelayKeepOpen) {
                continue;  // a tick before the keep-open is due is looked at below
            } else {
                // Nothing is due a tick before it.
                settleTicks(on.messages);
                continue;
            }
            ASSERT_TRUE(on.relay.readLine(on.link, line));
            sent.push_back(line);
        }
        EXPECT_EQ(sent, expected);
        EXPECT_FALSE(on.relay.readLine(on.link, line, milliseconds(1))) << line;
        if (own) OwnConnections::forgetRoom("room7", claim);
    }
}

TEST(ProxyClient, GivesUpOnAHostThatFallsSilent) {
    NativeSettings::setSilenceTimeout(kTestSilence);
    HeldClock clock;
    MemberOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    ASSERT_TRUE(on.greeted());
    std::string line;
    clock.set(kHeard);
    ASSERT_TRUE(on.relay.readLine(on.link, line));
    EXPECT_EQ(line, "h9;keepopen!");
    on.relay.send(on.link, "h9;keepopen!\r\nh9;x!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveMessage, 1));

    clock.set(kHeard + kHeard);
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
    clock.set(kHeard + kTestSilence);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    const std::string why = on.messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message");
    EXPECT_NE(why.find("the relay sent nothing for " + kTestSilenceText), std::string::npos) << why;
    EXPECT_TRUE(on.relay.waitEnded(on.link));
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveMessage), 1u);
}

// The game's frames stall while its host sends on through the relay: past what may wait for the game
// the member leaves the link, once, with the reason the game shows, and nothing more reaches the game.
TEST(ProxyClient, LeavesAHostWhoseMessagesPileUpForAStalledGame) {
    NativeLogCapture log;
    HeldClock clock;
    MemberOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    ASSERT_TRUE(on.greeted());

    const std::string body(wire::kMaxHostMessageBytes, 'm');
    const size_t fit = peercost::kHostBridgeBytes / body.size();
    // The one past the bound is read whole before the member leaves: every write completes.
    for (size_t i = 0; i <= fit; ++i) on.relay.send(on.link, "h9;" + body + "!\r\n");
    ASSERT_TRUE(waitUntil([&] { return log.contains("of the host's messages wait for the game"); }));
    EXPECT_TRUE(on.relay.waitEnded(on.link));
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveErrorFromHost, 1));
    EXPECT_EQ(on.messages.last(bridge::kNativeClientReceiveErrorFromHost).get("reason"),
              bridge::kReasonHostSentTooMuch);
    settleTicks(on.messages);
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveMessage), fit);
    EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
    EXPECT_EQ(log.count("of the host's messages wait for the game"), 1);
}

TEST(RoomClient, AsksForTheRoomsAgainWhileItRuns) {
    NetLoop loop;
    RawServer relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    NativeSettings::setRoomListInterval(std::chrono::milliseconds(20));
    RoomLists lists;
    RoomClient rooms(loop);
    rooms.start(lists.completion());
    int link = relay.accept();
    ASSERT_GE(link, 0);
    std::string line;
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(relay.readLine(link, line));
        EXPECT_EQ(line, "getRooms;");
    }
    // Each answer is listed with the names a join line can carry.
    struct Case {
        std::string sent;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"rooms;room1;room2;x!\r\n", {"room1", "room2"}},  // one byte names no room
        {"other;y!\r\nrooms!\r\n", {}},
        {std::string("rooms;a\0b;room3!\r\n", 18), {"room3"}},  // a NUL would cut the join line short
        {"rooms;\xc3\xa9t\xc3\xa9;r!\r\n", {"\xc3\xa9t\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        const size_t before = lists.size();
        relay.send(link, c.sent);
        ASSERT_TRUE(waitUntil([&] { return lists.size() == before + 1; })) << c.sent;
        EXPECT_EQ(lists.last(), c.listed) << c.sent;
    }
    rooms.stop();
    EXPECT_TRUE(relay.waitEnded(link));
    EXPECT_EQ(lists.size(), cases.size());
}

TEST(Relay, AMatchMessageCrossesTheRelayBothWays) {
    NativeMessages messages;
    NetLoop loop;
    RelayStub relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    NativeSettings::setRoomListInterval(std::chrono::milliseconds(20));
    ProxyServer host(loop);
    host.start(3000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    std::string room = messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");
    EXPECT_EQ(room, "room1");

    RoomLists lists;
    RoomClient rooms(loop);
    rooms.start(lists.completion());
    ASSERT_TRUE(waitUntil([&] { return lists.last() == std::vector<std::string>{room}; }));

    ProxyClient member(loop);
    member.open(room);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    std::string memberId = messages.last(bridge::kNativeServerUserOpened).get("clientUID");

    const std::string fromHost = R"({"name":"chat","text":"goal!; again!"})";
    host.broadcastMessage(fromHost);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 1));
    EXPECT_EQ(jsonStringMember(messages.last(bridge::kNativeClientReceiveMessage).get("message"), "text"),
              "goal!; again!");

    const std::string fromMember = R"({"name":"ready","gamepad":"pad;1!"})";
    member.send(fromMember);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostReceiveMessage, 1));
    NativeMessage atHost = messages.last(bridge::kNativeServerHostReceiveMessage);
    EXPECT_EQ(atHost.get("clientUID"), memberId);
    EXPECT_EQ(jsonStringMember(atHost.get("message"), "gamepad"), "pad;1!");

    host.sendMessageToSingleClient(R"({"only":"you"})", memberId);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveMessage, 2));

    host.hideRoom();
    ASSERT_TRUE(waitUntil([&] { return lists.last().empty(); }));

    member.close();
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserClosed, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerUserClosed).get("clientUID"), memberId);
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);  // closing is silent
}

// A host that stops says goodbye to its room before its link ends: each member's close tells that the
// host left. Only the host's own word counts.
TEST(Relay, AMemberOfAHostThatStopsIsToldTheHostLeft) {
    NativeMessages messages;
    NetLoop loop;
    RelayStub relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyServer host(loop);
    host.start(3000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const std::string room = messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");
    ProxyClient member(loop);
    member.open(room);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 1));

    host.stop();
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), bridge::kReasonHostLeft);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), 0u) << "the goodbye is no message of the game";
    member.close();
}

namespace {

// A host of a room on a relay the test plays, with broadcasts waiting for the relay when it stops, as a
// slow uplink lets them pile up: more than the sockets' buffers between them hold.
struct StoppedWithBroadcastsWaiting {
    StoppedWithBroadcastsWaiting(std::chrono::milliseconds flush, size_t batchBytes, int batches)
        : batch(batchBytes, 'x') {
        NativeSettings::setRelay({"127.0.0.1", relay.port()});
        NativeSettings::setGoodbyeFlush(flush);
        host.start(3000);
        link = relay.accept();
        std::string line;
        if (link < 0 || !relay.readLine(link, line)) return;
        relay.send(link, "create;room7!\r\nu1;open!\r\n");
        if (!messages.waitForCount(bridge::kNativeServerHostStarted, 1)) return;
        for (int i = 0; i < batches; ++i) host.broadcastMessage(batch);
        host.stop();
        started = waitUntil([] { return Goodbyes::pending() > 0; });
    }
    // The relay's lines up to the link's end: how many broadcasts came whole, and the last line.
    void readAll() {
        std::string line;
        while (relay.readLine(link, line)) {
            whole += line == "*;" + batch + "!" ? 1 : 0;
            last = line;
        }
        relay.disconnect(link);
    }

    const std::string batch;
    NativeMessages messages;
    NetLoop loop;
    RawServer relay;
    ProxyServer host{loop};
    int link = -1;
    bool started = false;  // the goodbye was being written
    int whole = 0;
    std::string last;
};

}  // namespace

// Its members learn that the host left: the goodbye follows the line being written, and what waited
// behind that goes. Eight lines of the longest a relay line carries.
TEST(Relay, AHostThatStopsWithBroadcastsWaitingSaysGoodbyeAfterTheLineItIsWriting) {
    // However slowly this machine lets the relay read: the flush only bounds the wait.
    StoppedWithBroadcastsWaiting stopped(std::chrono::seconds(60), wire::kMaxTransportMessageBytes * 7 / 8, 8);
    ASSERT_TRUE(stopped.started);
    stopped.readAll();
    EXPECT_EQ(stopped.last, std::string("*;") + bridge::kReasonHostLeft + "!");
    EXPECT_GE(stopped.whole, 1);
    EXPECT_LT(stopped.whole, 8);
    EXPECT_TRUE(Goodbyes::waitUntilSaid(kWait));
}

// A relay that reads nothing more holds the stop for the flush only: the link then ends, goodbye or not.
// The line being written is longer than the sockets' buffers hold, so that it cannot be out in time.
TEST(Relay, AHostThatStopsEndsItsLinkAfterTheFlushThoughTheRelayReadsNothing) {
    StoppedWithBroadcastsWaiting stopped(std::chrono::milliseconds(200), wire::kMaxPendingSendBytes / 3, 2);
    ASSERT_TRUE(stopped.started);
    EXPECT_TRUE(Goodbyes::waitUntilSaid(kWait));
    stopped.readAll();
    EXPECT_NE(stopped.last, std::string("*;") + bridge::kReasonHostLeft + "!");
}

TEST(ProxyClient, OnlyItsHostsGoodbyeMakesItsCloseAHostThatLeft) {
    NativeMessages messages;
    NetLoop loop;
    RawServer relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyClient member(loop);
    member.open("room7");
    int link = relay.accept();
    ASSERT_GE(link, 0);
    std::string line;
    ASSERT_TRUE(relay.readLine(link, line));
    relay.send(link, "h9;hostUID!\r\n");
    ASSERT_TRUE(relay.readLine(link, line));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveOpenEventFromHost, 1));

    relay.send(link, std::string("x5;") + bridge::kReasonHostLeft + "!\r\nh9;close!\r\n");
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), "host closed");

    member.open("room7");
    link = relay.accept();
    ASSERT_GE(link, 0);
    ASSERT_TRUE(relay.readLine(link, line));
    relay.send(link, "h9;hostUID!\r\n");
    ASSERT_TRUE(relay.readLine(link, line));
    relay.send(link, std::string("h9;") + bridge::kReasonHostLeft + "!\r\n");
    relay.disconnect(link);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 2));
    EXPECT_EQ(messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), bridge::kReasonHostLeft);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveMessage), 0u);
}

TEST(Relay, TheHostKnowsItsOwnMemberWhoeverJoinsFirst) {
    NativeMessages messages;
    NativeLogCapture log;
    NetLoop loop;
    RelayStub relay;
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyServer host(loop);
    host.start(3000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const std::string room = messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");

    // A stranger joins before the host's own client and claims to be it.
    RawClient stranger;
    ASSERT_TRUE(stranger.connect(relay.port()));
    stranger.send("joinRoom;" + room + "\r\n");
    std::string greeting;
    ASSERT_TRUE(stranger.readLine(greeting));
    const std::string hostId = greeting.substr(0, greeting.find(';'));
    stranger.send(hostId + ";ownClient:00000000000000000000000000000000!\r\n" + hostId + ";ownClient:!\r\n");
    ASSERT_TRUE(messages.waitFor(
        [&](const NativeMessages&) { return log.count("claims to be the host's own client; dropped") == 2; }));

    ProxyClient own(loop);
    own.open(room);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 3));
    std::vector<NativeMessage> opened = messages.named(bridge::kNativeServerUserOpened);
    EXPECT_EQ(opened[0].get("loopback"), "0");  // the stranger
    EXPECT_EQ(opened[1].get("loopback"), "0");  // the own client, as the relay announced it
    EXPECT_EQ(opened[2].get("loopback"), "1");  // and once it proved to be the host's own
    EXPECT_EQ(opened[2].get("clientUID"), opened[1].get("clientUID"));
    EXPECT_NE(opened[2].get("clientUID"), opened[0].get("clientUID"));
    EXPECT_EQ(messages.count(bridge::kNativeServerHostReceiveMessage), 0u);  // claims never reach the game
}

// A host on a slow link, and two members that each send the relay megabytes at once, within its
// burst: the host closes the two as it reads past their shares, the relay drops what of theirs still
// waits, and the match goes on: the honest member's message after the burst arrives, neither it nor
// the host's own client is taken for silent.
TEST(Relay, ABurstOnASlowHostLinkEndsNoMatch) {
    NativeSettings::setSilenceTimeout(std::chrono::seconds(4));
    NativeMessages messages;
    NetLoop loop;
    RelayHarness::Limits limits;
    limits.hostLinkBytesPerSecond = double(1 << 20);
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    NativeSettings::setRelay({"127.0.0.1", relay.port()});
    ProxyServer host(loop);
    host.start(3000);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    const std::string room = messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName");
    ProxyClient own(loop);
    own.open(room);
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, 2));  // as announced, then as own

    struct Member {
        RawClient link;
        std::string id, hostId;
    };
    Member honest, floods[2];
    size_t opened = 2;
    for (Member* member : {&honest, &floods[0], &floods[1]}) {
        ASSERT_TRUE(member->link.connect(relay.port()));
        member->link.send("joinRoom;" + room + "\r\n");
        std::string greeting;
        ASSERT_TRUE(member->link.readLine(greeting));
        member->hostId = greeting.substr(0, greeting.find(';'));
        ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerUserOpened, ++opened));
        member->id = messages.last(bridge::kNativeServerUserOpened).get("clientUID");
    }
    // Twelve seconds of the host's link, three of its silences.
    for (Member& flood : floods) {
        const std::string frame = flood.hostId + ";" + std::string(60000, 'f') + "!\r\n";
        std::string burst;
        for (int i = 0; i < 100; ++i) burst += frame;
        flood.link.send(burst);
    }
    honest.link.send(honest.hostId + ";after the burst!\r\n");
    // The honest member keeps its link open as a game does, and reads what comes.
    auto arrived = [&](const NativeMessages& m) {
        for (const NativeMessage& message : m.named(bridge::kNativeServerHostReceiveMessage)) {
            if (message.get("message") == "after the burst") return true;
        }
        return false;
    };
    const auto until = std::chrono::steady_clock::now() + 4 * kWait;
    while (!messages.waitFor(arrived, std::chrono::milliseconds(500)) && std::chrono::steady_clock::now() < until) {
        honest.link.send(honest.hostId + ";keepopen!\r\n");
        std::string line;
        while (honest.link.readLine(line, std::chrono::milliseconds(1))) {
        }
    }
    ASSERT_TRUE(messages.waitFor(arrived, std::chrono::milliseconds(1)));
    std::vector<std::string> closed;
    for (const NativeMessage& message : messages.named(bridge::kNativeServerUserClosed)) {
        // Past its own share, or (as the relay's backlog of the host grew first) past its share of the
        // room's link: either way closed for what it sent.
        std::string why = message.get("message");
        if (why.starts_with("sent more than its share")) why = "sent more than its share";
        closed.push_back(message.get("clientUID") + ": " + why);
    }
    std::sort(closed.begin(), closed.end());
    std::vector<std::string> flooders = {floods[0].id + ": sent more than its share",
                                         floods[1].id + ": sent more than its share"};
    std::sort(flooders.begin(), flooders.end());
    EXPECT_EQ(closed, flooders);
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveCloseEventFromHost), 0u);
}

// The host's link to the relay carries every member's messages: one that takes them no faster than a
// trickle (here a relay that has stopped reading) lags, the game is told how far, and while a player
// holds a seat the host ends the link before the kernel would, saying why.
TEST(ProxyServer, ALinkToTheRelayThatCannotCarryTheMatchIsToldThenEndedWithTheReason) {
    NativeSettings::setLagBounds(shortLagBounds());
    HostOnRelay on;
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\nu2;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 1));
    std::string line;
    ASSERT_TRUE(on.relay.readLine(on.link, line));  // the greeting
    on.host.setSlotHolders({"u2"});
    // Far more than the kernel's buffers hold, the relay reading none of it.
    const std::string batch(64 * 1024, 'b');
    for (int i = 0; i < 128; ++i) on.host.broadcastMessage(batch);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerHostError, 1));
    const NativeMessage ended = on.messages.last(bridge::kNativeServerHostError);
    EXPECT_EQ(ended.get("reason"), bridge::kReasonTooSlow);
    EXPECT_TRUE(ended.get("message").starts_with("relay connection: its link lags ")) << ended.get("message");
    bool told = false;
    for (const NativeMessage& lag : on.messages.named(bridge::kNativeServerUserLag))
        told = told || (!lag.has("clientUID") && std::stoll(lag.get("lagMs")) >= 1000);
    EXPECT_TRUE(told);
    EXPECT_TRUE(on.log.contains("ProxyServer: the link to the relay lags"));
}

// A relay that lets a member go for its lag says so before the member's close: the host's game hears
// why the player left. Another member's close says nothing of it.
TEST(ProxyServer, AMemberTheRelayLetsGoForItsLagLeavesWithTheReason) {
    HostOnRelay on;
    ASSERT_GE(on.link, 0);
    on.relay.send(on.link, "create;room1!\r\nu1;open!\r\nu2;open!\r\nu3;open!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserOpened, 2));
    on.relay.send(on.link, std::string("u2;") + bridge::kReasonTooSlow + "!\r\nu2;close!\r\nu3;close!\r\n");
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeServerUserClosed, 2));
    const std::vector<NativeMessage> closed = on.messages.named(bridge::kNativeServerUserClosed);
    EXPECT_EQ(closed[0].get("clientUID"), "u2");
    EXPECT_EQ(closed[0].get("reason"), bridge::kReasonTooSlow);
    EXPECT_EQ(closed[0].get("message"), "its link lagged too far behind the match");
    EXPECT_EQ(closed[1].get("clientUID"), "u3");
    EXPECT_FALSE(closed[1].has("reason"));
    EXPECT_EQ(on.messages.count(bridge::kNativeServerHostReceiveMessage), 0u);
}

// A member is told it was let go for its lag by its host's word alone, as the relay passes it on
// before the end of the link; the same word from another member is no one's.
TEST(ProxyClient, AMemberLetGoForItsLagIsToldSoByItsHostsWordAlone) {
    struct Case {
        const char* what;
        std::string sent;  // after the greeting
        bool disconnect;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the host's word, then its close", std::string("h9;") + bridge::kReasonTooSlow + "!\r\nh9;close!\r\n", false,
         bridge::kReasonTooSlow},
        {"the host's word, then the link's end", std::string("h9;") + bridge::kReasonTooSlow + "!\r\n", true,
         bridge::kReasonTooSlow},
        {"another's word, then the host's close", std::string("x5;") + bridge::kReasonTooSlow + "!\r\nh9;close!\r\n",
         false, "host closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldClock clock;
        MemberOnRelay on(clock.function());
        ASSERT_GE(on.link, 0);
        ASSERT_TRUE(on.greeted());
        on.relay.send(on.link, c.sent);
        if (c.disconnect) on.relay.disconnect(on.link);
        ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1));
        EXPECT_EQ(on.messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), c.message);
        EXPECT_EQ(on.messages.count(bridge::kNativeClientReceiveMessage), 0u);
    }
}

// A member whose own link takes nothing more of what it sends (here a relay that stopped reading)
// leaves by the game's rule, past the longest lag, before its kernel would give up, and tells its game
// why; its host, seeing the whole link, would let it go first where it can.
TEST(ProxyClient, AMemberWhoseLinkCannotCarryWhatItSendsLeavesWithTheReason) {
    NativeSettings::setLagBounds(shortLagBounds());
    HeldClock clock;
    MemberOnRelay on(clock.function());
    ASSERT_GE(on.link, 0);
    ASSERT_TRUE(on.greeted());
    const std::string request(wire::kMaxRequestBytes, 'r');
    for (size_t sent = 0; sent < 16 * 1024 * 1024; sent += request.size()) on.member.send(request);
    ASSERT_TRUE(on.messages.waitForCount(bridge::kNativeClientReceiveCloseEventFromHost, 1, std::chrono::seconds(30)));
    EXPECT_EQ(on.messages.last(bridge::kNativeClientReceiveCloseEventFromHost).get("message"), bridge::kReasonTooSlow);
}
