// The relay harness against members that do not play by its rules: rooms stay with their creators,
// only the host speaks to the room, and a member that floods or never reads is dropped itself and holds
// up nobody; connections and the bytes held have a ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "native/NativeTestSupport.h"
#include "native/lan/ConnectionPlaces.h"
#include "native/net/RelayFraming.h"

using namespace native::test;

namespace {

// A room of the harness with its host and two members, and every id learnt from the relay.
struct Room {
    explicit Room(RelayHarness& relay) {
        EXPECT_TRUE(host.connect(relay.port()));
        host.send("createRoom;\r\n");
        std::string line;
        EXPECT_TRUE(host.readLine(line));
        name = line.substr(7, line.find('!') - 7);  // create;roomN!
        EXPECT_TRUE(host.readLine(line));
        hostId = line.substr(0, line.find(';'));  // uN;open;127.0.0.1!
        for (auto* member : {&a, &b}) {
            EXPECT_TRUE(member->connect(relay.port()));
            member->send("joinRoom;" + name + "\r\n");
            EXPECT_TRUE(host.readLine(line));
            (member == &a ? aId : bId) = line.substr(0, line.find(';'));
        }
    }
    RawClient host, a, b;
    std::string name, hostId, aId, bId;
};

// The next line the client gets, or "(none)" after the wait.
std::string nextLine(RawClient& client, std::chrono::milliseconds wait = kWait) {
    std::string line;
    return client.readLine(line, wait) ? line : "(none)";
}

// Whether the relay lists the room, asked on the client's own connection: its earlier lines have been
// handled by the time the answer comes.
bool listed(RawClient& client, const std::string& room) {
    client.send("getRooms;\r\n");
    std::string rooms = nextLine(client);
    EXPECT_TRUE(rooms.starts_with("rooms")) << rooms;
    rooms.back() = ';';
    return rooms.find(";" + room + ";") != std::string::npos;
}

}  // namespace

TEST(RelayHarness, RoomsStayWithTheirCreators) {
    RelayStub relay;
    Room first(relay), second(relay);

    // Hiding: strangers, members and other hosts are refused, the creator is not.
    RawClient stranger;
    ASSERT_TRUE(stranger.connect(relay.port()));
    for (RawClient* refused : {&stranger, &first.a, &second.host}) {
        refused->send("hideRoom;" + first.name + "\r\n");
        EXPECT_TRUE(listed(*refused, first.name));
    }
    first.host.send("hideRoom;" + first.name + "\r\n");
    EXPECT_FALSE(listed(first.host, first.name));

    // One room per connection: a host that tries to join another room, or a member that tries to
    // create one, stays where it is.
    first.host.send("joinRoom;" + second.name + "\r\n");
    EXPECT_TRUE(listed(first.host, second.name));
    first.a.send("createRoom;\r\n");
    EXPECT_TRUE(listed(first.a, second.name));  // its answer, not a new room's, came first
    second.a.send(second.hostId + ";ping!\r\n");
    EXPECT_EQ(nextLine(second.host), second.aId + ";ping!");  // no "open" for the other host came first

    // The other room outlives that host's leaving.
    first.host.disconnect();
    EXPECT_EQ(nextLine(first.a), first.hostId + ";close!");
    EXPECT_TRUE(listed(stranger, second.name));
    second.host.send(second.bId + ";still here!\r\n");
    EXPECT_EQ(nextLine(second.b), second.hostId + ";still here!");
}

