// Headless: the bridge's queue of platform messages and its JSON mapping.
#include "game/bridge/NativeHelper.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <string>
#include <thread>
#include <vector>

TEST(NativeHelper, QueuedMessagesRunInArrivalOrderOnUpdate) {
    std::vector<std::string> calls;
    NativeHelper::addSelector("test", "first", [&](tern::Node*, tern::Value v) { calls.push_back("first " + v.asString()); }, nullptr);
    NativeHelper::addSelector("test", "first", [&](tern::Node*, tern::Value) { calls.push_back("shadowed"); }, nullptr);
    NativeHelper::addSelector("test", "second", [&](tern::Node*, tern::Value v) { calls.push_back("second " + v.asString()); }, nullptr);
    NativeHelper::update(0);
    NativeHelper::handleMessageWithValue("first", tern::Value("a"));
    std::thread other([] { NativeHelper::handleMessageWithValue("second", tern::Value("b")); });
    other.join();
    NativeHelper::handleMessageWithValue("unknown", tern::Value("c"));
    json_t* name = json_string("first");
    json_t* params = json_string("d");
    NativeHelper::handleMessage(name, params);
    NativeHelper::handleMessage(nullptr, params);
    json_decref(name);
    json_decref(params);
    EXPECT_TRUE(calls.empty());
    NativeHelper::update(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first a", "second b", "first d"}));
    NativeHelper::removeSelectorsInGroup("test");
    EXPECT_FALSE(NativeHelper::getSelectorByName("first"));
}

TEST(NativeHelper, JsonMappingBothWays) {
    struct Case { const char* json; const char* back; };
    const std::vector<Case> cases = {
        {"{\"a\":1,\"b\":[\"x\",2.5,true,null]}", "{\"a\": 1, \"b\": [\"x\", 2.5, true]}"},
        {"4294967297", "1"},
        {"2147483648", "-2147483648"},
        {"[-1]", "[-1]"},
    };
    for (const Case& c : cases) {
        json_error_t error;
        json_t* in = json_loads(c.json, JSON_DECODE_ANY, &error);
        ASSERT_NE(in, nullptr) << c.json;
        json_t* out = NativeHelper::getJsonFromValue(NativeHelper::getValueFromJson(in));
        char* text = json_dumps(out, JSON_ENCODE_ANY | JSON_SORT_KEYS);
        EXPECT_STREQ(text, c.back) << c.json;
        free(text);
        json_decref(in);
        json_decref(out);
    }
    EXPECT_EQ(NativeHelper::getJsonFromValue(tern::Value(1.5f)), nullptr);
    EXPECT_EQ(NativeHelper::getJsonFromValue(tern::Value(std::string("\xff"))), nullptr);
}

TEST(NativeHelper, SendingReachesTheReceiverWithAnObject) {
    std::vector<std::string> received;
    NativeHelper::setPlatformReceiver([&](json_t* name, json_t* params) {
        char* text = json_dumps(params, JSON_SORT_KEYS);
        received.push_back(std::string(json_string_value(name)) + " " + text);
        free(text);
    });
    sendMessageWithParams("", tern::Value(tern::ValueMap()));
    sendMessageWithParams("cppX", tern::Value(tern::ValueMap{{"k", tern::Value(1.0f)}, {"n", tern::Value(2)}}));
    EXPECT_EQ(received, std::vector<std::string>{"cppX {\"n\": 2}"});
    NativeHelper::setPlatformReceiver(nullptr);
}
