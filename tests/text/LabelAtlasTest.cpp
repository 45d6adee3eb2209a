/*
 * Checks how a LabelAtlas turns text into textured quads, by reading back the vertices, counts and
 * sizes it computes; nothing is drawn. The labels stand on a 120 x 64 pixel map, because leftOf
 * and topOf work out the expected texture coordinates for that size alone. Labels are built in two
 * ways: initWithString on a texture made in memory, or create with a property list that names an
 * image written to disk first. The scale tests change env.contentScaleFactor before they build a
 * label, since cell sizes and the grid are worked out at that point.
 */
#include "tern/text/LabelAtlas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"

using namespace tern;
using namespace tern::test;

namespace {

class LabelAtlasTest : public HeadlessSpriteTest {
protected:
    // A label on a 120 x 64 pixel map of 12 x 32 cells (10 per row, 2 rows) starting at '.'.
    LabelAtlas* label(const std::string& text, bool premultiplied = false) {
        // Starting at '.', the two rows hold codes 46 to 65, so the digits '0' to '9' are cells 2
        // to 11 and cross from the first row into the second.
        LabelAtlas* labelAtlas = LabelAtlas::create();
        EXPECT_TRUE(labelAtlas->initWithString(text, makeTexture(120, 64, premultiplied), 12, 32, '.'));
        return labelAtlas;
    }
    // The pixels do not matter here: the tests that load this image check sizes and texture
    // coordinates, so only its width and height count.
    std::string writeMap(const std::string& name, int width, int height) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(writePng(path, clearPixels(width, height), width, height));
        return path;
    }
    std::string description(const std::string& body) { return writeFile("map.plist", plist(body)); }
};

// The left texture coordinate a cell column starts at, half a texel inside.
testing::AssertionResult sameSize(const Size& actual, const Size& expected) {
    // Reports both sizes on failure, so the message shows numbers and not just that a comparison
    // was false.
    if (actual.equals(expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.width << " x " << actual.height << ", expected " << expected.width
                                       << " x " << expected.height;
}

// Column 2 gives (2 * 2 * 12 + 1) / 240 = 49 / 240, which is texel 24.5 of 120. The half texel
// keeps filtering from picking up the neighbouring cell.
float leftOf(int column) { return float(2 * column * 12 + 1) / float(2 * 120); }
// The same for rows of 32 in a height of 64: row 1 gives 65 / 128, texel 32.5.
float topOf(int row) { return float(2 * row * 32 + 1) / float(2 * 64); }

}  // namespace

TEST_F(LabelAtlasTest, EachByteIsOneCellSideBySide) {
    LabelAtlas* labelAtlas = label("00.0");
    EXPECT_TRUE(sameSize(labelAtlas->getContentSize(), Size(48, 32)));
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), 4);
    const V3F_C4B_T2F_Quad* quads = labelAtlas->getTextureAtlas()->getQuads();
    const int cells[] = {2, 2, 0, 2};  // '0' is two after '.'
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quads[i].topLeft.texCoord.u, leftOf(cells[i])) << i;
        EXPECT_FLOAT_EQ(quads[i].topLeft.texCoord.v, topOf(0)) << i;
        // The right edge is also half a texel inside: 1 / 240 + 22 / 240 = 23 / 240 is texel 11.5
        // of a cell 12 wide. Likewise 63 / 128 below is texel 31.5 of 32.
        EXPECT_FLOAT_EQ(quads[i].bottomRight.texCoord.u, leftOf(cells[i]) + 22.0f / 240) << i;
        EXPECT_FLOAT_EQ(quads[i].bottomRight.texCoord.v, topOf(0) + 62.0f / 128) << i;
        EXPECT_EQ(quads[i].bottomLeft.position, Vec3(float(i * 12), 0, 0)) << i;
        EXPECT_EQ(quads[i].topRight.position, Vec3(float((i + 1) * 12), 32, 0)) << i;
        EXPECT_EQ(quads[i].topLeft.color, Color4B(255, 255, 255, 255));
    }
    // "8" is cell 10: the first of the second row.
    labelAtlas->setString("8");
    // Reads through the pointer taken before setString, which relies on a shorter text leaving the
    // quads where they are. '8' is 56 - 46 = 10, and 10 cells per row put it in column 0 of row 1.
    EXPECT_FLOAT_EQ(quads[0].topLeft.texCoord.u, leftOf(0));
    EXPECT_FLOAT_EQ(quads[0].topLeft.texCoord.v, topOf(1));
}

TEST_F(LabelAtlasTest, ShorterStringDrawsFewerQuadsButKeepsTheAtlas) {
    LabelAtlas* labelAtlas = label("12345");
    labelAtlas->setString("12");
    // The atlas still holds the five quads of the first text; only the number to draw follows the
    // string. Code that wants the visible length must therefore ask getQuadsToDraw.
    EXPECT_EQ(labelAtlas->getTextureAtlas()->getTotalQuads(), 5);
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), 2);
    labelAtlas->setString("1234567");
    // Seven bytes no longer fit five quads, so the atlas grows, to exactly the length needed.
    EXPECT_EQ(labelAtlas->getTextureAtlas()->getCapacity(), 7);
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), 7);
    labelAtlas->setString("");
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), 0);
    // An empty text has no width but keeps the height of one cell.
    EXPECT_TRUE(sameSize(labelAtlas->getContentSize(), Size(0, 32)));
}

