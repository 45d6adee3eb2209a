// Property lists: reading, writing, round trips and malformed documents.
#include "FileTestSupport.h"

#include "tern/base/Value.h"
#include "tern/platform/Plist.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <locale>
#include <string>

using namespace tern;
using tern::test::readFile;
using tern::test::SharedFileUtilsTest;
using tern::test::writeFile;

namespace {

// The body goes straight after the opening plist tag with no line break, so a test that compares
// whole output has to bring its own, as WritesTheStandardDocumentShape does.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// Goes through the shared FileUtils rather than plist::parse, so a document whose root is not a
// dictionary comes back as an empty map, just like a malformed one.
ValueMap mapFrom(const std::string& xml) {
    return FileUtils::getInstance()->getValueMapFromData(xml.data(), static_cast<int>(xml.size()));
}

// A dictionary holding every kind a property list can carry, nested.
ValueMap everyKind() {
    ValueMap inner{{"deep", Value(ValueVector{Value(1), Value(ValueMap{{"x", Value("y")}})})}};
    return ValueMap{
        {"int", Value(-42)},
        {"intMin", Value(INT_MIN)},
        {"intMax", Value(INT_MAX)},
        {"double", Value(0.1)},
        {"tiny", Value(5e-324)},
        {"huge", Value(1.7976931348623157e308)},
        {"negZero", Value(-0.0)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"text", Value("a < b & c > d ]]> \"q\" 'a'")},
        {"spaces", Value("  both ends\t\n")},
        {"crlf", Value("line\r\nnext\rlast")},
        {"controls", Value("\x01\x1f\x7f")},
        {"unicode", Value("Grüße, 日本, 🎮")},
        {"empty", Value("")},
        {"", Value("empty key")},
        {"key <&>", Value(1)},
        {"emptyMap", Value(ValueMap{})},
        {"emptyVector", Value(ValueVector{})},
        {"vector", Value(ValueVector{Value("first"), Value(2), Value(3.5), Value(ValueVector{Value(true)})})},
        {"map", Value(inner)},
    };
}

}  // namespace

using Plist = SharedFileUtilsTest;

TEST_F(Plist, ReadsEveryObjectKindByTheTable) {
    const ValueMap m = mapFrom(
        document("<dict>"
                 "<key>i</key><integer>7</integer>"
                 "<key>r</key><real>7.0</real>"
                 "<key>t</key><true/>"
                 "<key>f</key><false/>"
                 "<key>s</key><string>hi &amp; bye</string>"
                 "<key>cdata</key><string><![CDATA[<raw>]]></string>"
                 "<key>date</key><date>2024-01-01T00:00:00Z</date>"
                 "<key>data</key><data>AAEC</data>"
                 "<key>v</key><array><integer>3</integer><dict><key>k</key><string/></dict><integer>1</integer></array>"
                 "</dict>"));
    // Nine keys go in and nine come out: the date and data elements keep their keys and get a
    // value of type NONE, rather than being dropped or failing the document.
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m.at("i"), Value(7));
    EXPECT_EQ(m.at("r").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(m.at("r").asDouble(), 7.0);
    EXPECT_EQ(m.at("t"), Value(true));
    EXPECT_EQ(m.at("f"), Value(false));
    EXPECT_EQ(m.at("s"), Value("hi & bye"));
    EXPECT_EQ(m.at("cdata"), Value("<raw>"));
    EXPECT_EQ(m.at("date").getType(), Value::Type::NONE);
    EXPECT_EQ(m.at("data").getType(), Value::Type::NONE);
    const ValueVector& v = m.at("v").asValueVector();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], Value(3));
    EXPECT_EQ(v[1].asValueMap().at("k"), Value(""));
    // The integer after the nested dictionary must land in the array again, which shows that the
    // reader returns to the outer container when an inner one closes.
    EXPECT_EQ(v[2], Value(1));
}