// Members speak to their host alone; only the host speaks to the others or to the whole room, and
// only the host greets.
TEST(RelayHarness, OnlyTheHostSpeaksToTheRoom) {
    RelayStub relay;
    Room room(relay);
    struct Case {
        RawClient* sender;
        std::string line;
        bool reachesB;
    };
    const std::vector<Case> cases = {
        {&room.a, room.bId + ";hostUID!", false},
        {&room.a, "*;hostUID!", false},
        {&room.a, room.bId + ";hostUID;x!", false},
        {&room.a, room.bId + ";hello!", false},
        {&room.a, "*;hello!", false},
        {&room.a, room.hostId + ";hostUID!", false},
        {&room.host, room.bId + ";hostUID!", true},
        {&room.host, "*;hello!", true},
        {&room.host, room.bId + ";hello!", true},
    };
    for (const Case& c : cases) {
        if (c.sender == &room.a) {
            // Once the host has a's next frame, the relay has dealt with the one before.
            room.a.send(c.line + "\r\n" + room.hostId + ";next!\r\n");
            EXPECT_EQ(nextLine(room.host), room.aId + ";next!") << c.line;
        }
        if (c.sender == &room.host) room.host.send(c.line + "\r\n");
        room.host.send(room.bId + ";end!\r\n");
        const std::string from = c.sender == &room.host ? room.hostId : room.aId;
        if (c.reachesB) {
            EXPECT_EQ(nextLine(room.b), from + c.line.substr(c.line.find(';'))) << c.line;
        }
        EXPECT_EQ(nextLine(room.b), room.hostId + ";end!") << c.line;
    }
    // The host's broadcast reaches every member, the host too.
    EXPECT_EQ(nextLine(room.a), room.hostId + ";hello!");
    EXPECT_EQ(nextLine(room.host), room.hostId + ";hello!");
}

// The host hears of each member with the address the relay sees it at, so that it can tell machines
// apart. A member's own "open" reaches the host under that member's id, never another's.
TEST(RelayHarness, AnOpenNamesTheMembersAddressAndAMemberCannotForgeAnothers) {
    RelayStub relay;
    Room room(relay);
    RawClient other;
    ASSERT_TRUE(other.connect(relay.port(), "127.0.9.1"));
    other.send("joinRoom;" + room.name + "\r\n");
    const std::string opened = nextLine(room.host);
    const std::string otherId = opened.substr(0, opened.find(';'));
    EXPECT_EQ(opened, otherId + ";open;127.0.9.1!");
    struct Case {
        std::string line;  // from a
        std::string reachesHost;
    };
    const std::vector<Case> cases = {
        {room.hostId + ";open;10.9.9.9!", room.aId + ";open;10.9.9.9!"},
        {otherId + ";open;10.9.9.9!", "(nothing)"},
        {room.hostId + ";x!" + otherId + ";open;10.9.9.9!", room.aId + ";x!"},
    };
    for (const Case& c : cases) {
        room.a.send(c.line + "\r\n" + room.hostId + ";next!\r\n");
        std::string got = nextLine(room.host);
        if (got == room.aId + ";next!") got = "(nothing)";
        EXPECT_EQ(got, c.reachesHost) << c.line;
        if (got != "(nothing)") {
            EXPECT_EQ(nextLine(room.host), room.aId + ";next!") << c.line;
        }
    }
}

// A member that floods, with frames to anyone, is dropped by its own budget; the members it floods stay.
TEST(RelayHarness, AFlooderIsDroppedNotTheMembersItFloods) {
    const auto frozen = std::chrono::steady_clock::now();
    RelayHarness::Limits limits;
    limits.clock = [frozen] { return frozen; };  // no refill: the burst is all
    limits.burstBytes = 1 << 20;
    limits.burstFrames = 100;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    const std::string big(64 << 10, 'y');
    struct Case {
        std::string target;
        std::string frame;
        int count;
    };
    const std::vector<Case> cases = {
        {"*", big, 64},            // more bytes than the budget, to the room
        {room.bId, big, 64},       // to a member
        {room.hostId, big, 64},    // to the host
        {room.hostId, "x", 1000},  // more frames than the budget
    };
    for (const Case& c : cases) {
        RawClient flooder;
        ASSERT_TRUE(flooder.connect(relay.port()));
        flooder.send("joinRoom;" + room.name + "\r\n");
        const std::string opened = nextLine(room.host);
        ASSERT_TRUE(opened.ends_with(";open;127.0.0.1!")) << opened;
        const std::string flooderId = opened.substr(0, opened.find(';'));
        const std::string frame = c.target + ";" + c.frame + "!\r\n";
        for (int i = 0; i < c.count && flooder.trySend(frame); ++i) {
        }
        EXPECT_TRUE(flooder.waitEnded()) << c.target;
        // The host hears of the leaving after whatever reached it within the budget.
        std::string line;
        while (room.host.readLine(line) && line.starts_with(flooderId + ";" + c.frame)) {
        }
        EXPECT_EQ(line, flooderId + ";close!") << c.target;
        room.host.send(room.bId + ";hi!\r\n");
        EXPECT_EQ(nextLine(room.b), room.hostId + ";hi!") << c.target;
        room.b.send(room.hostId + ";hello!\r\n");
        EXPECT_EQ(nextLine(room.host), room.bId + ";hello!") << c.target;
    }
}

