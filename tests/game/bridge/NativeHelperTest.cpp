// Headless: the bridge's registry, queue, JSON mapping and sending.
#include <gtest/gtest.h>
#include <jansson.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/CallFuncNV.h"
#include "game/bridge/HostNames.h"
#include "game/bridge/NativeHelper.h"
#include "support/LogCapture.h"
#include "support/game/RecordingPlatform.h"

using game::test::RecordingPlatform;
using tern::Value;
using tern::ValueMap;
using tern::ValueVector;

namespace {

// Handler calls in the order they ran: (tag, params). The registry lives as long as the process, so
// the groups added through this go with it: a later test's registration of the same name must not
// find a handler into a test that has ended.
struct Calls {
    // Needs no lock even in the tests with threads: handlers run inside update, which the tests
    // call on their own thread.
    std::vector<std::pair<std::string, Value>> seen;
    // May hold a group twice when two handlers were added to it; removing a group that has no
    // handlers left changes nothing.
    std::vector<std::string> groups;
    ~Calls() {
        for (const std::string& group : groups) NativeHelper::removeSelectorsInGroup(group.c_str());
    }
    void add(const char* group, const char* name, const std::string& tag) {
        groups.emplace_back(group);
        NativeHelper::addSelector(group, name, handler(tag), nullptr);
    }
    // The handler keeps a pointer to this object, so the object must stay where it is and outlive
    // the registration; the tag is copied.
    NativeSelector handler(const std::string& tag) {
        return [this, tag](tern::Node* node, Value params) {
            EXPECT_EQ(node, nullptr);
            seen.emplace_back(tag, std::move(params));
        };
    }
};

json_t* parse(const char* text) {
    json_error_t error;
    json_t* json = json_loads(text, JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
    EXPECT_NE(json, nullptr) << std::string(text).substr(0, 80) << ": " << error.text;
    return json;
}

// Leaves the reference with the caller. Keys are sorted so that the text does not depend on
// insertion order, and a null pointer becomes "(null)", which the tables below use for "no JSON at
// all".
std::string dump(json_t* json) {
    if (json == nullptr) return "(null)";
    char* text = json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
    std::string result = text;
    // json_dumps hands over a malloc'ed buffer.
    free(text);
    return result;
}

void handle(const char* name, const char* paramsText) {
    json_t* jsonName = json_string(name);
    json_t* params = paramsText ? parse(paramsText) : nullptr;
    NativeHelper::handleMessage(jsonName, params);
    // Both references are given up before update runs, so a queued message must not lean on the
    // caller's. json_decref accepts null, which covers calls without parameters.
    json_decref(params);
    json_decref(jsonName);
}

// nested(3) is "[[[]]]": as many arrays as the depth, the innermost one empty.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(NativeHelper, FirstRegistrationOfANameWinsAndUnknownNamesAreDropped) {
    Calls calls;
    calls.add("a", "msg", "first");
    calls.add("b", "msg", "second");
    handle("msg", R"({"k":1})");
    handle("unknown", R"({"k":2})");
    // A message without a name is dropped like an unknown one.
    NativeHelper::handleMessage(nullptr, nullptr);
    EXPECT_TRUE(calls.seen.empty());  // nothing runs before update
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].first, "first");
    NativeHelper::update(0.0f);  // an empty queue runs nothing
    EXPECT_EQ(calls.seen.size(), 1u);
}

TEST(NativeHelper, RemovingAGroupKeepsTheOrderOfTheOthers) {
    Calls calls;
    calls.add("x", "one", "x1");
    calls.add("y", "one", "y1");
    calls.add("x", "two", "x2");
    calls.add("y", "two", "y2");
    // A group nobody registered leaves the list as it is.
    NativeHelper::removeSelectorsInGroup("nobody");
    NativeHelper::removeSelectorsInGroup("x");
    NativeHelper::printSelectorList();
    Value none;
    // Sent in the reverse of the registration order, so y2 before y1 shows that the messages set
    // the order. "one" now reaches y1, which had stood behind x1: a later registration of a taken
    // name is kept and moves up once the first is removed.
    NativeHelper::handleMessageWithValue("two", none);
    NativeHelper::handleMessageWithValue("one", none);
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 2u);
    EXPECT_EQ(calls.seen[0].first, "y2");
    EXPECT_EQ(calls.seen[1].first, "y1");
    EXPECT_TRUE(calls.seen[0].second.isNull());
}

