/*
 * Tests conversions between UTF-8, UTF-16 and UTF-32, the space and CJK checks, the trimming
 * helpers and the functions on raw buffers. The string conversions fill a destination argument and
 * return whether the source was well formed; success replaces the old content and failure leaves
 * it alone. The buffer conversions return a new array that the caller must delete, or null on
 * failure. Helpers that exist under two names are run on the same rows so that they stay in step.
 */
#include "tern/base/UTF8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tern;
using namespace tern::StringUtils;

TEST(UTF8, EmptySourceEmptiesTheDestinationInEveryDirection) {
    std::string s8 = "old";
    std::u16string s16 = u"old";
    std::u32string s32 = U"old";
    EXPECT_TRUE(UTF8ToUTF16("", s16));
    EXPECT_TRUE(s16.empty());
    // The destination is filled again, otherwise the next check would pass even if the conversion
    // did nothing.
    s16 = u"old";
    EXPECT_TRUE(UTF32ToUTF16(U"", s16));
    EXPECT_TRUE(s16.empty());
    EXPECT_TRUE(UTF8ToUTF32("", s32));
    EXPECT_TRUE(s32.empty());
    s32 = U"old";
    EXPECT_TRUE(UTF16ToUTF32(u"", s32));
    EXPECT_TRUE(s32.empty());
    EXPECT_TRUE(UTF16ToUTF8(u"", s8));
    EXPECT_TRUE(s8.empty());
    s8 = "old";
    EXPECT_TRUE(UTF32ToUTF8(U"", s8));
    EXPECT_TRUE(s8.empty());
}