// Members that each keep within their budget but together send the host more than it reads are dropped,
// the heaviest first; the host, which reads again later, stays.
TEST(RelayHarness, MembersThatFillTheHostsQueueAreDroppedNotTheHost) {
    RelayHarness::Limits limits;
    limits.maxPendingBytes = 256 << 10;
    limits.burstBytes = double(64 << 20);
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    const std::string frame = room.hostId + ";" + std::string(256 << 10, 'y') + "!\r\n";
    for (RawClient* member : {&room.a, &room.b}) {
        // Past the kernel's buffers and the queue's cap, within the budget's burst.
        for (int i = 0; i < 96 && member->trySend(frame); ++i) {
        }
        EXPECT_TRUE(member->waitEnded());
    }
    std::vector<std::string> closed;
    std::string line;
    while (closed.size() < 2 && room.host.readLine(line)) {
        if (line.ends_with(";close!")) closed.push_back(line);
    }
    EXPECT_EQ(closed, (std::vector<std::string>{room.aId + ";close!", room.bId + ";close!"}));
    RawClient late;
    ASSERT_TRUE(late.connect(relay.port()));
    late.send("joinRoom;" + room.name + "\r\n");
    EXPECT_TRUE(nextLine(room.host).ends_with(";open;127.0.0.1!"));
}