TEST(NativeHelper, MessagesFromTwoThreadsRunInQueueOrderWithTheirOwnParameters) {
    Calls calls;
    calls.add("t", "msg", "msg");
    std::vector<int> queued;
    for (int round = 0; round < 3; ++round) {
        std::thread worker([round] {
            // Gone when the worker ends, well before update, so the queue has to hold its own
            // copy.
            Value params(ValueMap{{"n", Value(round)}});
            NativeHelper::handleMessageWithValue("msg", params);
        });
        // Joining in each round fixes the queue order as 0, 1, 2.
        worker.join();
    }
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls.seen[i].second.asValueMap().at("n").asInt(), i);

    // Two threads at once: each thread's messages keep their order.
    calls.seen.clear();
    auto sendFrom = [](int thread) {
        for (int i = 0; i < 200; ++i) {
            Value params(ValueMap{{"thread", Value(thread)}, {"n", Value(i)}});
            NativeHelper::handleMessageWithValue("msg", params);
        }
    };
    std::thread a(sendFrom, 0), b(sendFrom, 1);
    a.join();
    b.join();
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 400u);
    // The number expected next from each thread. How the two threads interleave is left open; only
    // a gap or a swap within one thread fails.
    int next[2] = {0, 0};
    for (const auto& [tag, params] : calls.seen) {
        int thread = params.asValueMap().at("thread").asInt();
        EXPECT_EQ(params.asValueMap().at("n").asInt(), next[thread]++);
    }
}

TEST(NativeHelper, AnAnswerGivenDuringASendRunsInTheNextUpdate) {
    Calls calls;
    // Built with true, the platform answers: what is sent to the host comes back as a message the
    // host received, with the same parameters.
    RecordingPlatform platform(true);
    // Added directly because this handler sends instead of recording. Its group "t" is still
    // removed at the end, since the next calls.add notes the same group.
    NativeHelper::addSelector(
        "t", "ping",
        [](tern::Node*, Value) {
            sendMessageWithParams(bridge::kCppClientSendToHost, Value(ValueMap{{"message", Value("hi")}}));
        },
        nullptr);
    calls.add("t", bridge::kNativeServerHostReceiveMessage, "answer");
    RecordingPlatform::inject("ping");
    NativeHelper::update(0.0f);
    EXPECT_EQ(platform.count(bridge::kCppClientSendToHost), 1u);
    // The answer was queued while update was running and must wait; were it run in the same
    // update, two handlers answering each other could keep that update from ending.
    EXPECT_TRUE(calls.seen.empty());
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].second.asValueMap().at("message").asString(), "hi");
}

TEST(NativeHelper, JsonBecomesValues) {
    struct Case {
        const char* json;
        Value::Type type;
        std::string text;  // asString of the value
    };
    // Integers keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, while 2147483648 is
    // 2^31 and turns into the lowest int, -2147483648.
    const std::vector<Case> cases = {
        {"4294967297", Value::Type::INTEGER, "1"}, {"2147483648", Value::Type::INTEGER, "-2147483648"},
        {"-1", Value::Type::INTEGER, "-1"},        {"2", Value::Type::INTEGER, "2"},
        {"2.5", Value::Type::DOUBLE, "2.5"},       {"true", Value::Type::BOOLEAN, "true"},
        {"null", Value::Type::NONE, ""},           {"\"a\\u0000b\"", Value::Type::STRING, "a"},
    };
    for (const Case& c : cases) {
        json_t* json = parse(c.json);
        Value value = NativeHelper::getValueFromJson(json);
        EXPECT_EQ(value.getType(), c.type) << c.json;
        if (c.type != Value::Type::NONE) {
            // Compares only as many characters as the case gives, so further digits after "2.5" do
            // not matter.
            EXPECT_EQ(value.asString().substr(0, c.text.size()), c.text) << c.json;
        }
        json_decref(json);
    }
    EXPECT_TRUE(NativeHelper::getValueFromJson(nullptr).isNull());

    json_t* tree = parse(R"({"list":["x",1,2.5,[true]],"nothing":null})");
    Value value = NativeHelper::getValueFromJson(tree);
    // Released before the value is read, which shows that the value shares nothing with the JSON
    // tree.
    json_decref(tree);
    const ValueMap& map = value.asValueMap();
    ASSERT_EQ(map.count("nothing"), 1u);  // a null member keeps its key
    EXPECT_TRUE(map.at("nothing").isNull());
    const ValueVector& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asString(), "x");
    EXPECT_EQ(list[3].asValueVector()[0].asBool(), true);
}

