/*
 * Drives the UTF-8, UTF-16 and UTF-32 converters and two length helpers, and pins their result
 * codes, output and cursor positions. A conversion advances a source and a target cursor through
 * pointers, so the tests read what was consumed and written from those cursors. Small cases go
 * through utf8ToUtf16, which makes its own buffer, while the cursor tests pass hand-sized ones.
 * The round trip chains the converters over all scalar values, using the target cursor one stage
 * leaves as the source end of the next.
 */
#include "tern/base/ConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tern;

namespace {
ConversionResult utf8ToUtf16(const std::string& bytes, std::u16string* out = nullptr,
                             ConversionFlags flags = strictConversion) {
    // Even one unit for each input byte fits twice over, so a lack of room cannot hide the result
    // under test: 3 bytes get 8 units. The extra 2 keep the buffer non-empty for empty input.
    std::u16string target(bytes.size() * 2 + 2, u'\0');
    auto* s = reinterpret_cast<const UTF8*>(bytes.data());
    UTF16* t = target.data();
    ConversionResult r = ConvertUTF8toUTF16(&s, s + bytes.size(), &t, t + target.size(), flags);
    // Cuts off the unused zero fill; after a failure this is the text converted before the failing
    // character.
    if (out) *out = target.substr(0, size_t(t - target.data()));
    return r;
}
}  // namespace

TEST(ConvertUTF, StrictUTF8RejectsEveryIllFormedSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        ConversionResult expected;
    };
    // Many rows sit on both sides of a limit: ED 9F BF is U+D7FF and passes, ED A0 80 would be
    // U+D800 and fails. A valid start that merely ends too soon is sourceExhausted, while a wrong
    // byte inside a sequence is sourceIllegal.
    const std::vector<Case> cases = {
        {"ascii and nul", std::string("a\0b", 3), conversionOK},
        {"largest 2-byte", "\xDF\xBF", conversionOK},
        {"smallest 3-byte", "\xE0\xA0\x80", conversionOK},
        {"last before surrogates", "\xED\x9F\xBF", conversionOK},
        {"first after surrogates", "\xEE\x80\x80", conversionOK},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", conversionOK},
        {"lone continuation", "\x80", sourceIllegal},
        {"overlong nul", "\xC0\x80", sourceIllegal},
        {"overlong 2-byte lead C1", "\xC1\xBF", sourceIllegal},
        {"overlong 3-byte", "\xE0\x9F\xBF", sourceIllegal},
        {"overlong 4-byte", "\xF0\x8F\xBF\xBF", sourceIllegal},
        {"encoded high surrogate", "\xED\xA0\x80", sourceIllegal},
        {"encoded low surrogate", "\xED\xBF\xBF", sourceIllegal},
        {"above U+10FFFF", "\xF4\x90\x80\x80", sourceIllegal},
        {"lead F5", "\xF5\x80\x80\x80", sourceIllegal},
        {"five-byte form", "\xF8\x88\x80\x80\x80", sourceIllegal},
        {"missing continuation", "\xE2\x41\x41", sourceIllegal},
        {"cut at end", "\xE2\x82", sourceExhausted},
        {"4-byte cut at end", "a\xF0\x9F\x98", sourceExhausted},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.bytes), c.expected) << c.name;
}

TEST(ConvertUTF, FailureLeavesCursorsAtTheFailingCharacter) {
    const std::string bytes = "ab\xC3\xA9\x80z";
    auto* s = reinterpret_cast<const UTF8*>(bytes.data());
    const UTF8* begin = s;
    char16_t target[16] = {};
    UTF16* t = target;
    EXPECT_EQ(ConvertUTF8toUTF16(&s, s + bytes.size(), &t, target + 16, strictConversion), sourceIllegal);
    // Consumed are a, b and the two bytes of U+00E9, 4 bytes in all, which make 3 units. The stray
    // 80 stays unread.
    EXPECT_EQ(s - begin, 4);
    EXPECT_EQ(t - target, 3);
}

TEST(ConvertUTF, SurrogatePairNeedsRoomForBothUnits) {
    const char32_t source[] = {U'a', 0x1F600};
    const UTF32* s = source;
    // After 'a' one slot is left, but U+1F600 needs two. No lone half may be written, and the
    // source stays on that character so that a caller can resume.
    char16_t target[2] = {};
    UTF16* t = target;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, source + 2, &t, target + 2, strictConversion), targetExhausted);
    EXPECT_EQ(s, source + 1);
    EXPECT_EQ(t, target + 1);
}