TEST(RelayHarness, AMemberThatNeverReadsIsDropped) {
    RelayHarness::Limits limits;
    limits.burstBytes = double(1 << 30);  // the host may send as much as it likes
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    // A line past the cap is dropped, its sender is not.
    room.a.send(std::string(LineReader::kMaxLineBytes + 1, 'z') + "\r\n" + room.hostId + ";still!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";still!");
    // 64 MiB for b, which never reads: the relay drops b, and the others still talk.
    const std::string toB = room.bId + ";" + std::string(1 << 20, 'y') + "!\r\n";
    for (int i = 0; i < 64; ++i) room.host.send(toB);
    EXPECT_EQ(nextLine(room.host), room.bId + ";close!");
    EXPECT_TRUE(room.b.waitEnded());
    room.a.send(room.hostId + ";hello!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";hello!");
    room.host.send(room.aId + ";hi!\r\n");
    EXPECT_EQ(nextLine(room.a), room.hostId + ";hi!");
}

// Leaving is no misbehaviour: what a member sent before it left still reaches a host that reads late.
TEST(RelayHarness, WhatALeavingMemberSentStillArrives) {
    RelayHarness::Limits limits;
    limits.burstBytes = double(1 << 30);
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    const std::string frame = room.hostId + ";" + std::string(1 << 20, 'y') + "!\r\n";
    for (int i = 0; i < 24; ++i) room.a.send(frame);  // past what the kernel holds for the host
    room.a.send(room.hostId + ";last!\r\n");
    room.a.disconnect();
    std::string line;
    int big = 0;
    while (room.host.readLine(line) && line.size() > 1000) ++big;
    EXPECT_EQ(big, 24);
    EXPECT_EQ(line, room.aId + ";last!");
    EXPECT_EQ(nextLine(room.host), room.aId + ";close!");
}

// Connections are capped in all and per address, and so are the bytes the relay holds: past the
// ceiling the member holding the most is dropped.
TEST(RelayHarness, ConnectionsAndHeldBytesHaveACeiling) {
    RelayHarness::Limits limits;
    limits.maxMembers = 4;
    limits.maxMembersPerAddress = 2;
    limits.maxHeldBytes = 3 << 20;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    // Whether the relay serves the client: it answers a room-list request.
    auto served = [&](RawClient& client, const std::string& from) {
        if (!client.connect(relay.port(), from)) return false;
        client.send("getRooms;\r\n");
        return nextLine(client).starts_with("rooms");
    };
    struct Case {
        const char* from;
        bool served;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", true}, {"127.0.0.1", true}, {"127.0.0.1", false},  // two per address
        {"127.0.0.2", true}, {"127.0.0.2", true}, {"127.0.0.3", false},  // four in all
    };
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const Case& c : cases) {
        clients.push_back(std::make_unique<RawClient>());
        EXPECT_EQ(served(*clients.back(), c.from), c.served) << c.from << " #" << clients.size();
    }
    // One leaves: there is room for the one refused.
    clients[0]->disconnect();
    RawClient third;
    EXPECT_TRUE(waitUntil([&] {
        third.disconnect();
        return served(third, "127.0.0.3");
    }));

    // Four unfinished lines of 1 MiB pass the 3 MiB ceiling: the relay drops one and holds no more.
    const std::string unfinished(1 << 20, 'z');
    std::vector<RawClient*> holders = {clients[1].get(), clients[3].get(), clients[4].get(), &third};
    for (RawClient* holder : holders) holder->trySend(unfinished);
    // The drop is awaited as long as a loaded machine may take; a second one would follow it soon.
    std::vector<bool> ended(holders.size(), false);
    auto endedCount = [&](std::chrono::milliseconds wait) {
        for (size_t i = 0; i < holders.size(); ++i) ended[i] = ended[i] || holders[i]->waitEnded(wait);
        return std::count(ended.begin(), ended.end(), true);
    };
    EXPECT_TRUE(waitUntil([&] { return endedCount(std::chrono::milliseconds(0)) > 0; }));
    EXPECT_EQ(endedCount(std::chrono::milliseconds(200)), 1);
    EXPECT_LE(relay.peakHeldBytes(), limits.maxHeldBytes);
}

// The host answers for its room: what its members may ask of it within their budgets it may answer, a
// pong for each ping, however often members come and go; the budget's clock stands still.
TEST(RelayHarness, TheHostsBudgetIsItsRooms) {
    HeldClock clock;
    RelayHarness::Limits limits;
    limits.clock = clock.function();
    limits.burstFrames = 100;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);  // a and b joined: the host may answer twice their bursts
    // A ping costs a line and a frame: nearly a member's whole burst.
    const int kPings = 45;
    struct Case {
        const char* name;
        bool leaves;  // the asking member leaves after its pings, and a newcomer asks next
    };
    const Case cases[] = {{"two members at their burst's edge", false}, {"members that come and go", true}};
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            RawClient* asker = round == 0 ? &room.a : &room.b;
            std::string askerId = round == 0 ? room.aId : room.bId;
            if (c.leaves) {
                newcomers.push_back(std::make_unique<RawClient>());
                asker = newcomers.back().get();
                ASSERT_TRUE(asker->connect(relay.port()));
                asker->send("joinRoom;" + room.name + "\r\n");
                const std::string opened = nextLine(room.host);
                ASSERT_TRUE(opened.ends_with(";open;127.0.0.1!")) << opened;
                askerId = opened.substr(0, opened.find(';'));
            } else if (round == 2) {
                break;  // a's and b's bursts are spent
            }
            std::string pings;
            for (int i = 0; i < kPings; ++i) pings += room.hostId + ";ping!\r\n";
            asker->send(pings);
            std::string pongs;
            for (int i = 0; i < kPings; ++i) {
                ASSERT_EQ(nextLine(room.host), askerId + ";ping!") << c.name;
                pongs += askerId + ";pong!\r\n";
            }
            room.host.send(pongs);
            for (int i = 0; i < kPings; ++i) ASSERT_EQ(nextLine(*asker), room.hostId + ";pong!") << c.name;
            if (c.leaves) {
                asker->disconnect();
                EXPECT_EQ(nextLine(room.host), askerId + ";close!") << c.name;
            }
        }
    }
}

