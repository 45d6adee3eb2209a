/*
 * Pins down the byte-level behaviour of __String: conversions, splitting, copying, comparing,
 * formatting and loading from a file. The fixtures hold an autorelease pool, so results of the
 * factories and of clone() are used as bare pointers until the test ends. A text with a zero byte
 * inside runs through the copying and equality tests, to tell the paths that carry a length from
 * those that stop at the first zero.
 */
#include "tern/deprecated/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deprecated/RecordingVisitor.h"
#include "platform/FileTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/ternUtils.h"
#include "tern/deprecated/Array.h"
#include "tern/deprecated/Integer.h"

using namespace tern;

namespace {
// Every test autoreleases into its own pool, cleared when the test ends.
class DeprecatedString : public testing::Test {
protected:
    AutoreleasePool pool;
};

// Reads _string rather than a C string, so a zero byte inside a piece survives into the
// comparison. The cast is unchecked: the array must hold nothing but __String objects.
std::vector<std::string> texts(__Array* array) {
    std::vector<std::string> out;
    for (Ref* object : *array) out.push_back(static_cast<__String*>(object)->_string);
    return out;
}

// The explicit length keeps the bytes after the zero; without it the text would end at "ab".
const std::string kWithZero("ab\0cd", 5);
}  // namespace

