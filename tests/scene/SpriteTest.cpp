/*
 * Checks a sprite by the state it would be drawn from: each test changes a sprite and reads back
 * its quad or mesh, size, offset, colour, blend function or log output. Nothing is rendered, so
 * the expected coordinates are worked out by hand from the texture size and the rectangle. Frames
 * reach a sprite directly or, for sheets, as plist text that goes through the sprite-frame cache
 * and is looked up by name. Tests that need another content scale factor set it before making the
 * sprite, because its size in points depends on it.
 */
#include "tern/scene/Sprite.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

using namespace tern;
using namespace tern::test;

namespace {

using SpriteTest = HeadlessSpriteTest;

// The u range and v range of a quad. Here v grows downwards, so top is the smaller value; a
// horizontally flipped sprite shows up as left and right swapped.
struct Coords {
    float left, right, top, bottom;
};

// Texture coordinates of an unrotated quad, read back from its corners.
Coords plainCoords(const V3F_C4B_T2F_Quad& q) {
    // Reads u along the top edge and v along the left edge. That fails for a rotated quad, where u
    // is equal at both top corners and left would come out the same as right.
    return {q.topLeft.texCoord.u, q.topRight.texCoord.u, q.topLeft.texCoord.v, q.bottomLeft.texCoord.v};
}

}  // namespace

TEST_F(SpriteTest, CreateGivesWhiteTextureAndZeroSize) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 2);
    EXPECT_TRUE(sprite->getContentSize().equals(Size::ZERO));
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    // Two sprites made without a texture share one default texture rather than each getting their
    // own.
    EXPECT_EQ(Sprite::create()->getTexture(), sprite->getTexture());
    EXPECT_EQ(sprite->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    EXPECT_TRUE(sprite->isDirty());
}

// Coordinates point at the centres of the outermost texels, so that filtering does not pull in
// neighbours from the same sheet.
TEST_F(SpriteTest, TextureCoordinatesUseAHalfTexelInset) {
    struct Case {
        const char* label;
        int width, height;
        Rect rect;
        Coords expected;
    };
    // An edge starts at (2 * x + 1) / (2 * size) and spans (2 * width - 2) / (2 * size). For x 10
    // and width 30 in 256 texels that is 21/512 to (21 + 58)/512 = 79/512. With a width of one
    // texel the span is zero, so left and right are both 7/32.
    const Case cases[] = {
        {"whole texture", 64, 32, Rect(0, 0, 64, 32), {1 / 128.f, 127 / 128.f, 1 / 64.f, 63 / 64.f}},
        {"sub rectangle", 256, 128, Rect(10, 20, 30, 40), {21 / 512.f, 79 / 512.f, 41 / 256.f, 119 / 256.f}},
        {"one texel wide", 16, 16, Rect(3, 0, 1, 16), {7 / 32.f, 7 / 32.f, 1 / 32.f, 31 / 32.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite* sprite = Sprite::createWithTexture(makeTexture(c.width, c.height), c.rect);
        const Coords got = plainCoords(sprite->getQuad());
        EXPECT_FLOAT_EQ(got.left, c.expected.left);
        EXPECT_FLOAT_EQ(got.right, c.expected.right);
        EXPECT_FLOAT_EQ(got.top, c.expected.top);
        EXPECT_FLOAT_EQ(got.bottom, c.expected.bottom);
        // The bottom right corner is the one plainCoords does not read, so it is compared here
        // with the edges it shares.
        EXPECT_EQ(sprite->getQuad().bottomRight.texCoord.u, got.right);
        EXPECT_EQ(sprite->getQuad().bottomRight.texCoord.v, got.bottom);
    }
}

TEST_F(SpriteTest, RotatedRectangleTurnsTheCoordinates) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(256, 128), Rect(10, 20, 30, 40), true);
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    // The stored area is turned: the 40 of the height runs across and the 30 of the width runs
    // down. So right is (21 + 2 * 40 - 2)/512 = 99/512 and bottom is (41 + 2 * 30 - 2)/256 =
    // 99/256.
    const float left = 21 / 512.f, right = 99 / 512.f, top = 41 / 256.f, bottom = 99 / 256.f;
    EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.u, left);
    EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.v, top);
    EXPECT_FLOAT_EQ(q.bottomRight.texCoord.u, left);
    EXPECT_FLOAT_EQ(q.bottomRight.texCoord.v, bottom);
    EXPECT_FLOAT_EQ(q.topLeft.texCoord.u, right);
    EXPECT_FLOAT_EQ(q.topLeft.texCoord.v, top);
    EXPECT_FLOAT_EQ(q.topRight.texCoord.u, right);
    EXPECT_FLOAT_EQ(q.topRight.texCoord.v, bottom);
    // The quad keeps the displayed size; only the coordinates turn.
    EXPECT_EQ(q.topRight.position, Vec3(30, 40, 0));
}

