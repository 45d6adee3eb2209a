/*
 * Renders a real TrueType font through FreeType and checks metrics, glyph images, kerning, preset
 * glyph sets, distance fields and the copying of glyphs onto an atlas page. Fonts of one path
 * share the file's bytes in a static cache whose count the tests read to prove that nothing stays
 * behind, so fonts have to be released. Ownership depends on the kind: a plain glyph image belongs
 * to the font, an outlined one to the caller, and a font that has made its atlas belongs to that
 * atlas.
 */
#include "tern/text/FontFreeType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "tern/base/UTF8.h"
#include "tern/text/FontAtlas.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

using test::HeadlessFontTest;

class FontFreeTypeTest : public HeadlessFontTest {
protected:
    // The caller owns the font returned and releases it, unless createFontAtlas has handed it to
    // an atlas. Null means the size or the file was refused.
    FontFreeType* makeFont(float size, int outline = 0, bool distanceField = false,
                           GlyphCollection glyphs = GlyphCollection::DYNAMIC, const char* custom = nullptr) {
        return FontFreeType::create(fontPath, size, glyphs, custom, distanceField, outline);
    }
    // A copy of the system font under another name in the test's folder.
    std::string copyFont(const std::string& name) {
        const std::string path = (folder / name).string();
        std::filesystem::copy_file(fontPath, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }
};

std::u16string utf16(const char* text) {
    std::u16string out;
    EXPECT_TRUE(StringUtils::UTF8ToUTF16(text, out));
    return out;
}

TEST(FontFreeTypeGlyphs, PresetStringsHoldTheirCharactersInOrder) {
    const std::u16string nehe = utf16(FontFreeType::_glyphNEHE);
    // '!' (33) to '~' (126) are 94 characters at indices 0 to 93, and the space comes last as the
    // 95th.
    ASSERT_EQ(nehe.size(), 95u);
    EXPECT_EQ(nehe.front(), u'!');
    EXPECT_EQ(nehe[93], u'~');
    EXPECT_EQ(nehe.back(), u' ');

    const std::u16string ascii = utf16(FontFreeType::_glyphASCII);
    ASSERT_EQ(ascii.size(), 189u);
    // The first two characters stand in swapped order, so an index cannot be computed from the
    // code at the very start of the string.
    EXPECT_EQ(ascii[0], u'"');
    EXPECT_EQ(ascii[1], u'!');
    EXPECT_EQ(ascii[2], u'#');
    // The 94 characters up to '~' fill indices 0 to 93, so U+00A1 is at 94 and U+00FE at 94 + 93 =
    // 187. With the space at the end that makes 189; U+00A0 and U+00FF are left out.
    EXPECT_EQ(ascii[94], u'\u00A1');
    EXPECT_EQ(ascii[187], u'\u00FE');
    EXPECT_EQ(ascii.back(), u' ');
    EXPECT_EQ(ascii.find(u'\u00A0'), std::u16string::npos);
    EXPECT_EQ(ascii.find(u'\u00FF'), std::u16string::npos);
}

TEST_F(FontFreeTypeTest, FontsOfOnePathShareTheFileBytes) {
    FontFreeType* small = makeFont(12);
    FontFreeType* large = makeFont(30);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    // Two fonts of different sizes count as two users of one entry, and the entry goes with the
    // last of them.
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 2u);
    EXPECT_GT(large->getFontMaxHeight(), small->getFontMaxHeight());
    EXPECT_STREQ(small->getFontFamily(), "DejaVu Sans");
    small->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 1u);
    large->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u);
}

TEST_F(FontFreeTypeTest, UnusableFilesGiveNoFontAndLeaveNothingCached) {
    const std::string missing = (folder / "missing.ttf").string();
    const std::string empty = writeFile("empty.ttf", "");
    // This file can be read but is not a font, so creation fails after its bytes are loaded. The
    // count of 0 shows that they are given back on that path as well.
    const std::string garbage = writeFile("garbage.ttf", std::string(4096, '\x7f'));
    for (const std::string& path : {missing, empty, garbage}) {
        EXPECT_EQ(FontFreeType::create(path, 20, GlyphCollection::DYNAMIC, nullptr), nullptr) << path;
        EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(path), 0u) << path;
    }
}

