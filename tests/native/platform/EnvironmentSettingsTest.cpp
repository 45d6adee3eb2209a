// The settings the program takes from its environment: each row's values, the relay's address forms,
// the docs' tables, and a relay on ::1 reached through the bracket form.
#include "native/platform/EnvironmentSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/bridge/BridgeMessages.h"
#include "native/NativeTestSupport.h"
#include "native/net/NetLoop.h"
#include "native/relay/ProxyServer.h"

using namespace native::test;

namespace {

// Runs the environment settings against a map that stands in for the process environment. A test
// puts one variable into the map, has readAll look the settings up through fromEnvironment, and
// then reads the outcome from a row's current(), from NativeSettings or from the captured log. The
// rows themselves supply the cases for the number ranges and for the docs' tables, so a new row is
// tested without a change here.
std::map<std::string, std::string> environment;

// An absent variable gives null, one set to nothing gives "", so the two stay apart. The pointer
// is into the map's own string and holds only until readOnly replaces the map.
const char* fromEnvironment(const char* variable) {
    auto found = environment.find(variable);
    return found == environment.end() ? nullptr : found->second.c_str();
}

// Replaces the whole map, so every other variable counts as unset in this pass.
void readOnly(const std::string& variable, const std::string& text) {
    environment = {{variable, text}};
    EnvironmentSettings::readAll(fromEnvironment);
}

}  // namespace

TEST(EnvironmentSettings, AWholeNumberIsTakenOnlyWithinItsRowsRange) {
    for (const EnvironmentSetting& row : EnvironmentSettings::rows()) {
        if (!row.setNumber) continue;
        SCOPED_TRACE(row.variable);
        NativeLogCapture log;
        // The lowest value comes last on purpose: the setting then stands at row.lowest, which the
        // refusals below and the final check expect to find unchanged.
        for (long value : {row.highest, row.lowest}) {
            readOnly(row.variable, std::to_string(value));
            EXPECT_EQ(row.current(), value);
        }
        // For a row from 1 to 10 these are "0", "11", "1x" and "ten": just below, just above, a
        // number with something after it, and no number.
        for (const std::string& text : {std::to_string(row.lowest - 1), std::to_string(row.highest + 1),
                                        std::to_string(row.lowest) + "x", std::string("ten")}) {
            readOnly(row.variable, text);
            EXPECT_EQ(row.current(), row.lowest) << text;
        }
        // One line for each of the four refused texts. The capture has been open since before the
        // two accepted values, so a line about either of those would make the count wrong.
        EXPECT_EQ(log.count(std::string("grubbleton: ") + row.variable), 4);
        EXPECT_TRUE(log.contains(row.variable + std::string(" \"ten\" is no whole number from ") +
                                 std::to_string(row.lowest) + " to " + std::to_string(row.highest)));
        // Unset or empty, it stays.
        readOnly("GRUBBLETON_NOTHING", "1");
        readOnly(row.variable, "");
        EXPECT_EQ(row.current(), row.lowest);
    }
}

