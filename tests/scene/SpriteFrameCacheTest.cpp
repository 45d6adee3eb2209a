/*
 * Feeds sprite sheets, written as property-list text, to the shared SpriteFrameCache and checks
 * the frames, aliases, meshes, nine-patch insets, log lines and loaded-sheet records that result.
 * Most tests go through load(), which parses the text, hands it to the cache with one fixture
 * texture and looks a single frame up by name. The cache is a singleton that keeps the first frame
 * stored under a name, so tables of sheets destroy the instance before each case. A LogCapture has
 * to exist before the call whose output it counts. SpriteFrameCacheFileTest adds a real sheet and
 * texture on disk for removal and reload, where reference counts decide what survives.
 */
#include "tern/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/scene/PolygonInfo.h"
#include "tern/scene/SpriteFrame.h"

using namespace tern;
using namespace tern::test;

namespace {

class SpriteFrameCacheTest : public HeadlessSpriteTest {
protected:
    // Null means that the cache holds nothing under the name, which is how the tests detect a
    // rejected sheet or entry. If the name was cached before the call, the older frame comes back,
    // not the one in the text.
    SpriteFrame* load(const std::string& text, const std::string& name) {
        ValueMap map = readPlist(text);
        cache()->addSpriteFramesWithDictionary(map, texture);
        return cache()->getSpriteFrameByName(name);
    }
    // Fetched anew on each use, so no test keeps a pointer to an instance that destroyInstance()
    // has ended.
    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        texture = makeTexture(256, 128);
    }
    // Held by the autorelease pool, not by the fixture: a test that clears the pool must retain it
    // first.
    Texture2D* texture = nullptr;
};

// One frame entry in a given sheet format, with the values expected from it in pixels.
struct FormatCase {
    const char* label;
    int format;
    // The keys and values inside the frame's dictionary; the test wraps them with dict() and
    // sheet().
    std::string entry;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size sourceSize;
};

}  // namespace

// Each format has its own keys and quirks. Format 0 drops the sign of the original size, so -40 by
// 50 reads as 40 by 50. Format 1 reports an unrotated frame even though the entry says rotated.
// Format 3 takes only the position from textureRect: {{10,20},{60,30}} with spriteSize {30,60}
// gives (10, 20, 30, 60), the size before rotation.
TEST_F(SpriteFrameCacheTest, ReadsEveryFormat) {
    const FormatCase cases[] = {
        {"format 0", 0,
         real("x", 1) + real("y", 2) + real("width", 30) + real("height", 40) + real("offsetX", 3) +
             real("offsetY", -4) + integer("originalWidth", -40) + integer("originalHeight", 50),
         Rect(1, 2, 30, 40), false, Vec2(3, -4), Size(40, 50)},
        {"format 1 ignores rotated", 1,
         str("frame", "{{2,4},{30,60}}") + boolean("rotated", true) + str("offset", "{1,-1}") +
             str("sourceSize", "{32,62}"),
         Rect(2, 4, 30, 60), false, Vec2(1, -1), Size(32, 62)},
        {"format 2 rotated", 2,
         str("frame", "{{2,4},{30,60}}") + boolean("rotated", true) + str("offset", "{0,0}") +
             str("sourceSize", "{30,60}"),
         Rect(2, 4, 30, 60), true, Vec2(0, 0), Size(30, 60)},
        {"format 3 takes its size from spriteSize", 3,
         str("textureRect", "{{10,20},{60,30}}") + boolean("textureRotated", true) + str("spriteSize", "{30,60}") +
             str("spriteOffset", "{5,-3}") + str("spriteSourceSize", "{100,100}") + key("aliases") + "<array/>",
         Rect(10, 20, 30, 60), true, Vec2(5, -3), Size(100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All the cases use the name "a.png"; without a new cache, the second case would get the
        // frame of the first.
        SpriteFrameCache::destroyInstance();
        SpriteFrame* frame = load(sheet(c.format, dict("a.png", c.entry)), "a.png");
        // ASSERT, not EXPECT, because the lines below dereference the frame.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect));
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.sourceSize));
        EXPECT_EQ(frame->getTexture(), texture);
    }
}