TEST(ConvertUTF, LenientModeReplacesIllFormedSequences) {
    std::u16string out;
    // Replacement goes by byte, not by sequence: 80 gives one U+FFFD and ED A0 80 gives three.
    EXPECT_EQ(utf8ToUtf16("a\x80\xED\xA0\x80z", &out, lenientConversion), conversionOK);
    EXPECT_EQ(out, u"a\uFFFD\uFFFD\uFFFD\uFFFDz");
}

// Every scalar value survives UTF-32 -> UTF-8 -> UTF-16 -> UTF-32 and UTF-16 -> UTF-8 -> UTF-32,
// and each encoded length is the one the standard gives.
TEST(ConvertUTF, EveryScalarValueRoundTrips) {
    // Surrogates are left out because strict conversion rejects them, which leaves 0x110000 -
    // 0x800 = 1112064 values.
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.push_back(c);

    std::string utf8(all.size() * 4, '\0');
    const UTF32* s32 = all.data();
    auto* t8 = reinterpret_cast<UTF8*>(utf8.data());
    auto* t8Begin = t8;
    ASSERT_EQ(ConvertUTF32toUTF8(&s32, s32 + all.size(), &t8, t8 + utf8.size(), strictConversion), conversionOK);
    // The second 0x800 taken from the 3-byte group is the surrogate gap: 128 + 3840 + 184320 +
    // 4194304 = 4382592 bytes.
    EXPECT_EQ(t8 - t8Begin, 0x80 * 1 + (0x800 - 0x80) * 2 + (0x10000 - 0x800 - 0x800) * 3 + 0x100000 * 4);

    std::u16string utf16(all.size() * 2, u'\0');
    const UTF8* s8 = t8Begin;
    UTF16* t16 = utf16.data();
    ASSERT_EQ(ConvertUTF8toUTF16(&s8, t8, &t16, t16 + utf16.size(), strictConversion), conversionOK);
    // The 63488 values below 0x10000 take one unit, the 1048576 above take a pair.
    EXPECT_EQ(t16 - utf16.data(), 0x10000 - 0x800 + 0x100000 * 2);

    std::u32string back(all.size(), U'\0');
    const UTF16* s16 = utf16.data();
    UTF32* t32 = back.data();
    ASSERT_EQ(ConvertUTF16toUTF32(&s16, t16, &t32, t32 + back.size(), strictConversion), conversionOK);
    EXPECT_EQ(back, all);

    std::u32string again(all.size(), U'\0');
    // The UTF-16 stage left s8 at the end of its input, so it has to go back to the start.
    s8 = t8Begin;
    t32 = again.data();
    ASSERT_EQ(ConvertUTF8toUTF32(&s8, t8, &t32, t32 + again.size(), strictConversion), conversionOK);
    EXPECT_EQ(again, all);

    // Same size as utf8, which was never trimmed, so the comparison covers the equal zero tails
    // too.
    std::string utf8Again(utf8.size(), '\0');
    s16 = utf16.data();
    auto* u8 = reinterpret_cast<UTF8*>(utf8Again.data());
    ASSERT_EQ(ConvertUTF16toUTF8(&s16, t16, &u8, u8 + utf8Again.size(), strictConversion), conversionOK);
    EXPECT_EQ(utf8Again, utf8);
}

TEST(ConvertUTF, StringLengthAndSequenceLengths) {
    struct Case {
        std::string text;
        int length;
    };
    // Characters are counted, not UTF-16 units: U+1F600 and x give 2. Counting ends at the nul, so
    // the bad byte behind it does no harm, but an ill-formed byte before the nul makes the whole
    // result 0.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"h\xC3\xA9llo", 5}, Case{"\xF0\x9F\x98\x80x", 2},
                          Case{std::string("a\0\x80", 3), 1}, Case{"a\x80", 0}, Case{"\xE2\x82", 0}})
        EXPECT_EQ(getUTF8StringLength(reinterpret_cast<const UTF8*>(c.text.c_str())), c.length) << c.text;

    struct Lead {
        int first, last, bytes;
    };
    // The answer comes from the lead byte alone and says nothing about validity: 80 to BF give 1,
    // and F8 gives 5 although strict conversion refuses it.
    for (Lead l : {Lead{0x00, 0xBF, 1}, Lead{0xC0, 0xDF, 2}, Lead{0xE0, 0xEF, 3}, Lead{0xF0, 0xF7, 4},
                   Lead{0xF8, 0xFB, 5}, Lead{0xFC, 0xFF, 6}})
        for (int b = l.first; b <= l.last; ++b) EXPECT_EQ(getNumBytesForUTF8(UTF8(b)), l.bytes) << b;
}