// When the relay or the newcomer's address is full, a connection in no room gives its place to the
// newcomer: one that never spoke at once, the oldest first, whatever its age; one that spoke once its
// address has held places for the grace, which closing and opening again within it does not renew. A
// room's host and members keep theirs however long they are quiet.
TEST(RelayHarness, ConnectionsInNoRoomGiveTheirPlacesFirst) {
    HeldClock clock;
    RelayHarness::Limits limits;
    limits.clock = clock.function();
    limits.maxMembers = 7;
    limits.maxMembersPerAddress = 3;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);  // three places from 127.0.0.1
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 2; ++i) {
        silent.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(silent.back()->connect(relay.port(), "127.0.0.2"));
    }
    // Looks for a room and has not joined one yet.
    auto looker = std::make_unique<RawClient>();
    auto look = [&] {
        // Its leaving is taken before the new connection comes.
        looker->disconnect();
        EXPECT_TRUE(listed(room.host, room.name));
        looker = std::make_unique<RawClient>();
        ASSERT_TRUE(looker->connect(relay.port(), "127.0.0.3"));
        looker->send("getRooms;\r\n");
        ASSERT_TRUE(nextLine(*looker).starts_with("rooms"));
    };
    look();
    struct Case {
        const char* what;
        int at;           // seconds
        bool looksAgain;  // the looker closes and opens its connection first
        const char* from;
        bool served;
        int silentClosed;  // of the silent ones, in their order: the first n
        bool lookerClosed;
    };
    const Case cases[] = {
        {"a free place", 0, false, "127.0.0.4", true, 0, false},
        {"the relay was full: the oldest silent one", 0, false, "127.0.0.5", true, 1, false},
        {"the next silent one, for one of its own address", 1, false, "127.0.0.2", true, 2, false},
        {"a speaker keeps its place within its address's grace", 9, true, "127.0.0.6", false, 2, false},
        {"opening again renewed nothing", 10, false, "127.0.0.6", true, 2, true},
        {"the room's quiet members keep theirs", 200, false, "127.0.0.7", false, 2, true},
    };
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (const Case& c : cases) {
        // The relay has taken every earlier connection once it answers the host's own request.
        EXPECT_TRUE(listed(room.host, room.name));
        clock.set(std::chrono::seconds(c.at));
        if (c.looksAgain) look();
        newcomers.push_back(std::make_unique<RawClient>());
        RawClient& newcomer = *newcomers.back();
        bool served = newcomer.connect(relay.port(), c.from);
        std::string newcomerId;
        if (served) {
            newcomer.send("getRooms;\r\n");
            served = nextLine(newcomer, std::chrono::milliseconds(c.served ? 10000 : 500)).starts_with("rooms");
        }
        EXPECT_EQ(served, c.served) << c.what;
        for (size_t i = 0; i < silent.size(); ++i) {
            EXPECT_EQ(silent[i]->waitEnded(std::chrono::milliseconds(1)), int(i) < c.silentClosed) << c.what << i;
        }
        EXPECT_EQ(looker->waitEnded(std::chrono::milliseconds(1)), c.lookerClosed) << c.what;
        if (served) {
            // In the room it keeps its place.
            newcomer.trySend("joinRoom;" + room.name + "\r\n");
            EXPECT_TRUE(nextLine(room.host).ends_with(std::string(";open;") + c.from + "!")) << c.what;
        }
    }
    room.a.send(room.hostId + ";still here!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";still here!");
}