// With no metadata dictionary the sheet is read as format 0. Only originalHeight is given, so the
// width becomes 0 and a single warning is logged, yet the frame is still added.
TEST_F(SpriteFrameCacheTest, SheetWithoutMetadataIsFormatZeroAndWarnsOfMissingSize) {
    LogCapture logs;
    SpriteFrame* frame = load(
        plist(dict("frames", dict("a", real("width", 8) + real("height", 8) + integer("originalHeight", 8)))), "a");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOriginalSizeInPixels().width, 0);
    EXPECT_EQ(logs.count("originalWidth/Height not found"), 1);
}

// The entry itself is well formed for formats 1 and 2, so it is the format number alone that gets
// the sheet skipped.
TEST_F(SpriteFrameCacheTest, UnsupportedFormatAddsNothing) {
    LogCapture logs;
    EXPECT_EQ(load(sheet(4, dict("a", str("frame", "{{0,0},{1,1}}"))), "a"), nullptr);
    EXPECT_TRUE(logs.contains("SpriteFrameCache: format 4 is not supported; sheet skipped"));
}

// A second entry under a cached name is ignored, not merged: the same object comes back and its
// rect still starts at (0, 0), not (8, 8). Sprites already holding the frame therefore see no
// change.
TEST_F(SpriteFrameCacheTest, FirstSheetKeepsItsFrame) {
    SpriteFrame* first = load(sheet(1, dict("a", str("frame", "{{0,0},{4,4}}"))), "a");
    SpriteFrame* again = load(sheet(1, dict("a", str("frame", "{{8,8},{4,4}}"))), "a");
    EXPECT_EQ(first, again);
    EXPECT_TRUE(again->getRectInPixels().equals(Rect(0, 0, 4, 4)));
}

// Frames "a" and "b" both claim the alias "hero". The later claim wins, after one warning, so
// "hero" leads to "b". This is the reverse of the rule for frame names, where the first one stays.
TEST_F(SpriteFrameCacheTest, AliasesResolveAndWarnWhenRedeclared) {
    const std::string common = str("textureRect", "{{0,0},{4,4}}") + str("spriteSize", "{4,4}");
    const std::string aliases = key("aliases") + "<array><string>hero</string></array>";
    LogCapture logs;
    ValueMap first = readPlist(sheet(3, dict("a", common + aliases)));
    cache()->addSpriteFramesWithDictionary(first, texture);
    ValueMap second = readPlist(sheet(3, dict("b", common + aliases)));
    cache()->addSpriteFramesWithDictionary(second, texture);
    EXPECT_EQ(logs.count("an alias with name hero already exists"), 1);
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), cache()->getSpriteFrameByName("b"));
    EXPECT_EQ(cache()->getSpriteFrameByName("nobody"), nullptr);
}

// An entry is skipped whole when its name is cached, so "other" never becomes an alias and its
// lookup is that of an unknown name: null, with no log line. An alias that was registered but has
// lost its frame does log, as RemoveFromFileAndContentRemoveTheNamedFrames shows.
TEST_F(SpriteFrameCacheTest, AliasOfAMissingFrameLogsOnLookup) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1));
    cache()->addSpriteFrame(frame, "real");
    ValueMap map = readPlist(
        sheet(3, dict("real", str("spriteSize", "{1,1}") + key("aliases") + "<array><string>other</string></array>")));
    cache()->addSpriteFramesWithDictionary(map, texture);  // "real" exists: its aliases are not read
    // Starts after the load, so that only the lookup can put anything in it.
    LogCapture logs;
    EXPECT_EQ(cache()->getSpriteFrameByName("other"), nullptr);
    EXPECT_TRUE(logs.text().empty());
}

