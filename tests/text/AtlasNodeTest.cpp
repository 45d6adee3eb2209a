/*
 * Checks how an atlas node derives its grid of items, blend function and displayed colour from its
 * texture, and how it refuses bad input. Most tests get a ready node from the fixture's helper,
 * change one property and read the results back. The failure and file tests call initWithTexture
 * and create themselves. The requested colour is read apart from the displayed one, since only the
 * latter may be multiplied by the opacity.
 */
#include "tern/text/AtlasNode.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"

using namespace tern;
using namespace tern::test;

namespace {

class AtlasNodeTest : public HeadlessSpriteTest {
protected:
    // An autoreleased node on a texture of the given pixel size, initialised with 12 x 32 items.
    AtlasNode* node(int width, int height, bool premultiplied, bool ignoreScale = false) {
        auto* atlasNode = new AtlasNode();
        atlasNode->autorelease();
        // Must come before initWithTexture, which computes the grid with this flag; set later, it
        // leaves the grid as it was.
        atlasNode->setIgnoreContentScaleFactor(ignoreScale);
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(atlasNode->initWithTexture(makeTexture(width, height, premultiplied), 12, 32, 3));
        return atlasNode;
    }
};

}  // namespace

TEST_F(AtlasNodeTest, GridCountsOnlyWholeCells) {
    struct Case {
        float scale;
        bool ignoreScale;
        int perRow, perColumn;
    } cases[] = {
        {1.0f, false, 8, 2},  // 100 x 64 pixels, the partial ninth column is dropped
        {2.0f, false, 4, 1},  // 50 x 32 points
        {2.0f, true, 8, 2},   // the pixel size when told to ignore the scale before initialising
    };
    for (const Case& c : cases) {
        env.contentScaleFactor = c.scale;
        AtlasNode* atlasNode = node(100, 64, true, c.ignoreScale);
        // 100 / 12 gives 8 with 4 pixels over; at scale 2, 50 / 12 gives 4 with 2 points over.
        EXPECT_EQ(atlasNode->getItemsPerRow(), c.perRow) << c.scale << " " << c.ignoreScale;
        EXPECT_EQ(atlasNode->getItemsPerColumn(), c.perColumn) << c.scale << " " << c.ignoreScale;
        // Both counts come from the helper's item count of 3, whatever the grid holds.
        EXPECT_EQ(atlasNode->getQuadsToDraw(), 3);
        EXPECT_EQ(atlasNode->getTextureAtlas()->getCapacity(), 3);
    }
    // Set after initialising, the flag does not recompute the grid.
    env.contentScaleFactor = 2.0f;
    AtlasNode* late = node(100, 64, true);
    late->setIgnoreContentScaleFactor(true);
    EXPECT_EQ(late->getItemsPerRow(), 4);
}

TEST_F(AtlasNodeTest, PremultipliedTextureMultipliesTheColourByOpacity) {
    AtlasNode* atlasNode = node(64, 64, true);
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(atlasNode->isOpacityModifyRGB());
    atlasNode->setOpacity(128);
    atlasNode->setColor(Color3B(200, 100, 50));
    // Each channel is multiplied by 128 / 255 and loses its fraction: 200 gives 100.4, so 100, and
    // 50 gives 25.1, so 25.
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(100, 50, 25));
    EXPECT_EQ(atlasNode->getColor(), Color3B(200, 100, 50));
    // A new opacity applies the stored colour again.
    atlasNode->setOpacity(255);
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(200, 100, 50));
    // Turning the mode off keeps the requested colour, now unmultiplied.
    atlasNode->setOpacity(51);
    atlasNode->setOpacityModifyRGB(false);
    // Opacity 51 is a fifth of 255, so the multiplied colour was (40, 20, 10); getColor must not
    // return that.
    EXPECT_EQ(atlasNode->getColor(), Color3B(200, 100, 50));
}

TEST_F(AtlasNodeTest, StraightAlphaTextureKeepsTheColour) {
    AtlasNode* atlasNode = node(64, 64, false);
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(atlasNode->isOpacityModifyRGB());
    atlasNode->setOpacity(128);
    atlasNode->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(200, 100, 50));
}

TEST_F(AtlasNodeTest, BadTexturesAndItemSizesFailWithALogLine) {
    LogCapture logs;
    // One node goes through all three failed initialisations, so it is released by hand after the
    // last.
    auto* atlasNode = new AtlasNode();
    EXPECT_FALSE(atlasNode->initWithTexture(nullptr, 12, 32, 1));
    EXPECT_TRUE(logs.contains("tern: Could not initialize AtlasNode. Invalid Texture."));
    for (auto [w, h] : {std::pair{0, 32}, std::pair{12, -1}}) {
        logs.clear();
        EXPECT_FALSE(atlasNode->initWithTexture(makeTexture(64, 64), w, h, 1));
        EXPECT_TRUE(logs.contains("not positive"));
    }
    atlasNode->release();
    EXPECT_EQ(AtlasNode::create((folder / "missing.png").string(), 12, 32, 1), nullptr);
}

TEST_F(AtlasNodeTest, CreateLoadsTheTileImage) {
    const std::string path = (folder / "tiles.png").string();
    ASSERT_TRUE(writePng(path, clearPixels(48, 32), 48, 32));
    AtlasNode* atlasNode = AtlasNode::create(path, 12, 32, 4);
    ASSERT_NE(atlasNode, nullptr);
    // 48 / 12 gives 4 items in a row.
    EXPECT_EQ(atlasNode->getItemsPerRow(), 4);
    EXPECT_EQ(atlasNode->getTexture()->getPixelsWide(), 48);
}

TEST_F(AtlasNodeTest, SetTextureFollowsTheNewTexturesAlpha) {
    AtlasNode* atlasNode = node(64, 64, true);
    Texture2D* straight = makeTexture(64, 64, false);
    atlasNode->setTexture(straight);
    EXPECT_EQ(atlasNode->getTexture(), straight);
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(atlasNode->isOpacityModifyRGB());
}

TEST_F(AtlasNodeTest, ParentOpacityAlsoPremultipliesTheColour) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    AtlasNode* atlasNode = node(64, 64, true);
    atlasNode->setColor(Color3B(200, 100, 50));
    parent->addChild(atlasNode);
    // Set last, so the change has to travel down to the child and make it multiply its stored
    // colour again. The child's own opacity is never set.
    parent->setOpacity(128);
    EXPECT_EQ(atlasNode->getDisplayedOpacity(), 128);
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(100, 50, 25));
    EXPECT_EQ(atlasNode->getColor(), Color3B(200, 100, 50));
}
