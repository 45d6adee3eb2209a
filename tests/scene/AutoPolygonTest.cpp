/*
 * Checks the steps that turn the solid part of an image into a triangle mesh, first one by one and
 * then as a whole. An outline is traced around pixels above an alpha threshold, thinned out,
 * expanded, cut into triangles and given texture coordinates. Images count rows from the top while
 * outlines and vertices have y pointing up, so many expected values contain a flip by the image
 * height. The last test runs the whole chain on odd images and rectangles and accepts only a valid
 * or an empty mesh.
 */
#include "tern/scene/AutoPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/SpriteTestSupport.h"

using namespace tern;
using namespace tern::test;

namespace {

// Writes small pictures to the test folder, because the generator takes its pixels from a file
// path.
class AutoPolygonTest : public HeadlessSpriteTest {
protected:
    // A width x height PNG whose listed pixels have the alpha, the rest 0.
    std::string image(const std::string& name, int width, int height, const std::vector<std::pair<int, int>>& solid,
                      unsigned char alpha = 255) {
        std::vector<unsigned char> pixels = clearPixels(width, height);
        for (auto [x, y] : solid) setPixel(pixels, width, x, y, 10, 20, 30, alpha);
        const std::string path = (folder / name).string();
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(writePng(path, pixels, width, height));
        return path;
    }
    // Both corners are included: block(10, 12, 21, 19) covers 12 x 8 pixels.
    std::vector<std::pair<int, int>> block(int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> pixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) pixels.emplace_back(x, y);
        return pixels;
    }
};

// Gives a braced list the type std::vector<Vec2>, and its parentheses keep the commas of the list
// from splitting the arguments of the test macros.
std::vector<Vec2> pts(std::initializer_list<Vec2> list) { return list; }

// Every index names a vertex, every triangle is counter-clockwise, every texture coordinate lies in the
// image; the summed area is returned.
float checkMesh(const PolygonInfo& info) {
    const auto& t = info.triangles;
    EXPECT_EQ(t.indexCount % 3, 0);
    for (int i = 0; i < t.indexCount; ++i) EXPECT_LT(t.indices[i], t.vertCount);
    for (int i = 0; i < t.vertCount; ++i) {
        EXPECT_GE(t.verts[i].texCoord.u, 0.0f);
        EXPECT_LE(t.verts[i].texCoord.u, 1.0f);
        EXPECT_GE(t.verts[i].texCoord.v, 0.0f);
        EXPECT_LE(t.verts[i].texCoord.v, 1.0f);
    }
    float area = 0;
    // The bound leaves out an incomplete last triple, since the check on the index count above
    // does not stop the function.
    for (int i = 0; i + 2 < t.indexCount; i += 3) {
        const Vec3& p = t.verts[t.indices[i]].position;
        const Vec3& q = t.verts[t.indices[i + 1]].position;
        const Vec3& r = t.verts[t.indices[i + 2]].position;
        // Signed area, positive when p, q, r run counter-clockwise. For (0,0), (4,0), (0,4) it is
        // 4 * (4 - 0) / 2 = 8; the opposite order gives -8 and points on one line give 0, so both
        // fail the check below.
        const float a = (p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y)) / 2;
        EXPECT_GT(a, 0.0f) << "triangle " << i / 3;
        area += a;
    }
    return area;
}

}  // namespace

