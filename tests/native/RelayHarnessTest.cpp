// The relay harness against members that do not play by its rules: rooms stay with their creators,
// greetings come only from a room's host, and a member that floods or never reads holds up nobody.
#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "native/RelayFraming.h"

using namespace native::test;

namespace {

// A room of the harness with its host and two members, and every id learnt from the relay.
struct Room {
    explicit Room(RelayStub& relay) {
        EXPECT_TRUE(host.connect(relay.port()));
        host.send("createRoom;\r\n");
        std::string line;
        EXPECT_TRUE(host.readLine(line));
        name = line.substr(7, line.find('!') - 7);  // create;roomN!
        EXPECT_TRUE(host.readLine(line));
        hostId = line.substr(0, line.find(';'));  // uN;open!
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

TEST(RelayHarness, OnlyTheHostGreets) {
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
        {&room.a, room.bId + ";hello!", true},  // an ordinary message between members still passes
        {&room.host, room.bId + ";hostUID!", true},
    };
    for (const Case& c : cases) {
        c.sender->send(c.line + "\r\n" + room.bId + ";end!\r\n");
        std::string from = c.sender == &room.host ? room.hostId : room.aId;
        std::string body = c.line.substr(c.line.find(';'));
        if (c.reachesB) {
            EXPECT_EQ(nextLine(room.b), from + body) << c.line;
        }
        EXPECT_EQ(nextLine(room.b), from + ";end!") << c.line;
    }
}

TEST(RelayHarness, AFloodOrAMemberThatNeverReadsHoldsUpNobody) {
    RelayStub relay;
    Room room(relay);
    // A 4 MiB line of 8-byte frames to nobody, a line past the cap, and 64 MiB for b, which never
    // reads: the relay cuts the first, drops the second and then b, and the others still talk.
    std::string frames;
    while (frames.size() + 8 <= LineReader::kMaxLineBytes) frames += "u0;abcd!";
    room.a.send(frames + "\r\n");
    room.a.send(std::string(LineReader::kMaxLineBytes + 1, 'z') + "\r\n");
    const std::string toB = room.bId + ";" + std::string(1 << 20, 'y') + "!\r\n";
    for (int i = 0; i < 64; ++i) room.a.send(toB);
    EXPECT_EQ(nextLine(room.host), room.bId + ";close!");
    EXPECT_TRUE(room.b.waitEnded());
    room.a.send(room.hostId + ";hello!\r\n");
    EXPECT_EQ(nextLine(room.host), room.aId + ";hello!");
    room.host.send(room.aId + ";hi!\r\n");
    EXPECT_EQ(nextLine(room.a), room.hostId + ";hi!");
}