TEST_F(FontFreeTypeTest, SizesThatCannotBeSetGiveNoFont) {
    // NaN compares false with everything, so a plain test for size <= 0 would let it through; 1e30
    // is positive but far beyond what a pixel size can hold.
    for (float size : {0.0f, -5.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(makeFont(size), nullptr) << size;
    }
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u);
}

TEST_F(FontFreeTypeTest, LineHeightIsPositiveWhateverTheFontClaims) {
    // The test font with its horizontal header's ascender, descender and line gap (big-endian 16-bit
    // values at 4, 6 and 8 in the table) replaced; its own are 1901, -483 and 0.
    std::ifstream in(fontPath, std::ios::binary);
    // The extra parentheses around the first argument keep the line from being parsed as the
    // declaration of a function.
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Patches a fresh copy of the font for each call, so one case does not build on the changes of
    // another.
    auto withMetrics = [&](const std::string& name, int ascender, int descender, int lineGap) {
        std::string bytes = original;
        // The cast to uint8_t comes first because char may be signed: a byte of 0x80 or more would
        // otherwise widen to a negative number and spoil the sum.
        const auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]); };
        const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
        // A TrueType file starts with a 12-byte header that has the number of tables at byte 4.
        // Records of 16 bytes follow, with the tag first and the table's offset at byte 8. The
        // third record, for example, starts at 12 + 16 * 2 = 44.
        for (size_t i = 0, tables = u16(4); i < tables; ++i) {
            const size_t entry = 12 + 16 * i;
            if (bytes.compare(entry, 4, "hhea") != 0) continue;
            const size_t table = u32(entry + 8);
            for (auto [at, value] : {std::pair{4, ascender}, {6, descender}, {8, lineGap}}) {
                // High byte first. Going through uint16_t gives negative values their two's
                // complement form: -483 becomes 65053, written as FE 1D.
                bytes[table + size_t(at)] = char(uint16_t(value) >> 8);
                bytes[table + size_t(at) + 1] = char(uint16_t(value) & 0xFF);
            }
        }
        return writeFile(name, bytes);
    };
    FontFreeType* plain = makeFont(20);
    ASSERT_NE(plain, nullptr);
    // With no line gap the line height equals ascender minus descender, so this measured value
    // serves as the expectation for the first case. That case writes the font's own numbers back
    // and so checks the patching itself.
    const int span = plain->getFontMaxHeight();  // its line gap is 0
    plain->release();
    struct Case {
        const char* what;
        int ascender, descender, lineGap;
        int lineHeight;  // 0: no font
    } cases[] = {
        {"as it is", 1901, -483, 0, span},
        // FreeType keeps the height (ascender - descender + line gap) in 16 bits: this one wraps to
        // -32768 units. The span stands in: 28672 units at 20 pixels for 2048.
        {"a height past 16 bits", 28672, 0, 4096, 280},
        {"no span at all", -16384, 16384, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own file name and so its own cache entry; bytes cached for one cannot
        // be used for the next.
        const std::string path = withMetrics(std::string(c.what) + ".ttf", c.ascender, c.descender, c.lineGap);
        FontFreeType* font = FontFreeType::create(path, 20, GlyphCollection::DYNAMIC, nullptr);
        if (c.lineHeight == 0) {
            EXPECT_EQ(font, nullptr) << c.what;
        } else if (font) {
            EXPECT_EQ(font->getFontMaxHeight(), c.lineHeight) << c.what;
        } else {
            // Reports a missing font without ending the test, so the remaining cases still run and
            // no null pointer is used.
            ADD_FAILURE() << c.what << ": no font";
        }
        if (font) font->release();
        EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(path), 0u) << c.what;
    }
}

