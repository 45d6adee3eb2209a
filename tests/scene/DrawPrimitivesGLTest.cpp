/*
 * Draws each primitive shape into a 64-pixel offscreen target through a real GL context, then
 * checks two things: which pixels are lit, and how many batches and vertices the renderer counted.
 * The fixture maps one unit to one pixel, so an expected pixel can be worked out straight from the
 * shape's coordinates. Colour and point size are shared drawing state that outlives a call, so the
 * fixture sets both before each test. Later tests cover how that state carries over to following
 * primitives and how drawing recovers after the shared resources are freed.
 */
#include "../renderer/RendererGLTestSupport.h"  // epoxy and GLFW first

#include "tern/scene/Director.h"
#include "tern/scene/DrawPrimitives.h"
#include "tern/scene/PointArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tern;
using tern::test::ColourTarget;
using tern::test::describe;

namespace {

constexpr int kSize = 64;

// A 64 x 64 target with a projection of one unit per pixel.
class DrawPrimitivesGL : public test::RendererGLTest {
protected:
    void SetUp() override {
        Director::getInstance();  // installs its environments first, so that the test's stay
        RendererGLTest::SetUp();
        useRenderer(true);
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1, 1, &env.projection);
        // Without this switch GL ignores the point size written by a vertex shader, and points
        // would take the fixed size instead.
        glEnable(GL_PROGRAM_POINT_SIZE);
        DrawPrimitives::setDrawColor4F(1, 1, 1, 1);
        DrawPrimitives::setPointSize(1);
    }
    void TearDown() override {
        DrawPrimitives::free();
        glDisable(GL_PROGRAM_POINT_SIZE);
        RendererGLTest::TearDown();
    }
};

// Alpha is ignored, so a black pixel counts as dark whatever its alpha.
bool lit(Color4B c) { return c.r > 0 || c.g > 0 || c.b > 0; }

struct ShapeCase {
    std::string name;
    std::function<void()> draw;
    // Pixel coordinates that must be lit; the list below holds those that must stay dark, which
    // catches shapes that are filled, closed or too thick by mistake.
    std::vector<std::pair<int, int>> on;
    std::vector<std::pair<int, int>> off;
    int64_t batches;
    int64_t vertices;
};

// Three points 24 units apart on one row. The .5 puts them on pixel centres, so y = 32.5 falls in
// pixel row 32 and a spline through them must stay on that row.
PointArray* horizontalPoints() {
    PointArray* points = PointArray::create(3);
    for (float x : {8.5f, 32.5f, 56.5f}) points->addControlPoint(Vec2(x, 32.5f));
    return points;
}

}  // namespace

