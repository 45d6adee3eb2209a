// The host's table of spent budgets by address group: bounded whatever the number of groups, a
// group idle longest (one refilled first) makes room, and a group with a connection open never does.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/base/PeerCosts.h"
#include "game/net/PeerBudgets.h"

namespace {

const LimiterClock::time_point kStart{std::chrono::hours(1)};

// Spends the group's maps, all of them.
void spendMaps(PeerBudgets& budgets, const std::string& client, LimiterClock::time_point now) {
    while (budgets.of(client, now).maps.take(1, now)) {
    }
}

}  // namespace

TEST(PeerBudgets, AFullTableForgetsTheGroupThatLosesLeast) {
    struct Case {
        const char* what;
        std::vector<const char*> spent;  // groups of three whose maps are spent, in this order, then closed
        bool thirdOpen;                  // the third group keeps its connection open
        const char* newcomer;
        const char* kept;       // a group that must still have spent its maps
        const char* forgotten;  // a group whose budget the newcomer's took (it starts full again)
    };
    const std::vector<Case> cases = {
        {"a refilled group goes before a spent one", {"a", "b"}, false, "d", "a", "c"},
        {"of the spent ones, the one idle longest", {"a", "b", "c"}, false, "d", "b", "a"},
        {"a group with an open connection stays", {"a", "b", "c"}, true, "d", "c", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeerBudgets budgets(3);
        LimiterClock::time_point now = kStart;
        int id = 0;
        for (const char* group : {"a", "b", "c"}) {
            const std::string client = std::to_string(++id);
            budgets.opened(client, group, now);
            for (const char* spend : c.spent) {
                if (std::string(spend) == group) spendMaps(budgets, client, now);
            }
            if (!(c.thirdOpen && std::string(group) == "c")) budgets.closed(client, now);
            now += std::chrono::milliseconds(100);
        }
        budgets.opened("9", c.newcomer, now);
        EXPECT_EQ(budgets.groupCount(), 3u);
        budgets.opened("10", c.kept, now);
        EXPECT_FALSE(budgets.of("10", now).maps.has(1, now));
        budgets.opened("11", c.forgotten, now);
        EXPECT_TRUE(budgets.of("11", now).refilled(now));
    }
}

TEST(PeerBudgets, ManyGroupsCostABoundedTableAndCrowdsShareOne) {
    PeerBudgets budgets(8);
    LimiterClock::time_point now = kStart;
    // Ten thousand machines, each opening, spending and closing: the table stays at its bound.
    for (int i = 0; i < 10000; ++i) {
        const std::string client = std::to_string(i);
        budgets.opened(client, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), now);
        spendMaps(budgets, client, now);
        budgets.closed(client, now);
        now += std::chrono::milliseconds(1);
    }
    EXPECT_EQ(budgets.groupCount(), 8u);
    // Eight machines holding their connections open: the ninth shares one budget with any later one.
    for (int i = 0; i < 8; ++i) budgets.opened("open" + std::to_string(i), "open" + std::to_string(i), now);
    budgets.opened("x", "crowd-1", now);
    budgets.opened("y", "crowd-2", now);
    spendMaps(budgets, "x", now);
    EXPECT_FALSE(budgets.of("y", now).maps.has(1, now));
    EXPECT_TRUE(budgets.of("open0", now).maps.has(1, now));
    EXPECT_EQ(budgets.groupCount(), 8u);
}

// A connection the transport tells of twice (the relay's host learns which member is its own client)
// is one connection: once it closes, its group makes room like any other closed one.
TEST(PeerBudgets, AConnectionToldOfTwiceIsOneConnection) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
    };
    const std::vector<Case> cases = {
        {"the same group twice", "a", "a"},
        {"alone, then in a group", "", "a"},
        {"in a group, then alone", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeerBudgets budgets(1);
        budgets.opened("1", c.first, kStart);
        budgets.opened("1", c.second, kStart);
        budgets.closed("1", kStart);
        // The closed group gives its place to b; c, past the bound, shares the crowd's budget.
        budgets.opened("2", "b", kStart);
        budgets.opened("3", "c", kStart);
        spendMaps(budgets, "3", kStart);
        EXPECT_TRUE(budgets.of("2", kStart).maps.has(1, kStart));
    }
}