TEST_F(FontFreeTypeTest, ContentScaleMultipliesEveryMetric) {
    FontFreeType* normal = makeFont(20);
    // The scale takes effect when a font is created: the first font keeps its metrics, and the
    // second is made at twice the pixel size.
    env.contentScaleFactor = 2.0f;
    FontFreeType* doubled = makeFont(20);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(doubled, nullptr);
    // Each font rounds to whole pixels on its own, so the doubled value may be off by one. The
    // bitmap height below gets two, as its top and bottom edges both round.
    EXPECT_NEAR(doubled->getFontMaxHeight(), 2 * normal->getFontMaxHeight(), 1);
    EXPECT_NEAR(doubled->getFontAscender(), 2 * normal->getFontAscender(), 1);
    long w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    int a1 = 0, a2 = 0;
    Rect r1, r2;
    ASSERT_NE(normal->getGlyphBitmap('M', w1, h1, r1, a1), nullptr);
    ASSERT_NE(doubled->getGlyphBitmap('M', w2, h2, r2, a2), nullptr);
    EXPECT_NEAR(a2, 2 * a1, 1);
    EXPECT_NEAR(h2, 2 * h1, 2);
    normal->release();
    doubled->release();
}

TEST_F(FontFreeTypeTest, PlainGlyphBitmapAndSpace) {
    FontFreeType* font = makeFont(24);
    ASSERT_NE(font, nullptr);
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    unsigned char* bitmap = font->getGlyphBitmap('H', width, height, rect, advance);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GT(width, 5);
    EXPECT_GT(height, 10);
    EXPECT_GT(advance, width / 2);
    EXPECT_LT(rect.origin.y, 0);  // the negated bearing: 'H' stands above the base line
    int covered = 0;
    // Counts pixels that are more than half covered; a blank or nearly empty image would fail
    // although its size looks right.
    for (long i = 0; i < width * height; ++i) covered += bitmap[i] > 128 ? 1 : 0;
    EXPECT_GT(covered, 10);

    Rect spaceRect;
    // The returned pointer is not checked, since a space has no pixels. What callers need from it
    // is the advance.
    font->getGlyphBitmap(' ', width, height, spaceRect, advance);
    EXPECT_GT(advance, 0);
    EXPECT_TRUE(width == 0 || height == 0);
    font->release();
}

TEST_F(FontFreeTypeTest, GlyphLargerThanAPageKeepsItsAdvanceButIsNotRendered) {
    // 'W' is wider than a 512-pixel page, which could never hold it: at 700 points plain or outlined,
    // and at 480 points (444 pixels) with an outline of 40 around it. '.' fits in each.
    struct Case {
        float size;
        int outline;
    } cases[] = {{700, 0}, {700, 3}, {480, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " points, outline " << c.outline);
        FontFreeType* font = makeFont(c.size, c.outline);
        ASSERT_NE(font, nullptr);
        // Starting at 1 proves that the refused glyph sets both sizes to 0. The advance is still
        // filled in, so the text after it can be placed.
        long width = 1, height = 1;
        int advance = 0;
        Rect rect;
        EXPECT_EQ(font->getGlyphBitmap('W', width, height, rect, advance), nullptr);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_GT(advance, 400);
        // The font stays usable after a refused glyph, and the sizes are filled in again for one
        // that fits.
        unsigned char* dot = font->getGlyphBitmap('.', width, height, rect, advance);
        EXPECT_NE(dot, nullptr);
        EXPECT_GT(width, 0);
        if (c.outline > 0) delete[] dot;  // an outlined image is the caller's
        font->release();
    }
    FontFreeType* plain = makeFont(480);
    ASSERT_NE(plain, nullptr);
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    EXPECT_NE(plain->getGlyphBitmap('W', width, height, rect, advance), nullptr) << "fits without its outline";
    EXPECT_LE(width, 512);
    // Ties the third case to its outline: 444 pixels fit a page of 512, but with 40 on both sides
    // the width is 524.
    EXPECT_GT(width + 2 * 40, 512);
    plain->release();
}

