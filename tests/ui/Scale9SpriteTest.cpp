// Headless: the nine-slice grid (positions and texture coordinates), the simple quad, flipping and
// the sprite's life without an image.
#include "tern/ui/UIScale9Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/SpriteTestSupport.h"
#include "tern/scene/PolygonInfo.h"
#include "tern/scene/Sprite.h"

using namespace tern;
using namespace tern::ui;

namespace {

// Builds the grid on demand, as the visit would.
class GridProbe : public Scale9Sprite {
public:
    // With an original size larger than the texture the image is a trimmed frame with margins.
    static GridProbe* make(Texture2D* texture, const Rect& capInsets, const Size& originalSize = Size::ZERO) {
        auto* probe = new GridProbe();
        const Rect rect(Vec2::ZERO, texture->getContentSize());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(probe->init(Sprite::createWithTexture(texture), rect, false, Vec2::ZERO,
                                originalSize.equals(Size::ZERO) ? rect.size : originalSize, capInsets));
        probe->autorelease();
        return probe;
    }
    // Tests set insets, size and mode first, then call this, and only then read the triangles.
    void build() { createSlicedSprites(); }
};

}  // namespace

class Scale9SpriteTest : public tern::test::HeadlessSpriteTest {};

TEST_F(Scale9SpriteTest, GridPositionsFollowTheInsetsAndThePreferredSize) {
    struct Case {
        const char* what;
        Rect capInsets;
        Size preferred;
        // The insets' y counts from the image's top, these lines from the bottom. For Rect(20, 5,
        // 60, 45) on 90 x 60 the top cap is 5 and the bottom one 60 - 50 = 10, so at height 80 the
        // lines are 0, 10, 75, 80.
        std::vector<float> xs, ys;  // grid lines, left to right and bottom to top
    };
    const std::vector<Case> cases = {
        {"zero insets take the centre third", Rect::ZERO, Size(90, 60), {0, 30, 60, 90}, {0, 20, 40, 60}},
        {"stretched centre", Rect(10, 10, 70, 40), Size(200, 100), {0, 10, 190, 200}, {0, 10, 90, 100}},
        {"caps squeezed into a narrow size", Rect(10, 10, 70, 40), Size(10, 10), {0, 5, 5, 10}, {0, 5, 5, 10}},
        {"unequal caps", Rect(20, 5, 60, 45), Size(120, 80), {0, 20, 110, 120}, {0, 10, 75, 80}},
    };
    Texture2D* texture = makeTexture(90, 60);
    for (const Case& c : cases) {
        GridProbe* sprite = GridProbe::make(texture, c.capInsets);
        // When the caps do not fit they shrink in proportion: 10 + 10 into a width of 10 gives 5
        // each and a centre of no width.
        sprite->setPreferredSize(c.preferred);
        sprite->build();
        const auto& triangles = sprite->getSprite()->getPolygonInfo().triangles;
        // Four by four grid points, and nine cells of two triangles: 9 * 6 = 54 indices.
        ASSERT_EQ(triangles.vertCount, 16) << c.what;
        ASSERT_EQ(triangles.indexCount, 54) << c.what;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Vertices run row by row from the bottom, left to right within a row, so column j
                // of row i is at j + 4 * i.
                const V3F_C4B_T2F& v = triangles.verts[j + 4 * i];
                EXPECT_FLOAT_EQ(v.position.x, c.xs[size_t(j)]) << c.what << " column " << j;
                EXPECT_FLOAT_EQ(v.position.y, c.ys[size_t(i)]) << c.what << " row " << i;
            }
        }
    }
}

TEST_F(Scale9SpriteTest, TextureCoordinatesCutTheImageAtTheInsets) {
    Texture2D* texture = makeTexture(90, 60);
    GridProbe* sprite = GridProbe::make(texture, Rect(10, 10, 70, 40));
    sprite->build();
    const auto& verts = sprite->getSprite()->getPolygonInfo().triangles.verts;
    // The cuts are fractions of the 90-pixel width: the left inset ends at 10, the centre at 10 +
    // 70 = 80.
    const float us[] = {0, 10.0f / 90, 80.0f / 90, 1};
    const float vs[] = {1, 50.0f / 60, 10.0f / 60, 0};  // bottom row first: v runs from the image's bottom
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(verts[j + 4 * i].texCoord.u, us[j]);
            EXPECT_FLOAT_EQ(verts[j + 4 * i].texCoord.v, vs[i]);
        }
    }
    // The first cell's triangles: {4, 0, 5, 1, 5, 0}.
    const unsigned short* indices = sprite->getSprite()->getPolygonInfo().triangles.indices;
    // Vertices 0 and 1 are the cell's bottom corners, 4 and 5 its top ones. Both triangles share
    // the diagonal from 0 to 5 and wind counterclockwise.
    EXPECT_EQ(std::vector<unsigned short>(indices, indices + 6), (std::vector<unsigned short>{4, 0, 5, 1, 5, 0}));
}