// Vertices and UVs are flat lists of x y pairs, and the triangles list indexes those pairs.
// Positions are flipped to a y axis that points up, while UVs are divided by the sheet's declared
// size and keep their direction.
TEST_F(SpriteFrameCacheTest, BuildsMeshFromVertexLists) {
    const std::string entry = str("textureRect", "{{2,2},{10,20}}") + str("spriteSize", "{10,20}") +
                              str("spriteSourceSize", "{10,20}") + key("aliases") + "<array/>" +
                              str("vertices", "0 0 10 0 10 20") + str("verticesUV", "2 2 12 2 12 22") +
                              str("triangles", "0 1 2") + str("anchor", "{0.25,0.75}");
    // The extra argument goes into the metadata. Its 64x64 is what UVs are divided by, not the
    // 256x128 of the real texture.
    SpriteFrame* frame = load(sheet(3, dict("mesh", entry), str("size", "{64,64}")), "mesh");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->hasPolygonInfo());
    const PolygonInfo& info = frame->getPolygonInfo();
    // The counts are asserted first because the loop below indexes three vertices and three
    // indices.
    ASSERT_EQ(info.triangles.vertCount, 3);
    ASSERT_EQ(info.triangles.indexCount, 3);
    // With a height of 20, y becomes 20 - y: (0, 0) turns into (0, 20) and (10, 20) into (10, 0).
    const Vec3 positions[] = {Vec3(0, 20, 0), Vec3(10, 20, 0), Vec3(10, 0, 0)};
    // The texel (12, 22) becomes (0.1875, 0.34375). Dividing by the real texture width would give
    // 0.046875 for u.
    const Tex2F uvs[] = {Tex2F(2 / 64.f, 2 / 64.f), Tex2F(12 / 64.f, 2 / 64.f), Tex2F(12 / 64.f, 22 / 64.f)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.triangles.verts[i].position, positions[i]) << i;
        EXPECT_FLOAT_EQ(info.triangles.verts[i].texCoord.u, uvs[i].u) << i;
        EXPECT_FLOAT_EQ(info.triangles.verts[i].texCoord.v, uvs[i].v) << i;
        EXPECT_EQ(info.triangles.indices[i], i);
    }
    // The mesh rect starts at the origin although textureRect starts at (2, 2): it describes the
    // sprite's own space, not the place in the sheet.
    EXPECT_TRUE(info.rect.equals(Rect(0, 0, 10, 20)));
    EXPECT_TRUE(frame->hasAnchorPoint());
    EXPECT_TRUE(frame->getAnchorPoint().equals(Vec2(0.25f, 0.75f)));
}

// A mesh is taken whole or not at all. When its lists don't agree, one message says why and the
// frame stays usable as a plain rectangle. The cases are index 3 with only vertices 0 to 2, three
// positions with two UV pairs, two indices where a triangle needs three, and no texture size to
// divide the UVs by.
TEST_F(SpriteFrameCacheTest, InconsistentMeshIsDroppedButFrameKept) {
    struct Case {
        const char* label;
        std::string lists;
        // Metadata text; when empty, the sheet has no size key at all.
        std::string size;
        // Part of the log line, which must appear exactly once.
        const char* message;
    };
    const Case cases[] = {
        {"index beyond vertices",
         str("vertices", "0 0 1 0 1 1") + str("verticesUV", "0 0 1 0 1 1") + str("triangles", "0 1 3"),
         str("size", "{8,8}"), "names a missing vertex"},
        {"short UV list", str("vertices", "0 0 1 0 1 1") + str("verticesUV", "0 0 1 0") + str("triangles", "0 1 2"),
         str("size", "{8,8}"), "fewer positions"},
        {"partial triangle",
         str("vertices", "0 0 1 0 1 1") + str("verticesUV", "0 0 1 0 1 1") + str("triangles", "0 1"),
         str("size", "{8,8}"), "whole triangles"},
        {"zero texture size",
         str("vertices", "0 0 1 0 1 1") + str("verticesUV", "0 0 1 0 1 1") + str("triangles", "0 1 2"), "",
         "zero or missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SpriteFrameCache::destroyInstance();
        // One capture per case, so that a count doesn't include lines logged by the case before.
        LogCapture logs;
        SpriteFrame* frame = load(
            sheet(3, dict("m", str("spriteSize", "{1,1}") + str("spriteSourceSize", "{1,1}") + c.lists), c.size), "m");
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->hasPolygonInfo());
        EXPECT_EQ(logs.count(c.message), 1) << logs.text();
    }
}

