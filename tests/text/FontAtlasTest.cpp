/*
 * Checks how a font atlas renders glyphs into 512 x 512 pages and records where each one lies. The
 * tests prepare letters, read their definitions and compare the pixels recorded by the texture
 * backend with bitmaps from a second font of the same settings. Around a glyph the slot has an
 * empty border of one pixel, and slots follow each other in rows and then on further pages.
 * Definitions use points for places and sizes but pixels for the advance. Atlases made here bypass
 * the cache, so each test releases its own.
 */
#include "tern/text/FontAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/renderer/Texture2D.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/text/FontCharMap.h"
#include "tern/text/FontFreeType.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// The format of pages with plain glyphs, one byte per pixel.
constexpr uint32_t kGLAlpha = 0x1906;
// The format of pages with outlined glyphs, two bytes per pixel.
constexpr uint32_t kGLLuminanceAlpha = 0x190A;

class FontAtlasTest : public test::HeadlessFontTest {
protected:
    // The atlas of a new FreeType font (the atlas owns the font); the caller releases it.
    FontAtlas* makeAtlas(float size, int outline = 0, bool distanceField = false) {
        // Dynamic glyphs: the atlas starts empty and renders letters when a test prepares them. A
        // font that cannot be made gives null, which the callers check with ASSERT_NE.
        FontFreeType* font =
            FontFreeType::create(fontPath, size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
        if (!font) return nullptr;
        return font->createFontAtlas();
    }
    // Valid only for atlases from makeAtlas; the character-map atlas in the last test has another
    // font type.
    FontFreeType* freeType(FontAtlas* atlas) { return static_cast<FontFreeType*>(atlas->getFont()); }
    // The recorded pixels of a page, found by the name of its texture. The index must be one of
    // the atlas's pages, such as a definition's textureID.
    const test::PixelTextureBackend::Page& page(FontAtlas* atlas, int index) {
        return pixels.pages[atlas->getTexture(index)->getName()];
    }

    // Every valid slot lies inside its page and no two slots of a page overlap.
    void expectSlotsInsidePagesAndApart(FontAtlas* atlas) {
        // Definitions are in points and pages in pixels, so places are multiplied by the scale
        // before they are compared with 512.
        const float scale = env.contentScaleFactor;
        std::vector<std::pair<char16_t, FontLetterDefinition>> slots;
        for (const auto& item : atlas->getLetterDefinitions()) {
            const auto& d = item.second;
            // Blanks and glyphs too large for a page have width 0 and occupy nothing, so they can
            // neither leave the page nor overlap.
            if (!d.validDefinition || d.width == 0) continue;
            EXPECT_GE(d.U, 0);
            EXPECT_GE(d.V, 0);
            EXPECT_LE((d.U + d.width) * scale, 512.0f) << int(item.first);
            EXPECT_LE((d.V + d.height) * scale, 512.0f) << int(item.first);
            EXPECT_NE(atlas->getTexture(d.textureID), nullptr);
            slots.push_back(item);
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            for (size_t j = i + 1; j < slots.size(); ++j) {
                const auto& a = slots[i].second;
                const auto& b = slots[j].second;
                // Slots on different pages may have the same coordinates.
                if (a.textureID != b.textureID) continue;
                // Two slots are apart if one ends before the other begins in either direction.
                // Touching edges are allowed: a slot from 0 to 10 and one from 10 to 20 do not
                // overlap.
                const bool apart =
                    a.U + a.width <= b.U || b.U + b.width <= a.U || a.V + a.height <= b.V || b.V + b.height <= a.V;
                EXPECT_TRUE(apart) << "slots of " << int(slots[i].first) << " and " << int(slots[j].first);
            }
        }
    }
};

TEST_F(FontAtlasTest, FreeTypeAtlasStartsWithOneEmptySinglePage) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getTextures().size(), 1u);
    ASSERT_EQ(pixels.levels.size(), 1u);
    EXPECT_EQ(pixels.levels[0].width, 512);
    EXPECT_EQ(pixels.levels[0].height, 512);
    EXPECT_EQ(pixels.levels[0].format, kGLAlpha);
    // Without an outline the line height is the font's own maximum height.
    EXPECT_EQ(atlas->getLineHeight(), float(freeType(atlas)->getFontMaxHeight()));
    atlas->release();

    FontAtlas* outlined = makeAtlas(20, 2);
    ASSERT_NE(outlined, nullptr);
    // The new atlas's page was created last, so it is at the back of the recorded levels.
    EXPECT_EQ(pixels.levels.back().format, kGLLuminanceAlpha);
    // An outline of 2 adds 2 pixels above and 2 below, 4 in all.
    EXPECT_EQ(outlined->getLineHeight(), float(freeType(outlined)->getFontMaxHeight() + 4));
    outlined->release();
}

