// Which announced services get resolved when anyone on the network can announce them: floods of odd
// names against one real host, on a held clock with a network the test plays (lookups answer after
// a set time, as Avahi's resolver does, and fail after its time-out).
#include "native/discovery/ServiceLookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "native/discovery/ServiceList.h"

namespace {

using Clock = ServiceLookups::Clock;
using namespace std::chrono_literals;

const std::string kHost = "Kitchen";
constexpr auto kAnswer = 100ms;  // a lookup of a service that answers
constexpr auto kTimeOut = 5s;    // one that never does

// The services on the network, the lookups under way and the browse, driving the lookups and the
// browser's list as the browser does.
struct Network : ServiceLookups::Driver {
    struct Present {
        ServiceLookups::Service service;
        bool answers = false;
    };

    Network() : lookups(*this) {}

    bool startLookup(const ServiceLookups::Service& service) override {
        if (cannotStart.count(service.name)) return false;
        const auto present = services.find(service.key());
        const bool answers = present != services.end() && present->second.answers;
        running[service.key()] = now + (answers ? kAnswer : kTimeOut);
        mostAtOnce = std::max(mostAtOnce, running.size());
        return true;
    }
    void cancelLookup(const ServiceLookups::Service& service) override { running.erase(service.key()); }
    void rebrowse() override {
        ++rebrowses;
        for (const std::string& key : order) lookups.announced(services.at(key).service, now);
    }

    void announce(const std::string& name, bool answers) {
        ServiceLookups::Service service{name, 2, 0, "_grubbleton._tcp", "local"};
        services[service.key()] = {service, answers};
        order.push_back(service.key());
        lookups.announced(service, now);
    }
    void withdraw(const std::string& name) {
        const std::string key = ServiceLookups::Service{name, 2, 0, "", ""}.key();
        services.erase(key);
        std::erase(order, key);
        lookups.withdrawn(key, now);
        list.removed(name, "2/0");
    }
    // Moves the clock on by steps of 100 ms, answering the lookups that are due.
    void run(Clock::duration time) {
        for (const Clock::time_point end = now + time; now < end;) {
            now += 100ms;
            std::vector<std::string> due;
            for (const auto& [key, when] : running) {
                if (when <= now) due.push_back(key);
            }
            for (const std::string& key : due) {
                running.erase(key);
                const Present& present = services.at(key);
                if (present.answers) {
                    lookups.resolved(key, now);
                    list.resolved(present.service.name, "2/0", {"10.0.0.5:3000"});
                } else {
                    lookups.failed(key, now);
                    list.removed(present.service.name, "2/0");
                }
            }
            if (lookups.nextDue() && *lookups.nextDue() <= now) lookups.poll(now);
        }
    }
    bool hostListed() const {
        const auto names = list.names();
        return std::find(names.begin(), names.end(), kHost) != names.end();
    }

    Clock::time_point now{};  // held: only run() moves it
    ServiceLookups lookups;
    ServiceList list;
    std::map<std::string, Present> services;
    std::vector<std::string> order;  // announcement order, as a new browse repeats it
    std::map<std::string, Clock::time_point> running;
    size_t mostAtOnce = 0;
    int rebrowses = 0;
    std::set<std::string> cannotStart;  // names whose lookup fails to start
};

// An odd name as an attacker picks it: any bytes but NUL, up to a DNS label's 63.
std::string oddName(std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 63), byte(1, 255);
    std::string name(size_t(length(random)), ' ');
    for (char& c : name) c = char(byte(random));
    return name;
}

}  // namespace