TEST_F(FontFreeTypeTest, OutlinedGlyphHasOutlineAndFillChannels) {
    FontFreeType* plain = makeFont(24);
    // Asks for an outline of 2 and a distance field together, to see which one is kept.
    FontFreeType* outlined = makeFont(24, 2, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getOutlineSize(), 2.0f);
    EXPECT_FALSE(outlined->isDistanceFieldEnabled()) << "an outline wins over a distance field";

    long pw = 0, ph = 0, ow = 0, oh = 0;
    int pa = 0, oa = 0;
    Rect prect, orect;
    ASSERT_NE(plain->getGlyphBitmap('O', pw, ph, prect, pa), nullptr);
    unsigned char* merged = outlined->getGlyphBitmap('O', ow, oh, orect, oa);
    ASSERT_NE(merged, nullptr);
    // The outline does not widen the advance, so outlined text is spaced like plain text.
    EXPECT_EQ(pa, oa);
    // The stroke adds about the outline size on every side.
    EXPECT_GE(ow, pw + 3);
    EXPECT_LE(ow, pw + 6);
    EXPECT_GE(oh, ph + 3);
    EXPECT_EQ(orect.size.width, float(ow));
    EXPECT_EQ(orect.size.height, float(oh));
    // origin.y is the merged box's negated top moved down by the outline size: the stroke reaches 2
    // pixels above the glyph, so that lands back on the glyph's own top.
    EXPECT_NEAR(orect.origin.y, prect.origin.y, 1.0f);
    EXPECT_LT(orect.origin.x, prect.origin.x);

    // The centre of an 'O' is empty; its ring is fill (second byte) surrounded by outline (first).
    const long cx = ow / 2, cy = oh / 2;
    // An outlined image has two bytes per pixel, so the index is doubled and 1 is added for the
    // fill. In an image of 22 x 24 the centre (11, 12) is pixel 275 and its fill byte is 551.
    EXPECT_EQ(merged[(cy * ow + cx) * 2 + 1], 0);
    int outlineOnly = 0, fill = 0;
    for (long i = 0; i < ow * oh; ++i) {
        // A pixel counts as outline alone when the first byte is strong and the second is exactly
        // 0, which leaves out the soft edge where ring and stroke meet.
        outlineOnly += merged[i * 2] > 128 && merged[i * 2 + 1] == 0 ? 1 : 0;
        fill += merged[i * 2 + 1] > 128 ? 1 : 0;
    }
    EXPECT_GT(outlineOnly, 20);
    EXPECT_GT(fill, 20);
    delete[] merged;
    plain->release();
    outlined->release();
}

TEST_F(FontFreeTypeTest, KerningArrays) {
    FontFreeType* font = makeFont(40);
    ASSERT_NE(font, nullptr);
    int count = -1;
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);

    int* one = font->getHorizontalKerningForTextUTF16(u"A", count);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[0], 0);
    delete[] one;

    int* pairs = font->getHorizontalKerningForTextUTF16(u"AVA", count);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pairs[0], 0);
    // An entry belongs to the pair that ends at its letter. The expected values come from the
    // single-pair call instead of fixed numbers, so the check is about positions and does not
    // depend on the font's kerning.
    EXPECT_EQ(pairs[1], font->getHorizontalKerningForChars('A', 'V'));
    EXPECT_EQ(pairs[2], font->getHorizontalKerningForChars('V', 'A'));
    // At most 0, not below it: a pair without kerning data gives 0.
    EXPECT_LE(pairs[1], 0);
    delete[] pairs;
    font->release();
}