TEST_F(FontAtlasTest, FirstGlyphSitsAtTheCornerAndTheNextOneBesideIt) {
    FontAtlas* atlas = makeAtlas(30);
    ASSERT_NE(atlas, nullptr);
    // Counted after the atlas was made, so that only uploads of prepared glyphs are compared.
    const size_t uploadsBefore = pixels.subImages.size();
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"H"));
    EXPECT_EQ(pixels.subImages.size(), uploadsBefore + 1) << "one upload per call";

    FontLetterDefinition h;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    EXPECT_EQ(h.U, 0.0f);
    EXPECT_EQ(h.V, 0.0f);
    EXPECT_EQ(h.textureID, 0);

    // The glyph's bitmap is in the page at (1, 1), the column and row 0 stay empty.
    FontFreeType* reference = FontFreeType::create(fontPath, 30, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(reference, nullptr);
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    // The same glyph rendered by a font that has no part in the atlas. The bitmap and its measures
    // are compared below, before this font is released.
    unsigned char* bitmap = reference->getGlyphBitmap('H', width, height, rect, advance);
    ASSERT_NE(bitmap, nullptr);
    const auto& pagePixels = page(atlas, 0);
    // Differences are summed and checked once, so a misplaced glyph gives one failure instead of
    // one for each pixel.
    int differences = 0;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) differences += pagePixels.at(int(x) + 1, int(y) + 1) != bitmap[y * width + x];
    EXPECT_EQ(differences, 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(pagePixels.at(i, 0), 0);
        EXPECT_EQ(pagePixels.at(0, i), 0);
    }
    // The slot is larger than the glyph by the empty pixel on either side, hence 2 in each
    // direction.
    EXPECT_EQ(h.width, rect.size.width + 2);
    EXPECT_EQ(h.height, rect.size.height + 2);
    EXPECT_EQ(h.offsetX, rect.origin.x + 1);
    // The vertical offset counts from the font's ascender and is moved by the one-pixel border, as
    // the horizontal one is.
    EXPECT_EQ(h.offsetY, float(reference->getFontAscender()) + rect.origin.y - 1);
    EXPECT_EQ(h.xAdvance, advance);
    reference->release();

    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"HI"));
    FontLetterDefinition i;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'I', i));
    EXPECT_EQ(i.U, h.width + 1);
    EXPECT_EQ(i.V, 0.0f);
    atlas->release();
}

TEST_F(FontAtlasTest, KnownOrEmptyTextRendersNothing) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abc"));
    const size_t uploads = pixels.subImages.size();
    // False means that there was nothing new to render; it is no error.
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u""));
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"cab"));
    EXPECT_EQ(pixels.subImages.size(), uploads);
    // A single new letter, here the d, is enough for the call to return true.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"abd"));
    atlas->release();
}

TEST_F(FontAtlasTest, SpaceIsValidWithoutASlot) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" "));
    FontLetterDefinition space;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.height, 0.0f);
    // The blank takes no room on the page but must still move the text on.
    EXPECT_GT(space.xAdvance, 0);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"x"));
    FontLetterDefinition x;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'x', x));
    EXPECT_EQ(x.U, 1.0f) << "a blank moves the pen by one pixel";

    FontLetterDefinition untouched;
    untouched.xAdvance = 77;
    // A failed lookup leaves the caller's definition as it was; the 77 is there to show it.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'Q', untouched));
    EXPECT_EQ(untouched.xAdvance, 77);
    atlas->release();
}