// A flood of announcements before the host: the host is listed while the flood goes on when the
// fakes never resolve, at the latest as soon as they are withdrawn, and never lost after it.
TEST(ServiceLookups, AFloodOfAnnouncementsNeverHidesAHostThatResolves) {
    struct Case {
        const char* what;
        size_t fakes;
        bool fakesAnswer;
        std::chrono::seconds listedWithin;  // during the flood; 0: only once it stops
    };
    const Case cases[] = {
        {"never-resolving fakes", 300, false, 15s},
        {"resolving fakes past the listed cap", 300, true, 0s},
        {"never-resolving fakes past the tracked cap", 3000, false, 180s},
        {"resolving fakes past the tracked cap", 1500, true, 0s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        Network network;
        std::vector<std::string> fakes;
        for (size_t i = 0; i < c.fakes; ++i) {
            fakes.push_back(oddName(random) + "#" + std::to_string(i));
            network.announce(fakes.back(), c.fakesAnswer);
        }
        network.announce(kHost, true);
        if (c.listedWithin > 0s) {
            network.run(c.listedWithin);
            EXPECT_TRUE(network.hostListed());
        } else {
            network.run(30s);
            EXPECT_FALSE(network.hostListed());  // the listed names are the fakes resolved first
            EXPECT_EQ(network.list.names().size(), ServiceList::kMaxListed);
        }
        EXPECT_LE(network.mostAtOnce, ServiceLookups::kMaxLookups);
        EXPECT_LE(network.lookups.tracked(), ServiceLookups::kMaxTracked);

        // The flood stops: the host is listed at once (after its lookup, if it had to be announced again).
        std::shuffle(fakes.begin(), fakes.end(), random);
        for (const std::string& fake : fakes) network.withdraw(fake);
        network.run(1s);
        EXPECT_TRUE(network.hostListed());
        EXPECT_EQ(network.list.names(), std::vector<std::string>{kHost});
        EXPECT_EQ(network.rebrowses > 0, c.fakes + 1 > ServiceLookups::kMaxTracked);
        network.run(120s);
        EXPECT_TRUE(network.hostListed());
        EXPECT_TRUE(network.running.empty());
    }
}

// A service that never resolves is tried kMaxTries times with growing pauses, then forgotten until
// it is withdrawn; one announced anew is tried afresh.
TEST(ServiceLookups, AServiceThatNeverResolvesIsTriedAFewTimesThenForgotten) {
    Network network;
    network.announce("Ghost", false);
    const std::string key = ServiceLookups::Service{"Ghost", 2, 0, "", ""}.key();
    std::vector<int> lookupsAt = {0};  // the seconds at which a lookup started
    for (int second = 0; second < 60; ++second) {
        const bool before = network.running.count(key) != 0;
        network.run(1s);
        if (!before && network.running.count(key)) lookupsAt.push_back(second + 1);
    }
    EXPECT_EQ(lookupsAt, (std::vector<int>{0, 10, 25}));  // 5 s time-outs, then pauses of 5 s and 10 s
    EXPECT_TRUE(network.lookups.isForgotten(key));
    EXPECT_EQ(network.lookups.tracked(), 0u);
    EXPECT_EQ(network.lookups.nextDue(), std::nullopt);
    network.lookups.announced(network.services.at(key).service, network.now);  // a new browse's repeat
    EXPECT_TRUE(network.running.empty());

    network.withdraw("Ghost");
    network.announce("Ghost", true);
    network.run(1s);
    EXPECT_EQ(network.list.names(), std::vector<std::string>{"Ghost"});
}

// A lookup that cannot start (the daemon refused it) is a failed try and leaves its place to the next.
TEST(ServiceLookups, ALookupThatCannotStartLeavesItsPlaceToTheNext) {
    Network network;
    const auto name = [](const char* kind, size_t i) { return kind + std::to_string(i); };
    // None can start at first: all are due again together, the refused ones first.
    for (size_t i = 0; i < 10; ++i) {
        network.cannotStart.insert(name("refused", i));
        network.announce(name("refused", i), true);
    }
    for (size_t i = 0; i < ServiceLookups::kMaxLookups; ++i) {
        network.cannotStart.insert(name("later", i));
        network.announce(name("later", i), true);
    }
    EXPECT_EQ(network.lookups.lookingUp(), 0u);
    std::erase_if(network.cannotStart, [](const std::string& n) { return n.starts_with("later"); });
    network.run(ServiceLookups::kRetryDelay);
    EXPECT_EQ(network.lookups.lookingUp(), ServiceLookups::kMaxLookups);
    network.run(1s);
    EXPECT_EQ(network.list.names().size(), ServiceList::kMaxListed);
    network.run(60s);
    for (size_t i = 0; i < 10; ++i) EXPECT_TRUE(network.lookups.isForgotten(name("refused", i) + "\n2/0"));
}

// Smaller caps (as the fuzz target sets them) hold as the product's do: lookups at once, services
// tracked, the browse started again once an overflowed flood is down to half, and the forgotten list.
TEST(ServiceLookups, SmallerCapsHoldAsTheProductsDo) {
    struct Refusing : ServiceLookups::Driver {
        bool startLookup(const ServiceLookups::Service& service) override {
            if (!service.name.starts_with("up")) return false;
            ++started;
            return true;
        }
        void cancelLookup(const ServiceLookups::Service&) override {}
        void rebrowse() override { ++rebrowses; }
        size_t started = 0;
        int rebrowses = 0;
    } driver;
    EXPECT_EQ(ServiceLookups(driver).maxLookups(), ServiceLookups::kMaxLookups);
    EXPECT_EQ(ServiceLookups(driver).maxTracked(), ServiceLookups::kMaxTracked);
    ServiceLookups lookups(driver, 2, 4, 1);
    const Clock::time_point now{};
    const auto service = [](const std::string& name) {
        return ServiceLookups::Service{name, 2, 0, "_t._tcp", "local"};
    };
    for (int i = 0; i < 6; ++i) lookups.announced(service("up" + std::to_string(i)), now);
    EXPECT_EQ(lookups.lookingUp(), 2u);
    EXPECT_EQ(driver.started, 2u);
    EXPECT_EQ(lookups.tracked(), 4u);
    lookups.withdrawn(service("up0").key(), now);
    EXPECT_EQ(driver.rebrowses, 0);  // three tracked: more than half
    lookups.withdrawn(service("up1").key(), now);
    EXPECT_EQ(driver.rebrowses, 1);

    // Two refused services forgotten after their tries: the older one is let go past the cap of one.
    ServiceLookups refusing(driver, 2, 4, 1);
    for (const char* name : {"no1", "no2"}) refusing.announced(service(name), now);
    Clock::time_point later = now;
    for (int round = 0; round < ServiceLookups::kMaxTries; ++round) {
        later += ServiceLookups::kRetryDelay * ServiceLookups::kMaxTries;
        refusing.poll(later);
    }
    EXPECT_FALSE(refusing.isForgotten(service("no1").key()));
    EXPECT_TRUE(refusing.isForgotten(service("no2").key()));
}
