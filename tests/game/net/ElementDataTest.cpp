// Headless: the element record, its fixed point and its wire form.
#include "game/net/ElementData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "game/net/WireJson.h"
#include "support/LogCapture.h"

namespace {

// The document is gone when this returns, so the record must own its strings and nested records.
// Null means the reader refused the text.
ElementData* parseRecord(const std::string& text) {
    rapidjson::Document doc;
    EXPECT_TRUE(wire::parse(doc, text)) << text;
    return ElementData::fromDocument(doc);
}

}  // namespace

TEST(ElementData, FixedPointStoresRoundedTenThousandths) {
    struct Case {
        float value;
        int32_t stored;
    };
    // The stored integer is the value times 10000, rounded with halves away from zero: 1.23456
    // gives 12345.6 and so 12346, and 0.00005 gives 0.5 and so 1. Values out of range stop at the
    // 32-bit limits, and NaN becomes 0.
    const std::vector<Case> cases = {
        {1.23456f, 12346}, {-2.5f, -25000},    {0.00005f, 1},       {-0.00005f, -1},
        {0.0f, 0},         {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}, {NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ElementData* data = ElementData::create();
        data->setAngle(c.value);
        EXPECT_EQ(data->getValue("angle"), c.stored);
    }
    ElementData* data = ElementData::create();
    data->setPos(tern::Vec2(1.23456f, -2.5f));
    EXPECT_EQ(data->getValue("x"), 12346);
    EXPECT_EQ(data->getValue("y"), -25000);
    // Reading divides the stored integer again, so 12346 comes back as 1.2346 and not as the
    // 1.23456 that was set.
    EXPECT_FLOAT_EQ(data->getPos().x, 1.2346f);
    EXPECT_FLOAT_EQ(data->getPos().y, -2.5f);
}

TEST(ElementData, TimeToLiveTruncatesAndMarksUnlimited) {
    struct Case {
        float seconds;
        int32_t stored;
        float readBack;
    };
    // Unlike the angle, 1.23456 seconds is cut to 12345 and not rounded up. FLT_MAX and negative
    // times are both stored as -1, which reads back as FLT_MAX. Zero stays 0, so a time that has
    // run out is not taken for an unlimited one.
    const std::vector<Case> cases = {
        {1.23456f, 12345, 1.2345f},
        {FLT_MAX, -1, FLT_MAX},
        {-0.5f, -1, FLT_MAX},
        {0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ElementData* data = ElementData::create();
        data->setTTL(c.seconds);
        EXPECT_EQ(data->getValue("ttl"), c.stored);
        EXPECT_FLOAT_EQ(data->getTTL(), c.readBack);
    }
}

TEST(ElementData, FixedKeyGettersAddMissingKeysWithZero) {
    ElementData* data = ElementData::create();
    // These getters change the record: asking for a missing value stores a 0 under its key, as the
    // hasValue checks below show. A vector is kept as two integers with the suffixes _x and _y,
    // and nothing is stored under its bare name.
    EXPECT_EQ(data->getTTL(), 0.0f);
    EXPECT_EQ(data->getElementUID(), 0);
    EXPECT_EQ(data->getVec2Value("debrisForce"), tern::Vec2::ZERO);
    EXPECT_TRUE(data->hasValue("ttl"));
    EXPECT_TRUE(data->hasValue("debrisForce_x"));
    EXPECT_TRUE(data->hasValue("debrisForce_y"));
    EXPECT_FALSE(data->hasValue("debrisForce"));
    data->setType(3);
    // A fixed-key setter may be called again and replaces the value, where addElementValue dies on
    // a key it already has.
    data->setType(7);
    EXPECT_EQ(data->getType(), 7);
    EXPECT_EQ(data->getValueOr("explosionSize", -4), -4);
}

TEST(ElementData, WritersAndReadersOfOtherKeysAssertOnMisuse) {
    ElementData* data = ElementData::create();
    data->setType(3);
    EXPECT_DEATH(data->addElementValue("type", 1), "key already exists");
    // The general readers neither add a missing key nor return a default, so a caller must ask
    // hasValue or hasString first, or use getValueOr.
    EXPECT_DEATH(data->getValue("explosionSize"), "key not present");
    EXPECT_DEATH(data->getString("gamepadName"), "key not present");
    EXPECT_FALSE(data->hasString("gamepadName"));
    data->addVec2ElementValue("force", tern::Vec2(0.5f, -1.0f));
    EXPECT_EQ(data->getValue("force_x"), 5000);
    EXPECT_EQ(data->getValue("force_y"), -10000);
    // A second vector under the same name replaces both parts, so force_x goes from 5000 to 10000.
    data->addVec2ElementValue("force", tern::Vec2(1.0f, 1.0f));
    EXPECT_EQ(data->getValue("force_x"), 10000);
    // An integer stored under the bare name blocks a vector of that name, although the vector's
    // own keys would be push_x and push_y.
    data->addElementValue("push", 1);
    EXPECT_DEATH(data->addVec2ElementValue("push", tern::Vec2(1.0f, 1.0f)), "key already exists");
    data->addElementValueString("gamepadName", "pad");
    EXPECT_DEATH(data->addElementValueString("gamepadName", "other"), "key already exists");
}

TEST(ElementData, PayloadKeepsOrderAndRetains) {
    ElementData* data = ElementData::create();
    EXPECT_FALSE(data->hasPayload());
    ElementData* first = ElementData::create();
    ElementData* second = ElementData::create();
    data->addPayload(first);
    data->addPayload(second);
    // One reference is from create and the other is held by the payload.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(data->getPayload(0), first);
    EXPECT_EQ(data->getPayload(1), second);
    EXPECT_DEATH(data->getPayload(2), "index out of range");
    EXPECT_DEATH(data->addPayload(nullptr), "The object should not be nullptr");
}

TEST(ElementDataJson, WritesIntegersThenStringsInKeyOrderThenPayload) {
    ElementData* data = ElementData::create();
    EXPECT_EQ(data->toString(), "{\"payload\":[]}");
    // The string is added before the integers and still comes out after them, since the text does
    // not follow the order of the calls. Its quote, backslash and newline test the escaping.
    data->addElementValueString("name", "a\"b\\c\n");
    data->setElementUID(5);
    data->setAngle(-0.5f);
    data->setPos(tern::Vec2(-2.5f, 1.0f));
    // Keys sort by their bytes, so the capital Z comes before the small letters.
    data->addElementValue("Z", 1);
    ElementData* driver = ElementData::create();
    driver->setElementUID(6);
    ElementData* carried = ElementData::create();
    carried->setElementUID(7);
    driver->addPayload(carried);
    data->addPayload(driver);
    data->addPayload(ElementData::create());
    const std::string text = data->toString();
    EXPECT_EQ(text,
              "{\"Z\":1,\"angle\":-5000,\"uid\":5,\"x\":-25000,\"y\":10000,\"name\":\"a\\\"b\\\\c\\u000a\","
              "\"payload\":[{\"uid\":6,\"payload\":[{\"uid\":7,\"payload\":[]}]},{\"payload\":[]}]}");
    ElementData* back = parseRecord(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toString(), text);
    EXPECT_EQ(back->getString("name"), "a\"b\\c\n");
    EXPECT_EQ(back->getPayload(0)->getPayload(0)->getElementUID(), 7);
}

TEST(ElementDataJson, ReaderTakesStringsIntegersAndPayloadArraysOnly) {
    struct Case {
        const char* text;
        bool accepted;
        const char* log;
    };
    // Repeated keys are accepted, and "payload" with a string is an ordinary string member. The
    // type is what counts for numbers: 2.0 is refused though it is whole, and 2147483648 is one
    // more than a 32-bit integer holds. A bad value inside a nested record refuses the outer one
    // too.
    const std::vector<Case> cases = {
        {R"({"payload":[],"uid":1})", true, nullptr},
        {R"({"uid":1,"uid":2})", true, nullptr},
        {R"({"payload":"x"})", true, nullptr},
        {R"({"k":"s","k":3})", true, nullptr},
        {R"({"k":2.5})", false, "unknown type"},
        {R"({"k":2.0})", false, "unknown type"},
        {R"({"k":2147483648})", false, "unknown type"},
        {R"({"k":true})", false, "unknown type"},
        {R"({"k":null})", false, "unknown type"},
        {R"({"k":{}})", false, "unknown type"},
        {R"({"k":[]})", false, "unknown type"},
        {R"({"payload":{}})", false, "payload must be array"},
        {R"({"payload":[1]})", false, "not an object"},
        {R"({"payload":[{"a":1.5}]})", false, "unknown type"},
        {R"([1])", false, "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tern::test::LogCapture log;
        ElementData* data = parseRecord(c.text);
        EXPECT_EQ(data != nullptr, c.accepted);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
    // Integers and strings are kept apart, so "k" can hold 3 and "s" at once. Within one kind the
    // later value wins, as uid 2 does over uid 1.
    ElementData* both = parseRecord(R"({"uid":1,"uid":2,"k":"s","k":3,"payload":"x"})");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getValue("uid"), 2);
    EXPECT_EQ(both->getValue("k"), 3);
    EXPECT_EQ(both->getString("k"), "s");
    EXPECT_EQ(both->getString("payload"), "x");
    // Repeated payload arrays are joined instead of replaced, so one record from each makes two.
    ElementData* twoPayloads = parseRecord(R"({"payload":[{"uid":1}],"payload":[{"uid":2}]})");
    ASSERT_NE(twoPayloads, nullptr);
    EXPECT_EQ(twoPayloads->getPayloadCount(), 2);
}

TEST(ElementDataJson, DeepNestingIsRefused) {
    std::string text;
    // The loops open 40 nested payloads and close them again, so the text is well formed and only
    // its depth can be the reason to refuse it.
    for (int i = 0; i < 40; ++i) text += "{\"payload\":[";
    for (int i = 0; i < 40; ++i) text += "]}";
    rapidjson::Document doc;
    EXPECT_FALSE(wire::parse(doc, text));
    // A document built without the parser's cap meets the reader's own.
    rapidjson::Document built;
    built.SetObject();
    rapidjson::Value* level = &built;
    for (int i = 0; i < 40; ++i) {
        rapidjson::Value payload(rapidjson::kArrayType);
        // Every value is made with the root document's allocator, because the finished tree
        // belongs to that document.
        payload.PushBack(rapidjson::Value(rapidjson::kObjectType), built.GetAllocator());
        level->AddMember("payload", payload, built.GetAllocator());
        // AddMember moves the array into the tree and leaves the local one empty, so the next
        // level has to be looked up through the parent.
        level = &(*level)["payload"][0];
    }
    tern::test::LogCapture log;
    EXPECT_EQ(ElementData::fromDocument(built), nullptr);
    EXPECT_TRUE(log.contains("nest deeper"));
}