TEST_F(Plist, NumbersAreReadWithoutLocaleAndSaturated) {
    struct Case {
        const char* element;
        Value expected;
    };
    // Integers out of range stop at the nearest limit, so 2147483648 gives INT_MAX, one less.
    // Reals overflow to infinity, as 1e400 does, and underflow to 0, as 1e-400 does. Blanks around
    // a number and a leading plus sign are accepted.
    const Case cases[] = {
        {"<integer> 12 </integer>", Value(12)},
        {"<integer>+5</integer>", Value(5)},
        {"<integer>-0</integer>", Value(0)},
        {"<integer>2147483648</integer>", Value(INT_MAX)},
        {"<integer>99999999999999999999999</integer>", Value(INT_MAX)},
        {"<integer>-2147483648</integer>", Value(INT_MIN)},
        {"<integer>-99999999999</integer>", Value(INT_MIN)},
        {"<real>1.5</real>", Value(1.5)},
        {"<real>-2e3</real>", Value(-2000.0)},
        {"<real>+0.25</real>", Value(0.25)},
        {"<real>1e400</real>", Value(HUGE_VAL)},
        {"<real>-1e400</real>", Value(-HUGE_VAL)},
        {"<real>1e-400</real>", Value(0.0)},
        {"<real>+infinity</real>", Value(HUGE_VAL)},
        {"<real>-infinity</real>", Value(-HUGE_VAL)},
    };
    for (const auto& c : cases) {
        const ValueMap m = mapFrom(document(std::string("<dict><key>n</key>") + c.element + "</dict>"));
        ASSERT_EQ(m.size(), 1u) << c.element;
        ASSERT_EQ(m.at("n").getType(), c.expected.getType()) << c.element;
        if (c.expected.getType() == Value::Type::DOUBLE) {
            EXPECT_EQ(m.at("n").asDouble(), c.expected.asDouble()) << c.element;  // exact, infinities too
        } else {
            EXPECT_EQ(m.at("n"), c.expected) << c.element;
        }
    }
    // NaN is not equal even to itself, so it cannot go through the comparison above.
    const ValueMap nan = mapFrom(document("<dict><key>n</key><real>nan</real></dict>"));
    EXPECT_TRUE(std::isnan(nan.at("n").asDouble()));
}

// Read to be written back, a document must hold only what the writer writes as it was read.
TEST_F(Plist, ReadForWritingBackRefusesWhatCouldNotBeWrittenBackAsRead) {
    struct Case {
        const char* element;
        const char* refusal;  // null: read as it stands
    };
    // The two limits pass and the first numbers beyond them are refused, where the ordinary
    // reading would saturate them. The message quotes the number without the blanks around it.
    // Date and data elements are refused even deep in the tree, as the ordinary reading turns them
    // into NONE, which the writer does not take.
    const Case cases[] = {
        {"<integer>2147483647</integer>", nullptr},
        {"<integer>-2147483648</integer>", nullptr},
        {"<integer>2147483648</integer>", "<integer> 2147483648 does not fit in 32 bits"},
        {"<integer> -2147483649 </integer>", "<integer> -2147483649 does not fit in 32 bits"},
        {"<integer>100000000000000000000</integer>", "<integer> 100000000000000000000 does not fit in 32 bits"},
        {"<date>2024-01-01T00:00:00Z</date>", "<date>, which cannot be written back"},
        {"<array><data>AAEC</data></array>", "<data>, which cannot be written back"},
        {"<integer>x</integer>", "<integer> holds \"x\""},
    };
    for (const auto& c : cases) {
        const std::string xml = document(std::string("<dict><key>n</key>") + c.element + "</dict>");
        Value root;
        std::string error;
        const bool read = plist::parse(xml.data(), xml.size(), root, &error, plist::Reading::WritableBack);
        EXPECT_EQ(read, c.refusal == nullptr) << c.element;
        if (c.refusal) {
            EXPECT_EQ(error, c.refusal);
            continue;
        }
        std::string written;
        EXPECT_TRUE(plist::serialize(root.asValueMap(), written)) << c.element;
        // Parsed again in the default mode, which is enough here: an accepted document has nothing
        // left to saturate or drop.
        Value again;
        ASSERT_TRUE(plist::parse(written.data(), written.size(), again));
        EXPECT_EQ(again, root) << c.element;
    }
}

