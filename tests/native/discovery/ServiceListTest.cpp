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
TEST(ServiceList, AFloodOfNamesStopsAtTheCap) {
    ServiceList list;
    const auto name = [](size_t i) { return "host" + std::to_string(i); };
    for (size_t i = 0; i < ServiceList::kMaxNames; ++i) EXPECT_TRUE(list.resolved(name(i), "2/0", {"10.0.0.5:3000"}));
    EXPECT_FALSE(list.resolved("late", "2/0", {"10.0.0.6:3000"}));
    EXPECT_TRUE(list.resolved(name(0), "2/1", {"[fd00::5]:3000"}));  // a listed name still gains instances
    EXPECT_EQ(list.names().size(), ServiceList::kMaxListed);
    EXPECT_EQ(list.names().back(), name(ServiceList::kMaxListed - 1));
    EXPECT_EQ(list.addresses("late"), std::nullopt);
    // A listed name that goes gives its place to the next one kept.
    EXPECT_TRUE(list.removed(name(1), "2/0"));
    EXPECT_EQ(list.names().size(), ServiceList::kMaxListed);
    EXPECT_EQ(list.names().back(), name(ServiceList::kMaxListed));

    list.clearFound();
    for (size_t i = ServiceList::kMaxNames; i < 2 * ServiceList::kMaxNames; ++i) {
        EXPECT_TRUE(list.resolved(name(i), "2/0", {"10.0.0.7:3000"}));
    }
    EXPECT_EQ(list.addresses(name(1)), std::nullopt);  // the cache forgot the oldest
    EXPECT_EQ(list.addresses(name(2 * ServiceList::kMaxNames - 1)), Names({"10.0.0.7:3000"}));
}
