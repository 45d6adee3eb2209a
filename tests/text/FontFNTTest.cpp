/*
 * Feeds small text descriptions of bitmap fonts through parsing, font creation and atlas creation,
 * and checks the letters, line height and kerning that come out. Descriptions are kept in a static
 * cache by path, and atlases in a second cache by path and image offset. Tests therefore rewrite a
 * file under the same path to see when it is read again, and count references to see who holds an
 * atlas. The description cache is emptied after each test.
 */
#include "tern/text/FontFNT.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"
#include "tern/text/BMFontConfiguration.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"

namespace tern {
namespace {

// Ends with a newline so that several glyph lines can be joined directly. The page is fixed to 0,
// the one page the descriptions here declare.
std::string charLine(unsigned id, int x, int y, int w, int h, int xo, int yo, int xa) {
    return "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " width=" + std::to_string(w) + " height=" + std::to_string(h) + " xoffset=" + std::to_string(xo) +
           " yoffset=" + std::to_string(yo) + " xadvance=" + std::to_string(xa) + " page=0 chnl=15\n";
}

// Describes 'A' (65) and 'V' (86) with one kerning pair, -2 for 'V' after 'A'. The extra text
// comes last, so a glyph line in it follows the built-in ones and can redefine them.
std::string description(int lineHeight = 37, const std::string& page = "font.png", const std::string& extra = "") {
    return "info face=\"Sans\" size=32 padding=0,0,0,0\n"
           "common lineHeight=" +
           std::to_string(lineHeight) +
           " base=29 scaleW=64 scaleH=32 pages=1\n"
           "page id=0 file=\"" +
           page + "\"\n" + charLine(65, 0, 2, 20, 24, 1, 5, 21) + charLine(86, 24, 4, 18, 22, -1, 6, 20) +
           "kerning first=65 second=86 amount=-2\n" + extra;
}

class FontFNTTest : public test::HeadlessSpriteTest {
protected:
    void SetUp() override {
        test::HeadlessSpriteTest::SetUp();
        // The page image has the 64 x 32 size that the description gives as scaleW and scaleH, and
        // the bare name that it refers to.
        ASSERT_TRUE(test::writePng((folder / "font.png").string(), test::clearPixels(64, 32), 64, 32));
    }
    void TearDown() override {
        // The cache is static and not a member of the fixture, so without this a description could
        // outlive its test and be found by a later one.
        FontFNT::purgeCachedData();
        test::HeadlessSpriteTest::TearDown();
    }
};

TEST_F(FontFNTTest, AtlasHoldsTheDescribedLettersAndThePage) {
    FontFNT* font = FontFNT::create(writeFile("font.fnt", description()));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getOriginalFontSize(), 32);
    EXPECT_EQ(font->getFontSize(), 32.0f);
    // The font reports no height of its own; the line height of 37 reaches users through the
    // atlas.
    EXPECT_EQ(font->getFontMaxHeight(), 0);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), 37.0f);
    ASSERT_EQ(atlas->getTextures().size(), 1u);
    EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 64);
    FontLetterDefinition v;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'V', v));
    // These are the numbers of the line for code 86, unchanged at content scale 1, including the
    // negative offset. textureID 0 is the index of the page's texture in the atlas.
    EXPECT_EQ(v.U, 24.0f);
    EXPECT_EQ(v.V, 4.0f);
    EXPECT_EQ(v.width, 18.0f);
    EXPECT_EQ(v.height, 22.0f);
    EXPECT_EQ(v.offsetX, -1.0f);
    EXPECT_EQ(v.offsetY, 6.0f);
    EXPECT_EQ(v.xAdvance, 20);
    EXPECT_EQ(v.textureID, 0);
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"AB")) << "bitmap atlases render nothing";
    atlas->release();
}

TEST_F(FontFNTTest, FontSizeScalesOnlyTheLineHeight) {
    FontFNT* font = FontFNT::create(writeFile("font.fnt", description()));
    ASSERT_NE(font, nullptr);
    // Set before the atlas is made: 64 over the original size of 32 doubles the line height from
    // 37 to 74, while the letter keeps its 20 pixels of width and its advance of 21.
    font->setFontSize(64);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), 74.0f);
    FontLetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_EQ(a.width, 20.0f);
    EXPECT_EQ(a.xAdvance, 21);
    atlas->release();
}

TEST_F(FontFNTTest, ImageOffsetAndCellsAreInPointsAtContentScaleTwo) {
    env.contentScaleFactor = 2.0f;
    FontFNT* font = FontFNT::create(writeFile("font.fnt", description()), Vec2(4, 2));
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    // 'A' lies at pixel (0, 2) and the image offset adds (4, 2), giving (4, 4). Halved for the
    // scale, both coordinates are 2, and the 20 x 24 cell becomes 10 x 12.
    EXPECT_EQ(a.U, 0.0f + 2.0f);
    EXPECT_EQ(a.V, 1.0f + 1.0f);
    EXPECT_EQ(a.width, 10.0f);
    EXPECT_EQ(a.height, 12.0f);
    EXPECT_EQ(a.offsetX, 1.0f) << "offsets stay in pixels";
    EXPECT_EQ(a.xAdvance, 21);
    atlas->release();
}