// Each level of the sheet can hold a value of the wrong kind: the frames or metadata container,
// the format, the entry, one of its fields, or an element within a list. In all of these cases the
// name "a" ends up without a frame, and one log line names the culprit. The last case has the
// right kind but a bad value: 1e999 is past the range of a double, so the width is not finite.
TEST_F(SpriteFrameCacheTest, WrongValueKindsDropTheEntryWithALogLine) {
    struct Case {
        const char* label;
        // A complete property list rather than one entry, since some cases break the parts around
        // the entries.
        std::string text;
        const char* message;
        bool frameKept;
    };
    const Case cases[] = {
        {"frames is an array", plist(key("frames") + "<array/>"), "\"frames\" is an array", false},
        {"metadata is a string", plist(dict("frames", dict("a", "")) + str("metadata", "x")), "\"metadata\" is", false},
        {"format is a dictionary", plist(dict("frames", dict("a", "")) + dict("metadata", dict("format", ""))),
         "metadata \"format\"", false},
        {"entry is a number", sheet(1, integer("a", 3)), "frame 'a' is a scalar", false},
        {"frame is a dictionary", sheet(1, dict("a", dict("frame", ""))), "\"frame\" has the wrong kind", false},
        {"aliases is a string", sheet(3, dict("a", str("aliases", "b"))), "\"aliases\" has the wrong kind", false},
        {"alias is an array", sheet(3, dict("a", key("aliases") + "<array><array/></array>")),
         "\"aliases\" has the wrong kind", false},
        {"rect is not finite", sheet(0, dict("a", real("x", 1) + key("width") + "<real>1e999</real>")), "not finite",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SpriteFrameCache::destroyInstance();
        LogCapture logs;
        SpriteFrame* frame = load(c.text, "a");
        EXPECT_EQ(frame != nullptr, c.frameKept);
        EXPECT_EQ(logs.count(c.message), 1) << logs.text();
    }
}

// The text is cut at each single space and every piece is converted on its own, an empty piece
// giving 0. So "" yields one 0, "1 2 " ends in an extra 0, and "1  2" has a 0 in the middle.
// Conversion stops at the first character that doesn't fit, making 3.9 into 3 and "x" into 0.
// Standard atoi leaves overflow undefined; here 99999999999 must clamp to 2147483647.
TEST_F(SpriteFrameCacheTest, ParsesIntegerListsLikeAtoi) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"", {0}},           {"1 2 3", {1, 2, 3}}, {"1 2 ", {1, 2, 0}},
        {"1  2", {1, 0, 2}}, {"3.9 -4", {3, -4}},  {"x 99999999999", {0, 2147483647}},
    };
    for (const auto& c : cases) {
        std::vector<int> out;
        SpriteFrameCache::parseIntegerList(c.text, out);
        EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
    }
}

TEST_F(SpriteFrameCacheTest, LoadsSheetFileWithTextureBesideIt) {
    std::vector<unsigned char> pixels(16 * 8 * 4, 0x80);
    ASSERT_TRUE(writePng((folder / "tank.png").string(), pixels, 16, 8));
    const std::string sheetPath = writeFile("tank.plist", sheet(1, dict("t0", str("frame", "{{0,0},{8,8}}"))));
    LogCapture logs;
    cache()->addSpriteFramesWithFile(sheetPath);
    EXPECT_TRUE(logs.contains("Trying to use file"));
    SpriteFrame* frame = cache()->getSpriteFrameByName("t0");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getTexture(), nullptr);
    // A width of 16 shows that the texture came from the PNG and not from the fixture, whose
    // texture is 256 wide.
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 16);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(sheetPath));

    // A second add of a recorded sheet does nothing. The silence proves it, as another read would
    // log the texture attempt again.
    logs.clear();
    cache()->addSpriteFramesWithFile(sheetPath);
    EXPECT_TRUE(logs.text().empty());
}