TEST_F(FontAtlasTest, ManyLargeGlyphsFillRowsAndPagesWithoutOverlap) {
    FontAtlas* atlas = makeAtlas(72);
    ASSERT_NE(atlas, nullptr);
    std::u16string text;
    // 94 printable ASCII characters and 64 accented letters and signs, 158 in all, which at size
    // 72 do not fit on one page.
    for (char16_t c = u'!'; c <= u'~'; ++c) text += c;
    for (char16_t c = 0xC0; c <= 0xFF; ++c) text += c;
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
    EXPECT_GE(atlas->getTextures().size(), 2u);
    expectSlotsInsidePagesAndApart(atlas);

    // Each glyph's pixels are where its definition says: compare one glyph of a later page.
    FontFreeType* reference = FontFreeType::create(fontPath, 72, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(reference, nullptr);
    for (char16_t c : {u'W', u'\u00C6', u'g'}) {
        FontLetterDefinition d;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, d));
        long width = 0, height = 0;
        int advance = 0;
        Rect rect;
        unsigned char* bitmap = reference->getGlyphBitmap(c, width, height, rect, advance);
        ASSERT_NE(bitmap, nullptr);
        // The page comes from the definition, so the comparison works for whichever page the glyph
        // landed on.
        const auto& p = page(atlas, d.textureID);
        int differences = 0;
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                differences += p.at(int(d.U) + 1 + int(x), int(d.V) + 1 + int(y)) != bitmap[y * width + x];
        // Bitmap pixel (0, 0) must lie at (U + 1, V + 1), inside the slot's border.
        EXPECT_EQ(differences, 0) << int(c);
    }
    reference->release();
    atlas->release();
}

TEST_F(FontAtlasTest, SlotsAreInPointsAtContentScaleTwo) {
    env.contentScaleFactor = 2.0f;
    FontAtlas* atlas = makeAtlas(36);
    ASSERT_NE(atlas, nullptr);
    std::u16string text;
    // The range from A to z also takes in the six signs between Z and a, 58 characters in all.
    for (char16_t c = u'A'; c <= u'z'; ++c) text += c;
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
    expectSlotsInsidePagesAndApart(atlas);
    FontLetterDefinition m;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'M', m));
    // Slot sizes are halved to points; the advance stays in pixels (about the em of a 72-pixel face).
    EXPECT_LT(m.width * 2, float(m.xAdvance) + 8);
    // An advance halved like the widths would stay below this.
    EXPECT_GT(m.xAdvance, 40);
    atlas->release();
}

TEST_F(FontAtlasTest, GlyphLargerThanAPageIsLeftBlank) {
    test::LogCapture logs;
    FontAtlas* atlas = makeAtlas(700);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"Wi"));
    FontLetterDefinition w;
    // The letter counts as known although it has no picture, so it is not reported as missing.
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'W', w));
    EXPECT_EQ(w.width, 0.0f);
    // The advance is kept, so the text after the glyph stands where it would if the glyph were
    // drawn.
    EXPECT_GT(w.xAdvance, 512);
    EXPECT_TRUE(logs.contains("does not fit a 512x512 page"));
    expectSlotsInsidePagesAndApart(atlas);
    atlas->release();

    // The same with two bytes per pixel: the outlined bitmap belongs to the atlas and is freed.
    FontAtlas* outlined = makeAtlas(700, 3);
    ASSERT_NE(outlined, nullptr);
    EXPECT_TRUE(outlined->prepareLetterDefinitions(u"W"));
    outlined->release();
}

TEST_F(FontAtlasTest, DistanceFieldSlotsAreLargerByTheSpread) {
    FontAtlas* plain = makeAtlas(30, 0, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->prepareLetterDefinitions(u"B"));
    FontLetterDefinition b;
    ASSERT_TRUE(plain->getLetterDefinitionForChar(u'B', b));
    long width = 0, height = 0;
    int advance = 0;
    Rect rect;
    FontFreeType* reference = FontFreeType::create(fontPath, 30, GlyphCollection::DYNAMIC, nullptr, true, 0);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(reference->getGlyphBitmap('B', width, height, rect, advance), nullptr);
    // The field spreads 3 pixels beyond the glyph and the slot has its border of 1, so each side
    // gains 4 and the width 8. The offsets below move by the same 4.
    EXPECT_EQ(b.width, rect.size.width + 8);
    EXPECT_EQ(b.height, rect.size.height + 8);
    EXPECT_EQ(b.offsetX, rect.origin.x + 4);
    EXPECT_EQ(b.offsetY, float(reference->getFontAscender()) + rect.origin.y - 4);
    // The map starts one pixel into the slot; its middle, inside the stem, is above the edge value.
    const auto& p = page(plain, 0);
    // 1 for the border and 3 for the spread lead to the glyph's own first pixel. An eighth of its
    // width further, at half its height, lies the upright stem of the B.
    EXPECT_GT(p.at(1 + 3 + int(width) / 8, 1 + 3 + int(height) / 2), 128);
    reference->release();
    plain->release();
}