TEST_F(DeprecatedString, BoolValueIsFalseOnlyForEmptyZeroAndFalse) {
    struct Case {
        const char* text;
        bool expected;
    };
    // The match is exact and case-sensitive, with no trimming and no reading as a number, so
    // "False", "00" and a single blank are all true.
    for (Case c : {Case{"", false}, Case{"0", false}, Case{"false", false}, Case{"False", true}, Case{"00", true},
                   Case{"no", true}, Case{" ", true}, Case{"1", true}, Case{"true", true}}) {
        EXPECT_EQ(__String(c.text).boolValue(), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(DeprecatedString, IntegerConversionsReadTheLeadingNumber) {
    struct Case {
        const char* text;
        int expected;
    };
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit: "3.9" gives 3, "abc12" gives 0.
    for (Case c :
         {Case{"42abc", 42}, Case{"abc12", 0}, Case{"-17", -17}, Case{"  +8", 8}, Case{"", 0}, Case{"3.9", 3}}) {
        EXPECT_EQ(__String(c.text).intValue(), c.expected) << '"' << c.text << '"';
    }
    // A negative number wraps round to the top of the 32-bit range instead of being clamped to 0.
    EXPECT_EQ(__String("-1").uintValue(), 0xFFFFFFFFu);
    EXPECT_EQ(__String("4000").uintValue(), 4000u);
}

TEST_F(DeprecatedString, RealConversionsIgnoreDigitsPastTheSeventh) {
    __String s("1.123456789");
    // The digits are cut, not rounded: the eighth decimal is 8, so rounding would give 1.1234568.
    EXPECT_EQ(s.doubleValue(), 1.1234567);
    EXPECT_EQ(s.floatValue(), static_cast<float>(1.1234567));
    EXPECT_EQ(__String("").doubleValue(), 0.0);
    EXPECT_EQ(__String("x").floatValue(), 0.0f);
    EXPECT_EQ(__String("-2.5e").doubleValue(), -2.5);
}

TEST_F(DeprecatedString, SplitsAtAnySeparatorByteAndDropsEmptyPieces) {
    struct Case {
        std::string text;
        const char* separators;
        std::vector<std::string> expected;
    };
    // The separators are a set of single bytes, not one sequence: " ;" splits at a blank and at a
    // semicolon. An empty or null set leaves the text whole, while an empty text gives an empty
    // array, not one empty piece. A zero byte does not end the scan, as the last row shows.
    const std::vector<Case> cases = {
        {",a,,b,", ",", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {"a,b", "", {"a,b"}},
        {"a,b", nullptr, {"a,b"}},
        {std::string("x\0y,z", 5), ",", {std::string("x\0y", 3), "z"}},
    };
    for (const Case& c : cases) {
        __String s(c.text);
        __Array* parts = s.componentsSeparatedByString(c.separators);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(texts(parts), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(DeprecatedString, ZeroBytesSurviveOnlyWholeTextCopies) {
    __String source(kWithZero);
    EXPECT_EQ(source.length(), 5u);

    // The copy constructor stops at the first zero byte, so 5 bytes become 2, whereas assignment
    // and clone() keep all 5.
    __String copied(source);
    EXPECT_EQ(copied.length(), 2u);
    __String assigned;
    assigned = source;
    EXPECT_EQ(assigned._string, kWithZero);
    assigned = assigned;
    EXPECT_EQ(assigned._string, kWithZero);

    EXPECT_EQ(source.clone()->_string, kWithZero);
    EXPECT_EQ(__String::create(kWithZero)->length(), 5u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(kWithZero.data());
    EXPECT_EQ(__String::createWithData(bytes, kWithZero.size())->_string, "ab");
    EXPECT_EQ(__String::createWithData(bytes, 2)->_string, "ab");
    EXPECT_EQ(__String::createWithData(bytes, 0)->_string, "");
    EXPECT_EQ(__String::createWithData(nullptr, 3), nullptr);
    // compare() stops at the zero byte and finds the texts equal; isEqual() looks at the bytes
    // beyond it too.
    EXPECT_EQ(source.compare("ab"), 0);
}

TEST_F(DeprecatedString, LengthCountsBytes) {
    // Each of the two letters takes two bytes in UTF-8.
    EXPECT_EQ(__String("\xC3\xA9\xC3\xA9").length(), 4u);
    EXPECT_EQ(__String().length(), 0u);
    EXPECT_EQ(__String(static_cast<const char*>(nullptr)).length(), 0u);
}

TEST_F(DeprecatedString, CompareIsBytewise) {
    __String s("abc");
    EXPECT_EQ(s.compare("abc"), 0);
    EXPECT_LT(s.compare("abd"), 0);
    EXPECT_GT(s.compare("ab"), 0);
    EXPECT_GT(s.compare(nullptr), 0);
}

TEST_F(DeprecatedString, IsEqualNeedsAStringWithTheSameBytes) {
    __String a(kWithZero);
    __String same(kWithZero);
    __String differsAfterZero(std::string("ab\0ce", 5));
    __Integer number(5);
    EXPECT_TRUE(a.isEqual(&same));
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&differsAfterZero));
    EXPECT_FALSE(a.isEqual(&number));
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST_F(DeprecatedString, FormattingReplacesAppendsAndCuts) {
    EXPECT_EQ(__String::createWithFormat("%s-%03d", "frame", 7)->_string, "frame-007");

    __String s("old");
    EXPECT_TRUE(s.initWithFormat("%d+%d", 1, 2));
    EXPECT_EQ(s._string, "1+2");
    s.appendWithFormat(" = %d", 3);
    s.append("!");
    EXPECT_EQ(s._string, "1+2 = 3!");

    // Formatted text is cut at 102399 bytes. On appending, the limit holds for the new piece and
    // not for the total, so the 8 bytes of "1+2 = 3!" come on top.
    const std::string longText(200000, 'x');
    EXPECT_EQ(__String::createWithFormat("%s", longText.c_str())->length(), 102399u);
    s.appendWithFormat("%s", longText.c_str());
    EXPECT_EQ(s.length(), 8u + 102399u);
}

TEST_F(DeprecatedString, CreatedAndClonedStringsAreAutoreleased) {
    __String* created = __String::create("x");
    __String* cloned = created->clone();
    // Through the base class, clone() returns a Clonable*, so the loop needs a dynamic_cast to
    // reach the Ref side of the same object.
    Clonable* viaBase = static_cast<Clonable*>(created)->clone();
    for (Ref* object : {static_cast<Ref*>(created), static_cast<Ref*>(cloned), dynamic_cast<Ref*>(viaBase)}) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 1u);
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(object));
    }
    EXPECT_NE(cloned, created);
    EXPECT_EQ(cloned->_string, "x");
}

TEST_F(DeprecatedString, AcceptVisitorCallsTheStringOperation) {
    test::RecordingVisitor visitor;
    __String s("v");
    s.acceptVisitor(visitor);
    EXPECT_STREQ(visitor.kind, "string");
    EXPECT_EQ(visitor.seen, &s);
}

class DeprecatedStringFile : public test::SharedFileUtilsTest {
protected:
    // This fixture derives from the file tests' base instead of DeprecatedString, so it needs a
    // pool of its own.
    AutoreleasePool pool;
};

TEST_F(DeprecatedStringFile, ReadsTheFileUpToItsFirstZeroByte) {
    test::writeFile(res("note.txt"), std::string("hello\0rest", 10));
    EXPECT_EQ(__String::createWithContentsOfFile("note.txt")->_string, "hello");
    // A missing file gives an empty string object, not null.
    EXPECT_EQ(__String::createWithContentsOfFile("missing.txt")->_string, "");
}