TEST_F(Scale9SpriteTest, DegenerateInsetsGiveFinitePositions) {
    Texture2D* texture = makeTexture(90, 60);
    // In turn: a centre of no width, a centre of no height, a centre reaching the right edge of
    // the 110-point original, and one starting in its top left corner. A left inset of 5 lies
    // inside the trimmed 10 points, which makes that cap -5.
    for (Rect insets : {Rect(5, 20, 0, 20), Rect(30, 5, 30, 0), Rect(10, 10, 100, 40), Rect(0, 0, 90, 60)}) {
        // One size larger than the caps, one too small for most of them, and zero, where a ratio
        // taken without care would divide by zero.
        for (Size preferred : {Size(200, 100), Size(10, 10), Size(0, 0)}) {
            // Trimmed by 10 points on each side: the zero centre bands meet negative caps.
            GridProbe* sprite = GridProbe::make(texture, insets, Size(110, 80));
            sprite->setPreferredSize(preferred);
            sprite->build();
            const auto& triangles = sprite->getSprite()->getPolygonInfo().triangles;
            for (int i = 0; i < triangles.vertCount; ++i) {
                // Checks that the numbers are finite, not where the points lie. One infinite or
                // NaN coordinate would spoil the whole triangle.
                EXPECT_TRUE(std::isfinite(triangles.verts[i].position.x) &&
                            std::isfinite(triangles.verts[i].position.y))
                    << insets.origin.x << "," << insets.origin.y << " " << insets.size.width << "x"
                    << insets.size.height << " at " << preferred.width << "x" << preferred.height;
                EXPECT_TRUE(std::isfinite(triangles.verts[i].texCoord.u) &&
                            std::isfinite(triangles.verts[i].texCoord.v));
            }
        }
    }
}

TEST_F(Scale9SpriteTest, SimpleModeIsOneStretchedQuad) {
    GridProbe* sprite = GridProbe::make(makeTexture(90, 60), Rect(10, 10, 70, 40));
    // Set before build(), which then makes one quad from the same sprite instead of the grid.
    sprite->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    sprite->setPreferredSize(Size(300, 30));
    sprite->build();
    const auto& triangles = sprite->getSprite()->getPolygonInfo().triangles;
    ASSERT_EQ(triangles.vertCount, 4);
    EXPECT_EQ(triangles.indexCount, 6);
    // Vertex 3 is the top right corner, so it carries the whole preferred size, stretched in width
    // and squeezed in height.
    EXPECT_FLOAT_EQ(triangles.verts[3].position.x, 300);
    EXPECT_FLOAT_EQ(triangles.verts[3].position.y, 30);
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 0);  // simple mode clears the insets
}

TEST_F(Scale9SpriteTest, CapInsetsKeepTheContentSize) {
    GridProbe* sprite = GridProbe::make(makeTexture(90, 60), Rect::ZERO);
    sprite->setContentSize(Size(150, 70));
    // Set after the size on purpose: new insets must not put the sprite back to the image's 90 x
    // 60. They leave 90 - 85 = 5 on the right and 60 - 55 = 5 at the bottom.
    sprite->setCapInsets(Rect(5, 5, 80, 50));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(150, 70)));
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 5);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 5);
}

TEST_F(Scale9SpriteTest, FlippingKeepsTheScaleAndUnequalScalesGiveTheXScale) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    sprite->setScale(2);
    sprite->setFlippedX(true);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    // Flipping is stored as a negative scale in Node, while Scale9Sprite's own getter hides the
    // sign. The qualified call reads the stored value.
    EXPECT_FLOAT_EQ(sprite->Node::getScaleX(), -2);
    sprite->setFlippedX(false);
    EXPECT_FLOAT_EQ(sprite->Node::getScaleX(), 2);

    tern::test::LogCapture logs;
    sprite->setScaleY(4);
    // With x at 2 and y at 4 there is no single scale, so the x value is returned and the mismatch
    // logged.
    EXPECT_FLOAT_EQ(sprite->getScale(), 2);
    EXPECT_TRUE(logs.contains("ScaleX != ScaleY"));
}

TEST_F(Scale9SpriteTest, WithoutAnImageItDrawsNothing) {
    tern::test::LogCapture logs;
    // A missing file still gives a usable object that has no inner sprite, whereas an unknown
    // frame name gives null and a log line.
    Scale9Sprite* missing = Scale9Sprite::create("no/such/image.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getSprite(), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_TRUE(logs.contains("Could not allocate Scale9Sprite()"));

    GridProbe* sprite = GridProbe::make(makeTexture(8, 8), Rect::ZERO);
    Scale9Sprite* sharing = sprite->resizableSpriteWithCapInsets(Rect(2, 2, 4, 4));
    ASSERT_NE(sharing, nullptr);
    // The resizable copy points to the same inner sprite instead of making its own.
    EXPECT_EQ(sharing->getSprite(), sprite->getSprite());
    // Drops the inner sprite from this object, which from then on has no image.
    sprite->resetRender();
    EXPECT_EQ(sprite->getSprite(), nullptr);
}