TEST(NativeHelper, ValuesBecomeJsonLeavingOutWhatHasNoJsonForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value value;
        std::string json;
    };
    // A member or element without a JSON form is left out and its neighbours stay: the float f
    // goes while the double d stays, and text that is not UTF-8 drops its member whether it is the
    // key or the value. At the top level there is nothing to leave it out of, so the result is a
    // null pointer.
    const std::vector<Case> cases = {
        {Value(ValueMap{{"f", Value(1.5f)}, {"d", Value(1.5)}}), R"({"d":1.5})"},
        {Value(ValueVector{Value("s"), Value(2.0f), Value(7)}), R"(["s",7])"},
        {Value(ValueMap{{"bad", Value("\xff\xfe")}, {"\xc3", Value(1)}, {"ok", Value(true)}}), R"({"ok":true})"},
        {Value(ValueVector{Value(inf), Value(std::nan("")), Value(-3)}), "[-3]"},
        {Value(ValueMap{{"u", Value(3u)}, {"b", Value(uint8_t{1})}, {"n", Value()}}), "{}"},
        {Value(tern::ValueMapIntKey{{1, Value(1)}}), "(null)"},
        {Value(), "(null)"},
    };
    for (const Case& c : cases) {
        json_t* json = NativeHelper::getJsonFromValue(c.value);
        EXPECT_EQ(dump(json), c.json);
        json_decref(json);
    }
}

TEST(NativeHelper, TreesNestedPastTheLimitDoNotCross) {
    Calls calls;
    calls.add("t", "deep", "deep");
    tern::test::LogCapture log;
    const int limit = NativeHelper::kMaxJsonDepth;
    // Exactly at the limit still passes; one array more is dropped with a log line.
    handle("deep", nested(limit).c_str());
    handle("deep", nested(limit + 1).c_str());
    NativeHelper::update(0.0f);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(log.count("nest deeper than"), 1);

    Value deep;
    // Builds from the inside out: the first round gives [1], and each further round wraps that in
    // one more array, up to limit + 1.
    for (int i = 0; i < limit + 1; ++i) deep = Value(ValueVector{deep.isNull() ? Value(1) : deep});
    json_t* json = NativeHelper::getJsonFromValue(deep);
    // The whole tree is refused, not cut off at the limit.
    EXPECT_EQ(json, nullptr);
}

TEST(NativeHelper, SendingReachesThePlatformReceiver) {
    RecordingPlatform platform;
    // An empty name and, on the next line, one that is not UTF-8 never reach the platform, so
    // three of the five sends arrive.
    sendMessageWithParams("", Value(ValueMap{}));
    sendMessageWithParams("bad\xff", Value(ValueMap{}));
    sendMessageWithParams(bridge::kCppQuitApp, Value(ValueMap{}));
    sendMessageWithParams(bridge::kCppHostStart, Value(ValueMap{{"port", Value("3000")}, {"f", Value(1.0f)}}));
    sendMessageWithParams(bridge::kCppCloseAllConnections, Value());
    ASSERT_EQ(platform.names(),
              (std::vector<std::string>{bridge::kCppQuitApp, bridge::kCppHostStart, bridge::kCppCloseAllConnections}));
    EXPECT_TRUE(platform.messages()[0].params.asValueMap().empty());
    // Only "port" crossed; the float "f" has no JSON form.
    EXPECT_EQ(platform.messages()[1].params.asValueMap().size(), 1u);
    EXPECT_TRUE(platform.messages()[2].params.isNull());
}

TEST(NativeHelper, WithoutAReceiverMessagesAreDroppedWithOneLogLine) {
    tern::test::LogCapture log;
    // No RecordingPlatform exists in this test. The message is sent twice so that the single log
    // line shows the drop is not logged per send.
    sendMessageWithParams(bridge::kCppQuitApp, Value(ValueMap{}));
    sendMessageWithParams(bridge::kCppQuitApp, Value(ValueMap{}));
    EXPECT_EQ(log.count("no platform receiver"), 1);
}

TEST(CallFuncNV, RunsItsHandlerWithACopyAndClonesWithoutTheValue) {
    Calls calls;
    // The handler is handed over directly and never enters the registry, so no update is needed to
    // run it.
    CallFuncNV* carrier = CallFuncNV::create(calls.handler("h"));
    ASSERT_NE(carrier, nullptr);
    carrier->setValue(Value(5));
    carrier->execute();
    CallFuncNV* copy = carrier->clone();
    copy->execute();
    ASSERT_EQ(calls.seen.size(), 2u);
    EXPECT_EQ(calls.seen[0].second.asInt(), 5);
    // The clone kept the handler but not the 5.
    EXPECT_TRUE(calls.seen[1].second.isNull());
    CallFuncNV* empty = CallFuncNV::create(NativeSelector());
    empty->execute();  // no handler: nothing
    EXPECT_EQ(calls.seen.size(), 2u);
}

