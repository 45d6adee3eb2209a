/*
 * Checks how font atlases are shared between users: by a key made from size, outline, distance
 * field and path, and by a count of the users. Each successful request must be matched by one
 * release, and the last release destroys the atlas with its font. Purging and unloading are the
 * exceptions, as they drop entries without waiting for the users. The tests compare the number of
 * atlases with atlasesBefore, so entries left from earlier do not disturb them.
 */
#include "tern/text/FontAtlasCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontFreeType.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// Adds copies of the test font under other paths, because the cache tells fonts apart by path and
// not by content.
class FontAtlasCacheTest : public test::HeadlessFontTest {
protected:
    // The name may contain a directory, as in "fonts/a.ttf", so the parent directories are made
    // first; copy_file would fail without them.
    std::string copyFont(const std::string& name) {
        std::filesystem::create_directories((folder / name).parent_path());
        const std::string path = (folder / name).string();
        std::filesystem::copy_file(fontPath, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }
};

// A plain TEST without the fixture: a key is made from the configuration alone, so the font files
// need not exist. Sizes are written with two decimals, so 24.004 and 24 give the same key and
// share an atlas.
TEST(FontAtlasCacheKeys, FormatSizeOutlineAndDistanceField) {
    struct Case {
        TTFConfig config;
        const char* key;
    } cases[] = {
        {TTFConfig("fonts/a.ttf", 24), "24.00 0 fonts/a.ttf"},
        {TTFConfig("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, false, 2), "24.00 2 fonts/a.ttf"},
        {TTFConfig("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, true), "df 24.00 0 fonts/a.ttf"},
        {TTFConfig("fonts/a.ttf", 24.5f), "24.50 0 fonts/a.ttf"},
        {TTFConfig("fonts/a.ttf", 24.004f), "24.00 0 fonts/a.ttf"},
        {TTFConfig("fonts/a.ttf", 24.001f), "24.00 0 fonts/a.ttf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FontAtlasCache::keyForTTF(c.config), c.key);

    // Set after construction, the outline still wins: no "df" prefix.
    TTFConfig both("fonts/a.ttf", 24);
    // The fields are set directly, so it is the key function that has to settle the conflict
    // between the two.
    both.distanceFieldEnabled = true;
    both.outlineSize = 2;
    EXPECT_EQ(FontAtlasCache::keyForTTF(both), "24.00 2 fonts/a.ttf");

    EXPECT_EQ(FontAtlasCache::keyForFNT("f.fnt", Vec2(1, 2.5f)), "1.00 2.50 f.fnt");
    const std::string longPath(400, 'p');
    // The full key would have 408 characters, 8 for "24.00 0 " and 400 for the path; it is cut to
    // 254.
    EXPECT_EQ(FontAtlasCache::keyForTTF(TTFConfig(longPath, 24)).size(), 254u);
}

TEST_F(FontAtlasCacheTest, EqualRequestsShareOneAtlas) {
    TTFConfig config(fontPath, 24);
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(first, nullptr);
    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(&config);
    EXPECT_EQ(first, second);
    // The count is that of the two requests; the cache adds no reference of its own.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore + 1);

    TTFConfig nearlySame(fontPath, 24.004f);
    FontAtlas* third = FontAtlasCache::getFontAtlasTTF(&nearlySame);
    EXPECT_EQ(third, first);

    TTFConfig outlined(fontPath, 24, GlyphCollection::DYNAMIC, nullptr, false, 1);
    FontAtlas* other = FontAtlasCache::getFontAtlasTTF(&outlined);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);

    // The names first, second and third stand for one atlas requested three times, so it takes
    // three releases before its entry goes.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(third));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore + 2) << "a user still holds the atlas";
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(other));
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore);
    // The last release destroyed the atlases, their fonts and the shared file bytes.
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(fontPath), 0u);
}

TEST_F(FontAtlasCacheTest, OutlineWinsOverDistanceField) {
    TTFConfig config(fontPath, 20);
    config.distanceFieldEnabled = true;
    config.outlineSize = 2;
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    // The cast holds because an atlas requested with a TTFConfig has a FreeType font.
    const auto* font = static_cast<const FontFreeType*>(atlas->getFont());
    EXPECT_FALSE(font->isDistanceFieldEnabled());
    EXPECT_EQ(font->getOutlineSize(), 2.0f);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(FontAtlasCacheTest, FailuresStoreNothing) {
    TTFConfig missing((folder / "missing.ttf").string(), 20);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(&missing), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(nullptr), nullptr);
    // Neither the missing file nor the null configuration may leave an entry behind.
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));

    // An atlas the cache does not know is not released.
    FontFreeType* font = FontFreeType::create(fontPath, 20, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(font, nullptr);
    FontAtlas* stranger = font->createFontAtlas();
    ASSERT_NE(stranger, nullptr);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(stranger));
    // The refused call must not have taken a reference, or the release below would be one too
    // many.
    EXPECT_EQ(stranger->getReferenceCount(), 1u);
    stranger->release();
}

TEST_F(FontAtlasCacheTest, PurgeLetsUsersRebuildAndForgetsEverything) {
    // A user that behaves as a label does: drop the atlas on the first event, ask again on the second.
    TTFConfig config(fontPath, 18);
    FontAtlas* held = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->prepareLetterDefinitions(u"abc"));
    int purges = 0;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);  // off until the director has a view
    auto* purge = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* event) {
        if (event->getUserData() != held) return;
        ++purges;
        EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(held));
        held = nullptr;
    });
    auto* reset = EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS, [&](EventCustom*) {
        if (!held) held = FontAtlasCache::getFontAtlasTTF(&config);
    });
    dispatcher->addEventListenerWithFixedPriority(purge, 1);
    dispatcher->addEventListenerWithFixedPriority(reset, 1);

    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(purges, 1);
    ASSERT_NE(held, nullptr);
    // The replacement is a new atlas without the letters a, b and c prepared above.
    EXPECT_TRUE(held->getLetterDefinitions().empty());
    // The atlas requested during the purge is forgotten as well, so its user now holds it without
    // an entry in the cache.
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 0u);

    // The fresh atlas is no longer known: a new request builds another, and giving the fresh one back
    // releases nothing.
    FontAtlas* another = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another, held);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(held));
    // With no cache entry, the reference has to be given up on the atlas itself.
    held->release();
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(another));

    // The listeners capture locals of this test by reference, so they must be gone before it
    // returns. The dispatcher belongs to the shared director and gets its earlier state back.
    dispatcher->removeEventListener(purge);
    dispatcher->removeEventListener(reset);
    dispatcher->setEnabled(wasEnabled);
    atlasesBefore = 0;  // the purge forgot whatever earlier tests left
}