TEST_F(DrawPrimitivesGL, EachShapeDrawsWhereItShouldAndCountsItsVertices) {
    using namespace DrawPrimitives;
    // The order is top left, bottom left, bottom right, top right, so the edge that an open
    // polygon leaves out is the top one, and pixel (30, 50) tells open from closed.
    const Vec2 u[4] = {Vec2(10.5f, 50.5f), Vec2(10.5f, 10.5f), Vec2(50.5f, 10.5f), Vec2(50.5f, 50.5f)};
    const Vec2 triangle[3] = {Vec2(8, 8), Vec2(56, 8), Vec2(32, 56)};
    const Vec2 points[2] = {Vec2(16.5f, 16.5f), Vec2(48.5f, 48.5f)};
    // Outline curves count segments plus one: 64 segments give 65 vertices, and the spoke to the
    // centre adds a 66th. The rectangle is four separate lines, hence 4 batches of 2 vertices. The
    // circle's top is at 32.5 + 20 = 52.5, pixel 52; a vertical scale of 0.5 brings it to 42.5.
    // The four-segment solid circle is a diamond, so (47, 47) is outside it although (45, 32) is
    // inside. The quadratic curve's midpoint is 0.25 * 8.5 + 0.5 * 56.5 + 0.25 * 8.5 = 32.5.
    const std::vector<ShapeCase> cases = {
        {"point", [] { drawPoint(Vec2(32.5f, 32.5f)); }, {{32, 32}}, {{33, 32}, {31, 32}}, 1, 1},
        {"points", [&] { drawPoints(points, 2); }, {{16, 16}, {48, 48}}, {{32, 32}}, 1, 2},
        {"line", [] { drawLine(Vec2(8.5f, 40.5f), Vec2(56.5f, 40.5f)); }, {{32, 40}}, {{32, 41}, {32, 39}}, 1, 2},
        {"rect",
         [] { drawRect(Vec2(10.5f, 10.5f), Vec2(50.5f, 50.5f)); },
         {{30, 10}, {50, 30}, {30, 50}, {10, 30}},
         {{30, 30}},
         4,
         8},
        {"solid rect",
         [] { drawSolidRect(Vec2(10, 10), Vec2(50, 50), Color4F(0, 1, 0, 1)); },
         {{30, 30}, {11, 11}, {48, 48}},
         {{8, 30}, {52, 30}},
         1,
         4},
        {"open poly", [&] { drawPoly(u, 4, false); }, {{10, 30}, {30, 10}, {50, 30}}, {{30, 50}}, 1, 4},
        {"closed poly", [&] { drawPoly(u, 4, true); }, {{30, 50}, {30, 10}}, {{30, 30}}, 1, 4},
        {"solid poly", [&] { drawSolidPoly(triangle, 3, Color4F(0, 0, 1, 1)); }, {{32, 20}}, {{8, 50}}, 1, 3},
        {"circle", [] { drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, false); }, {{32, 52}}, {{32, 32}, {42, 32}}, 1, 65},
        {"circle with spoke",
         [] { drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, true); },
         {{32, 52}, {42, 32}},
         {{32, 42}},
         1,
         66},
        {"scaled circle",
         [] { drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, false, 1.0f, 0.5f); },
         {{32, 42}},
         {{32, 52}},
         1,
         65},
        {"solid circle", [] { drawSolidCircle(Vec2(32, 32), 20, 0, 4); }, {{32, 32}, {45, 32}}, {{47, 47}}, 1, 5},
        {"quad bezier",
         [] { drawQuadBezier(Vec2(8.5f, 8.5f), Vec2(32.5f, 56.5f), Vec2(56.5f, 8.5f), 16); },
         {{32, 32}},
         {{32, 20}, {32, 40}},
         1,
         17},
        {"cubic bezier",
         [] { drawCubicBezier(Vec2(8.5f, 32.5f), Vec2(20.5f, 32.5f), Vec2(44.5f, 32.5f), Vec2(56.5f, 32.5f), 8); },
         {{20, 32}, {44, 32}},
         {{32, 33}, {4, 32}},
         1,
         9},
        {"cardinal spline",
         [] { drawCardinalSpline(horizontalPoints(), 0, 8); },
         {{12, 32}, {32, 32}},
         {{32, 34}},
         1,
         9},
        {"catmull-rom", [] { drawCatmullRom(horizontalPoints(), 8); }, {{32, 32}}, {{32, 34}}, 1, 9},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        // A new target for each shape keeps pixels lit by one case from satisfying or spoiling the
        // next, and the counters are cleared for the same reason.
        ColourTarget target(kSize);
        renderer->clearDrawStats();
        shape.draw();
        EXPECT_EQ(renderer->getDrawnBatches(), shape.batches);
        EXPECT_EQ(renderer->getDrawnVertices(), shape.vertices);
        for (auto [x, y] : shape.on) EXPECT_TRUE(lit(target.pixel(x, y))) << "(" << x << ", " << y << ") dark";
        for (auto [x, y] : shape.off)
            EXPECT_FALSE(lit(target.pixel(x, y))) << "(" << x << ", " << y << ") " << describe(target.pixel(x, y));
    }
}

TEST_F(DrawPrimitivesGL, ColourAndPointSizeApplyToLaterPrimitives) {
    ColourTarget target(kSize);
    env.contentScaleFactor = 2;
    DrawPrimitives::setPointSize(3);  // 6 pixels
    DrawPrimitives::setDrawColor4B(255, 0, 0, 128);
    // Size 3 at a content scale of 2 is a 6-pixel square centred on 32, so it covers pixels 29 to
    // 34, and 28 and 35 are the first ones outside.
    DrawPrimitives::drawPoint(Vec2(32, 32));
    const Color4B inside = target.pixel(29, 31);
    // The exact match includes alpha: blending with straight alpha over a dark target would have
    // cut the red to about half.
    EXPECT_EQ(describe(inside), describe(Color4B(255, 0, 0, 128)));
    EXPECT_TRUE(lit(target.pixel(34, 34)));
    EXPECT_FALSE(lit(target.pixel(28, 31)));
    EXPECT_FALSE(lit(target.pixel(35, 31)));

    // The solid polygon's own colour leaves the current one alone.
    DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(8, 8), Color4F(0, 0, 1, 1));
    DrawPrimitives::drawLine(Vec2(0, 60.5f), Vec2(64, 60.5f));
    EXPECT_EQ(describe(target.pixel(4, 4)), describe(Color4B(0, 0, 255, 255)));
    EXPECT_EQ(target.pixel(32, 60).r, 255);
    EXPECT_EQ(target.pixel(32, 60).b, 0);
}

TEST_F(DrawPrimitivesGL, FreeLetsTheNextPrimitiveFetchTheProgramAgain) {
    ColourTarget target(kSize);
    // Loads the program first so that free() has something to drop. With the cache destroyed as
    // well, the draw below can succeed only by fetching the program anew.
    DrawPrimitives::init();
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(kSize, kSize), Color4F(0, 1, 0, 1));
    EXPECT_EQ(describe(target.pixel(32, 32)), describe(Color4B(0, 255, 0, 255)));
}