TEST_F(LabelAtlasTest, BytesOutsideTheMapWrapAndMultiByteCharactersTakeOneCellPerByte) {
    LabelAtlas* labelAtlas = label(" ");
    // A space is (32 - 46) mod 256 = 242: column 2, row 24, far below the image; drawn from outside it.
    const V3F_C4B_T2F_Quad* quads = labelAtlas->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].topLeft.texCoord.u, leftOf(2));
    EXPECT_FLOAT_EQ(quads[0].topLeft.texCoord.v, topOf(24));
    labelAtlas->setString("\xC3\xA9");  // one two-byte character
    // Bytes are counted, not characters, so the size is 2 * 12 = 24 wide.
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), 2);
    EXPECT_TRUE(sameSize(labelAtlas->getContentSize(), Size(24, 32)));
}

TEST_F(LabelAtlasTest, ColourGoesIntoTheVerticesPremultipliedWhenTheTextureIs) {
    LabelAtlas* straight = label("01");
    straight->setColor(Color3B(10, 20, 30));
    straight->setOpacity(128);
    // On a straight texture the opacity goes into alpha alone and the colour stays as set.
    EXPECT_EQ(straight->getTextureAtlas()->getQuads()[1].bottomRight.color, Color4B(10, 20, 30, 128));

    LabelAtlas* premultiplied = label("01", true);
    premultiplied->setOpacity(128);
    // White at opacity 128 becomes 255 * 128 / 255 = 128 in each colour channel, matching texels
    // already multiplied by their alpha.
    EXPECT_EQ(premultiplied->getTextureAtlas()->getQuads()[1].topLeft.color, Color4B(128, 128, 128, 128));
}

TEST_F(LabelAtlasTest, ContentScaleFactorScalesCellsUnlessIgnored) {
    env.contentScaleFactor = 2.0f;
    // 120 x 64 pixels are 60 x 32 points: 6 x 16 point cells make the same 10 x 2 grid.
    LabelAtlas* scaled = LabelAtlas::create();
    ASSERT_TRUE(scaled->initWithString("0", makeTexture(120, 64), 6, 16, '.'));
    EXPECT_EQ(scaled->getItemsPerRow(), 10);
    EXPECT_FLOAT_EQ(scaled->getTextureAtlas()->getQuads()[0].topLeft.texCoord.u, leftOf(2));
    EXPECT_TRUE(sameSize(scaled->getContentSize(), Size(6, 16)));

    // The statistics display's way: pixels as points.
    LabelAtlas* stats = LabelAtlas::create();
    // Has to come before initWithString, which computes the grid. With the factor of 2 applied,
    // the map would be 60 points wide and give 60 / 12 = 5 cells per row, not 10.
    stats->setIgnoreContentScaleFactor(true);
    ASSERT_TRUE(stats->initWithString("0", makeTexture(120, 64), 12, 32, '.'));
    EXPECT_EQ(stats->getItemsPerRow(), 10);
    EXPECT_FLOAT_EQ(stats->getTextureAtlas()->getQuads()[0].topLeft.texCoord.u, leftOf(2));
}

TEST_F(LabelAtlasTest, DescriptionFileGivesImageCellsInPixelsAndFirstChar) {
    writeMap("digits.png", 120, 64);
    env.contentScaleFactor = 2.0f;
    const std::string path =
        description(integer("version", 1) + str("textureFilename", "digits.png") + integer("itemWidth", 12) +
                    integer("itemHeight", 32) + integer("firstChar", 48));
    LabelAtlas* labelAtlas = LabelAtlas::create("01", path);
    ASSERT_NE(labelAtlas, nullptr);
    // The file gives pixels and the label keeps points: 12 / 2 = 6 and 32 / 2 = 16.
    EXPECT_EQ(labelAtlas->getItemWidth(), 6);
    EXPECT_EQ(labelAtlas->getItemHeight(), 16);
    EXPECT_TRUE(sameSize(labelAtlas->getContentSize(), Size(12, 16)));
    // firstChar 48 is '0', so the second byte, '1', is cell 1.
    EXPECT_FLOAT_EQ(labelAtlas->getTextureAtlas()->getQuads()[1].topLeft.texCoord.u, leftOf(1));
}