TEST_F(FontAtlasCacheTest, UnloadDropsEveryEntryOfTheFile) {
    const std::string a = copyFont("fonts/a.ttf");
    const std::string b = copyFont("fonts/b.ttf");
    // Three entries for the first file, differing in size or outline, and one for the second file,
    // which has the same bytes under another path.
    TTFConfig small(a, 12), large(a, 30), outlined(a, 12, GlyphCollection::DYNAMIC, nullptr, false, 1), other(b, 12);
    ASSERT_NE(FontAtlasCache::getFontAtlasTTF(&small), nullptr);
    ASSERT_NE(FontAtlasCache::getFontAtlasTTF(&large), nullptr);
    ASSERT_NE(FontAtlasCache::getFontAtlasTTF(&outlined), nullptr);
    FontAtlas* kept = FontAtlasCache::getFontAtlasTTF(&other);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore + 4);

    // The bare file name is enough to find entries whose keys hold the full path. Their users are
    // not asked, so the three atlases requested above must not be touched after this call; the
    // test keeps no pointers to them.
    FontAtlasCache::unloadFontAtlasTTF("a.ttf");
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore + 1);
    EXPECT_EQ(FontFreeType::getCachedFontDataReferenceCount(a), 0u);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(kept));
}

}  // namespace
}  // namespace tern