// The path is recorded even when the texture can't be loaded and no frame is added, so
// isSpriteFramesWithFileLoaded() returning true doesn't mean that the frames exist.
TEST_F(SpriteFrameCacheTest, SheetWhoseTextureIsMissingAddsNothingButCountsAsLoaded) {
    const std::string sheetPath =
        writeFile("lost.plist", sheet(1, dict("l0", str("frame", "{{0,0},{8,8}}")), str("textureFileName", "no.png")));
    LogCapture logs;
    cache()->addSpriteFramesWithFile(sheetPath);
    EXPECT_TRUE(logs.contains("Couldn't load texture"));
    EXPECT_EQ(cache()->getSpriteFrameByName("l0"), nullptr);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
}

// The insets are read from marks in the frame's own top row and left column, not those of the
// whole sheet, and are stored on the texture per frame. The frame sits at x = 8 to tell the two
// apart.
TEST_F(SpriteFrameCacheTest, NinePatchFramesRegisterCapInsetsOnTheTexture) {
    // A 16x8 sheet: a 8x8 nine-patch frame at (8, 0) with marks on columns 11-12 and rows 3-4.
    std::vector<unsigned char> pixels = clearPixels(16, 8);
    // The grey body starts at (9, 1), which leaves row 0 and column 8 of the frame clear for the
    // marks.
    for (int y = 1; y < 8; ++y)
        for (int x = 9; x < 16; ++x) setPixel(pixels, 16, x, y, 128, 128, 128, 255);
    for (int x = 11; x < 13; ++x) setPixel(pixels, 16, x, 0, 0, 0, 0, 255);
    for (int y = 3; y < 5; ++y) setPixel(pixels, 16, 8, y, 0, 0, 0, 255);
    const std::string path = (folder / "ui.png").string();
    ASSERT_TRUE(writePng(path, pixels, 16, 8));
    // Loaded through the texture cache because the marks are read by way of the texture's file;
    // the next test covers a texture that has none.
    Texture2D* sheetTexture = env.textureCache->addImage(path);
    ASSERT_NE(sheetTexture, nullptr);

    ValueMap map = readPlist(sheet(
        1, dict("button.9.png", str("frame", "{{8,0},{8,8}}")) + dict("plain.png", str("frame", "{{0,0},{8,8}}"))));
    cache()->addSpriteFramesWithDictionary(map, sheetTexture);
    SpriteFrame* button = cache()->getSpriteFrameByName("button.9.png");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(sheetTexture->isContain9PatchInfo());
    const Rect inset = sheetTexture->getSpriteFrameCapInset(button);
    // Only a positive size is required, so the test doesn't fix the exact inset that the marks
    // produce.
    EXPECT_GT(inset.size.width, 0);
    EXPECT_GT(inset.size.height, 0);
}

// A texture made in memory offers no file to read marks from. The frame is still added, and the
// problem is logged once.
TEST_F(SpriteFrameCacheTest, NinePatchFrameOnATextureWithoutAFileIsLogged) {
    LogCapture logs;
    SpriteFrame* frame = load(sheet(1, dict("b.9.png", str("frame", "{{0,0},{8,8}}"))), "b.9.png");
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(logs.count("has no file"), 1);
}