// A crowd of one /24 holding every place of a full relay in a room gives them up to newcomers by the
// LAN server's rule, oldest first: not within their grace, nor a while after asking for a seat, unless
// the crowd opens each place again as soon as it is closed, which keeps them all that young (then the
// oldest past as many as a crowd's). The room's own network, holding few places, gives up none.
TEST(RelayHarness, ACrowdInARoomGivesItsPlacesToNewcomers) {
    HeldClock clock;
    RelayHarness::Limits limits;
    limits.clock = clock.function();
    const size_t kCrowd = ConnectionPlaces::kCrowdGraced + 4;
    limits.maxMembers = 3 + kCrowd;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);  // three places from 127.0.0.1
    struct Member {
        std::unique_ptr<RawClient> client;
        std::string id;
    };
    int nextAddress = 10;
    // Joins the room from the next address of the crowd's /24, as its host hears.
    auto join = [&](Member& member) {
        member.client = std::make_unique<RawClient>();
        const std::string from = "127.0.21." + std::to_string(nextAddress++);
        ASSERT_TRUE(member.client->connect(relay.port(), from));
        member.client->send("joinRoom;" + room.name + "\r\n");
        const std::string opened = nextLine(room.host);
        ASSERT_TRUE(opened.ends_with(";open;" + from + "!")) << opened;
        member.id = opened.substr(0, opened.find(';'));
    };
    std::vector<Member> crowd(kCrowd);
    for (size_t i = 0; i < crowd.size(); ++i) {
        clock.set(std::chrono::milliseconds(10 * i));
        join(crowd[i]);
    }
    enum class Before { Nothing, Ask, Rotate };
    struct Case {
        const char* what;
        int at;  // milliseconds
        Before before;
        const char* from;
        bool served;
        int closed;  // the crowd's member whose place went to the newcomer; -1: none
    };
    const Case cases[] = {
        {"the crowd's places are young", 1000, Before::Nothing, "127.0.21.250", false, -1},
        {"past their grace: the oldest goes", 3000, Before::Nothing, "127.0.21.250", true, 0},
        {"for a newcomer of another network too", 3000, Before::Nothing, "127.0.9.1", true, 1},
        {"one that asked for a seat keeps its place a while", 3000, Before::Ask, "127.0.21.251", true, 3},
        {"later, those that never asked go first", 6000, Before::Nothing, "127.0.21.252", true, 4},
        // Each opened again from a new address, the first its machine opened: as many as a crowd's of the
        // oldest are spared (a game that reads the lobby before it asks), the next oldest goes.
        {"opened again as soon as closed, the oldest past a crowd's goes", 9000, Before::Rotate, "127.0.21.253", true,
         int(ConnectionPlaces::kCrowdGraced)},
    };
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (const Case& c : cases) {
        clock.set(std::chrono::milliseconds(c.at));
        if (c.before == Before::Ask) {
            const std::string joinRequest = R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"})";
            crowd[2].client->send(room.hostId + ";" + joinRequest + "!\r\n");
            EXPECT_EQ(nextLine(room.host), crowd[2].id + ";" + joinRequest + "!") << c.what;
        } else if (c.before == Before::Rotate) {
            for (size_t i = 0; i < crowd.size(); ++i) {
                clock.set(std::chrono::milliseconds(c.at + 10 * int(i)));
                crowd[i].client->disconnect();
                EXPECT_EQ(nextLine(room.host), crowd[i].id + ";close!") << c.what;
                join(crowd[i]);
            }
        }
        newcomers.push_back(std::make_unique<RawClient>());
        RawClient& newcomer = *newcomers.back();
        bool served = newcomer.connect(relay.port(), c.from);
        std::string newcomerId, line;
        if (served) {
            newcomer.trySend("joinRoom;" + room.name + "\r\n");
            // The crowd's member that gave its place first, then the newcomer's opening.
            while (room.host.readLine(line, std::chrono::milliseconds(c.served ? 10000 : 500))) {
                if (c.closed >= 0 && line == crowd[size_t(c.closed)].id + ";close!") continue;
                break;
            }
            served = line.ends_with(std::string(";open;") + c.from + "!");
            newcomerId = line.substr(0, line.find(';'));
        }
        EXPECT_EQ(served, c.served) << c.what << ": " << line;
        for (size_t i = 0; i < crowd.size(); ++i) {
            EXPECT_EQ(crowd[i].client->waitEnded(std::chrono::milliseconds(1)), int(i) == c.closed)
                << c.what << " " << i;
        }
        // The closed member's place is the newcomer's now, and stays the crowd's.
        if (c.closed >= 0) {
            crowd[size_t(c.closed)] = {std::move(newcomers.back()), newcomerId};
            newcomers.pop_back();
        }
    }
    // The room's own members kept theirs throughout.
    room.a.send(room.hostId + ";still here!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";still here!");
}