TEST_F(Plist, MalformedDocumentsGiveEmptyResults) {
    // 150 arrays inside each other, properly closed, so the depth alone makes this document
    // unusable.
    std::string deep;
    for (int i = 0; i < 150; ++i) deep += "<array>";
    for (int i = 0; i < 150; ++i) deep += "</array>";
    // The table goes from broken XML through wrong roots and stray text to bad dictionary
    // contents: a key without a value, a value without a key, or numbers with leftovers, such as
    // 1.5 in an integer and 1,5 in a real. One bad element empties the whole result, so the caller
    // does not get half a dictionary.
    const std::string cases[] = {
        "",
        "plain text, not XML",
        "<plist>",
        "<plist/>",
        "<plist></plist>",
        "<notplist><dict/></notplist>",
        "<plist><dict/></plist><plist><dict/></plist>",
        "<plist><dict/><dict/></plist>",
        "<plist>text<dict/></plist>",
        "<plist><array/></plist>",  // the map readers want a dictionary
        "<plist><string>x</string></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><integer>1</integer></dict></plist>",
        "<plist><dict><key>a</key><integer>x</integer></dict></plist>",
        "<plist><dict><key>a</key><integer></integer></dict></plist>",
        "<plist><dict><key>a</key><integer>1.5</integer></dict></plist>",
        "<plist><dict><key>a</key><real>1,5</real></dict></plist>",
        "<plist><dict><key>a</key><real></real></dict></plist>",
        "<plist><dict><key>a</key><true>yes</true></dict></plist>",
        "<plist><dict><key>a</key><unknown/></dict></plist>",
        "<plist><dict>loose<key>a</key><string/></dict></plist>",
        "<plist><dict><key><b/></key><string/></dict></plist>",
        "<plist><dict><key>a</key><string><b/></string></dict></plist>",
        "<plist><dict><key>a</key><array>loose</array></dict></plist>",
        "<plist><dict><key>a</key><string>unterminated</dict></plist>",
        "<plist><dict><key>a</key>" + deep + "</dict></plist>",
    };
    for (const auto& xml : cases) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(mapFrom(xml).empty()) << xml;
        const std::string out = testing::internal::GetCapturedStdout();
        // Empty input also gives an empty map, but no message is asked of it.
        if (!xml.empty()) {
            EXPECT_NE(out.find("is not a usable property list"), std::string::npos) << xml;
        }
    }
    // Comments and blanks between elements are fine.
    EXPECT_EQ(mapFrom("<plist>\n <!-- c --> <dict> <!-- c --> <key>a</key> <true/>\n</dict></plist>").size(), 1u);
}

