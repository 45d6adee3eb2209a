// Headless: every row of the request registry is complete, and its sample, written as the game's own
// client writes it, reads back to the same text naming the sample's player.
#include "game/net/RequestRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include "game/net/WireJson.h"
#include "tern/base/AutoreleasePool.h"

using hostrequests::Cost;
using hostrequests::FanOut;
using hostrequests::Kind;
using hostrequests::Needs;
using hostrequests::Rate;

TEST(RequestRegistry, EveryRowIsCompleteAndItsSampleReadsBack) {
    tern::AutoreleasePool pool;
    const hostrequests::SamplePlayer player{21, "h00", 7};
    ASSERT_FALSE(RequestRegistry::kinds().empty());
    for (const Kind& kind : RequestRegistry::kinds()) {
        SCOPED_TRACE(kind.name ? kind.name : "(no name)");
        ASSERT_NE(kind.name, nullptr);
        EXPECT_EQ(RequestRegistry::find(kind.name), &kind) << "a name of two rows";
        ASSERT_NE(kind.read, nullptr);
        ASSERT_NE(kind.write, nullptr);
        ASSERT_NE(kind.sample, nullptr);
        EXPECT_NE(kind.needs, Needs::Unset);
        EXPECT_NE(kind.cost, Cost::Unset);
        EXPECT_NE(kind.rate, Rate::Unset);
        EXPECT_NE(kind.fanOut, FanOut::Unset);
        EXPECT_NE(kind.sentBy, hostrequests::SentBy::Unset);
        // Maps and pongs are each held to a count of their own.
        EXPECT_EQ(kind.cost == Cost::Map, kind.rate == Rate::Maps);
        EXPECT_EQ(kind.cost == Cost::Pong, kind.rate == Rate::Pongs);
        // An element request is for a seated player's element, answered by the match layer.
        if (kind.element) {
            EXPECT_EQ(kind.needs, Needs::Seat);
            EXPECT_NE(kind.eventName, nullptr);
        }
        EXPECT_TRUE(kind.answer || kind.eventName) << "nothing is done with it";

        const std::string text = kind.sample(player);
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, text)) << text;
        EXPECT_EQ(wire::messageName(doc), kind.name);
        tern::Ref* request = kind.read(doc);
        ASSERT_NE(request, nullptr) << text;
        EXPECT_EQ(kind.write(request), text);
        if (kind.element) {
            EXPECT_EQ(kind.element(request), player.elementUID);
        }
        if (kind.allowed) {
            EXPECT_TRUE(kind.allowed(request, "2"));
        }
    }
}
