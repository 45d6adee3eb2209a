/*
 * Turns images cut into equal cells into font atlases and checks which character code lands on
 * which cell. The grid reaches the font in three ways: with a texture, with an image path, or
 * through a plist naming an image in the fixture's folder. The tests then look letters up in the
 * atlas by code. An atlas made directly from a font is released once by its test, while one from
 * the shared cache carries a reference for each request and has to be given back as often.
 */
#include "tern/text/FontCharMap.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/Texture2D.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"

namespace tern {
namespace {

class FontCharMapTest : public test::HeadlessSpriteTest {
protected:
    // An atlas of a 120 x 64 image in 12 x 32 cells from code 48, or of the given texture.
    FontAtlas* atlasOf(Texture2D* texture, int width = 12, int height = 32, int first = 48) {
        // Null covers both a refused font and a refused atlas, so a test that expects null does
        // not learn which of the two steps stopped.
        FontCharMap* font = FontCharMap::create(texture, width, height, first);
        return font ? font->createFontAtlas() : nullptr;
    }
    std::string writeImage(const std::string& name, int width, int height) {
        const std::string path = (folder / name).string();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(test::writePng(path, test::clearPixels(width, height), width, height));
        return path;
    }
    std::string description(int version, const std::string& image,
                            const std::string& itemWidth = "<integer>12</integer>") {
        // itemWidth goes in as raw plist markup, which lets a test put an array where the integer
        // belongs; the other values are fixed to the right type.
        return test::plist(test::integer("version", version) + test::str("textureFilename", image) +
                           test::key("itemWidth") + itemWidth + test::integer("itemHeight", 32) +
                           test::integer("firstChar", 48));
    }
};

TEST_F(FontCharMapTest, OneLetterPerWholeCellRowByRow) {
    for (int extra : {0, 5}) {  // a partial last column and row of cells is ignored
        FontAtlas* atlas = atlasOf(makeTexture(120 + extra, 64 + extra));
        ASSERT_NE(atlas, nullptr);
        // 120 / 12 gives 10 columns and 64 / 32 gives 2 rows, so 20 letters with codes 48 to 67.
        // At 125 x 69 the whole cells are still 10 by 2, and the codes on both sides of the range
        // stay undefined.
        EXPECT_EQ(atlas->getLetterDefinitions().size(), 20u);
        EXPECT_EQ(atlas->getLineHeight(), 32.0f);
        FontLetterDefinition d;
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(47, d));
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(68, d));
        // Code 58 is cell 10, the first of the second row, hence U 0 and V 32. Code 67 is cell 19,
        // column 9 of that row, hence U 9 * 12 = 108.
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(58, d));
        EXPECT_EQ(d.U, 0.0f);
        EXPECT_EQ(d.V, 32.0f);
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(67, d));
        EXPECT_EQ(d.U, 108.0f);
        EXPECT_EQ(d.V, 32.0f);
        EXPECT_EQ(d.width, 12.0f);
        EXPECT_EQ(d.height, 32.0f);
        EXPECT_EQ(d.xAdvance, 12);
        EXPECT_EQ(d.offsetX, 0.0f);
        EXPECT_EQ(d.offsetY, 0.0f);
        ASSERT_EQ(atlas->getTextures().size(), 1u);
        atlas->release();
    }
}

TEST_F(FontCharMapTest, CellsAreInPointsAtContentScaleTwo) {
    // Set before the atlas is built, since the cells are converted while it is made. Code 59 is
    // cell 11, at pixel (12, 32), which becomes (6, 16) in points. The advance and the line height
    // are not divided.
    env.contentScaleFactor = 2.0f;
    FontAtlas* atlas = atlasOf(makeTexture(120, 64));
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition d;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(59, d));
    EXPECT_EQ(d.U, 6.0f);
    EXPECT_EQ(d.V, 16.0f);
    EXPECT_EQ(d.width, 6.0f);
    EXPECT_EQ(d.height, 16.0f);
    EXPECT_EQ(d.xAdvance, 12);
    EXPECT_EQ(atlas->getLineHeight(), 32.0f);
    atlas->release();
}