TEST_F(FontFreeTypeTest, GlyphCollections) {
    static const char* custom = "xyz";
    struct Case {
        // The custom string is passed along with these three kinds too, and they have to ignore
        // it.
        GlyphCollection glyphs;
        const char* expected;
    } cases[] = {{GlyphCollection::DYNAMIC, nullptr},
                 {GlyphCollection::NEHE, FontFreeType::_glyphNEHE},
                 {GlyphCollection::ASCII, FontFreeType::_glyphASCII}};
    for (const auto& c : cases) {
        FontFreeType* font = makeFont(12, 0, false, c.glyphs, custom);
        ASSERT_NE(font, nullptr);
        // Compares pointers, not text: the presets are handed out as they are, and a dynamic font
        // has none.
        EXPECT_EQ(font->getGlyphCollection(), c.expected);
        font->release();
    }
    FontFreeType* font = makeFont(12, 0, false, GlyphCollection::CUSTOM, custom);
    ASSERT_NE(font, nullptr);
    // Here the text must match while the address differs, so the font does not depend on the
    // caller's string staying alive.
    EXPECT_STREQ(font->getGlyphCollection(), "xyz");
    EXPECT_NE(font->getGlyphCollection(), custom) << "the custom string is copied";
    font->release();
}

TEST_F(FontFreeTypeTest, AtlasTakesTheFontAndPreparesPresetGlyphs) {
    FontFreeType* dynamic = makeFont(12);
    ASSERT_NE(dynamic, nullptr);
    // Creating the atlas hands the font over. From here on the test releases just the atlas;
    // releasing the font as well would take away the reference the atlas relies on.
    FontAtlas* empty = dynamic->createFontAtlas();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(dynamic->createFontAtlas(), empty) << "later calls return the same atlas";
    EXPECT_TRUE(empty->getLetterDefinitions().empty());
    EXPECT_EQ(empty->getFont(), dynamic);
    EXPECT_EQ(dynamic->getReferenceCount(), 1u) << "the atlas holds the only reference";
    empty->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u) << "destroying the atlas destroys the font";

    FontFreeType* nehe = makeFont(12, 0, false, GlyphCollection::NEHE);
    ASSERT_NE(nehe, nullptr);
    FontAtlas* prepared = nehe->createFontAtlas();
    ASSERT_NE(prepared, nullptr);
    // The 95 characters of the preset string become letters at creation, without a request for
    // text.
    EXPECT_EQ(prepared->getLetterDefinitions().size(), 95u);
    FontLetterDefinition space;
    EXPECT_TRUE(prepared->getLetterDefinitionForChar(u' ', space));
    // The space is a defined letter with no width: it draws nothing, but its entry still carries
    // an advance.
    EXPECT_EQ(space.width, 0.0f);
    prepared->release();
}

TEST_F(FontFreeTypeTest, ReleaseFontDropsMatchingEntriesWithoutFreeingLiveBytes) {
    const std::string a = copyFont("a.ttf");
    const std::string b = copyFont("b.ttf");
    FontFreeType* fontA = FontFreeType::create(a, 20, GlyphCollection::DYNAMIC, nullptr);
    FontFreeType* fontB = FontFreeType::create(b, 20, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(fontA, nullptr);
    ASSERT_NE(fontB, nullptr);

    // The argument matches as part of a path: "a.t" is found in the name a.ttf but not in b.ttf,
    // whose entry keeps its user.
    FontFreeType::releaseFont("a.t");
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(a), 0u);
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(b), 1u);

    // The live font still reads its bytes (the sanitizer build checks this), and a new font of the path
    // reads the file again.
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    EXPECT_NE(fontA->getGlyphBitmap('g', width, height, rect, advance), nullptr);
    FontFreeType* again = FontFreeType::create(a, 20, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(a), 1u);
    // The old font has to remember that its bytes are no longer the cached ones; lowering the
    // count by path alone would drop the new font's entry while it is in use.
    fontA->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(a), 1u) << "the older font does not count in the new entry";
    again->release();
    fontB->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(a), 0u);
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(b), 0u);
}

