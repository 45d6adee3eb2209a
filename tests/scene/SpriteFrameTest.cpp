/*
 * Checks the values a sprite frame stores and how a PolygonInfo owns its arrays, without going
 * through the frame cache. Frames convert between points and pixels with env.contentScaleFactor
 * when they are created, so a test sets the factor before making them. Textures are either given
 * directly or found by file name on request. The last test needs no environment and runs without
 * the fixture.
 */
#include "tern/scene/SpriteFrame.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"

using namespace tern;
using namespace tern::test;

using SpriteFrameTest = HeadlessSpriteTest;

// The short form of createWithTexture takes points, the long form pixels. At a factor of 2 the
// rect (10, 20, 30, 40) in points is (20, 40, 60, 80) in pixels, and the original size defaults to
// the rect's size.
TEST_F(SpriteFrameTest, PointFormsConvertToPixelsAtTheScaleFactor) {
    env.contentScaleFactor = 2.0f;
    Texture2D* texture = makeTexture(64, 64);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(10, 20, 30, 40));
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(20, 40, 60, 80)));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(Vec2::ZERO));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(60, 80)));
    EXPECT_TRUE(frame->getOriginalSize().equals(Size(30, 40)));

    // The same rect from the other side: pixels go in, and the getters for points return half.
    SpriteFrame* pixels = SpriteFrame::createWithTexture(texture, Rect(20, 40, 60, 80), true, Vec2(4, 6), Size(70, 90));
    EXPECT_TRUE(pixels->getRect().equals(Rect(10, 20, 30, 40)));
    EXPECT_TRUE(pixels->getOffset().equals(Vec2(2, 3)));
    EXPECT_TRUE(pixels->isRotated());

    // Values stay as stored when the factor changes later.
    env.contentScaleFactor = 1.0f;
    EXPECT_TRUE(pixels->getRect().equals(Rect(10, 20, 30, 40)));
    EXPECT_EQ(texture->getReferenceCount(), 3u);  // the pool and two frames
}

TEST_F(SpriteFrameTest, AnchorPointAndMeshAreOptional) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(makeTexture(8, 8), Rect(0, 0, 8, 8));
    EXPECT_FALSE(frame->hasAnchorPoint());
    EXPECT_FALSE(frame->hasPolygonInfo());
    frame->setAnchorPoint(Vec2(0, 1));
    EXPECT_TRUE(frame->hasAnchorPoint());

    V3F_C4B_T2F_Quad quad{};
    PolygonInfo mesh;
    // The mesh only borrows the quad, a local variable, so the frame must store a copy to be
    // usable after this scope ends.
    mesh.setQuad(&quad);
    frame->setPolygonInfo(mesh);
    EXPECT_TRUE(frame->hasPolygonInfo());
    EXPECT_NE(frame->getPolygonInfo().triangles.verts, mesh.triangles.verts);  // a copy of its own

    // A clone takes over the texture, rect and mesh but not the anchor point.
    SpriteFrame* copy = frame->clone();
    EXPECT_FALSE(copy->hasAnchorPoint());
    EXPECT_TRUE(copy->hasPolygonInfo());
    EXPECT_EQ(copy->getTexture(), frame->getTexture());
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
}

// A frame made from a file name can exist without its texture: a failed lookup gives null, again
// on the second call, and a successful one gives the same texture each time.
TEST_F(SpriteFrameTest, FileNameFrameAsksTheCacheEachTime) {
    SpriteFrame* missing = SpriteFrame::create("nowhere.png", Rect(0, 0, 4, 4));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);

    std::vector<unsigned char> pixels(4 * 4 * 4, 0xFF);
    const std::string path = (folder / "here.png").string();
    ASSERT_TRUE(writePng(path, pixels, 4, 4));
    SpriteFrame* found = SpriteFrame::create(path, Rect(0, 0, 4, 4));
    Texture2D* texture = found->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(found->getTexture(), texture);
    EXPECT_EQ(found->getTextureFilename(), path);
}

// setQuad() points at the caller's vertices and owns nothing, so the quad must outlive the
// borrower. Copying allocates separate arrays.
TEST(PolygonInfo, CopiesOwnTheirArraysAndQuadsBorrow) {
    V3F_C4B_T2F_Quad quad{};
    quad.topRight.position = Vec3(4, 2, 0);
    quad.topLeft.position = Vec3(0, 2, 0);
    quad.bottomRight.position = Vec3(4, 0, 0);
    PolygonInfo borrowed;
    borrowed.setQuad(&quad);
    EXPECT_FALSE(borrowed.isOwner());
    EXPECT_EQ(borrowed.getVertCount(), 4u);
    EXPECT_EQ(borrowed.getTrianglesCount(), 2u);
    // The corners span 4 by 2, the bottom left one being zero from the initialiser: two triangles
    // of area 4 each.
    EXPECT_FLOAT_EQ(borrowed.getArea(), 8.0f);

    PolygonInfo copy(borrowed);
    EXPECT_TRUE(copy.isOwner());
    // Moves a corner of the source after the copy was made; the copy must still read 4.
    quad.topRight.position.x = 100;
    EXPECT_EQ(copy.triangles.verts[2].position.x, 4.0f);
    EXPECT_EQ(copy.triangles.indices[5], 1);

    const PolygonInfo& same = copy;
    // An assignment that freed its own arrays before reading the source would lose them here.
    copy = same;  // self-assignment keeps it
    EXPECT_EQ(copy.triangles.verts[2].position.x, 4.0f);
    // An owner can turn back into a borrower.
    copy.setQuad(&quad);
    EXPECT_FALSE(copy.isOwner());
}
