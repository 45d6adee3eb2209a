// What a relay host keeps for members without a seat until its link has room: each machine's pile
// bounded apart, the machines in turn, each member's lines in order.
#include "native/relay/RelayAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> popAll(RelayAnswers& answers) {
    std::vector<std::string> lines;
    while (!answers.empty()) lines.push_back(answers.pop());
    return lines;
}

}  // namespace

TEST(RelayAnswers, MachinesTakeTurnsAndEachMembersLinesKeepTheirOrder) {
    RelayAnswers answers(1024, 4096);
    // Machine A has two members and queues first; machine B's one member must not wait for all of A's.
    for (const char* line : {"a1-1", "a2-1", "a1-2", "a1-3"}) {
        const std::string member = std::string(line).substr(0, 2);
        EXPECT_FALSE(answers.push(member, "A", line));
    }
    EXPECT_FALSE(answers.push("b1", "B", "b1-1"));
    EXPECT_FALSE(answers.push("b1", "B", "b1-2"));
    EXPECT_TRUE(answers.waiting("a2"));
    EXPECT_FALSE(answers.waiting("c1"));
    EXPECT_EQ(answers.nextBytes(), 4u);
    EXPECT_EQ(popAll(answers), (std::vector<std::string>{"a1-1", "b1-1", "a2-1", "b1-2", "a1-2", "a1-3"}));
    EXPECT_FALSE(answers.waiting("a1"));
    EXPECT_EQ(answers.bytes(), 0u);
}

// Past the machine's bound the member of that machine with the most waiting is named, not the one
// whose line came last, and no other machine's; one line at a time may wait beyond the bound.
TEST(RelayAnswers, AMachinesPilePastItsBoundNamesItsFullestMember) {
    RelayAnswers answers(1000, 5000);
    EXPECT_FALSE(answers.push("b1", "B", std::string(900, 'b')));  // another machine's, near its own bound
    EXPECT_FALSE(answers.push("a1", "A", std::string(600, 'x')));
    EXPECT_FALSE(answers.push("a2", "A", std::string(300, 'y')));
    // a2's map, longer than the room left, waits beyond the bound; its second does not.
    EXPECT_FALSE(answers.push("a2", "A", std::string(4000, 'm')));
    EXPECT_EQ(answers.push("a2", "A", std::string(4000, 'n')), std::optional<std::string>("a2"));
    answers.drop("a2");
    EXPECT_FALSE(answers.waiting("a2"));
    EXPECT_EQ(answers.bytes(), 1500u);
    // a2's going freed the room beyond the bound, which a3's line takes; then a1's own pile passes the
    // bound: a1 is named though a3's line came last.
    EXPECT_FALSE(answers.push("a1", "A", std::string(300, 'x')));
    EXPECT_FALSE(answers.push("a3", "A", std::string(200, 'z')));
    EXPECT_EQ(answers.push("a3", "A", std::string(200, 'w')), std::optional<std::string>("a1"));
    answers.drop("a1");
    EXPECT_EQ(popAll(answers),
              (std::vector<std::string>{std::string(900, 'b'), std::string(200, 'z'), std::string(200, 'w')}));
}

TEST(RelayAnswers, DroppingTheLastMemberOfAMachineEndsItsTurn) {
    RelayAnswers answers(1024, 4096);
    EXPECT_FALSE(answers.push("a1", "A", "a"));
    EXPECT_FALSE(answers.push("b1", "B", "b"));
    answers.drop("a1");
    answers.drop("nobody");
    EXPECT_EQ(popAll(answers), std::vector<std::string>{"b"});
    // The machine that was dropped starts afresh.
    EXPECT_FALSE(answers.push("a1", "A", std::string(1024, 'a')));
    EXPECT_EQ(popAll(answers).size(), 1u);
}
