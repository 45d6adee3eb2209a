// The LAN discovery's records, as anyone on the network can announce them: service names and the
// address texts they resolve to, fed to the service browser's list (resolved and removed instances,
// floods of names), the browse events fed to its lookups, and address texts taken apart and turned
// into endpoints as a join does.
//
// The input is records, one a line, fields split by tabs; the first byte of a record picks what it
// does with the rest: a resolved instance (name, instance, addresses...), the host's own name to
// ignore, a new browse, an address text alone, a removed instance (name, instance), a flood (a name
// and a count of names made from it), or a browse event (an event byte, name, seconds to wait).
// Checks beyond the sanitizers: each resolution and removal keeps, refuses or drops a name as a
// model does; before a new browse and at the end of the input (not after each record: a whole list a
// record would cost more than the records) the list is exactly the model's (names in order of first
// resolution, as many as the listed cap, without the ignored one), every listed name has its
// addresses once each, IPv4 before IPv6, a name resolved since the browse began has addresses after
// it left, the lookups stay within their caps and each lookup under way is the driver's; an endpoint
// has the port given, and a plain address is its own.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "native/discovery/ServiceList.h"
#include "native/discovery/ServiceLookups.h"
#include "native/net/BudgetGroups.h"
#include "native/net/HostAddresses.h"
#include "native/net/NetLoop.h"

namespace {

namespace asio = boost::asio;

// Records per input. The list and the lookups run with small caps (the product's are the unit
// tests'), so that a flood of a few dozen names passes every one of them: names kept and listed, the
// cache, lookups at once, services tracked and forgotten. Names that floods make per input: enough
// to pass the largest cap once.
constexpr size_t kMaxRecords = 32;
constexpr size_t kMaxNames = 40, kMaxListed = 12;
constexpr size_t kMaxLookups = 12, kMaxTracked = 40, kMaxForgotten = 24;
size_t floodLeft = 0;

// A flood's i-th name: a short stem of the record's name, so that the names (and the lookups' keys
// made of them) stay within a string's own storage; a flood costs its count, not its names' length.
std::string floodedName(const std::string& name, size_t i) { return name.substr(0, 6) + "#" + std::to_string(i); }

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "discovery_records: %s\n", what);
        std::abort();
    }
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

size_t number(const std::string& text, size_t highest) {
    size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = std::min(highest, value * 10 + size_t(c - '0'));
    }
    return value;
}

// An address text as a join reads it: host and port, then an endpoint without the resolver.
void checkAddressText(const std::string& text) {
    std::string host, port;
    if (!splitHostPort(text, host, port)) return;
    check(!host.empty() && !port.empty(), "an address split into an empty host or port");
    const auto endpoints = endpointsWithoutLookup(host, port);
    check(endpoints.size() <= 2, "more than two endpoints for one address");
    for (const auto& endpoint : endpoints) {
        check(std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }),
              "an endpoint from a port that is not a number");
        check(endpoint.port() != 0 && endpoint.port() == std::stoi(port), "an endpoint on another port");
        const asio::ip::address plain = plainAddress(endpoint.address());
        check(plainAddress(plain) == plain, "a plain address is not its own plain address");
        check(isLoopbackAddress(endpoint.address()) == isLoopbackAddress(plain),
              "a mapped address and its IPv4 address differ on loopback");
    }
}

// What the list should hold: the found names in order of first resolution with their instances.
struct Model {
    std::vector<std::string> order;
    std::map<std::string, std::set<std::string>> instances;
    std::optional<std::string> ignored;
    std::set<std::string> seen;  // resolved since the last check of the cache

    bool resolved(const std::string& name, const std::string& instance) {
        if (!instances.count(name)) {
            if (order.size() >= kMaxNames) return false;
            order.push_back(name);
        }
        instances[name].insert(instance);
        seen.insert(name);
        return true;
    }
    // True when the name left the list.
    bool removed(const std::string& name, const std::string& instance) {
        auto found = instances.find(name);
        if (found == instances.end()) return false;
        found->second.erase(instance);
        if (!found->second.empty()) return false;
        instances.erase(found);
        order.erase(std::find(order.begin(), order.end(), name));
        return true;
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const std::string& name : order) {
            if (names.size() == kMaxListed) break;
            if (name != ignored) names.push_back(name);
        }
        return names;
    }
};

void checkList(const ServiceList& list, Model& model) {
    const std::vector<std::string> names = list.names();
    check(names == model.listed(), "the listed names are not the model's");
    for (const std::string& name : names) {
        const auto addresses = list.addresses(name);
        check(addresses.has_value(), "a listed name has no addresses");
        check(std::set<std::string>(addresses->begin(), addresses->end()).size() == addresses->size(),
              "an address given twice");
        const auto firstV6 = std::find_if(addresses->begin(), addresses->end(),
                                          [](const std::string& a) { return !a.empty() && a.front() == '['; });
        check(
            std::all_of(firstV6, addresses->end(), [](const std::string& a) { return !a.empty() && a.front() == '['; }),
            "an IPv4 address after an IPv6 one");
    }
    // The cache forgets only past the cap.
    if (model.seen.size() <= kMaxNames) {
        for (const std::string& name : model.seen) {
            check(list.addresses(name).has_value(), "the addresses of a name seen were forgotten");
        }
    }
    model.seen.clear();
}