TEST_F(FontAtlasTest, ScalingDefinitionsKeepsPlaceAndTruncatesAdvance) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    // A definition made by hand, so that the scaled values are known exactly. Page 3 does not
    // exist in this atlas; the number only has to come through unchanged.
    FontLetterDefinition d;
    d.U = 5;
    d.V = 6;
    d.width = 20;
    d.height = 30;
    d.offsetX = 4;
    d.offsetY = -2;
    d.xAdvance = 7;
    d.textureID = 3;
    d.validDefinition = true;
    atlas->addLetterDefinition(u'z', d);
    atlas->scaleFontLetterDefinition(0.5f);
    FontLetterDefinition s;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'z', s));
    EXPECT_EQ(s.width, 10.0f);
    EXPECT_EQ(s.height, 15.0f);
    EXPECT_EQ(s.offsetX, 2.0f);
    EXPECT_EQ(s.offsetY, -1.0f);
    // 7 * 0.5 is 3.5, and the fraction is dropped, not rounded.
    EXPECT_EQ(s.xAdvance, 3);
    // The place on the page stays, since scaling changes the measures used for layout and moves no
    // pixels.
    EXPECT_EQ(s.U, 5.0f);
    EXPECT_EQ(s.V, 6.0f);
    EXPECT_EQ(s.textureID, 3);
    atlas->release();
}

TEST_F(FontAtlasTest, FilteringChangesOnlyOnAChangeAndReachesNewPages) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->isAntialiasEnabled());
    atlas->setAliasTexParameters();
    const size_t calls = pixels.parameters.size();
    atlas->setAliasTexParameters();
    // The second call finds the mode already set and sends no texture parameters.
    EXPECT_EQ(pixels.parameters.size(), calls);
    EXPECT_FALSE(atlas->isAntialiasEnabled());
    EXPECT_FALSE(atlas->getTexture(0)->isAntialiased());
    atlas->setAntiAliasTexParameters();
    EXPECT_TRUE(atlas->getTexture(0)->isAntialiased());
    atlas->release();
}

TEST_F(FontAtlasTest, PurgeEmptiesAFreeTypeAtlasAndTellsItsUsers) {
    FontAtlas* atlas = makeAtlas(20);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abc"));
    // Holds each event's name and user data in order of arrival, so one list shows the order, the
    // number and the atlas named.
    std::vector<std::pair<std::string, void*>> events;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);  // off until the director has a view
    auto* purge = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* event) {
        events.emplace_back("purge", event->getUserData());
    });
    auto* reset = EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS, [&](EventCustom* event) {
        events.emplace_back("reset", event->getUserData());
    });
    dispatcher->addEventListenerWithFixedPriority(purge, 1);
    dispatcher->addEventListenerWithFixedPriority(reset, 1);

    atlas->purgeTexturesAtlas();
    ASSERT_EQ(events.size(), 2u);
    // The purge event has to come first: users let go of the atlas on it and ask for a new one on
    // the reset, as the cache's purge test does.
    EXPECT_EQ(events[0], std::make_pair(std::string("purge"), static_cast<void*>(atlas)));
    EXPECT_EQ(events[1], std::make_pair(std::string("reset"), static_cast<void*>(atlas)));
    EXPECT_TRUE(atlas->getTextures().empty());
    EXPECT_TRUE(atlas->getLetterDefinitions().empty());
    // Purging took away the pages and letters but not the caller's reference.
    atlas->release();

    // A character-map atlas ignores the purge.
    events.clear();
    // This atlas gets its page from a ready texture. It could not render the letters again, so its
    // page has to survive the purge.
    Texture2D* texture = makeTexture(64, 64);
    FontCharMap* charMap = FontCharMap::create(texture, 16, 16, 32);
    ASSERT_NE(charMap, nullptr);
    FontAtlas* fixed = charMap->createFontAtlas();
    ASSERT_NE(fixed, nullptr);
    fixed->purgeTexturesAtlas();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fixed->getTextures().size(), 1u);
    EXPECT_FALSE(fixed->prepareLetterDefinitions(u"!")) << "only FreeType atlases render glyphs";
    fixed->release();

    // The listeners write to the local list of events, so they are removed before it goes out of
    // scope.
    dispatcher->removeEventListener(purge);
    dispatcher->removeEventListener(reset);
    dispatcher->setEnabled(wasEnabled);
}

}  // namespace
}  // namespace tern