TEST(EnvironmentSettings, TheRelayIsHostAndPortWithAnIpv6HostInBrackets) {
    // `why` is compared as the beginning of the reason, so a case may give only its first words;
    // the port is looked at only when a host is expected.
    struct Case {
        const char* text;
        const char* host;  // null: refused
        int port;
        const char* why;
    };
    // A text without a port gets 3001. Brackets are needed because "2001:db8::7:4100" could be an
    // address as a whole or an address and a port.
    const Case cases[] = {
        {"relay.example", "relay.example", 3001, ""},
        {"relay.example:4100", "relay.example", 4100, ""},
        {"10.0.0.5:65535", "10.0.0.5", 65535, ""},
        {"[::1]:4100", "::1", 4100, ""},
        {"[::1]", "::1", 3001, ""},
        {"[2001:db8::7]:1", "2001:db8::7", 1, ""},
        {"::1", nullptr, 0, "is an IPv6 address without brackets; write it as [address]:port, [::1]:4100"},
        {"2001:db8::7:4100", nullptr, 0, "is an IPv6 address without brackets"},
        {":4100", nullptr, 0, "has no host"},
        {"relay.example:", nullptr, 0, "has no port after its ':'"},
        {"relay.example:0", nullptr, 0, "has no port from 1 to 65535"},
        {"relay.example:65536", nullptr, 0, "has no port from 1 to 65535"},
        {"relay.example:41x", nullptr, 0, "has no port from 1 to 65535"},
        {"[::1", nullptr, 0, "opens a bracket it does not close"},
        {"[]:4100", nullptr, 0, "holds no IPv6 address in its brackets"},
        {"[relay.example]:4100", nullptr, 0, "holds no IPv6 address in its brackets"},
        {"[::1]4100", nullptr, 0, "has something other than \":port\" after its brackets"},
        {"[::1]:", nullptr, 0, "has no port after its ':'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<RelayAddress> relay = EnvironmentSettings::parseRelayAddress(c.text, why);
        // Fatal, because the branches below rely on it: one reads through the optional, the other
        // compares with c.why.
        ASSERT_EQ(relay.has_value(), c.host != nullptr) << why;
        if (relay) {
            EXPECT_EQ(relay->host, c.host);
            EXPECT_EQ(relay->port, c.port);
        } else {
            EXPECT_TRUE(why.starts_with(c.why)) << why;
        }
    }
    // A refused address leaves the relay unset, and the line says the form.
    NativeLogCapture log;
    readOnly("GRUBBLETON_RELAY", "::1");
    EXPECT_TRUE(NativeSettings::getRelay().host.empty());
    EXPECT_TRUE(
        log.contains("grubbleton: GRUBBLETON_RELAY \"::1\" is an IPv6 address without brackets; write it as "
                     "[address]:port, [::1]:4100; no relay"));
}

// Each row stands in the table of its page as `variable=form` with the words of its effect, and the
// docs' tables list no other variable of the game.
TEST(EnvironmentSettings, TheDocsListEveryRowAndNoOther) {
    // The page is part of the key, as in "docs/network.md GRUBBLETON_RELAY", so a variable listed
    // on the wrong page is not found for its row.
    std::map<std::string, std::string> listed;  // the value cell's variable, and its whole line
    for (const char* page : {"docs/network.md", "docs/playing.md"}) {
        std::ifstream file(std::string(TERN_RESOURCES_DIR) + "../" + page);
        ASSERT_TRUE(file.good()) << page;
        for (std::string line; std::getline(file, line);) {
            if (!line.starts_with("| `GRUBBLETON_")) continue;
            // The cell starts at index 3, after "| `", and runs to the next backtick: "|
            // `GRUBBLETON_X=1` |" gives "GRUBBLETON_X=1", and the key below keeps what stands
            // before '='.
            const std::string cell = line.substr(3, line.find('`', 3) - 3);
            listed[std::string(page) + " " + cell.substr(0, cell.find('='))] = line;
        }
    }
    for (const EnvironmentSetting& row : EnvironmentSettings::rows()) {
        const auto found = listed.find(std::string(row.page) + " " + row.variable);
        // Must stop the test on failure, since `found` is read through in the next lines.
        ASSERT_NE(found, listed.end()) << row.variable << " is not in the table of " << row.page;
        EXPECT_TRUE(found->second.starts_with(std::string("| `") + row.variable + "=" + row.form + "` |"))
            << found->second;
        EXPECT_NE(found->second.find(row.effect), std::string::npos) << found->second;
        // Each matched line is taken out, so what remains after the loop is what no row accounts
        // for.
        listed.erase(found);
    }
    for (const auto& [variable, line] : listed) ADD_FAILURE() << "no row reads " << variable << ": " << line;
}

// GRUBBLETON_RELAY=[::1]:PORT: the host's relay link reaches a relay listening on ::1 and opens its room.
TEST(EnvironmentSettings, AnIpv6RelayInBracketsIsReached) {
    RelayHarness::Limits limits;
    limits.onIpv6Loopback = true;
    RelayHarness relay(0, nullptr, limits);
    // Without IPv6 loopback the relay cannot listen, which says nothing about the settings, so the
    // test is skipped.
    if (!relay.listening()) GTEST_SKIP() << "no ::1 on this machine";
    readOnly("GRUBBLETON_RELAY", "[::1]:" + std::to_string(relay.port()));
    // Checked before the host starts: with the wrong host the wait below could only run out.
    ASSERT_EQ(NativeSettings::getRelay().host, "::1");
    NativeMessages messages;
    NetLoop loop;
    // Declared after the loop it refers to, so it is destroyed before it.
    ProxyServer host(loop);
    host.start(3000);
    // The start is reported later through the loop, so the message and the relay's received lines
    // are read only after this wait.
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    EXPECT_EQ(messages.last(bridge::kNativeServerHostStarted).get("ipOrServiceName"), "room1");
    EXPECT_NE(relay.received().at(0).find("createRoom;"), std::string::npos);
}