TEST_F(AutoPolygonTest, TracesTheRegionOfTheFirstSolidPixel) {
    struct Case {
        const char* label;
        int size;
        std::vector<std::pair<int, int>> solid;
        Vec2 start;
        std::vector<Vec2> outline;
    };
    // The start is counted from the top, the outline from the bottom. For pixel (1,1) in a 5 x 5
    // image the start (1,2) is its lower left corner, which becomes (1, 5 - 2) = (1,3), the last
    // point of the outline. In the 2 x 2 block the start lies halfway up the left side, so it
    // remains as a fifth point beside the four corners.
    const Case cases[] = {
        {"one pixel", 5, {{1, 1}}, Vec2(1, 2), pts({{2, 3}, {2, 4}, {1, 4}, {1, 3}})},
        {"a diagonal neighbour is not followed",
         5,
         {{1, 1}, {2, 2}},
         Vec2(1, 2),
         pts({{2, 3}, {2, 4}, {1, 4}, {1, 3}})},
        {"straight runs collapse", 4, block(1, 1, 2, 2), Vec2(1, 2), pts({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AutoPolygon generator(image("trace.png", c.size, c.size, c.solid));
        const Rect rect = generator.getRealRect(Rect::ZERO);
        EXPECT_TRUE(rect.equals(Rect(0, 0, float(c.size), float(c.size))));
        EXPECT_EQ(generator.findFirstNoneTransparentPixel(rect, 0), c.start);
        EXPECT_EQ(generator.trace(rect, 0), c.outline);
    }
}

TEST_F(AutoPolygonTest, ThresholdAndTheLastColumnAndRowDecideWhatIsSolid) {
    AutoPolygon atThreshold(image("half.png", 5, 5, {{1, 1}}, 128));
    const Rect rect(0, 0, 5, 5);
    // Only alpha strictly above the threshold is solid: 128 does not pass a threshold of 128 but
    // does pass 127.5.
    EXPECT_EQ(atThreshold.trace(rect, 128.0f).size(), 0u);
    EXPECT_EQ(atThreshold.trace(rect, 127.5f).size(), 4u);

    // All four pixels lie in column 4 or row 4 of a 5 x 5 image. These are not accepted as
    // starting points, so the image counts as transparent.
    AutoPolygon edges(image("edges.png", 5, 5, {{4, 0}, {4, 2}, {0, 4}, {3, 4}}));
    LogCapture logs;
    EXPECT_TRUE(edges.trace(rect, 0).empty());
    EXPECT_EQ(logs.count("image is all transparent!"), 1);
}

// A given rectangle is in points and is multiplied by the scale factor. The zero rectangle stands
// for the whole image in its own pixels, so it stays 64 x 64 and is not doubled.
TEST_F(AutoPolygonTest, RealRectScalesPointsToPixels) {
    env.contentScaleFactor = 2.0f;
    AutoPolygon generator(image("scaled.png", 64, 64, {{1, 1}}));
    EXPECT_TRUE(generator.getRealRect(Rect(10, 10, 20, 20)).equals(Rect(20, 20, 40, 40)));
    EXPECT_TRUE(generator.getRealRect(Rect::ZERO).equals(Rect(0, 0, 64, 64)));
}

TEST_F(AutoPolygonTest, DistancesAndSimplification) {
    // A vertical line has no finite slope, so it is checked on its own: |5 - 2| = 3. The
    // horizontal one gives |7 - 1| = 6, and the diagonal one 1 / sqrt(2), the square root of 0.5.
    EXPECT_FLOAT_EQ(AutoPolygon::perpendicularDistance(Vec2(5, 7), Vec2(2, 0), Vec2(2, 9)), 3);
    EXPECT_FLOAT_EQ(AutoPolygon::perpendicularDistance(Vec2(5, 7), Vec2(0, 1), Vec2(9, 1)), 6);
    EXPECT_NEAR(AutoPolygon::perpendicularDistance(Vec2(0, 1), Vec2(0, 0), Vec2(1, 1)), std::sqrt(0.5f), 1e-6);

    AutoPolygon generator(image("rdp.png", 4, 4, {}));
    EXPECT_EQ(generator.rdp(pts({{0, 0}, {1, 0}, {2, 0}}), 0), pts({{0, 0}, {2, 0}}));
    // The middle point is 1 away from the line between the ends. It stays at a tolerance of 0.5
    // and goes at exactly 1, so the distance has to exceed the tolerance.
    EXPECT_EQ(generator.rdp(pts({{0, 0}, {1, 1}, {2, 0}}), 0.5f), pts({{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(generator.rdp(pts({{0, 0}, {1, 1}, {2, 0}}), 1.0f), pts({{0, 0}, {2, 0}}));
    // Nested splits keep the earliest of equal distances and every point further than the tolerance.
    EXPECT_EQ(generator.rdp(pts({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 0.1f}, {6, 0}}), 1.0f),
              pts({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {6, 0}}));
}

TEST_F(AutoPolygonTest, ReduceClampsTheToleranceAndRefusesShortOutlines) {
    AutoPolygon generator(image("reduce.png", 64, 32, {}));
    const Rect rect(0, 0, 64, 32);
    LogCapture logs;
    EXPECT_TRUE(generator.reduce(pts({{0, 0}, {1, 1}}), rect, 1).empty());
    EXPECT_EQ(logs.count("that has less than 3 points in input"), 1);
    const auto five = pts({{0, 0}, {4, 0}, {4, 4}, {2, 5}, {0, 4}});
    // An outline of five points comes back unchanged, but with a message. Together with the
    // refusal above this makes two lines that share the same wording.
    EXPECT_EQ(generator.reduce(five, rect, 1), five);
    EXPECT_EQ(logs.count("cannot reduce points for"), 2);

    // A ring of bumps of height 10 and 20: tolerance 16 keeps only the high ones, 0 keeps them all.
    std::vector<Vec2> ring =
        pts({{0, 0}, {10, 10}, {20, 0}, {30, 20}, {40, 0}, {50, 10}, {60, 0}, {60, 30}, {30, 31}, {0, 30}, {0, 1}});
    // The last point closes on the first from 1 above: within half the tolerance it is merged into it.
    std::vector<Vec2> expected = generator.rdp(ring, 16);
    ASSERT_EQ(expected.back(), Vec2(0, 1));
    expected.front().y = 1;
    expected.pop_back();
    EXPECT_EQ(generator.reduce(ring, rect, 100), expected);
    // A negative tolerance acts like 0. Half of 0 leaves no room for merging the ends, so all 11
    // points remain.
    EXPECT_EQ(generator.reduce(ring, rect, -1), generator.rdp(ring, 0));
    EXPECT_EQ(generator.rdp(ring, 0).size(), 11u);
}

TEST_F(AutoPolygonTest, TriangulatesSimplePolygonsWithSharedVertices) {
    AutoPolygon generator(image("tri.png", 4, 4, {}));
    // Two triangles need six indices but only four vertices, because the corners on the diagonal
    // are shared.
    auto square = generator.triangulate(pts({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    PolygonInfo info;
    info.triangles = square;
    EXPECT_EQ(square.vertCount, 4);
    EXPECT_EQ(square.indexCount, 6);
    for (int i = 0; i < square.vertCount; ++i) {
        EXPECT_EQ(square.verts[i].color, Color4B::WHITE);
        // Triangulation leaves the texture coordinates at zero; they are filled in by
        // calculateUV().
        EXPECT_EQ(square.verts[i].texCoord.u, 0.0f);
    }
    EXPECT_FLOAT_EQ(info.getArea(), 16);

    // Concave, given clockwise: an L of area 12 + 4.
    PolygonInfo shape;
    // Six corners give four triangles, so 12 indices. The area still comes out positive although
    // the input runs clockwise.
    shape.triangles = generator.triangulate(pts({{0, 0}, {0, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 0}}));
    EXPECT_EQ(shape.triangles.vertCount, 6);
    EXPECT_EQ(shape.triangles.indexCount, 12);
    EXPECT_FLOAT_EQ(shape.getArea(), 16);

    // Flat points and a repeated point do not make triangles of their own.
    PolygonInfo flat;
    // (2,0) lies on the bottom edge and (4,4) is listed twice. Only the area is checked, as it has
    // to match the plain 4 x 4 square.
    flat.triangles = generator.triangulate(pts({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}}));
    EXPECT_FLOAT_EQ(flat.getArea(), 16);

    LogCapture logs;
    // Too few points give a null vertex pointer and no indices, so the count has to be looked at
    // before the vertices.
    auto none = generator.triangulate(pts({{0, 0}, {1, 1}}));
    EXPECT_EQ(none.verts, nullptr);
    EXPECT_EQ(none.indexCount, 0);
    EXPECT_EQ(logs.count("cannot triangulate"), 1);
}

// u is x divided by the width, while v is flipped: y = 0 at the bottom maps to 1 and y = 4 at the
// top maps to 0.
TEST_F(AutoPolygonTest, TextureCoordinatesUndoTheOutlineMapping) {
    AutoPolygon generator(image("uv.png", 8, 4, {}));
    V3F_C4B_T2F verts[2];
    verts[0].position = Vec3(0, 0, 0);
    verts[1].position = Vec3(8, 4, 0);
    generator.calculateUV(Rect(0, 0, 8, 4), verts, 2);
    EXPECT_EQ(verts[0].texCoord.u, 0);
    EXPECT_EQ(verts[0].texCoord.v, 1);
    EXPECT_EQ(verts[1].texCoord.u, 1);
    EXPECT_EQ(verts[1].texCoord.v, 0);
}

TEST_F(AutoPolygonTest, GeneratesAnOwningMeshAroundTheSolidPixels) {
    // A 32 x 32 image with a filled 12 x 8 block at (10, 12).
    const std::string path = image("box.png", 32, 32, block(10, 12, 21, 19));
    // The zero rectangle is replaced by the full image in the result. The third argument is the
    // tolerance, which also sets how far the outline is pushed outwards, here by 1.
    PolygonInfo info = AutoPolygon::generatePolygon(path, Rect::ZERO, 1.0f, 0.0f);
    EXPECT_TRUE(info.isOwner());
    EXPECT_EQ(info.filename, path);
    EXPECT_TRUE(info.rect.equals(Rect(0, 0, 32, 32)));
    // The block grown by 1 on each side: 14 x 10.
    EXPECT_NEAR(checkMesh(info), 140.0f, 1e-3);
    for (int i = 0; i < info.triangles.vertCount; ++i) {
        // The top edge of the grown block lies 11 rows below the top of the image, so its y is 21
        // and its v is (32 - 21) / 32 = 0.34375.
        const auto& v = info.triangles.verts[i];
        EXPECT_NEAR(v.texCoord.u, v.position.x / 32, 1e-6);
        EXPECT_NEAR(v.texCoord.v, (32 - v.position.y) / 32, 1e-6);
    }
}

// Images and rectangles are untrusted: whatever they hold, the result is a valid (maybe empty) mesh.
TEST_F(AutoPolygonTest, AnyImageOrRectangleGivesAValidMesh) {
    std::vector<unsigned char> rgb(8 * 8 * 4, 0xFF);
    ASSERT_TRUE(writePng((folder / "rgb.png").string(), rgb, 8, 8, true));
    struct Case {
        const char* label;
        std::string file;
        Rect rect;
        float tolerance;
        const char* message;  // a log line expected, or null
        int meshExpected;     // 1 a mesh, 0 none, -1 either
    };
    const std::string opaque = image("opaque.png", 8, 8, block(0, 0, 7, 7));
    const std::string shape = image("shape.png", 16, 16, block(2, 2, 9, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the 1 x 1 image the only pixel is in the last column and row, so it cannot start an
    // outline. A tolerance of -3 would take 6 from a block only 4 high; expansion fails with a
    // message, yet a mesh is still returned.
    const Case cases[] = {
        {"fully transparent", image("clear.png", 8, 8, {}), Rect::ZERO, 2, "image is all transparent!", false},
        {"fully opaque", opaque, Rect::ZERO, 2, nullptr, true},
        {"one pixel", image("dot.png", 1, 1, {{0, 0}}), Rect::ZERO, 2, "image is all transparent!", false},
        {"rectangle outside the image", shape, Rect(100, 100, 10, 10), 2, "image is all transparent!", false},
        {"rectangle far outside", shape, Rect(-1e30f, 5, 10, 10), 2, nullptr, false},
        {"rectangle partly outside", shape, Rect(-4, -4, 12, 12), 2, nullptr, true},
        {"rectangle wider than the image", opaque, Rect(-2, -2, 100, 100), 2, nullptr, true},
        // Points so far from the rectangle's corner that floats cannot tell them apart.
        {"rectangle far wider than the image", opaque, Rect(-2, -2, 1e9f, 1e9f), 2, nullptr, -1},
        {"rectangle not finite", shape, Rect(nan, 0, 4, 4), 2, "not finite", false},
        {"tolerance not a number", shape, Rect::ZERO, nan, "tolerance is not a number", true},
        {"huge tolerance", shape, Rect::ZERO, 1e30f, nullptr, true},
        {"negative tolerance shrinks it away", shape, Rect::ZERO, -3, "Clipper failed to expand the points", true},
        {"no alpha", (folder / "rgb.png").string(), Rect::ZERO, 2, "only supports rgba8888", false},
        {"missing file", (folder / "none.png").string(), Rect::ZERO, 2, "cannot be loaded", false},
        {"not an image", writeFile("text.png", "hello"), Rect::ZERO, 2, "cannot be loaded", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture logs;
        PolygonInfo info = AutoPolygon::generatePolygon(c.file, c.rect, c.tolerance, 0.0f);
        if (c.message) {
            EXPECT_TRUE(logs.contains(c.message)) << logs.text();
        }
        // The row marked -1 leaves open whether a mesh results.
        if (c.meshExpected >= 0) {
            EXPECT_EQ(info.triangles.vertCount > 0, c.meshExpected == 1);
        }
        // Even where the outcome is open, a mesh that does come back has to pass the full check on
        // indices, winding and texture coordinates.
        if (info.triangles.vertCount > 0) {
            EXPECT_GT(checkMesh(info), 0.0f);
        }
    }
}