TEST_F(FontFreeTypeTest, FontsOutliveAShutdownOfTheLibrary) {
    // With an outline the font also owns a stroker, a second FreeType object that depends on the
    // library.
    FontFreeType* old = makeFont(20, 1);
    ASSERT_NE(old, nullptr);
    // The shutdown empties the byte cache although a font is still alive, so the count is 0 before
    // that font is released.
    FontFreeType::shutdownFreeType();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u);

    FontFreeType* fresh = makeFont(20, 1);  // starts the library again
    ASSERT_NE(fresh, nullptr);
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    // The old face died with the old library: the old font answers as a font without a face.
    EXPECT_EQ(old->getGlyphBitmap('a', width, height, rect, advance), nullptr);
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(old->getFontFamily(), nullptr);
    int count = 0;
    EXPECT_EQ(old->getHorizontalKerningForTextUTF16(u"ab", count), nullptr);
    old->release();  // touches neither face nor stroker
    // Still the one user, the fresh font: releasing the old one did not touch the entry made after
    // the shutdown.
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 1u);

    unsigned char* glyph = fresh->getGlyphBitmap('a', width, height, rect, advance);
    EXPECT_NE(glyph, nullptr);
    delete[] glyph;  // outlined glyphs belong to the caller
    fresh->release();
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u);
}

TEST(FontDistanceMap, SquareGivesInsideHighOutsideLowAndEdgeNearMiddle) {
    const long size = 10;
    // A black 10 x 10 image with a filled square over columns and rows 2 to 7.
    std::vector<unsigned char> image(size * size, 0);
    for (long y = 2; y < 8; ++y)
        for (long x = 2; x < 8; ++x) image[size_t(y * size + x)] = 255;
    unsigned char* map = makeDistanceMap(image.data(), size, size);
    ASSERT_NE(map, nullptr);
    // The map has a margin of 3 on each side, so it is 16 wide and image pixel (x, y) lies at (x +
    // 3, y + 3). Map position (8, 8) is therefore image pixel (5, 5), inside the square.
    const long w = size + 6;
    auto at = [&](long x, long y) { return int(map[y * w + x]); };
    EXPECT_GT(at(8, 8), 160) << "centre of the square, well inside";
    EXPECT_LT(at(0, 0), 100) << "corner of the margin, outside";
    // Moving outwards never raises the value.
    for (long x = 8; x > 0; --x) EXPECT_GE(at(x, 8), at(x - 1, 8)) << x;
    // The edge between column 4 (last outside, image x 1) and 5 (first inside, image x 2).
    EXPECT_NEAR((at(4, 8) + at(5, 8)) / 2, 128, 12);
    // The map has to go back through free; delete[] would not match how it was allocated.
    free(map);

    EXPECT_EQ(makeDistanceMap(image.data(), 0, 5), nullptr);
}

TEST_F(FontFreeTypeTest, DistanceFieldGlyphIsWrittenWithItsSpread) {
    FontFreeType* font = makeFont(24, 0, true);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isDistanceFieldEnabled());
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    unsigned char* bitmap = font->getGlyphBitmap('I', width, height, rect, advance);
    ASSERT_NE(bitmap, nullptr);
    std::vector<unsigned char> page(size_t(FontAtlas::CacheTextureWidth) * FontAtlas::CacheTextureHeight, 0);
    // Near the bottom-right corner: whatever does not fit the page is clipped, nothing is written outside.
    font->renderCharAt(page.data(), 10, 10, bitmap, width, height);
    int written = 0;
    for (long y = 10; y < 10 + height + 6; ++y)
        for (long x = 10; x < 10 + width + 6; ++x) written += page[size_t(y * 512 + x)] != 0 ? 1 : 0;
    // More than half of the map must be non-zero, which the strokes alone would not reach. A glyph
    // of 3 x 18 has 54 pixels, while its map of 9 x 24 has 216 and needs over 108.
    EXPECT_GT(written, (width + 6) * (height + 6) / 2);
    EXPECT_EQ(page[size_t((10 + height + 6) * 512 + 10)], 0) << "nothing below the map";
    // At 508 just 4 columns and rows remain on the page. No expectation follows, as the point is
    // that nothing is written past the buffer. The sizes still hold the values for this same
    // glyph, so the order in which the arguments are evaluated does not matter.
    font->renderCharAt(page.data(), 508, 508, font->getGlyphBitmap('I', width, height, rect, advance), width, height);
    font->release();
}