// The lookups' driver: the lookups under way, each answered by a later record.
struct Lookups : ServiceLookups::Driver {
    bool startLookup(const ServiceLookups::Service& service) override {
        if (service.name.size() % 7 == 3) return false;  // now and then no lookup can start
        check(running.insert(service.key()).second, "a service looked up twice at once");
        return true;
    }
    void cancelLookup(const ServiceLookups::Service& service) override {
        check(running.erase(service.key()) == 1, "a lookup cancelled that was not under way");
    }
    void rebrowse() override { ++rebrowses; }
    void settle(const ServiceLookups& lookups) {
        check(running.size() == lookups.lookingUp(), "the lookups under way are not the driver's");
        check(lookups.lookingUp() <= kMaxLookups, "too many lookups at once");
        check(lookups.tracked() <= kMaxTracked, "too many services tracked");
    }

    std::set<std::string> running;
    int rebrowses = 0;
};

void browseEvent(ServiceLookups& lookups, Lookups& driver, const std::vector<std::string>& fields,
                 ServiceLookups::Clock::time_point& now) {
    const std::string& name = fields[0];
    const int event = name.empty() ? 0 : uint8_t(name[0]) % 4;
    const ServiceLookups::Service service{name, int(name.size() % 3), 0, "_t._tcp", "local"};
    const std::string key = service.key();
    if (fields.size() > 1) now += std::chrono::seconds(number(fields[1], 600));
    switch (event) {
    case 0:
        // Names made from this one, as a flood announces them.
        for (size_t i = 0, count = fields.size() > 2 ? number(fields[2], floodLeft) : 1; i < count; ++i) {
            if (floodLeft > 0) --floodLeft;
            lookups.announced({i ? floodedName(name, i) : name, service.interface, 0, "", ""}, now);
        }
        break;
    case 1:
        lookups.withdrawn(key, now);
        break;
    case 2: {
        const bool underWay = driver.running.erase(key) == 1;
        if (underWay) lookups.resolved(key, now);
        break;
    }
    default: {
        const bool underWay = driver.running.erase(key) == 1;
        if (underWay) (void)lookups.failed(key, now);
        break;
    }
    }
    lookups.poll(now);
    driver.settle(lookups);
    if (const auto due = lookups.nextDue(); due && lookups.lookingUp() < kMaxLookups) {
        check(*due > now, "a lookup due that poll did not start");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ServiceList list(kMaxNames, kMaxListed);
    Model model;
    Lookups driver;
    ServiceLookups lookups(driver, kMaxLookups, kMaxTracked, kMaxForgotten);
    ServiceLookups::Clock::time_point now{};
    size_t records = 0;
    floodLeft = std::max(kMaxNames, kMaxTracked) + 8;
    // Lines are taken one by one: the lines past the cap cost nothing.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0, end = 0; start < text.size() && records < kMaxRecords; start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        if (end == start) continue;
        ++records;
        const std::string record(text.substr(start, end - start));
        const std::vector<std::string> fields = split(record.substr(1), '\t');
        const std::string& name = fields[0];
        const std::string instance = fields.size() > 1 ? fields[1] : "";
        switch (uint8_t(record[0]) % 7) {
        case 0: {
            std::vector<std::string> addresses;
            for (size_t i = 2; i < fields.size(); ++i) {
                if (!fields[i].empty()) addresses.push_back(fields[i]);
            }
            check(list.resolved(name, instance, addresses) == model.resolved(name, instance),
                  "a name kept or refused unlike the model");
            if (model.instances.count(name)) {
                const auto known = list.addresses(name);
                check(known.has_value(), "a name just resolved has no addresses");
                for (const std::string& address : addresses) {
                    check(std::find(known->begin(), known->end(), address) != known->end(),
                          "an address just resolved is missing");
                    checkAddressText(address);
                }
            }
            break;
        }
        case 1:
            list.ignore(name);
            model.ignored = name;
            break;
        case 2:
            checkList(list, model);
            list.clearFound();
            model.order.clear();
            model.instances.clear();
            check(list.names().empty(), "a new browse starts with names");
            break;
        case 3:
            checkAddressText(name);
            break;
        case 4:
            check(list.removed(name, instance) == model.removed(name, instance),
                  "a removal changed the list unlike the model");
            break;
        case 5:
            // A flood: one instance of each of many names; the list is checked once after it.
            for (size_t i = 0, count = number(instance, floodLeft); i < count; ++i, --floodLeft) {
                const std::string flooded = floodedName(name, i);
                check(list.resolved(flooded, "2/0", {"10.0.0.5:3000"}) == model.resolved(flooded, "2/0"),
                      "a flooded name kept or refused unlike the model");
            }
            break;
        default:
            browseEvent(lookups, driver, fields, now);
            break;
        }
    }
    checkList(list, model);
    return 0;
}
