// The LAN discovery's records, as anyone on the network can announce them: service names and the
// address texts they resolve to, fed to the service browser's list, and address texts taken apart
// and turned into endpoints as a join does.
//
// The input is records, one a line, fields split by tabs; the first byte of a record picks what it
// does with the rest: a resolved instance (name, instance, addresses...), the host's own name to
// ignore, a new browse, or an address text alone. Checks beyond the sanitizers: the list holds no
// name twice and never the ignored one, every listed name has addresses, a name just resolved is
// listed with its addresses unless the list is full, IPv4 addresses come before IPv6 ones, a new browse empties the
// list but not the addresses by name; an endpoint has the port given, and a plain address is its own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "native/discovery/AvahiSession.h"
#include "native/discovery/LocalAdressBrowser.h"
#include "native/net/HostAddresses.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"

namespace {

namespace asio = boost::asio;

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

void checkList(LocalAdressBrowser& browser, const std::optional<std::string>& ignored,
               const std::set<std::string>& seen) {
    const std::vector<std::string> names = browser.getCurrentServiceNameList();
    check(std::set<std::string>(names.begin(), names.end()).size() == names.size(), "a name listed twice");
    for (const std::string& name : names) {
        check(name != ignored, "the ignored name is listed");
        const auto addresses = browser.getHostAdressListByName(name);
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
    for (const std::string& name : seen.size() <= ServiceList::kMaxNames ? seen : std::set<std::string>()) {
        check(browser.getHostAdressListByName(name).has_value(), "the addresses of a name seen were forgotten");
    }
}

void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setNativeLogSink(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AvahiSession session;  // never connected: the browser's own list and cache only
    LocalAdressBrowser browser(session);
    std::optional<std::string> ignored;
    std::set<std::string> found;  // since the browse began
    std::set<std::string> seen;
    for (const std::string& record : split(std::string(reinterpret_cast<const char*>(data), size), '\n')) {
        if (record.empty()) continue;
        const std::vector<std::string> fields = split(record.substr(1), '\t');
        const std::string& name = fields[0];
        switch (uint8_t(record[0]) % 4) {
        case 0: {
            const std::string instance = fields.size() > 1 ? fields[1] : "";
            std::vector<std::string> addresses;
            for (size_t i = 2; i < fields.size(); ++i) {
                if (!fields[i].empty()) addresses.push_back(fields[i]);
            }
            const bool room = found.count(name) != 0 || found.size() < ServiceList::kMaxNames;
            browser.recordResolved(name, instance, addresses);
            const auto names = browser.getCurrentServiceNameList();
            const bool listed = std::find(names.begin(), names.end(), name) != names.end();
            if (!room) {
                check(!listed, "a name past the cap is listed");
                break;
            }
            found.insert(name);
            seen.insert(name);
            const auto known = browser.getHostAdressListByName(name);
            check(known.has_value(), "a name just resolved has no addresses");
            for (const std::string& address : addresses) {
                check(std::find(known->begin(), known->end(), address) != known->end(),
                      "an address just resolved is missing");
                checkAddressText(address);
            }
            check(name == ignored || listed, "a name just resolved is not listed");
            break;
        }
        case 1:
            browser.ignoreHost(name);
            ignored = name;
            break;
        case 2:
            checkList(browser, ignored, seen);
            browser.stopListener();
            found.clear();
            check(browser.getCurrentServiceNameList().empty(), "a new browse starts with names");
            break;
        default:
            checkAddressText(name);
            break;
        }
    }
    // Once an input: each look-up walks the list, and inputs hold a thousand records.
    checkList(browser, ignored, seen);
    return 0;
}