TEST_F(Plist, FilesThatAreMissingEmptyOrNotPlistsReadAsEmpty) {
    files->setPopupNotify(false);
    writeFile(res("empty.plist"), "");
    writeFile(res("text.plist"), "just some text");
    writeFile(res("array.plist"), document("<array><integer>1</integer><string>two</string></array>"));
    writeFile(res("dict.plist"), document("<dict><key>a</key><integer>1</integer></dict>"));
    // array.plist is a good document with the wrong root for the map reader, and dict.plist is the
    // same for the vector reader below. Both answer with an empty container, so the result alone
    // does not tell a missing file from one of the wrong kind.
    for (const char* name : {"missing.plist", "empty.plist", "text.plist", "array.plist"}) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(files->getValueMapFromFile(name).empty()) << name;
        // The messages are dropped, but the capture has to be closed in each round, as GoogleTest
        // allows only one at a time.
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(files->getValueMapFromFile("dict.plist").size(), 1u);

    const ValueVector v = files->getValueVectorFromFile("array.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], Value(1));
    EXPECT_EQ(v[1], Value("two"));
    for (const char* name : {"missing.plist", "empty.plist", "dict.plist"}) {
        EXPECT_TRUE(files->getValueVectorFromFile(name).empty()) << name;
    }
    // A null pointer with a length and a good pointer with length 0 are both taken as no data.
    EXPECT_TRUE(files->getValueMapFromData(nullptr, 10).empty());
    EXPECT_TRUE(files->getValueMapFromData("<plist/>", 0).empty());
}

TEST_F(Plist, EveryKindSurvivesARoundTrip) {
    const std::string path = tmp / "home/every.plist";
    const ValueMap written = everyKind();
    ASSERT_TRUE(files->writeToFile(written, path));
    const ValueMap read = files->getValueMapFromFile(path);
    EXPECT_EQ(read, written);
    // Value's equality is loose for reals; these must come back bit for bit.
    for (const char* key : {"double", "tiny", "huge", "negZero"}) {
        const double a = read.at(key).asDouble();
        const double b = written.at(key).asDouble();
        // Compared as bytes because == takes -0.0 and 0.0 as equal, so a lost sign would go
        // unseen.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << key;
    }

    // Same map, same bytes: keys are written in order.
    const std::string first = readFile(path);
    // The map is built anew from the entries, so nothing but its contents carries over, and the
    // file must still come out the same. Writing to the same path also shows that an existing file
    // is accepted as a target.
    ASSERT_TRUE(files->writeValueMapToFile(ValueMap(written.begin(), written.end()), path));
    EXPECT_EQ(readFile(path), first);

    const ValueVector vector{Value(1), Value("two"), Value(ValueMap{{"k", Value(false)}}), Value(ValueVector{})};
    ASSERT_TRUE(files->writeValueVectorToFile(vector, tmp / "home/vector.plist"));
    EXPECT_EQ(files->getValueVectorFromFile(tmp / "home/vector.plist"), vector);
}

TEST_F(Plist, NarrowKindsReadBackAsIntegerAndDouble) {
    const std::string path = tmp / "home/kinds.plist";
    // The format has one integer and one real element, so the narrower kinds are not kept: a byte
    // reads back as an integer and a float as a double.
    ASSERT_TRUE(files->writeToFile({{"byte", Value(static_cast<unsigned char>(200))},
                                    {"unsigned", Value(7u)},
                                    {"bigUnsigned", Value(4294967295u)},
                                    {"float", Value(0.5f)},
                                    {"floatTenth", Value(0.1f)}},
                                   path));
    const ValueMap m = files->getValueMapFromFile(path);
    EXPECT_EQ(m.at("byte"), Value(200));
    EXPECT_EQ(m.at("unsigned"), Value(7));
    // 4294967295 is above INT_MAX, so the number does not survive the trip and reads back as
    // 2147483647.
    EXPECT_EQ(m.at("bigUnsigned"), Value(INT_MAX));
    EXPECT_EQ(m.at("float").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(m.at("float").asDouble(), 0.5);
    // Widened to double, 0.1f is about 0.1000000015, which would fail this exact comparison.
    EXPECT_EQ(m.at("floatTenth").asDouble(), 0.1);  // the float's shortest text, not its double expansion
}

TEST_F(Plist, EmptyMapWritesAnEmptyDictionary) {
    const std::string path = tmp / "home/empty.plist";
    ASSERT_TRUE(files->writeToFile({}, path));
    EXPECT_NE(readFile(path).find("<dict/>"), std::string::npos);
    EXPECT_TRUE(files->getValueMapFromFile(path).empty());
}

TEST_F(Plist, TreesThatCannotBeWrittenLeaveTheTargetAlone) {
    const std::string path = tmp / "home/keep.plist";
    ASSERT_TRUE(files->writeToFile({{"old", Value(1)}}, path));
    const std::string before = readFile(path);
    // Values the writer has no element for, and texts holding a zero character, which XML cannot
    // carry. The lengths 3 and 2 are given because a std::string built from the literal alone
    // would stop at the zero. The bad value may sit deep in the tree, as in the second entry, and
    // still stops the whole write.
    const ValueMap bad[] = {
        {{"none", Value()}},
        {{"deep", Value(ValueVector{Value(ValueMap{{"x", Value()}})})}},
        {{"intKey", Value(ValueMapIntKey{{1, Value(2)}})}},
        {{"zero", Value(std::string("a\0b", 3))}},
        {{std::string("k\0", 2), Value(1)}},
    };
    for (const auto& m : bad) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(files->writeToFile(m, path));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("nothing written"), std::string::npos);
        // The old file must keep its bytes, so a bad value found midway through the tree must not
        // have touched the target.
        EXPECT_EQ(readFile(path), before);
    }
    EXPECT_FALSE(files->writeValueVectorToFile({Value()}, path));
    // Counts what is in the folder: keep.plist alone, so the failed writes leave no temporary or
    // partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "home"), {}), 1);

    // A missing folder fails the write and is not created on the way.
    EXPECT_FALSE(files->writeToFile({{"a", Value(1)}}, tmp / "home/missing/x.plist"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "home/missing"));
}

namespace {
// With this facet a stream would print 1234.5 as 1.234,5; the grouping text holds the number 3,
// for groups of three digits.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST_F(Plist, FloatsAreWrittenWithADotWhateverTheLocale) {
    // The new locale owns the facet and deletes it when the last copy goes, so there is no delete
    // here. The call returns the old global locale, which is kept to be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string xml;
    ASSERT_TRUE(plist::serialize(ValueMap{{"f", Value(1234.5f)}, {"d", Value(0.25)}}, xml));
    // Restored before the checks, so that they and later tests run under the usual locale.
    std::locale::global(previous);
    EXPECT_NE(xml.find("<real>1234.5</real>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<real>0.25</real>"), std::string::npos) << xml;
}

TEST(PlistSerialize, WritesTheStandardDocumentShape) {
    std::string xml;
    // The keys go in as b, a and must come out as a, b. The array holds one element so that the
    // expected text also fixes the indent at a third level.
    ASSERT_TRUE(plist::serialize(ValueMap{{"b", Value(true)}, {"a", Value(ValueVector{Value(1)})}}, xml));
    EXPECT_EQ(xml, document("\n<dict>\n\t<key>a</key>\n\t<array>\n\t\t<integer>1</integer>\n\t</array>\n"
                            "\t<key>b</key>\n\t<true/>\n</dict>\n"));
    Value root;
    ASSERT_TRUE(plist::parse(xml.data(), xml.size(), root));
    EXPECT_EQ(root.asValueMap().size(), 2u);
}