TEST_F(LabelAtlasTest, FirstCharsAtTheEndsOfAnIntWrapLikeAnyOther) {
    // Codes count modulo 256: INT_MIN starts where 0 does, INT_MAX where -1 does.
    const int pairs[][2] = {{INT_MIN, 0}, {INT_MAX, -1}, {INT_MIN + 46, '.'}};
    for (const auto& pair : pairs) {
        LabelAtlas* far = LabelAtlas::create();
        LabelAtlas* near = LabelAtlas::create();
        // The bytes 33, 48 and 255 cover both ends of the range. Subtracting INT_MIN from any of
        // them does not fit an int, so the cell must come from arithmetic that wraps.
        ASSERT_TRUE(far->initWithString("!0\xff", makeTexture(120, 64), 12, 32, pair[0]));
        ASSERT_TRUE(near->initWithString("!0\xff", makeTexture(120, 64), 12, 32, pair[1]));
        for (int i = 0; i < 3; ++i) {
            const Tex2F a = far->getTextureAtlas()->getQuads()[i].topLeft.texCoord;
            const Tex2F b = near->getTextureAtlas()->getQuads()[i].topLeft.texCoord;
            EXPECT_FLOAT_EQ(a.u, b.u) << pair[0] << " " << i;
            EXPECT_FLOAT_EQ(a.v, b.v) << pair[0] << " " << i;
        }
    }
}

TEST_F(LabelAtlasTest, DescriptionCellsPastAnIntInPointsAreTheWidestInt) {
    writeMap("digits.png", 120, 64);
    env.contentScaleFactor = 0.5f;
    const std::string path = description(integer("version", 1) + str("textureFilename", "digits.png") +
                                         integer("itemWidth", INT_MAX) + integer("itemHeight", 32));
    LabelAtlas* labelAtlas = LabelAtlas::create("01", path);
    ASSERT_NE(labelAtlas, nullptr);
    // INT_MAX / 0.5 is twice what an int holds, so the width stops at INT_MAX, while the height
    // converts normally to 32 / 0.5 = 64.
    EXPECT_EQ(labelAtlas->getItemWidth(), INT_MAX);
    EXPECT_EQ(labelAtlas->getItemHeight(), 64);
}

TEST_F(LabelAtlasTest, BadDescriptionsFailWithoutCrashing) {
    writeMap("digits.png", 120, 64);
    // Each body breaks the description in its own way, and logged is a piece of the message
    // expected for it. "no version" lacks the cell size too, yet must be refused for its version,
    // so that check comes first.
    struct Case {
        const char* name;
        std::string body;
        const char* logged;
    } cases[] = {
        {"version 2",
         integer("version", 2) + str("textureFilename", "digits.png") + integer("itemWidth", 12) +
             integer("itemHeight", 32),
         "tern: LabelAtlas: "},
        {"no version", str("textureFilename", "digits.png"), "Unsupported version"},
        {"no image name", integer("version", 1) + integer("itemWidth", 12) + integer("itemHeight", 32),
         "Could not initialize AtlasNode"},
        {"missing image",
         integer("version", 1) + str("textureFilename", "gone.png") + integer("itemWidth", 12) +
             integer("itemHeight", 32),
         "Could not initialize AtlasNode"},
        {"no cell size", integer("version", 1) + str("textureFilename", "digits.png"), "not positive"},
        {"cell size a dictionary",
         integer("version", 1) + str("textureFilename", "digits.png") + dict("itemWidth", integer("x", 1)) +
             integer("itemHeight", 32),
         "\"itemWidth\" is not a number"},
    };
    for (const Case& c : cases) {
        // A new capture per case, so a message from an earlier case cannot satisfy this one.
        LogCapture logs;
        EXPECT_EQ(LabelAtlas::create("0", description(c.body)), nullptr) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name << ": " << logs.text();
    }
    EXPECT_EQ(LabelAtlas::create("0", (folder / "absent.plist").string()), nullptr);
}

TEST_F(LabelAtlasTest, TextLongerThanTheAtlasCanHoldIsCutWithALogLine) {
    LabelAtlas* labelAtlas = label("0");
    LogCapture logs;
    const std::string longText(size_t(TextureAtlas::MAX_CAPACITY) + 100, '0');
    labelAtlas->setString(longText);
    EXPECT_TRUE(logs.contains("does not fit the atlas"));
    // The label draws as many quads as the atlas can hold, while getString below still returns the
    // whole text, including the part that was cut.
    EXPECT_EQ(labelAtlas->getQuadsToDraw(), labelAtlas->getTextureAtlas()->getCapacity());
    EXPECT_LE(labelAtlas->getTextureAtlas()->getTotalQuads(), labelAtlas->getTextureAtlas()->getCapacity());
    EXPECT_EQ(labelAtlas->getString(), longText);
}

TEST_F(LabelAtlasTest, DescriptionNamesTagAndText) {
    LabelAtlas* labelAtlas = label("42");
    labelAtlas->setTag(7);
    EXPECT_EQ(labelAtlas->getDescription(), "<LabelAtlas | Tag = 7, Label = '42'>");
    // Goes through the base interface to show that its setString and getString reach the same
    // text.
    LabelProtocol* protocol = labelAtlas;
    protocol->setString("9");
    EXPECT_EQ(protocol->getString(), "9");
}