TEST_F(FontCharMapTest, CellsThatAreNotPositiveGiveNoAtlas) {
    test::LogCapture logs;
    Texture2D* texture = makeTexture(64, 64);
    // The texture itself is valid, so the cell size alone causes the refusal: zero width, zero
    // height, then a negative width. The log count below requires one message per size.
    for (auto size : {std::pair{0, 8}, std::pair{8, 0}, std::pair{-4, 8}}) {
        EXPECT_EQ(atlasOf(texture, size.first, size.second), nullptr);
    }
    EXPECT_EQ(logs.count("FontCharMap: cells of"), 3);
}

TEST_F(FontCharMapTest, NoKerning) {
    FontCharMap* font = FontCharMap::create(makeTexture(16, 16), 8, 8, 32);
    ASSERT_NE(font, nullptr);
    // 42 is a marker: a character map returns null and leaves the count as it was, so a caller has
    // to test the pointer before using the count.
    int count = 42;
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"ab", count), nullptr);
    EXPECT_EQ(count, 42);
}

TEST_F(FontCharMapTest, FromADescriptionOrAnImageFile) {
    writeImage("digits.png", 120, 64);
    const std::string plistPath = writeFile("digits.plist", description(1, "digits.png"));
    FontCharMap* font = FontCharMap::create(plistPath);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLetterDefinitions().size(), 20u);
    atlas->release();

    EXPECT_NE(FontCharMap::create((folder / "digits.png").string(), 12, 32, 48), nullptr);
    EXPECT_EQ(FontCharMap::create((folder / "absent.png").string(), 12, 32, 48), nullptr);
}

TEST_F(FontCharMapTest, DescriptionsThatCannotBeUsed) {
    writeImage("digits.png", 120, 64);
    struct Case {
        const char* name;
        std::string text;
        // Null means that the case checks just the missing font and not a log text.
        const char* message;
    } cases[] = {
        {"v2.plist", description(2, "digits.png"), "v2.plist: Unsupported version. Upgrade tern version"},
        {"noimage.plist", description(1, "absent.png"), nullptr},
        {"array.plist", description(1, "digits.png", "<array><integer>1</integer></array>"), "lacks textureFilename"},
        {"missing.plist", test::plist(test::integer("version", 1)), "lacks textureFilename"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message logged by an earlier one cannot satisfy a
        // later check.
        test::LogCapture logs;
        EXPECT_EQ(FontCharMap::create(writeFile(c.name, c.text)), nullptr) << c.name;
        if (c.message) {
            EXPECT_TRUE(logs.contains(c.message)) << c.name << ": " << logs.text();
        }
    }
}

TEST_F(FontCharMapTest, CacheKeysOfTheThreeForms) {
    const std::string image = writeImage("digits.png", 120, 64);
    const std::string plistPath = writeFile("digits.plist", description(1, "digits.png"));
    Texture2D* texture = makeTexture(120, 64);

    FontAtlas* fromPlist = FontAtlasCache::getFontAtlasCharMap(plistPath);
    FontAtlas* fromImage = FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 48);
    FontAtlas* fromTexture = FontAtlasCache::getFontAtlasCharMap(texture, 12, 32, 48);
    ASSERT_NE(fromPlist, nullptr);
    ASSERT_NE(fromImage, nullptr);
    ASSERT_NE(fromTexture, nullptr);
    // Asking again with the same key returns the same atlas and adds a reference, so these three
    // atlases now hold two each.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(plistPath), fromPlist);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 48), fromImage);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(texture, 12, 32, 48), fromTexture);
    // The first character is part of the key: the same texture and cells starting at 49 make a
    // separate atlas, the fourth in the cache.
    FontAtlas* shifted = FontAtlasCache::getFontAtlasCharMap(texture, 12, 32, 49);
    EXPECT_NE(shifted, fromTexture);
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 4u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(shifted));
    // The cast names the texture form; a bare nullptr would not say which overload is meant.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(static_cast<Texture2D*>(nullptr), 12, 32, 48), nullptr);

    // Bitmap and character-map atlases ignore a purge: users keep them, the cache forgets them.
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 0u);
    // The cache no longer knows the atlas, so it answers false and drops no reference. The two
    // references from the two requests are therefore released on the atlas directly.
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(fromPlist));
    EXPECT_EQ(fromPlist->getTextures().size(), 1u);
    fromPlist->release();
    fromPlist->release();
    fromImage->release();
    fromImage->release();
    fromTexture->release();
    fromTexture->release();
}

}  // namespace
}  // namespace tern