// Rooms without members, made from a few addresses until they hold every place of the relay, give
// their places to a newcomer by the LAN server's rule once their grace is over: the host of one is a
// place like any. A room with members keeps its host's.
TEST(RelayHarness, EmptyRoomsGiveTheirPlacesToANewcomer) {
    HeldClock clock;
    RelayHarness::Limits limits;
    limits.clock = clock.function();
    limits.maxMembers = 9;
    limits.maxMembersPerAddress = 3;
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);  // three places from 127.0.0.1, a room with members
    // Three empty rooms from each of two networks, one from each address (an address opening more
    // would turn its connections over, and keep no grace).
    std::vector<std::unique_ptr<RawClient>> hosts;
    for (const char* network : {"127.0.40.", "127.0.41."}) {
        for (int i = 1; i <= 3; ++i) {
            hosts.push_back(std::make_unique<RawClient>());
            ASSERT_TRUE(hosts.back()->connect(relay.port(), network + std::to_string(i)));
            hosts.back()->send("createRoom;\r\n");
            ASSERT_TRUE(nextLine(*hosts.back()).starts_with("create;"));
        }
    }
    struct Case {
        const char* what;
        int at;  // milliseconds
        bool served;
    };
    const Case cases[] = {
        {"the rooms are young", 1000, false},
        {"past their grace, an empty room's host gives its place", 3000, true},
        {"and another's for the next newcomer", 3000, true},
    };
    std::vector<std::unique_ptr<RawClient>> newcomers;
    size_t closed = 0;
    for (const Case& c : cases) {
        clock.set(std::chrono::milliseconds(c.at));
        newcomers.push_back(std::make_unique<RawClient>());
        RawClient& newcomer = *newcomers.back();
        bool served = newcomer.connect(relay.port(), "127.0.0.5");
        if (served) {
            newcomer.trySend("getRooms;\r\n");
            served = nextLine(newcomer, std::chrono::milliseconds(c.served ? 10000 : 500)).starts_with("rooms");
        }
        EXPECT_EQ(served, c.served) << c.what;
        if (c.served) ++closed;
        // The relay closed the one whose place the newcomer took before it answered the newcomer.
        auto ended = [&] {
            return size_t(std::count_if(hosts.begin(), hosts.end(),
                                        [](auto& host) { return host->waitEnded(std::chrono::milliseconds(1)); }));
        };
        EXPECT_TRUE(waitUntil([&] { return ended() >= closed; })) << c.what;
        EXPECT_EQ(ended(), closed) << c.what;
    }
    room.a.send(room.hostId + ";still here!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";still here!");
}

