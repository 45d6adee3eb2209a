// The browser's bookkeeping of found services, their addresses and the cache by name.
#include <gtest/gtest.h>

#include "native/discovery/ServiceList.h"

using Names = std::vector<std::string>;

TEST(ServiceList, NamesComeInResolutionOrderWithoutTheIgnoredOne) {
    ServiceList list;
    list.resolved("Kitchen", "2/0", {"10.0.0.5:3000"});
    EXPECT_EQ(list.names(), Names({"Kitchen"}));
    list.resolved("Attic", "2/0", {"10.0.0.6:3000"});
    list.resolved("Kitchen", "2/1", {"[fd00::5]:3000"});  // a second instance keeps the place
    EXPECT_EQ(list.names(), Names({"Kitchen", "Attic"}));
    list.ignore(std::string("Attic"));
    list.ignore(std::nullopt);  // null keeps the earlier name
    EXPECT_EQ(list.names(), Names({"Kitchen"}));
}

TEST(ServiceList, AddressesJoinEveryInstanceIPv4First) {
    ServiceList list;
    list.resolved("Kitchen", "2/1", {"[fd00::5]:3000"});
    list.resolved("Kitchen", "2/0", {"10.0.0.5:3000"});
    list.resolved("Kitchen", "1/0", {"10.0.0.5:3000"});  // the same address through another interface
    EXPECT_EQ(list.addresses("Kitchen"), Names({"10.0.0.5:3000", "[fd00::5]:3000"}));
    EXPECT_EQ(list.addresses("Nobody"), std::nullopt);
    list.resolved("Empty", "2/0", {});
    EXPECT_EQ(list.addresses("Empty"), Names());  // known, without an address
}

TEST(ServiceList, AServiceThatGoesKeepsItsAddressesByName) {
    ServiceList list;
    list.resolved("Kitchen", "2/0", {"10.0.0.5:3000"});
    list.resolved("Kitchen", "2/1", {"[fd00::5]:3000"});
    EXPECT_FALSE(list.removed("Kitchen", "2/1"));  // one instance is left
    EXPECT_EQ(list.names(), Names({"Kitchen"}));
    EXPECT_TRUE(list.removed("Kitchen", "2/0"));
    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(list.addresses("Kitchen"), Names({"10.0.0.5:3000", "[fd00::5]:3000"}));
    list.resolved("Attic", "2/0", {"10.0.0.6:3000"});
    list.clearFound();  // a new browse
    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(list.addresses("Attic"), Names({"10.0.0.6:3000"}));
    EXPECT_FALSE(list.removed("Nobody", "2/0"));
}

// Names anyone on the network can announce: the list stops at the caps, the cache keeps the latest.
// The product's caps and small ones, as the fuzz target uses.
TEST(ServiceList, AFloodOfNamesStopsAtTheCap) {
    const struct { size_t names, listed; } caps[] = {{ServiceList::kMaxNames, ServiceList::kMaxListed}, {8, 3}};
    EXPECT_EQ(ServiceList().maxNames(), ServiceList::kMaxNames);
    EXPECT_EQ(ServiceList().maxListed(), ServiceList::kMaxListed);
    for (const auto& c : caps) {
        ServiceList list(c.names, c.listed);
        const auto name = [](size_t i) { return "host" + std::to_string(i); };
        for (size_t i = 0; i < c.names; ++i) EXPECT_TRUE(list.resolved(name(i), "2/0", {"10.0.0.5:3000"}));
        EXPECT_FALSE(list.resolved("late", "2/0", {"10.0.0.6:3000"})) << c.names;
        EXPECT_TRUE(list.resolved(name(0), "2/1", {"[fd00::5]:3000"}));  // a listed name still gains instances
        EXPECT_EQ(list.names().size(), c.listed);
        EXPECT_EQ(list.names().back(), name(c.listed - 1));
        EXPECT_EQ(list.addresses("late"), std::nullopt);
        // A listed name that goes gives its place to the next one kept.
        EXPECT_TRUE(list.removed(name(1), "2/0"));
        EXPECT_EQ(list.names().size(), c.listed);
        EXPECT_EQ(list.names().back(), name(c.listed));

        list.clearFound();
        for (size_t i = c.names; i < 2 * c.names; ++i) EXPECT_TRUE(list.resolved(name(i), "2/0", {"10.0.0.7:3000"}));
        EXPECT_EQ(list.addresses(name(1)), std::nullopt) << c.names;  // the cache forgot the oldest
        EXPECT_EQ(list.addresses(name(2 * c.names - 1)), Names({"10.0.0.7:3000"}));
    }
}