TEST(UTF8, IllFormedUTF8FailsAndKeepsTheDestination) {
    // In order: a continuation byte with no lead, an overlong form of zero, an encoded surrogate
    // (U+D800), a value one past U+10FFFF, and a three-byte character cut after two bytes.
    for (const char* bytes : {"\x80", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        std::u16string out16 = u"keep";
        std::u32string out32 = U"keep";
        EXPECT_FALSE(UTF8ToUTF16(bytes, out16)) << bytes;
        EXPECT_FALSE(UTF8ToUTF32(bytes, out32)) << bytes;
        EXPECT_EQ(out16, u"keep");
        EXPECT_EQ(out32, U"keep");
    }
}

// Characters outside the Basic Multilingual Plane travel as whole surrogate pairs in every direction.
TEST(UTF8, SurrogatePairsConvertWhole) {
    // The literal is split before b because b is a hex digit and would be taken into the \x80
    // escape.
    const std::string utf8 =
        "a\xF0\x9F\x98\x80"
        "b\xF0\xA0\x80\x80";  // a U+1F600 b U+20000
    // For U+1F600, subtracting 0x10000 leaves 0xF600. Its upper ten bits, 0x3D, give 0xD800 + 0x3D
    // = 0xD83D, and its lower ten, 0x200, give 0xDC00 + 0x200 = 0xDE00.
    const std::u16string utf16 = {u'a', 0xD83D, 0xDE00, u'b', 0xD840, 0xDC00};
    const std::u32string utf32 = {U'a', 0x1F600, U'b', 0x20000};
    std::string s8;
    std::u16string s16;
    std::u32string s32;
    ASSERT_TRUE(UTF8ToUTF16(utf8, s16));
    EXPECT_EQ(s16, utf16);
    ASSERT_TRUE(UTF8ToUTF32(utf8, s32));
    EXPECT_EQ(s32, utf32);
    ASSERT_TRUE(UTF16ToUTF8(utf16, s8));
    EXPECT_EQ(s8, utf8);
    ASSERT_TRUE(UTF16ToUTF32(utf16, s32));
    EXPECT_EQ(s32, utf32);
    ASSERT_TRUE(UTF32ToUTF8(utf32, s8));
    EXPECT_EQ(s8, utf8);
    ASSERT_TRUE(UTF32ToUTF16(utf32, s16));
    EXPECT_EQ(s16, utf16);
}

// Texts made only of the characters that grow most fill the result to the last unit.
TEST(UTF8, TextsOfTheWidestCharactersConvertWhole) {
    // ASCII is the widest case when leaving UTF-8, since one byte already yields a whole unit. A
    // result buffer sized for fewer units than source bytes would be too short here.
    const std::string ascii(9, 'a');
    const std::u16string bmp(9, char16_t(0xFFFD));
    const std::u32string astral(9, char32_t(0x10FFFF));
    std::string s8;
    std::u16string s16;
    std::u32string s32;
    ASSERT_TRUE(UTF8ToUTF16(ascii, s16));
    EXPECT_EQ(s16, std::u16string(9, u'a'));
    ASSERT_TRUE(UTF8ToUTF32(ascii, s32));
    EXPECT_EQ(s32, std::u32string(9, U'a'));
    ASSERT_TRUE(UTF16ToUTF32(bmp, s32));
    EXPECT_EQ(s32, std::u32string(9, char32_t(0xFFFD)));
    ASSERT_TRUE(UTF16ToUTF8(bmp, s8));
    // U+FFFD takes three bytes, so nine of them make 27 and the last starts at byte 24. Checking
    // the tail shows that the end was written too.
    ASSERT_EQ(s8.size(), 27u);
    EXPECT_EQ(s8.substr(24), "\xEF\xBF\xBD");
    ASSERT_TRUE(UTF32ToUTF8(astral, s8));
    ASSERT_EQ(s8.size(), 36u);
    EXPECT_EQ(s8.substr(32), "\xF4\x8F\xBF\xBF");
    ASSERT_TRUE(UTF32ToUTF16(astral, s16));
    // Nine pairs make 18 units. The last pair, 0xDBFF 0xDFFF, is the highest that UTF-16 can
    // express.
    ASSERT_EQ(s16.size(), 18u);
    EXPECT_EQ(s16.substr(16), (std::u16string{0xDBFF, 0xDFFF}));
}

TEST(UTF8, UnpairedSurrogatesAndOutOfRangeValuesFail) {
    std::string s8 = "keep";
    std::u32string s32 = U"keep";
    // The rows are a high surrogate alone, one at the end of a text, a low one alone, a high one
    // followed by a plain letter, and a pair in the wrong order.
    for (const std::u16string& bad : {std::u16string{0xD800}, std::u16string{u'a', 0xD83D}, std::u16string{0xDC00},
                                      std::u16string{0xD83D, u'x'}, std::u16string{0xDE00, 0xD83D}}) {
        EXPECT_FALSE(UTF16ToUTF8(bad, s8));
        EXPECT_FALSE(UTF16ToUTF32(bad, s32));
    }
    EXPECT_EQ(s8, "keep");
    EXPECT_EQ(s32, U"keep");
    std::u16string s16 = u"keep";
    // These are the first value past the Unicode range, both ends of the surrogate block, and a
    // value that would be negative if handled as a signed 32-bit number.
    for (char32_t bad : {char32_t(0x110000), char32_t(0xD800), char32_t(0xDFFF), char32_t(0xFFFFFFFF)}) {
        EXPECT_FALSE(UTF32ToUTF16(std::u32string(1, bad), s16));
        EXPECT_FALSE(UTF32ToUTF8(std::u32string(1, bad), s8));
    }
    EXPECT_EQ(s16, u"keep");
}

TEST(UTF8, EmbeddedZeroConvertsButStopsTheCount) {
    // The explicit length 3 keeps the zero and the b; building from the literal alone would stop
    // after a.
    const std::string text("a\0b", 3);
    std::u16string s16;
    ASSERT_TRUE(UTF8ToUTF16(text, s16));
    EXPECT_EQ(s16, (std::u16string{u'a', 0, u'b'}));
    EXPECT_EQ(getCharacterCountInUTF8String(text), 1);
    EXPECT_EQ(getCharacterCountInUTF8String("h\xC3\xA9llo"), 5);
    // Ill-formed text counts as 0, the same result as for empty text, so a caller can't tell the
    // two apart by the count.
    EXPECT_EQ(getCharacterCountInUTF8String("a\x80"), 0);
}

TEST(UTF8, SpaceAndCJKClassification) {
    struct Case {
        char16_t ch;
        bool space;
        bool cjk;
    };
    // Many rows sit on either side of a range edge, such as 0x0008 and 0x0009 or 0x9FBF and
    // 0x9FC0, so a limit that is off by one shows up. 0x3000 belongs to both classes. 0xD840 is a
    // lone surrogate unit and is not CJK, although pairs that start with it encode ideographs.
    const std::vector<Case> cases = {
        {0x0008, false, false}, {0x0009, true, false},  {0x000D, true, false},  {0x000E, false, false},
        {0x0020, true, false},  {0x0085, true, false},  {0x00A0, true, false},  {0x1680, true, false},
        {0x180E, false, false}, {0x2000, true, false},  {0x200A, true, false},  {0x200B, false, false},
        {0x2028, true, false},  {0x2029, true, false},  {0x202F, true, false},  {0x205F, true, false},
        {0x3000, true, true},   {0xFEFF, false, false}, {0x2E7F, false, false}, {0x2E80, false, true},
        {0x2FDF, false, true},  {0x2FE5, false, false}, {0x2FF0, false, true},  {0x3041, false, true},
        {0x9FBF, false, true},  {0x9FC0, false, false}, {0xABFF, false, false}, {0xAC00, false, true},
        {0xD7AF, false, true},  {0xD7B0, false, false}, {0xD840, false, false}, {0xF900, false, true},
        {0xFAFF, false, true},  {0xFE30, false, true},  {0xFE4F, false, true},  {0xFE50, false, false},
        {0xFF01, false, false}, {u'a', false, false},   {0x007F, false, false}, {0x0080, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUnicodeSpace(c.ch), c.space) << std::hex << int(c.ch);
        EXPECT_EQ(isCJKUnicode(c.ch), c.cjk) << std::hex << int(c.ch);
        EXPECT_EQ(isspace_unicode(c.ch), c.space);
        EXPECT_EQ(iscjk_unicode(c.ch), c.cjk);
    }
}

TEST(UTF8, TrimAndIndexHelpers) {
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // Trimming works on the end alone: "  a  " keeps its two leading spaces, and a text of nothing
    // but spaces becomes empty.
    for (const Case& c : {Case{u"  a  ", u"  a"}, Case{u"   ", u""}, Case{u"a", u"a"}, Case{u"", u""},
                          Case{u"a b\u3000\t", u"a b"}, Case{u"\u3000", u""}}) {
        std::vector<char16_t> v = getChar16VectorFromUTF16String(c.in);
        trimUTF16Vector(v);
        EXPECT_EQ(std::u16string(v.begin(), v.end()), c.out);
        std::vector<uint16_t> raw(c.in.begin(), c.in.end());
        tn_utf8_trim_ws(&raw);
        EXPECT_EQ(std::u16string(raw.begin(), raw.end()), c.out);
    }
    tn_utf8_trim_ws(nullptr);

    struct FromIndex {
        int index;
        size_t size;
    };
    // The index names the first element to drop: 1 leaves one element and 0 leaves none. An index
    // equal to the size, beyond it or negative changes nothing.
    for (FromIndex f : {FromIndex{3, 3}, FromIndex{-1, 3}, FromIndex{4, 3}, FromIndex{0, 0}, FromIndex{1, 1}}) {
        std::vector<char16_t> v = {u'a', u'b', u'c'};
        trimUTF16VectorFromIndex(v, f.index);
        EXPECT_EQ(v.size(), f.size) << f.index;
    }

    EXPECT_EQ(getIndexOfLastNotChar16({}, u' '), -1);
    EXPECT_EQ(getIndexOfLastNotChar16({u' ', u' '}, u' '), -1);
    EXPECT_EQ(getIndexOfLastNotChar16({u'a', u' ', u'b', u' '}, u' '), 2);
    EXPECT_EQ(tn_utf8_find_last_not_char({u'a', u' ', u' '}, u' '), 0);
}

TEST(UTF8, BufferLengthsAndVectors) {
    // The zero in the middle ends the text, so the length is 2 and the c is not reached.
    const uint16_t text[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(tn_wcslen(text), 2);
    EXPECT_EQ(tn_wcslen(nullptr), -1);
    EXPECT_EQ(tn_utf16_vec_from_utf16_str(text), (std::vector<uint16_t>{u'a', u'b'}));
    EXPECT_TRUE(tn_utf16_vec_from_utf16_str(nullptr).empty());
    // The second argument does not limit the count here: each value gives 5 characters, though the
    // text has 6 bytes.
    for (int max : {-1, 0, 3, 100}) EXPECT_EQ(tn_utf8_strlen("h\xC3\xA9llo", max), 5);
    EXPECT_EQ(tn_utf8_strlen(nullptr, 0), -1);
}

TEST(UTF8, BufferConversions) {
    int size = 99;
    // The array comes from new[] and belongs to the caller; unique_ptr of an array type frees it
    // with delete[].
    std::unique_ptr<uint16_t[]> empty(tn_utf8_to_utf16("", -1, &size));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(size, 0);

    size = 99;
    EXPECT_EQ(tn_utf8_to_utf16("a\x80", -1, &size), nullptr);
    // On failure the size argument is not written, so callers must check the pointer before they
    // read it.
    EXPECT_EQ(size, 99);
    EXPECT_EQ(tn_utf8_to_utf16(nullptr, -1, &size), nullptr);
    EXPECT_EQ(tn_utf8_to_utf16("abc", -2, &size), nullptr);

    // The length counts source bytes: a, the zero and the four-byte character make 6, which leaves
    // zz out. The size counts units without the terminator: 1 + 1 + 2 = 4. A zero byte does not
    // end the text when a length is given.
    std::unique_ptr<uint16_t[]> counted(tn_utf8_to_utf16("a\0\xF0\x9F\x98\x80zz", 6, &size));
    ASSERT_TRUE(counted);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::u16string(counted.get(), counted.get() + 5), (std::u16string{u'a', 0, 0xD83D, 0xDE00, 0}));

    const uint16_t pair[] = {u'h', 0xD83D, 0xDE00, 0};
    // Both negative lengths read up to the terminator, unlike tn_utf8_to_utf16 above, which
    // refuses -2. The length 3 counts UTF-16 units.
    for (int len : {-1, -7, 3}) {
        std::unique_ptr<char[]> utf8(tn_utf16_to_utf8(pair, len));
        ASSERT_TRUE(utf8) << len;
        EXPECT_STREQ(utf8.get(), "h\xF0\x9F\x98\x80");
    }
    // A length that cuts the pair in two leaves a lone high surrogate: ill-formed.
    EXPECT_EQ(tn_utf16_to_utf8(pair, 2), nullptr);
    EXPECT_EQ(tn_utf16_to_utf8(nullptr, -1), nullptr);
    // A length of zero is a success and gives an allocated empty string, not null.
    std::unique_ptr<char[]> none(tn_utf16_to_utf8(pair, 0));
    ASSERT_TRUE(none);
    EXPECT_STREQ(none.get(), "");
}