TEST_F(FontFNTTest, CodesBeyondUTF16AreSkippedAndLaterDefinitionsWin) {
    test::LogCapture logs;
    // Three edge cases: a code that 16 bits cannot hold, the highest one they can, and a second
    // definition of 'A'.
    const std::string extra = charLine(70000, 1, 1, 2, 2, 0, 0, 3) + charLine(65535, 1, 1, 2, 2, 0, 0, 3) +
                              charLine(65, 40, 8, 5, 5, 0, 0, 9);
    FontFNT* font = FontFNT::create(writeFile("font.fnt", description(37, "font.png", extra)));
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(logs.contains("createFontAtlas : Warning: 65535 < fontDef.charID (70000), ignored"));
    FontLetterDefinition d;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(char16_t(65535), d));
    // 70000 cut to 16 bits is 4464. Looking that up shows that the glyph was left out and not
    // stored under a wrong code.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(char16_t(70000 & 0xffff), d));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', d));
    // The built-in line puts 'A' at x 0 with advance 21; 40 and 9 come from the later line.
    EXPECT_EQ(d.U, 40.0f);
    EXPECT_EQ(d.xAdvance, 9);
    atlas->release();
}

TEST_F(FontFNTTest, NoFontOrNoAtlasWhenSomethingIsMissing) {
    // Missing page image: no font, the description stays cached.
    const std::string noImage = writeFile("noimage.fnt", description(37, "absent.png"));
    // The description is parsed and cached before its page image is needed, so the failed font
    // still leaves one entry behind.
    EXPECT_EQ(FontFNT::create(noImage), nullptr);
    EXPECT_EQ(FNTConfigCacheCount(), 1u);
    // The director's purge reaches the cache, which hooked itself in when it was filled.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(FNTConfigCacheCount(), 0u);

    // Glyphs but no line height, or a line height but no glyphs: no atlas.
    FontFNT* flat = FontFNT::create(writeFile("flat.fnt", description(0)));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->createFontAtlas(), nullptr);
    FontFNT* bare = FontFNT::create(writeFile("bare.fnt",
                                              "common lineHeight=10 scaleW=8 scaleH=8 pages=1\n"
                                              "page id=0 file=\"font.png\"\n"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->createFontAtlas(), nullptr);
    EXPECT_EQ(FontFNT::create((folder / "missing.fnt").string()), nullptr);
}

TEST_F(FontFNTTest, Kerning) {
    FontFNT* font = FontFNT::create(writeFile("font.fnt", description()));
    ASSERT_NE(font, nullptr);
    struct Case {
        std::u16string text;
        // An entry holds the adjustment between its letter and the one before, so the first is 0.
        // Pairs have a direction: 'A' then 'V' gives -2, 'V' then 'A' gives 0.
        std::vector<int> expected;
    } cases[] = {{u"AV", {0, -2}}, {u"A", {0}}, {u"VA", {0, 0}}, {u"AVAV", {0, -2, 0, -2}}};
    for (const auto& c : cases) {
        int count = -1;
        int* amounts = font->getHorizontalKerningForTextUTF16(c.text, count);
        ASSERT_NE(amounts, nullptr);
        EXPECT_EQ(count, int(c.expected.size()));
        EXPECT_EQ(std::vector<int>(amounts, amounts + count), c.expected);
        // The array belongs to the caller and came from new[].
        delete[] amounts;
    }
    // Starting at -1 shows that empty text writes a count of 0 besides returning null.
    int count = -1;
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(FontFNTTest, PurgeAndReloadReadTheDescriptionAgain) {
    const std::string path = writeFile("font.fnt", description(37));
    FontFNT* before = FontFNT::create(path);
    ASSERT_NE(before, nullptr);
    // Changing the file is not enough, as the path is still cached; the purge makes the next
    // create read 50.
    writeFile("font.fnt", description(50));
    FontFNT::purgeCachedData();
    FontFNT* after = FontFNT::create(path);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getConfiguration()->_commonHeight, 50);
    EXPECT_EQ(before->getConfiguration()->_commonHeight, 37) << "fonts keep the description they hold";

    writeFile("font.fnt", description(60));
    // Unlike the purge, a reload reads the file at once and replaces the entry of this path.
    FontFNT::reloadBMFontResource(path);
    EXPECT_EQ(FNTConfigLoadFile(path)->_commonHeight, 60);
    // The loader refuses this description with its pages=5, and the entry holding 60 is not kept
    // as a fallback.
    writeFile("font.fnt", "common lineHeight=1 scaleW=8 scaleH=8 pages=5\n");
    FontFNT::reloadBMFontResource(path);
    EXPECT_EQ(FNTConfigCacheCount(), 0u) << "a failed reload leaves the path uncached";
}

TEST_F(FontFNTTest, CacheSharesBitmapAtlasesByPathAndOffset) {
    const std::string path = writeFile("font.fnt", description());
    FontAtlas* first = FontAtlasCache::getFontAtlasFNT(path, Vec2::ZERO);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(path, Vec2::ZERO), first);
    FontAtlas* moved = FontAtlasCache::getFontAtlasFNT(path, Vec2(1, 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, first);
    // Released twice because it was requested twice; the moved atlas, stored under its own offset,
    // was requested once.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(moved));
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT((folder / "missing.fnt").string(), Vec2::ZERO), nullptr);

    // Reloading stores a fresh atlas that the cache itself holds; unloading by name gives it back.
    FontAtlasCache::reloadFontAtlasFNT(path, Vec2::ZERO);
    FontAtlas* reloaded = FontAtlasCache::getFontAtlasFNT(path, Vec2::ZERO);
    ASSERT_NE(reloaded, nullptr);
    // One reference is the cache's own and one belongs to the request above. The release gives
    // back the second, and unloading drops the first.
    EXPECT_EQ(reloaded->getReferenceCount(), 2u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(reloaded));
    // The bare file name is enough although the atlas was loaded by full path, and the call
    // reaches bitmap atlases despite its name.
    FontAtlasCache::unloadFontAtlasTTF("font.fnt");
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 0u);
}

}  // namespace
}  // namespace tern
