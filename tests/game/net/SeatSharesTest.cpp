// Headless: how a match's seats are shared among machines, whatever number of connections each
// opens. Each row is a match, the machine of each connection, and a join that found no free seat.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/net/MatchData.h"
#include "game/net/SeatShares.h"

namespace {

// Slots from one letter each, team 0's first four, then team 1's: '.' empty, 'n' a computer player,
// any other letter a person of the connection of that name (client "a" for 'a').
MatchData* seatLayout(const std::string& slots) {
    MatchData* match = MatchData::create();
    for (int index : {0, 1}) {
        TeamSlots* team = TeamSlots::create();
        team->teamIndex = index;
        const size_t first = index == 0 ? 0 : 4;
        const size_t end = index == 0 ? std::min<size_t>(4, slots.size()) : slots.size();
        for (size_t i = first; i < end; ++i) {
            PlayerSlotData* slot = PlayerSlotData::create();
            const char c = slots[i];
            if (c == 'n') slot->type = SLOT_TYPE_NPC;
            if (c != '.' && c != 'n') {
                slot->type = SLOT_TYPE_USER;
                slot->clientUID = std::string(1, c);
                slot->gamepadName = std::string(1, c) + std::to_string(i);
            }
            team->playerSlotList.pushBack(slot);
        }
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    return match;
}

// The transport's groups: each connection listed with its machine; any other is a machine of its own.
SeatShares::MachineOf machinesOf(std::map<std::string, std::string> groups) {
    return [groups = std::move(groups)](const std::string& client) {
        auto it = groups.find(client);
        return it == groups.end() ? client : it->second;
    };
}

std::map<std::string, std::string> oneMachine(const std::string& clients, const std::string& machine) {
    std::map<std::string, std::string> groups;
    for (char c : clients) groups[std::string(1, c)] = machine;
    return groups;
}

}  // namespace

TEST(SeatShares, OnlyAMachineHoldingMoreThanHalfTheSeatsGivesOneUp) {
    struct Case {
        const char* what;
        std::string slots;
        std::map<std::string, std::string> groups;
        std::string joiner;
        int wanted;  // index of the wanted slot, -1 any
        int taken;   // index of the seat given up, -1 none
    };
    const std::vector<Case> cases = {
        // Six connections of one address, each seating one gamepad, against a newcomer machine.
        {"six connections of one machine", "habcdefg", oneMachine("abcdef", "10.0.0.9"), "z", -1, 6},
        {"the same six as six machines", "habcdefg", {}, "z", -1, -1},
        {"one connection seating six", "hxxxxxxg", {}, "z", -1, 6},
        {"that machine's wanted slot", "habcdefg", oneMachine("abcdef", "10.0.0.9"), "z", 2, 2},
        {"a wanted slot of another machine", "habcdefg", oneMachine("abcdef", "10.0.0.9"), "z", 7, -1},
        {"the machine's own new connection takes nothing", "habcdefg", oneMachine("abcdefz", "10.0.0.9"), "z", -1, -1},
        // A couch: one connection seating two, among six of one seat each; a stranger joins.
        {"a couch of two keeps both", "ccdefghi", {}, "t", -1, -1},
        {"a couch of two connections keeps both", "cbdefghi", oneMachine("cb", "10.0.0.4"), "t", -1, -1},
        {"a machine holding half keeps all", "xxxxabcd", {}, "z", -1, -1},
        {"more than half, taken down to half", "xxxxxabc", {}, "z", -1, 4},
        // Seven seats: four are more than half, but one more than the joiner's three only.
        {"one more than the joiner is not enough", "xxxxyyy", {}, "y", -1, -1},
        {"two more than the joiner is", "xxxxyy.", {}, "y", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchData* match = seatLayout(c.slots);
        const tern::Vector<PlayerSlotData*> slots = match->getAllSlots();
        const SeatShares shares(*match, machinesOf(c.groups));
        const SeatShares::Giving giving =
            shares.seatGivingWay(c.joiner, c.wanted < 0 ? -1 : slots.at(c.wanted)->slotUid);
        if (c.taken < 0) {
            EXPECT_EQ(giving.slot, nullptr);
            continue;
        }
        EXPECT_EQ(giving.slot, slots.at(c.taken));
        EXPECT_EQ(giving.seats, int(c.slots.size()));
        EXPECT_EQ(giving.held, shares.seatsOfMachine(slots.at(c.taken)->clientUID));
    }
}

// No machine seats more players than one machine has, however many connections its players use.
TEST(SeatShares, AMachineSeatsNoMoreThanOneMachineHasPlayers) {
    const int most = MatchData::kMaxPlayersPerMachine;
    std::string slots;
    std::map<std::string, std::string> groups;
    for (int i = 0; i < most; ++i) {
        const char client = char('A' + i);
        slots += client;
        groups[std::string(1, client)] = "10.0.0.9";
    }
    MatchData* match = seatLayout(slots + "..");  // and two free seats
    struct Case {
        const char* what;
        std::map<std::string, std::string> groups;
        bool full;
    };
    const std::vector<Case> cases = {
        {"its connections on one machine", groups, true},
        {"each connection a machine", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SeatShares shares(*match, machinesOf(c.groups));
        EXPECT_EQ(shares.seatsOfMachine("A"), c.full ? most : 1);
        EXPECT_EQ(shares.isMachineFull("A"), c.full);
        EXPECT_EQ(shares.isMachineFull("Z"), false);
    }
}