TEST_F(SpriteTest, ContentScaleFactorConvertsRectanglesToPixels) {
    // At a factor of 2 the 64 x 32 pixel texture measures 32 x 16 points. The coordinates must
    // still be divided by the pixel width, giving 1/128 and 127/128 as they would at a factor of
    // 1.
    env.contentScaleFactor = 2.0f;
    Sprite* sprite = Sprite::createWithTexture(makeTexture(64, 32));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(32, 16)));
    const Coords got = plainCoords(sprite->getQuad());
    EXPECT_FLOAT_EQ(got.left, 1 / 128.f);
    EXPECT_FLOAT_EQ(got.right, 127 / 128.f);
}

TEST_F(SpriteTest, TrimmedFramePlacesTheQuadAndFlipsMirrorIt) {
    Texture2D* texture = makeTexture(128, 128);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 60, 40), false, Vec2(5, -3), Size(100, 100));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(100, 100)));
    // The trimmed 60 x 40 rectangle is centred in the 100 x 100 original and then shifted by the
    // frame's offset: (100 - 60)/2 + 5 = 25 and (100 - 40)/2 - 3 = 27. Adding the rectangle's size
    // gives the top right corner, (85, 67).
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(25, 27)));
    EXPECT_EQ(sprite->getQuad().bottomLeft.position, Vec3(25, 27, 0));
    EXPECT_EQ(sprite->getQuad().topRight.position, Vec3(85, 67, 0));
    const Coords unflipped = plainCoords(sprite->getQuad());

    sprite->setFlippedX(true);
    // Mirrored in place first: x becomes width - x.
    EXPECT_EQ(sprite->getQuad().bottomLeft.position.x, 75);
    // Setting the same frame again lays the quad out afresh for a flipped sprite. The x offset is
    // negated, (100 - 60)/2 - 5 = 15, and the corners run from left to right again, so the
    // mirroring now sits in the swapped u values.
    sprite->setSpriteFrame(frame);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(15, 27)));
    const Coords flipped = plainCoords(sprite->getQuad());
    EXPECT_EQ(flipped.left, unflipped.right);
    EXPECT_EQ(flipped.right, unflipped.left);
    EXPECT_EQ(sprite->getQuad().bottomLeft.position, Vec3(15, 27, 0));
}

TEST_F(SpriteTest, FlippingTwiceRestoresTheVertices) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(16, 8), Rect(0, 0, 10, 8));
    // Kept by value, because the flips below change the sprite's own quad.
    const V3F_C4B_T2F_Quad before = sprite->getQuad();
    sprite->setFlippedY(true);
    // Repeating the same value must change nothing. If each call mirrored the quad, the second
    // would undo the first and the next check would see the original y.
    sprite->setFlippedY(true);
    EXPECT_EQ(sprite->getQuad().topLeft.position.y, 8 - before.topLeft.position.y);
    sprite->setFlippedY(false);
    EXPECT_EQ(sprite->getQuad().topLeft.position, before.topLeft.position);
}

TEST_F(SpriteTest, RotatedSheetFrameThroughTheCache) {
    Texture2D* texture = makeTexture(64, 64);
    ValueMap map = readPlist(sheet(
        2, dict("r.png", str("frame", "{{2,4},{30,60}}") + boolean("rotated", true) + str("sourceSize", "{30,60}"))));
    SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(map, texture);
    Sprite* sprite = Sprite::createWithSpriteFrameName("r.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_TRUE(sprite->getContentSize().equals(Size(30, 60)));
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    // 60 texels across from x 2, 30 down from y 4.
    EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.u, 5 / 128.f);
    // The span is 2 * 60 - 2 = 118 over 2 * 64. The displayed top edge takes the larger u because
    // the frame is stored turned.
    EXPECT_FLOAT_EQ(q.topLeft.texCoord.u, 5 / 128.f + 118 / 128.f);
    EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.v, 9 / 128.f);
    EXPECT_FLOAT_EQ(q.bottomRight.texCoord.v, 9 / 128.f + 58 / 128.f);
}

