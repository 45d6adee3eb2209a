// The platform half of the bridge: dispatch to the receiver's handlers, lenient parameters, and
// platform messages reaching the game's queue.
#include <gtest/gtest.h>
#include <jansson.h>

#include <climits>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/NativeTestSupport.h"
#include "native/platform/DesktopNativeHelper.h"

using native::test::NativeLogCapture;
using native::test::NativeMessages;
using tern::Value;
using tern::ValueMap;

namespace {

class TestReceiver : public NativeReceiver {
public:
    // The handler captures `this`, so the receiver has to stay where it was built for as long as
    // messages can reach it.
    TestReceiver() {
        addHandler("cppSeen", [this](const NativeParams& params) {
            ++calls;
            port = params.getInt("port");
            text = params.getString("text", &hasText);
        });
    }
    int calls = 0;
    // Starts at -1 so that a port read as 0 can be told from a handler that never ran.
    int port = -1;
    std::string text;
    bool hasText = false;
};

// The caller owns the returned reference and releases it with json_decref. A parse failure is
// recorded but does not stop the test, and null is returned.
json_t* parse(const char* text) {
    json_error_t error;
    json_t* json = json_loads(text, 0, &error);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

}  // namespace

TEST(DesktopNativeHelper, GameMessagesReachTheHandlerOfTheirName) {
    TestReceiver receiver;
    NativeLogCapture log;
    sendMessageWithParams("cppSeen", Value(ValueMap{{"port", Value("3000")}, {"text", Value("h\xc3\xa9")}}));
    EXPECT_EQ(receiver.calls, 0);  // no receiver registered yet: lost without a log line
    DesktopNativeHelper::setNativeReceiver(&receiver);
    sendMessageWithParams("cppSeen", Value(ValueMap{{"port", Value("3000")}, {"text", Value("h\xc3\xa9")}}));
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.port, 3000);
    EXPECT_EQ(receiver.text, "h\xc3\xa9");
    // The second call must overwrite what the first one left: port goes from 3000 to 0, and
    // hasText from true to false.
    sendMessageWithParams("cppSeen", Value());  // no parameters: an empty object
    EXPECT_EQ(receiver.calls, 2);
    EXPECT_EQ(receiver.port, 0);
    EXPECT_FALSE(receiver.hasText);
    sendMessageWithParams("cppNobody", Value(ValueMap{}));
    EXPECT_EQ(log.count("Receiver won't respond to selector : cppNobody:"), 1);
    // The receiver is a local of this test, so it is unregistered before it goes out of scope.
    DesktopNativeHelper::setNativeReceiver(nullptr);
}

TEST(DesktopNativeHelper, IntegerParametersAreReadLeniently) {
    struct Case {
        const char* json;
        int value;
    };
    // Text is read as far as it makes a number: " +7" gives 7, "-12abc" stops at the "a", and "x"
    // gives 0. Reals lose their fraction, and what does not fit an int is held at INT_MAX or
    // INT_MIN instead of wrapping.
    const std::vector<Case> cases = {
        {R"({"v":3000})", 3000},
        {R"({"v":"3000"})", 3000},
        {R"({"v":"-12abc"})", -12},
        {R"({"v":" +7"})", 7},
        {R"({"v":2.9})", 2},
        {R"({"v":true})", 1},
        {R"({"v":false})", 0},
        {R"({"v":null})", 0},
        {R"({"v":[1]})", 0},
        {R"({})", 0},
        {R"({"v":"x"})", 0},
        {R"({"v":1e300})", INT_MAX},
        {R"({"v":"-99999999999999999999"})", INT_MIN},
        {R"({"v":9223372036854775807})", INT_MAX},
    };
    for (const Case& c : cases) {
        json_t* object = parse(c.json);
        NativeParams params(object);
        EXPECT_EQ(params.getInt("v"), c.value) << c.json;
        // A flag is set only when the value reads as exactly 1, so 3000 is no flag while true is.
        EXPECT_EQ(params.getFlag("v"), c.value == 1) << c.json;
        json_decref(object);
    }
    // A null object reads like an empty one.
    NativeParams none(nullptr);
    EXPECT_EQ(none.getInt("v"), 0);
    EXPECT_EQ(none.getString("v"), "");
}

TEST(DesktopNativeHelper, PlatformMessagesArriveInTheGamesNextFrame) {
    NativeMessages messages;
    DesktopNativeHelper::sendMessage(bridge::kNativeServerHostStarted,
                                     jsonParams({{"port", json_integer(2)},
                                                 {"ratio", json_real(2.5)},
                                                 {"bad", jsonText("\xff")},
                                                 {"ipOrServiceName", jsonText("a")}}));
    DesktopNativeHelper::sendMessage(bridge::kNativeServerHostStopped, nullptr);
    // Three messages are sent but two arrive: a name that is not UTF-8 keeps the whole message
    // out, whereas a bad parameter costs only itself.
    DesktopNativeHelper::sendMessage("native\xff", jsonParams());
    // Sending only queues; nothing is delivered before the pump.
    EXPECT_TRUE(messages.all().empty());
    messages.pump();
    // Fatal on a mismatch, because the lines below index into the list.
    ASSERT_EQ(messages.all().size(), 2u);
    const ValueMap& params = messages.all()[0].params;
    EXPECT_EQ(params.at("port").getType(), Value::Type::INTEGER);
    EXPECT_EQ(params.at("ratio").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(params.count("bad"), 0u);  // text that is not UTF-8 is left out
    // Null parameters arrive as an empty map.
    EXPECT_TRUE(messages.all()[1].params.empty());
}
