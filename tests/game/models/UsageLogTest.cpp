/*
 * Checks how a usage log turns a query into an address (endpoint, user id, then the encoded
 * values) and hands it to a replaceable sender. The first test installs a sender that only stores
 * addresses, so nothing goes over the network. The second installs the program's own sender and
 * compares what a loopback server receives.
 */
#include "game/models/UsageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/LoopbackHttpServer.h"
#include "network/NetworkTestSupport.h"
#include "support/LogCapture.h"
#include "tern/network/HttpClient.h"

TEST(UsageLog, GoesToTheEndpointSetWithTheUserIdAndEncodedValues) {
    UsageLog log(4711);
    std::vector<std::string> sent;
    log.setRequestSender([&](const std::string& url) { sent.push_back(url); });
    log.setWebEndpoint("");
    EXPECT_EQ(log.getUrl("action=news"), "");
    log.logUser("event=start");
    log.sendRequest(log.getUrl({{"action", "subscribe"}}));
    // Has to come before the logUser call further down, which adds to the same list.
    EXPECT_TRUE(sent.empty());

    log.setWebEndpoint("https://example.invalid/g.php");
    const std::string base = "https://example.invalid/g.php?userid=4711&";
    struct Case {
        const char* query;
        const char* encoded;
    };
    // A query is split at "&" and each part at its first "=", so "z=1=2" becomes "z=1%3D2". A
    // space turns into %20, a plus into %2B, and each byte of a UTF-8 character is escaped
    // separately. Empty names and values are kept.
    for (const Case& c : std::vector<Case>{
             {"action=news", "action=news"},
             {"event=match&npc=2&user=1", "event=match&npc=2&user=1"},
             {"action=subscribe&email=a b+c@d.e&platform=2", "action=subscribe&email=a%20b%2Bc%40d.e&platform=2"},
             {"x=&=y&z=1=2&q=\xc3\xa9", "x=&=y&z=1%3D2&q=%C3%A9"},
         }) {
        EXPECT_EQ(log.getUrl(c.query), base + c.encoded) << c.query;
    }
    // Pairs keep "&" and "=" inside a value.
    EXPECT_EQ(log.getUrl({{"email", "a&b=c"}}), base + "email=a%26b%3Dc");
    log.logUser("click=fb");
    // logUser puts "action=log" ahead of its query; getUrl alone sends nothing, so one address is
    // stored.
    EXPECT_EQ(sent, std::vector<std::string>{base + "action=log&click=fb"});
}

// The sender the program installs: the log's line, then one GET of the whole address.
TEST(UsageLog, TheProgramsSenderGetsTheAddressThroughTheEnginesHttpClient) {
    tern::Director::getInstance();
    tern::test::LoopbackHttpServer server{[](const tern::test::HttpExchange&) { return tern::test::HttpReply{}; }};
    tern::test::LogCapture logs;
    UsageLog log(7);
    log.setRequestSender(UsageLog::httpSender());
    log.setWebEndpoint(server.url("/u.php"));
    log.logUser("event=match&npc=2&user=1");
    // The request completes while frames run, so the test waits for it. The assertion guards the
    // reads of the first exchange below.
    ASSERT_TRUE(tern::test::frameUntil([&] { return server.exchangeCount() == 1; }));
    EXPECT_EQ(server.exchanges()[0].method, "GET");
    EXPECT_EQ(server.exchanges()[0].target, "/u.php?userid=7&action=log&event=match&npc=2&user=1");
    EXPECT_TRUE(logs.contains("GlobalLevelModel::logUser url " + server.url("/u.php") + "?userid=7&"));
    // The client's worker goes on the main thread's next frames; it holds no request afterwards.
    tern::network::HttpClient::destroyInstance();
    EXPECT_TRUE(tern::test::frameUntil([&] { return logs.contains("HttpClient destructor"); }));
}