// A host on a slow link reads what waits for it late; a member it closes leaves the room, and what that
// member sent that the host has not begun to read is dropped: the others' frames behind it come next.
TEST(RelayHarness, AMemberItsHostClosesLeavesAndWhatItQueuedGoes) {
    RelayHarness::Limits limits;
    limits.hostLinkBytesPerSecond = double(256 << 10);
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    // Four times the wait of the host's link.
    const std::string frame = room.hostId + ";" + std::string(64 << 10, 'y') + "!\r\n";
    const int frames = 4 * int(kWait.count()) * 4;
    for (int i = 0; i < frames; ++i) room.a.send(frame);
    room.b.send(room.hostId + ";behind!\r\n");
    std::string line;
    ASSERT_TRUE(room.host.readLine(line));
    EXPECT_TRUE(line.starts_with(room.aId + ";yyy")) << line.substr(0, 40);
    room.host.send(room.aId + ";close!\r\n");
    EXPECT_EQ(nextLine(room.a), room.hostId + ";close!");
    // What the host gets next: the rest of a's frames on the way, then b's.
    int more = 0;
    while (room.host.readLine(line) && line.starts_with(room.aId + ";")) ++more;
    EXPECT_EQ(line, room.bId + ";behind!");
    EXPECT_LT(more, frames / 2);
    // a's later frames reach nobody; its leaving is not announced.
    room.a.send(room.hostId + ";after!\r\n");
    room.b.send(room.hostId + ";end!\r\n");
    EXPECT_EQ(nextLine(room.host), room.bId + ";end!");
}

// What waits for a room's host on a slow link is told: the most at once since the last telling.
TEST(RelayHarness, TellsTheMostThatWaitedForAHost) {
    RelayHarness::Limits limits;
    limits.hostLinkBytesPerSecond = double(256 << 10);
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    // Two seconds of the host's link at once, far past its burst.
    const std::string frame = room.hostId + ";" + std::string(64 << 10, 'w') + "!\r\n";
    for (int i = 0; i < 8; ++i) room.a.send(frame);
    room.a.send(room.hostId + ";end!\r\n");
    std::string line;
    while (room.host.readLine(line) && line != room.aId + ";end!") {
    }
    EXPECT_EQ(line, room.aId + ";end!");
    EXPECT_GE(relay.takePeakHostQueueBytes(), 4 * frame.size());
}

// A member whose link carries less than its host sends it is let go by the game's rule of a lag: it is
// sent its host's "tooSlow" after what was already on its way, its host hears "tooSlow" of it and then
// its close, and the others go on. The host, whose queue waits on what its members send, is judged at
// its own end.
TEST(RelayHarness, AMemberWhoseLinkCannotCarryTheMatchIsLetGoWithTheReason) {
    RelayHarness::Limits limits;
    limits.burstBytes = double(1 << 30);  // the host may send as much as it likes
    limits.lagBounds = shortLagBounds();
    limits.lastWordsWait = std::chrono::minutes(5);  // until the member reads again, however late
    RelayHarness relay(0, nullptr, limits);
    ASSERT_TRUE(relay.listening());
    Room room(relay);
    // 8 MiB for b, which reads none of it for now; a reads all it gets.
    const std::string toB = room.bId + ";" + std::string(1 << 20, 'y') + "!\r\n";
    for (int i = 0; i < 8; ++i) room.host.send(toB);
    EXPECT_EQ(nextLine(room.host), room.bId + ";" + bridge::kReasonTooSlow + "!");
    room.host.send(room.aId + ";hi!\r\n");
    EXPECT_EQ(nextLine(room.a), room.hostId + ";hi!");
    // b reads again: what was on its way, then its host's word, then the end.
    std::string line;
    bool told = false;
    while (!told && room.b.readLine(line)) told = line == room.hostId + ";" + bridge::kReasonTooSlow + "!";
    EXPECT_TRUE(told);
    EXPECT_TRUE(room.b.waitEnded());
    EXPECT_EQ(nextLine(room.host), room.bId + ";close!");
    // A host whose members' frames wait for it as long is not let go.
    room.a.send(room.hostId + ";" + std::string(1 << 20, 'z') + "!\r\n");
    std::this_thread::sleep_for(limits.lagBounds.longest + limits.lagBounds.longest);
    ASSERT_TRUE(room.host.readLine(line));
    EXPECT_EQ(line.size(), size_t(1 << 20) + room.aId.size() + 2);
    room.host.send(room.aId + ";still!\r\n");
    EXPECT_EQ(nextLine(room.a), room.hostId + ";still!");
}