TEST_F(SpriteTest, MissingFrameNamesAreLoggedNotFatal) {
    LogCapture logs;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("ghost"), nullptr);
    EXPECT_TRUE(logs.contains("Invalid spriteFrameName: ghost"));

    Sprite* sprite = Sprite::createWithTexture(makeTexture(8, 8));
    const Rect before = sprite->getTextureRect();
    // A failed lookup leaves the sprite as it was, while the create function above returns null.
    // The two messages differ in the space around the colon, so each is matched by its own text.
    sprite->setSpriteFrame(std::string("ghost"));
    EXPECT_TRUE(logs.contains("Invalid spriteFrameName :ghost"));
    EXPECT_TRUE(sprite->getTextureRect().equals(before));
}

TEST_F(SpriteTest, DisplayFrameByAnimationNameShowsTheFrameOrLogsWhatDoesNotResolve) {
    Texture2D* texture = makeTexture(32, 32);
    SpriteFrame* first = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8));
    SpriteFrame* second = SpriteFrame::createWithTexture(texture, Rect(8, 8, 16, 16));
    Vector<AnimationFrame*> entries;
    entries.pushBack(AnimationFrame::create(first, 1, ValueMap()));
    entries.pushBack(AnimationFrame::create(second, 1, ValueMap()));
    // An entry without a frame: index 2 is within range, yet there is nothing to show. This
    // separates the missing-frame message from the index messages.
    entries.pushBack(AnimationFrame::create(nullptr, 1, ValueMap()));
    AnimationCache::getInstance()->addAnimation(Animation::create(entries, 0.1f), "walk");

    struct Case {
        const char* name;
        int64_t index;
        SpriteFrame* shown;  // null: the sprite keeps its frame
        const char* logged;  // null: nothing logged
    } cases[] = {
        {"walk", 1, second, nullptr},
        {"walk", 0, first, nullptr},
        {"run", 0, nullptr, "Frame not found (no animation \"run\")"},
        {"walk", 3, nullptr, "Invalid frame index 3 of \"walk\" (3 frames)"},
        {"walk", -1, nullptr, "Invalid frame index -1"},
        {"walk", 2, nullptr, "TNSprite#setDisplayFrame. Invalid frame"},
    };
    SpriteFrame* other = SpriteFrame::createWithTexture(texture, Rect(24, 0, 4, 4));
    Sprite* sprite = Sprite::createWithTexture(texture);
    for (const Case& c : cases) {
        // Every case starts from a frame that is not in the animation, so a frame left over from
        // the previous case cannot pass for the result. It is set before the capture begins, which
        // keeps its logging out of the case.
        sprite->setSpriteFrame(other);
        LogCapture logs;
        sprite->setDisplayFrameWithAnimationName(c.name, c.index);
        EXPECT_EQ(sprite->getSpriteFrame(), c.shown ? c.shown : other) << c.name << " " << c.index;
        if (c.logged)
            EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
        else
            EXPECT_EQ(logs.text(), "") << c.name << " " << c.index;
    }
    // The fixture empties the sprite-frame cache but not this one, so the test removes "walk"
    // itself.
    AnimationCache::destroyInstance();
}

TEST_F(SpriteTest, FramesAreRetainedOnceAndReleasedOnSwitch) {
    Texture2D* texture = makeTexture(32, 32);
    SpriteFrame* a = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8));
    SpriteFrame* b = SpriteFrame::createWithTexture(texture, Rect(8, 8, 8, 8));
    Sprite* sprite = Sprite::createWithSpriteFrame(a);
    // Counted once the sprite holds the frame, so the sprite's reference is included. Setting the
    // same frame must leave the count alone, and switching to another must lower it by exactly
    // one.
    const unsigned countA = a->getReferenceCount();
    sprite->setSpriteFrame(a);
    EXPECT_EQ(a->getReferenceCount(), countA);
    sprite->setSpriteFrame(b);
    EXPECT_EQ(a->getReferenceCount(), countA - 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    EXPECT_FALSE(sprite->isFrameDisplayed(a));
    // An equal rectangle is not enough for a match: this frame has another texture, and the next
    // one shares the texture but has a different offset.
    EXPECT_FALSE(sprite->isFrameDisplayed(SpriteFrame::createWithTexture(makeTexture(32, 32), Rect(8, 8, 8, 8))));
    EXPECT_FALSE(sprite->isFrameDisplayed(
        SpriteFrame::createWithTexture(texture, Rect(8, 8, 8, 8), false, Vec2(1, 0), Size(8, 8))));
}

