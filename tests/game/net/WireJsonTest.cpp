// Headless: the value forms and the guarded parser shared by every wire message.
#include "game/net/WireJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/LogCapture.h"

TEST(WireJson, FloatsAreWrittenLikePercentGWithSixDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.5f, "0.5"},
        {2.0f, "2"},
        {123456.0f, "123456"},
        {1234567.0f, "1.23457e+06"},
        {0.00001f, "1e-05"},
        {0.1f, "0.1"},
        {1234.5678f, "1234.57"},
        {-1.0f, "-1"},
        {45.123456f, "45.1235"},
        {1000000.0f, "1e+06"},
        {0.785398163f, "0.785398"},
        {INFINITY, "0"},
        {-INFINITY, "0"},
        {NAN, "0"},
    };
    for (const Case& c : cases) {
        std::string out;
        wire::appendFloat(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(WireJson, StringsAreEscapedAndStayUtf8) {
    struct Case {
        std::string text;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {std::string("a\x01\x1f", 3), "\"a\\u0001\\u001f\""},
        {std::string("\0z", 2), "\"\\u0000z\""},
        {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80", "\"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"bad\xff", "\"bad\\ufffd\""},
        {"cut\xe2\x82", "\"cut\\ufffd\\ufffd\""},
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) {
        std::string out;
        wire::appendString(out, c.text);
        EXPECT_EQ(out, c.json);
        rapidjson::Document doc;
        EXPECT_TRUE(wire::parse(doc, out)) << out;
    }
}

TEST(WireJson, TimesReadLikeAtollAndRefuseOverflow) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    const std::vector<Case> cases = {
        {"1700000000123", true, 1700000000123},
        {"-1", true, -1},
        {"  +42abc", true, 42},
        {"", true, 0},
        {"x1", true, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(wire::parseTime(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(WireJson, ParserRefusesDeepNestingBadNumbersAndBadText) {
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    struct Case {
        std::string text;
        bool ok;
    };
    const std::vector<Case> cases = {
        {nested(wire::kMaxDepth), true},
        {nested(wire::kMaxDepth + 1), false},
        {nested(100000), false},
        {"{\"a\":1e999}", false},
        {"{\"a\":NaN}", false},
        {"{\"a\":Infinity}", false},
        {"{\"a\":1} x", false},
        {"{\"a\":\"\xff\"}", false},
        {"", false},
        {"{\"a\":123456789012345678901234567890}", true},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        std::string error;
        EXPECT_EQ(wire::parse(doc, c.text, &error), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(WireJson, ReaderTestsEachMemberKindAndLogsTheFirstFault) {
    rapidjson::Document doc;
    ASSERT_TRUE(
        wire::parse(doc, R"({"i":7,"f":2.5,"n":7,"t":"12","s":"x","o":{},"a":[],"big":4294967296,"huge":1e300})"));
    {
        wire::ObjectReader reader(doc, "Probe");
        EXPECT_EQ(reader.integer("i"), 7);
        EXPECT_FLOAT_EQ(reader.number("f"), 2.5f);
        EXPECT_FLOAT_EQ(reader.number("n"), 7.0f);
        EXPECT_EQ(reader.time("t"), 12);
        EXPECT_EQ(reader.text("s"), "x");
        EXPECT_NE(reader.object("o"), nullptr);
        EXPECT_NE(reader.array("a"), nullptr);
        EXPECT_EQ(reader.integer64("big"), 4294967296);
        EXPECT_TRUE(reader.ok());
    }
    struct Case {
        const char* key;
        int kind;
    };  // 0 integer, 1 number, 2 time, 3 text, 4 object, 5 array
    const std::vector<Case> faults = {
        {"missing", 0}, {"f", 0}, {"big", 0}, {"s", 1}, {"huge", 1}, {"i", 2}, {"i", 3}, {"a", 4}, {"o", 5},
    };
    for (const Case& c : faults) {
        tern::test::LogCapture log;
        wire::ObjectReader reader(doc, "Probe");
        switch (c.kind) {
        case 0:
            reader.integer(c.key);
            break;
        case 1:
            reader.number(c.key);
            break;
        case 2:
            reader.time(c.key);
            break;
        case 3:
            reader.text(c.key);
            break;
        case 4:
            reader.object(c.key);
            break;
        default:
            reader.array(c.key);
            break;
        }
        EXPECT_FALSE(reader.ok()) << c.key;
        reader.integer("also missing");
        EXPECT_EQ(log.count("Probe: member"), 1) << c.key;
    }
}

// What a parsed value holds, as a reader keeps it: every value however deep, and the bytes of its
// texts and member names; counting a large one stops just past what the caller asks about.
TEST(WireJson, AValuesExtentCountsEveryValueAndText) {
    struct Case {
        std::string text;
        size_t atMost;
        size_t values;
        size_t textBytes;
    };
    const std::vector<Case> cases = {
        {"1", SIZE_MAX, 1, 0},
        {"{}", SIZE_MAX, 1, 0},
        {"[{},{},{}]", SIZE_MAX, 4, 0},
        {R"({"ab":"cde","f":[1,[2,{"g":null}]]})", SIZE_MAX, 8, 7},
        {R"({"payload":[{"payload":[{}]}]})", SIZE_MAX, 5, 14},
        {"[{},{},{},{},{},{}]", 3, 4, 0},
        {"[[[[[[]]]]]]", 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, c.text));
        const wire::Extent extent = wire::extentOf(doc, c.atMost);
        EXPECT_EQ(extent.values, c.values);
        EXPECT_EQ(extent.textBytes, c.textBytes);
    }
}