TEST_F(FontFreeTypeTest, GlyphIsCopiedOntoThePageClippedAtItsEdges) {
    // Each kind of glyph image, placed inside the page, across each edge and wholly off it, lands
    // exactly where a pixel-by-pixel copy of what lies on the page would put it.
    struct Kind {
        const char* name;
        int outline;
        bool distanceField;
        // Outlined pages need two bytes per pixel, so the page buffers and offsets below are
        // scaled by this.
        long bytesPerPixel;
    } kinds[] = {{"plain", 0, false, 1}, {"outlined", 2, false, 2}, {"distance field", 0, true, 1}};
    // In order: inside, over the right edge, the bottom, the bottom-right corner, the left, the
    // top, and two places wholly off the page. Negative positions must skip the first columns or
    // rows of the image, not shift it.
    const long places[][2] = {{10, 10}, {500, 7}, {7, 500}, {505, 505}, {-4, 20}, {30, -6}, {-40, -40}, {600, 10}};
    const long pageWidth = FontAtlas::CacheTextureWidth;
    const long pageHeight = FontAtlas::CacheTextureHeight;
    for (const Kind& kind : kinds) {
        FontFreeType* font = makeFont(24, kind.outline, kind.distanceField);
        ASSERT_NE(font, nullptr) << kind.name;
        for (const auto& place : places) {
            long width = 0, height = 0;
            int advance = 0;
            Rect rect;
            unsigned char* bitmap = font->getGlyphBitmap('W', width, height, rect, advance);
            ASSERT_NE(bitmap, nullptr) << kind.name;
            // Copied at once, because the pointer belongs to the font for two of the kinds and is
            // deleted below for the third.
            std::vector<unsigned char> image(bitmap, bitmap + width * height * kind.bytesPerPixel);
            if (kind.outline > 0) delete[] bitmap;  // the outlined image is the caller's; the others are the font's
            if (kind.distanceField) {
                // renderCharAt receives the raw glyph and turns it into a map itself, so the
                // expected page needs the same map made here. It is built from the glyph's own
                // size; the sizes grow afterwards to describe the map.
                unsigned char* map = makeDistanceMap(image.data(), width, height);
                ASSERT_NE(map, nullptr);
                width += 2 * FontFreeType::DistanceMapSpread;
                height += 2 * FontFreeType::DistanceMapSpread;
                image.assign(map, map + width * height);
                free(map);
            }
            std::vector<unsigned char> expected(size_t(pageWidth * pageHeight * kind.bytesPerPixel), 0);
            for (long y = 0; y < height; ++y) {
                for (long x = 0; x < width; ++x) {
                    const long px = place[0] + x;
                    const long py = place[1] + y;
                    // The slow but plain rule that the real copy must match. With the image placed
                    // at x 500, columns 0 to 11 land on the page and column 12 would be at 512, so
                    // it is skipped.
                    if (px < 0 || px >= pageWidth || py < 0 || py >= pageHeight) continue;
                    for (long b = 0; b < kind.bytesPerPixel; ++b)
                        expected[size_t((py * pageWidth + px) * kind.bytesPerPixel + b)] =
                            image[size_t((y * width + x) * kind.bytesPerPixel + b)];
                }
            }
            std::vector<unsigned char> page(expected.size(), 0);
            long bitmapWidth = 0, bitmapHeight = 0;
            // Rendered again, since an outlined image from the first call has been deleted.
            // Separate size variables keep the glyph's own size, as width and height may by now
            // describe the map.
            bitmap = font->getGlyphBitmap('W', bitmapWidth, bitmapHeight, rect, advance);
            font->renderCharAt(page.data(), int(place[0]), int(place[1]), bitmap, bitmapWidth, bitmapHeight);
            // Compared as one condition so that a failure names the kind and the place and does
            // not list page bytes.
            EXPECT_TRUE(page == expected) << kind.name << " at " << place[0] << ", " << place[1];
        }
        font->release();
    }
}

}  // namespace
}  // namespace tern