TEST_F(SpriteTest, FrameOfATextureSpriteIsNewEachCall) {
    env.contentScaleFactor = 2.0f;
    Sprite* sprite = Sprite::createWithTexture(makeTexture(64, 64), Rect(1, 2, 3, 4));
    SpriteFrame* first = sprite->getSpriteFrame();
    // The rectangle was given in points, so each value doubles in pixels.
    EXPECT_TRUE(first->getRectInPixels().equals(Rect(2, 4, 6, 8)));
    EXPECT_NE(sprite->getSpriteFrame(), first);
}

TEST_F(SpriteTest, ColourIsPremultipliedByOpacityWhenAsked) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(4, 4, true));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    sprite->setColor(Color3B(200, 100, 1));
    sprite->setOpacity(127);
    Color4B c = sprite->getQuad().topLeft.color;
    // Each channel is scaled by 127/255 and truncated: 200 gives 99, 100 gives 49 and 1 gives 0.
    EXPECT_EQ(c, Color4B(99, 49, 0, 127));

    // A straight-alpha texture switches the blend function and the flag, and recolours.
    sprite->setTexture(makeTexture(4, 4, false));
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    c = sprite->getQuad().bottomRight.color;
    // The full colour returns, which needs the unscaled colour to be kept apart from the quad; 99,
    // 49, 0 could not be turned back into it.
    EXPECT_EQ(c, Color4B(200, 100, 1, 127));
}

TEST_F(SpriteTest, SameTextureAgainKeepsAHandSetBlendFunction) {
    Texture2D* texture = makeTexture(4, 4);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    // The blend function is chosen from the texture only when the texture changes, otherwise this
    // call would discard the additive setting.
    sprite->setTexture(texture);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(SpriteTest, MeshFrameIsDrawnInsteadOfTheQuad) {
    ValueMap map =
        readPlist(sheet(3,
                        dict("m", str("textureRect", "{{0,0},{10,20}}") + str("spriteSize", "{10,20}") +
                                      str("spriteSourceSize", "{10,20}") + str("vertices", "0 0 10 0 10 20") +
                                      str("verticesUV", "0 0 10 0 10 20") + str("triangles", "0 1 2")),
                        str("size", "{32,32}")));
    SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(map, makeTexture(32, 32));
    Sprite* sprite = Sprite::createWithSpriteFrameName("m");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPolygonInfo().getVertCount(), 3u);
    sprite->setOpacity(0);  // the mesh takes the colour as well
    EXPECT_EQ(sprite->getPolygonInfo().triangles.verts[1].color.a, 0);
    // A mirrored sprite keeps its mesh mirrored across frame changes.
    sprite->setFlippedX(true);
    sprite->setSpriteFrame(std::string("m"));
    // The sheet's y runs downwards and the sprite's upwards, so y becomes 20 - y, and the flip
    // turns x into 10 - x. Vertex (0, 0) lands on (10, 20) and vertex (10, 0) on (0, 20).
    EXPECT_EQ(sprite->getPolygonInfo().triangles.verts[0].position, Vec3(10, 20, 0));
    EXPECT_EQ(sprite->getPolygonInfo().triangles.verts[1].position, Vec3(0, 20, 0));

    // Choosing a plain rectangle drops the three-vertex mesh and goes back to the quad's four
    // corners.
    sprite->setTextureRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(sprite->getPolygonInfo().getVertCount(), 4u);
}

TEST_F(SpriteTest, DescriptionNamesTagAndTexture) {
    Sprite* sprite = Sprite::createWithTexture(makeTexture(4, 4));
    sprite->setTag(7);
    EXPECT_EQ(sprite->getDescription(),
              "<Sprite | Tag = 7, TextureID = " + std::to_string(sprite->getTexture()->getName()) + ">");
}