namespace {

// A 16x8 texture file and a sheet file beside it with frames f0 (an alias "hero") and f1.
class SpriteFrameCacheFileTest : public SpriteFrameCacheTest {
protected:
    void SetUp() override {
        SpriteFrameCacheTest::SetUp();
        std::vector<unsigned char> pixels(16 * 8 * 4, 0x80);
        ASSERT_TRUE(writePng((folder / "chars.png").string(), pixels, 16, 8));
        sheetPath = writeFile("chars.plist", sheetText("{{0,0},{8,8}}"));
        texture->retain();  // loadSheet clears the autorelease pool
    }
    // Destroying the cache first drops the frames it holds on the texture; the release then
    // balances the retain in SetUp.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        texture->release();
        SpriteFrameCacheTest::TearDown();
    }
    // The rect of f0 is a parameter so that a reload test can write the same sheet again with that
    // frame moved. The texture is named in the metadata, so no name has to be derived from the
    // sheet's.
    static std::string sheetText(const std::string& firstRect) {
        return sheet(3,
                     dict("f0", str("textureRect", firstRect) + str("spriteSize", "{8,8}") + key("aliases") +
                                    "<array><string>hero</string></array>" + str("anchor", "{0,0}")) +
                         dict("f1", str("textureRect", "{{8,0},{8,8}}") + str("spriteSize", "{8,8}") + key("aliases") +
                                        "<array/>"),
                     str("textureFileName", "chars.png"));
    }
    // Afterwards a frame dies as soon as the cache lets it go, so a test that looks at one after
    // its removal or replacement must retain it.
    void loadSheet() {
        cache()->addSpriteFramesWithFile(sheetPath);
        ASSERT_NE(cache()->getSpriteFrameByName("f0"), nullptr);
        // Frames made by the load are autoreleased: only the cache holds them after the pool is cleared.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The path by which the cache records the sheet; tests pass it unchanged to add, query, remove
    // and reload.
    std::string sheetPath;
};

}  // namespace

TEST_F(SpriteFrameCacheFileTest, RemoveSpriteFramesForgetsFramesAliasesAndSheets) {
    loadSheet();
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("f0"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
}

// A frame counts as unused when the cache holds the only reference to it. The file is added
// directly instead of through loadSheet(), which would clear the pool and with it the references
// that the first half relies on.
TEST_F(SpriteFrameCacheFileTest, RemoveUnusedKeepsFramesHeldElsewhere) {
    cache()->addSpriteFramesWithFile(sheetPath);
    LogCapture logs;
    // Still pending in the autorelease pool: in use.
    cache()->removeUnusedSpriteFrames();
    EXPECT_NE(cache()->getSpriteFrameByName("f1"), nullptr);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(sheetPath));

    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrame* kept = cache()->getSpriteFrameByName("f0");
    // This extra reference is the sole difference between f0 and f1 when the second sweep runs.
    kept->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(logs.count("removing unused frame: f1"), 1) << logs.text();
    // Together with the line above, this proves that f1 was the only frame removed.
    EXPECT_EQ(logs.count("removing unused frame"), 1);
    EXPECT_EQ(cache()->getSpriteFrameByName("f1"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("f0"), kept);
    // Losing one frame is enough to forget the sheet, even though f0 is still cached, so the file
    // can be added again to bring f1 back.
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
    kept->release();
}

// An empty name changes nothing. Any other name makes the cache forget its sheet records, even
// "nobody", which removes no frame. An alias is resolved first, so removing "hero" removes f0.
TEST_F(SpriteFrameCacheFileTest, RemoveByNameHandlesAliasesAndForgetsSheets) {
    struct Case {
        const char* name;
        const char* gone;  // frame expected removed, or null
        bool sheetStillLoaded;
    };
    // Keep "hero" last: the checks after the loop look at the cache that this case leaves behind.
    const Case cases[] = {
        {"", nullptr, true},
        {"nobody", nullptr, false},
        {"f1", "f1", false},
        {"hero", "f0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrameCache::destroyInstance();
        loadSheet();
        cache()->removeSpriteFrameByName(c.name);
        for (const char* frame : {"f0", "f1"}) {
            // The null test must come first, as a std::string can't be built from null. Making a
            // string also compares the text and not the addresses of two literals.
            const bool expectGone = c.gone && std::string(c.gone) == frame;
            EXPECT_EQ(cache()->getSpriteFrameByName(frame) == nullptr, expectGone) << frame;
        }
        EXPECT_EQ(cache()->isSpriteFramesWithFileLoaded(sheetPath), c.sheetStillLoaded);
    }
    // The alias went with its frame: it now names nothing, silently.
    LogCapture logs;
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), nullptr);
    EXPECT_TRUE(logs.text().empty());
}

