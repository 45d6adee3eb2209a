/*
 * Checks that StringUTF8 stores text as one entry per character, so lengths and positions count
 * characters and not bytes. Ill-formed text leaves a new or replaced string empty and prints a
 * line, which the tests catch through a helper that captures standard output. The later tests edit
 * by position and read the bytes back.
 */
#include "tern/base/StringUTF8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tern::StringUtils::StringUTF8;

namespace {
// Runs f and returns what it logged.
template <class F>
std::string logged(F f) {
    // GoogleTest allows one stdout capture at a time, so f must not call this helper itself.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(StringUTF8, BuildsFromTextByCharacter) {
    struct Case {
        std::string text;
        size_t length;
        std::string sequence;
        std::string log;
    };
    // Text ends at its first zero byte: "a\0b" becomes "a" without a log line, while a text that
    // starts with zero counts as bad. The literal with \x80 is split because a following b would
    // be read as another hex digit.
    const std::vector<Case> cases = {
        {"a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 4, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", ""},
        {"a\x80"
         "b",
         0, "",
         "Bad utf-8 set string: a\x80"
         "b\n"},
        {"", 0, "", ""},
        {std::string("a\0b", 3), 1, "a", ""},
        {std::string("\0a", 2), 0, "", "Bad utf-8 set string: \n"},
    };
    for (const Case& c : cases) {
        StringUTF8* s = nullptr;
        EXPECT_EQ(logged([&] { s = new StringUTF8(c.text); }), c.log);
        EXPECT_EQ(s->length(), c.length);
        EXPECT_EQ(s->getAsCharSequence(), c.sequence);
        delete s;
    }
    StringUTF8 four("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    ASSERT_EQ(four.getString().size(), 4u);
    EXPECT_EQ(four.getString()[3]._bytes, "\xF0\x9F\x98\x80");
}

TEST(StringUTF8, ReplaceWithIllFormedTextEmptiesTheString) {
    StringUTF8 s("abc");
    logged([&] { s.replace("\xC0\x80"); });
    EXPECT_EQ(s.length(), 0u);
    s.replace("xy");
    EXPECT_EQ(s.getAsCharSequence(), "xy");
}

TEST(StringUTF8, DeleteCharByPosition) {
    StringUTF8 s("a\xC3\xA9");
    EXPECT_FALSE(s.deleteChar(2));
    EXPECT_EQ(s.length(), 2u);
    EXPECT_TRUE(s.deleteChar(0));
    EXPECT_EQ(s.getAsCharSequence(), "\xC3\xA9");
    EXPECT_TRUE(s.deleteChar(0));
    EXPECT_EQ(s.length(), 0u);
    EXPECT_FALSE(s.deleteChar(0));
}

TEST(StringUTF8, InsertByPosition) {
    StringUTF8 s("a\xC3\xA9");
    EXPECT_TRUE(s.insert(s.length(), "x"));
    EXPECT_EQ(s.getAsCharSequence(), "a\xC3\xA9x");
    EXPECT_FALSE(s.insert(s.length() + 1, "y"));
    EXPECT_EQ(s.getAsCharSequence(), "a\xC3\xA9x");
    EXPECT_TRUE(s.insert(1, "\xE4\xB8\xAD-"));
    EXPECT_EQ(s.getAsCharSequence(), "a\xE4\xB8\xAD-\xC3\xA9x");

    bool ok = false;
    EXPECT_EQ(logged([&] { ok = s.insert(0, "\x80"); }), "Bad utf-8 set string: \x80\n");
    EXPECT_TRUE(ok);
    // The message appears even though position 99 is out of range, so bad text is reported
    // whatever the position.
    EXPECT_EQ(logged([&] { ok = s.insert(99, "\x80"); }), "Bad utf-8 set string: \x80\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(logged([&] { ok = s.insert(0, ""); }), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.length(), 5u);

    StringUTF8 self("ab");
    // The source is the string being changed: "ab" put at position 1 of itself gives a, ab, b.
    EXPECT_TRUE(self.insert(1, self));
    EXPECT_EQ(self.getAsCharSequence(), "aabb");
}