TEST(HostNames, OnlyUnknownNamesWithRoomGoThroughTheRelay) {
    struct Case {
        const char* name;
        bool knownOnLan;
        bool relay;
    };
    // Being unknown on the LAN is needed for the relay but not enough: "Bedroom Mac" changes with
    // it, while "Room42" and "localhost:3000" stay off the relay although unknown.
    const std::vector<Case> cases = {
        {"room42", false, true},      {"living-room", false, true}, {"Room42", false, false},
        {"Bedroom Mac", true, false}, {"Bedroom Mac", false, true}, {"localhost:3000", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(joinsThroughRelay(c.name, c.knownOnLan), c.relay) << c.name;

    // Known on the LAN: once the browser has resolved the name.
    EXPECT_TRUE(joinsThroughRelay("Storeroom PC"));
    noteLanHostName("Storeroom PC");
    EXPECT_FALSE(joinsThroughRelay("Storeroom PC"));
    // Only the exact name counts as known; a longer one that starts with it does not.
    EXPECT_TRUE(joinsThroughRelay("Storeroom PC 2"));
}

TEST(NativeHelper, ATapTakesPlatformMessagesAsTheyComeUntilItIsCleared) {
    // Static so that the tap can reach it without a capture. It outlives the test, hence the clear
    // before use.
    static std::vector<std::string> tapped;
    tapped.clear();
    Calls calls;
    calls.add("tap", "msg", "queued");
    NativeHelper::setMessageTap([](const char* name, json_t* params) { tapped.push_back(name + dump(params)); });
    handle("msg", R"({"k":1})");
    // The tap is not tied to this test's scope; left set, it would keep taking the messages of
    // later tests.
    NativeHelper::setMessageTap(nullptr);
    handle("msg", R"({"k":2})");
    NativeHelper::update(0.0f);
    EXPECT_EQ(tapped, std::vector<std::string>{R"(msg{"k":1})"});
    ASSERT_EQ(calls.seen.size(), 1u);  // only what came after the tap was cleared
    EXPECT_EQ(calls.seen[0].second.asValueMap().at("k").asInt(), 2);
}

// A sender's count of what waits for the main thread: a message's bytes stay counted while it is
// queued and come off as its handler runs, and at once for a message that is not queued (no handler,
// no name, parameters too deep, a tap). A count only some of the messages add to keeps theirs.
TEST(NativeHelper, ASendersQueuedBytesComeOffAsTheGameTakesEachMessage) {
    Calls calls;
    calls.add("q", "counted", "counted");
    // Shared, so that the counter can stay alive for as long as either the sender or a queued
    // message needs it.
    NativeHelper::QueuedBytes queued = std::make_shared<std::atomic<size_t>>(0);
    auto counted = [&](const char* name, const char* paramsText, size_t bytes) {
        json_t* jsonName = name ? json_string(name) : nullptr;
        json_t* params = paramsText ? parse(paramsText) : nullptr;
        // Added before the message is handed over: a dropped message takes its bytes off during
        // the call, and an unsigned count still at 0 would wrap around.
        queued->fetch_add(bytes);
        NativeHelper::handleCountedMessage(jsonName, params, queued, bytes);
        json_decref(params);
        json_decref(jsonName);
    };
    const std::string deep = nested(NativeHelper::kMaxJsonDepth + 1);
    // Three ways not to be queued: no handler, no name, parameters too deep. The 100, 200 and 300
    // bytes are each off again when the call returns.
    counted("nobody answers", "{}", 100);
    counted(nullptr, "{}", 200);
    counted("counted", ("{\"k\":" + deep + "}").c_str(), 300);
    EXPECT_EQ(queued->load(), 0u);
    counted("counted", R"({"k":1})", 1000);
    counted("counted", R"({"k":2})", 2000);
    handle("counted", R"({"k":3})");
    // 1000 + 2000 from the two counted messages; the third went in uncounted and adds nothing.
    EXPECT_EQ(queued->load(), 3000u);
    NativeHelper::update(0.0f);
    EXPECT_EQ(calls.seen.size(), 3u);
    // All three handlers ran, yet only 3000 came off: the uncounted message takes nothing from a
    // counter it never added to.
    EXPECT_EQ(queued->load(), 0u);
    NativeHelper::setMessageTap([](const char*, json_t*) {});
    // Taken by the tap and never queued, so its 500 bytes come off without an update.
    counted("counted", R"({"k":4})", 500);
    NativeHelper::setMessageTap(nullptr);
    EXPECT_EQ(queued->load(), 0u);
}