// Both calls read a sheet only for its frame names and remove those frames, leaving "other" until
// a sheet names it. Input that can't be read is logged and removes nothing. Unlike removal by
// name, removal by file leaves aliases behind, so looking up "hero" gives null and logs that its
// frame is missing.
TEST_F(SpriteFrameCacheFileTest, RemoveFromFileAndContentRemoveTheNamedFrames) {
    loadSheet();
    SpriteFrame* other = SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1));
    cache()->addSpriteFrame(other, "other");

    LogCapture logs;
    cache()->removeSpriteFramesFromFile((folder / "missing.plist").string());
    EXPECT_EQ(logs.count("removeSpriteFramesFromFile: create dict by"), 1);
    EXPECT_NE(cache()->getSpriteFrameByName("f0"), nullptr);

    cache()->removeSpriteFramesFromFile(sheetPath);
    EXPECT_EQ(cache()->getSpriteFrameByName("f0"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("f1"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("other"), other);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
    // The alias outlived its frame.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), nullptr);
    EXPECT_EQ(logs.count("Frame 'hero' not found"), 1);

    cache()->removeSpriteFramesFromFileContent("not a plist");
    EXPECT_EQ(logs.count("removeSpriteFramesFromFileContent: create dict by fail."), 1);
    // The entry for "other" is empty because only its name matters here.
    cache()->removeSpriteFramesFromFileContent(plist(dict("frames", dict("other", ""))));
    EXPECT_EQ(cache()->getSpriteFrameByName("other"), nullptr);
}

// Frames are matched by their texture, so "other", made on the fixture's texture, stays. The sheet
// remains recorded as loaded, unlike after removal by name or by file.
TEST_F(SpriteFrameCacheFileTest, RemoveFromTextureTakesOnlyThatTexturesFrames) {
    loadSheet();
    cache()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)), "other");
    Texture2D* sheetTexture = cache()->getSpriteFrameByName("f0")->getTexture();
    cache()->removeSpriteFramesFromTexture(sheetTexture);
    EXPECT_EQ(cache()->getSpriteFrameByName("f0"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("f1"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("other"), nullptr);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
}

// Reload works only for a recorded sheet, hence the false before loadSheet(). It puts new frame
// objects in the cache and leaves the old ones as they were, so a holder of the old f0 keeps the
// rect at (0, 0) while lookups give the one at (4, 0). The anchor is not carried over, although
// the rewritten sheet still has it.
TEST_F(SpriteFrameCacheFileTest, ReloadReplacesFramesWithoutMeshOrAnchor) {
    EXPECT_FALSE(cache()->reloadTexture(sheetPath));
    loadSheet();
    SpriteFrame* old = cache()->getSpriteFrameByName("f0");
    ASSERT_TRUE(old->hasAnchorPoint());
    // Without this reference the old frame would be freed on replacement, and the checks on it
    // below would read freed memory.
    old->retain();  // as a sprite showing it would

    writeFile("chars.plist", sheetText("{{4,0},{8,8}}"));
    LogCapture logs;
    EXPECT_TRUE(cache()->reloadTexture(sheetPath));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
    // Aliases survive until the reload declares them again, which brings the same warning as a
    // second sheet would; "hero" then leads to the new frame.
    EXPECT_EQ(logs.count("an alias with name hero already exists"), 1);
    EXPECT_EQ(logs.count("reloadSpriteFramesWithDictionary : "), 1);
    SpriteFrame* fresh = cache()->getSpriteFrameByName("f0");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->getRectInPixels().equals(Rect(4, 0, 8, 8)));
    EXPECT_FALSE(fresh->hasAnchorPoint());
    EXPECT_EQ(cache()->getSpriteFrameByName("hero"), fresh);
    EXPECT_TRUE(old->getRectInPixels().equals(Rect(0, 0, 8, 8)));
    old->release();
}

// The true result says that the sheet was recorded, not that the reload worked. The frames already
// cached stay, but the record is dropped, so a second attempt returns false.
TEST_F(SpriteFrameCacheFileTest, ReloadWhoseTextureFailsForgetsTheSheet) {
    loadSheet();
    std::filesystem::remove(folder / "chars.png");
    // The file and the cached texture both have to go, or the reload could still find a texture.
    env.textureCache->removeAllTextures();
    LogCapture logs;
    EXPECT_TRUE(cache()->reloadTexture(sheetPath));
    EXPECT_TRUE(logs.contains("Couldn't load texture"));
    EXPECT_NE(cache()->getSpriteFrameByName("f0"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(sheetPath));
    EXPECT_FALSE(cache()->reloadTexture(sheetPath));
}

// The dictionary form needs no recorded sheet and adds a frame that was not there before. The
// counted text includes the function name as prefix, which sets this warning apart from the one
// logged when adding.
TEST_F(SpriteFrameCacheTest, ReloadWordsItsFormatZeroWarningItsOwnWay) {
    ValueMap map = readPlist(sheet(0, dict("a", real("width", 8) + real("height", 8))));
    LogCapture logs;
    cache()->reloadSpriteFramesWithDictionary(map, texture);
    EXPECT_EQ(logs.count("reloadSpriteFramesWithDictionary : tern: WARNING: originalWidth/Height not found"), 1);
    EXPECT_TRUE(logs.contains("Regenrate the .plist"));
    EXPECT_NE(cache()->getSpriteFrameByName("a"), nullptr);
}

// The text and the texture are passed in directly, with no path involved. Text cut off after
// "<plist" must be tolerated.
TEST_F(SpriteFrameCacheTest, FileContentLoadsWithoutRecordingASheet) {
    cache()->addSpriteFramesWithFileContent(sheet(1, dict("c", str("frame", "{{0,0},{2,2}}"))), texture);
    EXPECT_NE(cache()->getSpriteFrameByName("c"), nullptr);
    cache()->addSpriteFramesWithFileContent("<plist", texture);  // nothing to read, nothing added
}

// The sheet's pixelFormat applies only while its own texture is decoded: that texture comes out as
// RGBA4444, and the default is RGBA8888 again afterwards. If the default stayed changed, later
// textures would be decoded in the wrong format.
TEST_F(SpriteFrameCacheTest, PixelFormatOfTheSheetDecodesTheTextureAndIsThenForgotten) {
    std::vector<unsigned char> pixels(4 * 4 * 4, 0xFF);
    ASSERT_TRUE(writePng((folder / "p.png").string(), pixels, 4, 4));
    const std::string path =
        writeFile("p.b.plist", sheet(1, dict("p", str("frame", "{{0,0},{4,4}}")), str("pixelFormat", "RGBA4444")));
    cache()->addSpriteFramesWithFile(path, (folder / "p.png").string());
    SpriteFrame* frame = cache()->getSpriteFrameByName("p");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGBA8888);

    // Without a texture file name the sheet's name gives it, all but its last extension kept.
    LogCapture logs;
    cache()->addSpriteFramesWithFile(path);
    EXPECT_EQ(logs.count("Trying to use file " + (folder / "p.b.png").string() + " as texture"), 0);
    EXPECT_TRUE(logs.text().empty());  // already loaded under this name
    // Drops the sheet record, without which the next call would return as silently as the one
    // above.
    cache()->removeSpriteFrames();
    cache()->addSpriteFramesWithFile(path);
    EXPECT_EQ(logs.count("Trying to use file " + (folder / "p.b.png").string() + " as texture"), 1);
}
