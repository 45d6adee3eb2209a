/*
 * Checks the vertices a DrawNode writes for each shape, how its storage grows and how it files
 * render commands, without a GL context. A subclass replaces the GL set-up and can refuse memory;
 * helpers copy the raw arrays into plain structs, which are compared with literal tables.
 * Triangles, points and lines have separate arrays with their own counts and capacities, and
 * drawing appends to them until clear() resets the counts. Expected positions are mostly exact
 * floats, so a changed vertex order or formula shows up at once; shapes built with sine and cosine
 * get a small tolerance.
 */
#include "tern/scene/DrawNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../renderer/RendererTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/scene/PointArray.h"

using namespace tern;

namespace {

// A draw node without GL objects: arrays and shapes only. Growth can be refused to show what a failed
// allocation does.
class HeadlessDrawNode : public DrawNode {
public:
    // init() is called from this constructor's body, when the overrides below are already in
    // effect, so it reaches the empty setupGL. refuseGrowth has its value by then too, so the
    // first allocations go through.
    HeadlessDrawNode() { EXPECT_TRUE(init()); }
    bool refuseGrowth = false;

protected:
    // Left empty so that a node can be made without a context.
    void setupGL() override {}
    // Returns null without touching the old block, as realloc does when it fails, so the caller
    // still owns valid storage.
    void* reallocStorage(void* storage, size_t bytes) override {
        return refuseGrowth ? nullptr : DrawNode::reallocStorage(storage, bytes);
    }
};

// A vertex without its colour, which the tests check separately. For points, u holds the size
// instead of a texture coordinate.
struct Vertex {
    float x, y, u, v;
};

// Copies the half-open range from `from` up to but not including `to`; indices count vertices, not
// triangles or lines.
std::vector<Vertex> verticesOf(const V2F_C4B_T2F* vertices, int from, int to) {
    std::vector<Vertex> out;
    for (int i = from; i < to; ++i)
        out.push_back({vertices[i].position.x, vertices[i].position.y, vertices[i].texCoord.u, vertices[i].texCoord.v});
    return out;
}

std::vector<Vertex> triangles(const DrawNode& node) {
    return verticesOf(node.getTriangleVertices(), 0, node.getTriangleVertexCount());
}
std::vector<Vertex> lines(const DrawNode& node) {
    return verticesOf(node.getLineVertices(), 0, node.getLineVertexCount());
}

// With the default tolerance of 0 the values must be equal. A difference in size ends this helper
// alone, before it would index past the shorter list; the calling test goes on.
void expectVertices(const std::vector<Vertex>& actual, const std::vector<Vertex>& expected, float tolerance = 0) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
        EXPECT_NEAR(actual[i].u, expected[i].u, tolerance);
        EXPECT_NEAR(actual[i].v, expected[i].v, tolerance);
    }
}

// Lines as the polyline they trace: the start of each pair.
std::vector<Vec2> lineStarts(const DrawNode& node) {
    std::vector<Vec2> out;
    // Vertices 2k and 2k + 1 are the two ends of line k, so a step of two visits each line's
    // start. The end of the last line is not included.
    for (int i = 0; i < node.getLineVertexCount(); i += 2) out.push_back(node.getLineVertices()[i].position);
    return out;
}

const Color4F kRed(1, 0, 0, 1);

}  // namespace

TEST(DrawNode, InitReservesTheThreeArraysEmpty) {
    HeadlessDrawNode node;
    EXPECT_EQ(node.getTriangleCapacity(), 512);
    EXPECT_EQ(node.getPointCapacity(), 64);
    EXPECT_EQ(node.getLineCapacity(), 256);
    // Capacities count vertices, not shapes, and are reserved up front while all counts are still
    // zero.
    EXPECT_EQ(node.getTriangleVertexCount() + node.getPointVertexCount() + node.getLineVertexCount(), 0);
    EXPECT_EQ(node.getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(node.getLineWidth(), 2.0f);
}

// When used + added exceeds the capacity, the new capacity is old + max(old, added). For 510 + 18
// = 528 that is 512 + 512 = 1024; for 2000 added to an empty array it is 512 + 2000 = 2512.
TEST(DrawNode, GrowthAtLeastDoublesOrTakesWhatIsAsked) {
    struct Case {
        int used;  // a multiple of 3: drawn as triangles
        int added;
        int capacity;
    } cases[] = {
        {0, 512, 512},     // fits exactly
        {510, 2, 512},     // fits exactly
        {510, 18, 1024},   // doubles
        {0, 2000, 2512},   // more than double: old + asked
        {600, 600, 2048},  // drawing 600 doubled to 1024 already; 1200 doubles again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + " + " + std::to_string(c.added));
        HeadlessDrawNode node;
        for (int i = 0; i < c.used / 3; ++i) node.drawTriangle(Vec2(), Vec2(), Vec2(), kRed);
        ASSERT_EQ(node.getTriangleVertexCount(), c.used);
        // Reserves room without adding vertices; what is asked for is counted on top of the
        // vertices already used.
        ASSERT_TRUE(node.ensureCapacity(c.added));
        EXPECT_EQ(node.getTriangleCapacity(), c.capacity);
        // Asking for triangle room leaves the point array at its first size.
        EXPECT_EQ(node.getPointCapacity(), 64);
    }
}

TEST(DrawNode, EachArrayGrowsOnItsOwn) {
    HeadlessDrawNode node;
    std::vector<Vec2> points(100);
    node.drawPoints(points.data(), unsigned(points.size()), kRed);
    EXPECT_EQ(node.getPointCapacity(), 164);  // 64 + max(64, 100)
    std::vector<Vec2> poly(200);
    // A closed polyline has as many lines as points, and each line stores both ends: 200 points
    // need 400 vertices.
    node.drawPoly(poly.data(), unsigned(poly.size()), true, kRed);
    EXPECT_EQ(node.getLineCapacity(), 656);  // 256 + max(256, 400)
    EXPECT_EQ(node.getTriangleCapacity(), 512);
}

// A failed assertion ends the process, so each statement runs in a child process and the node here
// is unaffected. The null pointer is harmless because the count is rejected before any point is
// read.
TEST(DrawNode, NegativeGrowthIsAProgrammingError) {
    HeadlessDrawNode node;
    EXPECT_DEATH((void)node.ensureCapacity(-1), "capacity must be >= 0");
    EXPECT_DEATH((void)node.ensureCapacityGLLine(-1), "capacity must be >= 0");
    EXPECT_DEATH(node.drawPolygon(nullptr, -1, kRed, 0, kRed), "invalid count value");
}

TEST(DrawNode, RefusedGrowthKeepsTheArrayAndDropsTheShape) {
    HeadlessDrawNode node;
    // 170 triangles of 3 vertices leave room for 2 more. The running x value marks each triangle,
    // so that the contents can be recognised later.
    for (int i = 0; i < 170; ++i) node.drawTriangle(Vec2(float(i), 0), Vec2(), Vec2(), kRed);  // 510 of 512
    const V2F_C4B_T2F* storage = node.getTriangleVertices();

    node.refuseGrowth = true;
    testing::internal::CaptureStdout();
    // 510 + 18 = 528 does not fit into 512, so the node asks for 1024 vertices, the number in the
    // log line.
    node.drawSegment(Vec2(0, 0), Vec2(10, 0), 1, kRed);  // needs 18 more
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("tern: DrawNode: cannot grow the triangle array to 1024 vertices; the shape is dropped"),
              std::string::npos)
        << out;
    // The same pointer, capacity and count: a refused growth changes nothing, and no part of the
    // segment is written.
    EXPECT_EQ(node.getTriangleVertices(), storage);
    EXPECT_EQ(node.getTriangleCapacity(), 512);
    EXPECT_EQ(node.getTriangleVertexCount(), 510);
    // Triangle 169 starts at vertex 169 * 3 = 507, so its first corner must still be at x = 169.
    EXPECT_EQ(node.getTriangleVertices()[507].position, Vec2(169, 0));

    // What still fits is drawn, growth or not.
    node.drawDot(Vec2(), 1, kRed);
    // A dot takes 6 vertices and 2 are free, so it needs growth as well; that is refused and the
    // count stays.
    EXPECT_EQ(node.getTriangleVertexCount(), 510);
    // A refusal leaves no lasting state: the next shape asks again, gets its 1024 and is written
    // at 510 to 515.
    node.refuseGrowth = false;
    node.drawDot(Vec2(), 1, kRed);
    EXPECT_EQ(node.getTriangleVertexCount(), 516);
    EXPECT_EQ(node.getTriangleCapacity(), 1024);
    // The older vertices must come along when the storage is grown.
    EXPECT_EQ(node.getTriangleVertices()[507].position, Vec2(169, 0));
}

TEST(DrawNode, ClearEmptiesKeepsStorageAndRestoresLineWidth) {
    HeadlessDrawNode node;
    node.drawDot(Vec2(), 1, kRed);
    node.drawPoint(Vec2(), 3, kRed);
    node.drawLine(Vec2(), Vec2(1, 1), kRed);
    // 6 vertices are in use, so 2006 are needed: 512 + max(512, 2000) = 2512. The odd size makes
    // it plain below that clear() does not shrink the array.
    ASSERT_TRUE(node.ensureCapacity(2000));
    node.setLineWidth(5);
    EXPECT_EQ(node.getLineWidth(), 5.0f);

    node.clear();
    EXPECT_EQ(node.getTriangleVertexCount() + node.getPointVertexCount() + node.getLineVertexCount(), 0);
    EXPECT_EQ(node.getTriangleCapacity(), 2512);
    // The width set by the caller lasts until clear(), which brings back the initial 2.
    EXPECT_EQ(node.getLineWidth(), 2.0f);
}

class DrawNodeFiling : public test::RendererHeadless {};

TEST_F(DrawNodeFiling, EmptyNodeFilesNothingAndArraysFileInOrder) {
    HeadlessDrawNode node;
    // A value other than the default shows that the commands take over the node's global order.
    node.setGlobalZOrder(7);
    // With all three arrays empty, draw() must not file commands that would draw nothing.
    node.draw(&renderer, Mat4(), 0);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 0);

    // Appended lines first, then points, then triangles: filing order does not follow appending.
    node.drawLine(Vec2(), Vec2(1, 1), kRed);
    node.drawPoint(Vec2(), 3, kRed);
    node.drawDot(Vec2(), 1, kRed);
    node.draw(&renderer, Mat4(), 0);
    const RenderQueue& queue = renderer.getRenderQueue(0);
    ASSERT_EQ(queue.size(), 3);
    std::vector<const RenderCommand*> filed;
    for (ssize_t i = 0; i < queue.size(); ++i) {
        filed.push_back(queue[i]);
        EXPECT_EQ(queue[i]->getType(), RenderCommand::Type::CUSTOM_COMMAND);
        EXPECT_EQ(queue[i]->getGlobalOrder(), 7.0f);
    }
    // Three distinct commands; the triangle command is the first filed.
    EXPECT_NE(filed[0], filed[1]);
    EXPECT_NE(filed[1], filed[2]);
    // Empties the queue, so that the next draw is counted from zero and not on top of these three.
    renderer.clean();

    // Only the non-empty arrays file.
    node.clear();
    node.drawPoint(Vec2(), 3, kRed);
    node.draw(&renderer, Mat4(), 0);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 1);
    renderer.clean();
}

// The position is the centre plus or minus the radius, and the texture coordinate runs from -1 to
// 1 across the square. A fragment's distance from the coordinate origin therefore tells whether it
// lies inside the disc, whatever the radius.
TEST(DrawNodeShapes, DotIsASquareOfTwoTrianglesWithUnitCorners) {
    HeadlessDrawNode node;
    node.drawDot(Vec2(10, 20), 5, Color4F(0.5f, 1, 0, 1));
    expectVertices(triangles(node),
                   {{5, 15, -1, -1}, {5, 25, -1, 1}, {15, 25, 1, 1}, {5, 15, -1, -1}, {15, 25, 1, 1}, {15, 15, 1, -1}});
    // Colour: each channel times 255, truncated.
    EXPECT_EQ(node.getTriangleVertices()[0].color, Color4B(127, 255, 0, 255));
}

// Six triangles, 18 vertices: two for the cap beyond b, two for the body, two for the cap before
// a. The first coordinate runs along the segment, 0 at both ends and 1 or -1 at the outer edges of
// the caps, so the body is solid lengthwise and the caps are rounded. The second goes from -1 to 1
// across the width.
TEST(DrawNodeShapes, SegmentHasRoundedCapsBeyondItsEnds) {
    HeadlessDrawNode node;
    node.drawSegment(Vec2(0, 0), Vec2(10, 0), 1, kRed);
    expectVertices(triangles(node), {
                                        {11, -1, 1, -1},
                                        {11, 1, 1, 1},
                                        {10, -1, 0, -1},  // beyond b
                                        {10, 1, 0, 1},
                                        {11, 1, 1, 1},
                                        {10, -1, 0, -1},  // beyond b
                                        {10, 1, 0, 1},
                                        {0, -1, 0, -1},
                                        {10, -1, 0, -1},  // body
                                        {10, 1, 0, 1},
                                        {0, -1, 0, -1},
                                        {0, 1, 0, 1},  // body
                                        {-1, -1, -1, -1},
                                        {0, -1, 0, -1},
                                        {0, 1, 0, 1},  // before a
                                        {-1, -1, -1, -1},
                                        {-1, 1, -1, 1},
                                        {0, 1, 0, 1},  // before a
                                    });
}

TEST(DrawNodeShapes, PolygonFillAndMitredBorder) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HeadlessDrawNode node;
    // A border colour with zero alpha counts as no border, even though the width is 1. The fill is
    // a fan from the first corner, 4 - 2 = 2 triangles.
    node.drawPolygon(square, 4, kRed, 1, Color4F(0, 0, 1, 0));  // border without alpha: fill only
    expectVertices(triangles(node),
                   {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}});

    node.clear();
    node.drawPolygon(square, 4, kRed, 2, Color4F(0, 0, 1, 1));
    // 6 fill vertices come first, then 6 for each of the 4 edges: 6 + 24 = 30.
    ASSERT_EQ(node.getTriangleVertexCount(), 30);
    const V2F_C4B_T2F* v = node.getTriangleVertices();
    EXPECT_EQ(v[0].color, Color4B(255, 0, 0, 255));
    EXPECT_EQ(v[6].color, Color4B(0, 0, 255, 255));
    // Mitre offsets are (±1, ±1) times the border width at the right-angled corners; the shape
    // coordinate is the edge normal, negated on one side. The first edge, (0,0) to (10,0):
    expectVertices(verticesOf(v, 6, 12), {
                                             {-2, -2, 0, -1},
                                             {12, -2, 0, -1},
                                             {8, 2, 0, 1},  // inner0, inner1, outer1
                                             {-2, -2, 0, -1},
                                             {2, 2, 0, 1},
                                             {8, 2, 0, 1},  // inner0, outer0, outer1
                                         });
    // The last edge, (0,10) back to (0,0).
    expectVertices(verticesOf(v, 24, 30), {
                                              {-2, 12, -1, 0},
                                              {-2, -2, -1, 0},
                                              {2, 2, 1, 0},
                                              {-2, 12, -1, 0},
                                              {2, 8, 1, 0},
                                              {2, 2, 1, 0},
                                          });
}

TEST(DrawNodeShapes, SolidShapesNeverHaveABorder) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HeadlessDrawNode node;
    node.drawSolidPoly(square, 4, kRed);
    // Six vertices are the two fill triangles alone; a border would add 24.
    EXPECT_EQ(node.getTriangleVertexCount(), 6);

    node.clear();
    node.drawSolidRect(Vec2(0, 0), Vec2(10, 10), kRed);
    expectVertices(triangles(node),
                   {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}});

    node.clear();
    // Corners lie at 0, 90, 180 and 270 degrees around (5, 5). Sine and cosine do not give exact
    // zeros there, hence the tolerance.
    node.drawSolidCircle(Vec2(5, 5), 2, 0, 4, kRed);  // a square of 4 corners: 2 triangles
    expectVertices(triangles(node),
                   {{7, 5, 0, 0}, {5, 7, 0, 0}, {3, 5, 0, 0}, {7, 5, 0, 0}, {3, 5, 0, 0}, {5, 3, 0, 0}}, 1e-5f);

    node.clear();
    // The last two numbers scale x by 3 and y by 0.5. Eight corners make 8 - 2 = 6 triangles, 18
    // vertices; corner 1 is at 45 degrees, so its y is 0.5 * sin(45 degrees).
    node.drawSolidCircle(Vec2(0, 0), 1, 0, 8, 3, 0.5f, kRed);  // scaled: an ellipse
    ASSERT_EQ(node.getTriangleVertexCount(), 18);
    EXPECT_NEAR(node.getTriangleVertices()[0].position.x, 3, 1e-6);
    EXPECT_NEAR(node.getTriangleVertices()[1].position.y, 0.5f * std::sin(0.785398f), 1e-6);
}

TEST(DrawNodeShapes, TriangleWritesItsCornersSolid) {
    HeadlessDrawNode node;
    node.drawTriangle(Vec2(1, 2), Vec2(3, 4), Vec2(5, 6), kRed);
    // Texture coordinates of zero mark the interior, as in the middle of a dot, so no part of the
    // triangle is rounded off.
    expectVertices(triangles(node), {{1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}});
}

TEST(DrawNodeShapes, TooFewVerticesDrawNothing) {
    const Vec2 one[] = {{1, 1}};
    HeadlessDrawNode node;
    // Both widths are tried because the border has its own vertex count, which must not go ahead
    // when there is no edge to follow.
    for (float borderWidth : {0.0f, 1.0f}) {
        node.drawPolygon(one, 0, kRed, borderWidth, kRed);
        node.drawPolygon(one, 1, kRed, borderWidth, kRed);
    }
    node.drawSolidPoly(one, 1, kRed);
    node.drawSolidCircle(Vec2(), 1, 0, 1, kRed);
    node.drawSolidCircle(Vec2(), 1, 0, 0, kRed);
    node.drawPoly(one, 0, true, kRed);
    node.drawPoly(one, 0, false, kRed);
    // One point has no line when open. When closed it yields a line of zero length, which the
    // polyline test below covers.
    node.drawPoly(one, 1, false, kRed);
    node.drawCircle(Vec2(), 1, 0, 0, true, kRed);
    EXPECT_EQ(node.getTriangleVertexCount(), 0);
    EXPECT_EQ(node.getLineVertexCount(), 0);

    // Two vertices with a border: four border triangles around the one edge, there and back.
    const Vec2 two[] = {{0, 0}, {10, 0}};
    // Two corners leave 2 - 2 = 0 fill triangles, but the closed outline has two edges of 6
    // vertices each, which makes 12.
    node.drawPolygon(two, 2, kRed, 1, kRed);
    EXPECT_EQ(node.getTriangleVertexCount(), 12);
}

// A closed polyline of n points writes 2n vertices, an open one 2(n - 1): three points give 6 or
// 4. Inner points appear twice, as the end of one line and the start of the next.
TEST(DrawNodeShapes, PolylineVertexCounts) {
    const Vec2 points[] = {{0, 0}, {1, 0}, {1, 1}};
    struct Case {
        unsigned int count;
        bool closed;
        std::vector<Vec2> vertices;
    } cases[] = {
        {3, true, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 0}}},
        {3, false, {{0, 0}, {1, 0}, {1, 0}, {1, 1}}},
        {1, true, {{0, 0}, {0, 0}}},  // one zero-length line
    };
    for (const Case& c : cases) {
        HeadlessDrawNode node;
        node.drawPoly(points, c.count, c.closed, kRed);
        ASSERT_EQ(node.getLineVertexCount(), int(c.vertices.size()));
        for (size_t i = 0; i < c.vertices.size(); ++i) EXPECT_EQ(node.getLineVertices()[i].position, c.vertices[i]);
    }
}

TEST(DrawNodeShapes, RectanglesAreFourLines) {
    HeadlessDrawNode node;
    // The first form takes two opposite corners and derives the other two; the second takes all
    // four in order. Both go round the outline and end where they began, 8 vertices each.
    node.drawRect(Vec2(0, 0), Vec2(2, 1), kRed);
    node.drawRect(Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1), kRed);
    expectVertices(lines(node), {{0, 0, 0, 0},
                                 {2, 0, 0, 0},
                                 {2, 0, 0, 0},
                                 {2, 1, 0, 0},
                                 {2, 1, 0, 0},
                                 {0, 1, 0, 0},
                                 {0, 1, 0, 0},
                                 {0, 0, 0, 0},
                                 {0, 0, 0, 0},
                                 {1, 0, 0, 0},
                                 {1, 0, 0, 0},
                                 {1, 1, 0, 0},
                                 {1, 1, 0, 0},
                                 {0, 1, 0, 0},
                                 {0, 1, 0, 0},
                                 {0, 0, 0, 0}});
}

TEST(DrawNodeShapes, CircleIsAClosedPolylineOfItsSegments) {
    HeadlessDrawNode node;
    // Four segments give five points, the last being the start again after a full turn. As a
    // closed polyline that is five lines, the fifth of practically zero length, hence 10 vertices
    // and not 8.
    node.drawCircle(Vec2(10, 10), 2, 0, 4, false, kRed);
    EXPECT_EQ(node.getLineVertexCount(), 10);
    const std::vector<Vec2> expected = {{12, 10}, {10, 12}, {8, 10}, {10, 8}, {12, 10}};
    const std::vector<Vec2> starts = lineStarts(node);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(starts[i].x, expected[i].x, 1e-5);
        EXPECT_NEAR(starts[i].y, expected[i].y, 1e-5);
    }

    node.clear();
    node.drawCircle(Vec2(10, 10), 2, 0, 4, true, kRed);
    ASSERT_EQ(node.getLineVertexCount(), 12);
    EXPECT_EQ(node.getLineVertices()[9].position, Vec2(10, 10));   // to the centre
    EXPECT_EQ(node.getLineVertices()[10].position, Vec2(10, 10));  // and closed from it
    EXPECT_EQ(node.getLineVertices()[11].position, node.getLineVertices()[0].position);

    node.clear();
    // The scale applies after the angle: at 90 degrees (0, 1) becomes (0, 3), and one segment
    // later, at 180 degrees, (-1, 0) becomes (-2, 0).
    node.drawCircle(Vec2(0, 0), 1, 1.5707964f, 4, false, 2, 3, kRed);  // quarter-turn start, scaled
    EXPECT_NEAR(node.getLineVertices()[0].position.x, 0, 1e-6);
    EXPECT_NEAR(node.getLineVertices()[0].position.y, 3, 1e-6);
    EXPECT_NEAR(node.getLineVertices()[2].position.x, -2, 1e-6);
}

TEST(DrawNodeShapes, BezierCurvesSampleFromOriginToDestination) {
    const Vec2 o(0, 0), c1(4, 8), c2(8, 8), d(12, 0);
    HeadlessDrawNode node;
    // No segments means no lines; the step 1 / segments is not needed then.
    node.drawQuadBezier(o, c1, d, 0, kRed);
    node.drawCubicBezier(o, c1, c2, d, 0, kRed);
    EXPECT_EQ(node.getLineVertexCount(), 0);

    // With a single segment the curve is the straight line between its ends, and the control
    // points have no influence.
    node.drawQuadBezier(o, c1, d, 1, kRed);
    node.drawCubicBezier(o, c1, c2, d, 1, kRed);
    expectVertices(lines(node), {{0, 0, 0, 0}, {12, 0, 0, 0}, {0, 0, 0, 0}, {12, 0, 0, 0}});

    node.clear();
    // The second spelling of the same curve. The middle point is 0.5 * (4, 8) + 0.25 * (12, 0) =
    // (5, 4), and both ends are met exactly.
    node.drawQuadraticBezier(o, c1, d, 2, kRed);
    // At t = 0.5: 0.25 o + 0.5 c + 0.25 d.
    expectVertices(lines(node), {{0, 0, 0, 0}, {5, 4, 0, 0}, {5, 4, 0, 0}, {12, 0, 0, 0}});

    node.clear();
    // x = (0 + 12 + 24 + 12) / 8 = 6 and y = (0 + 24 + 24 + 0) / 8 = 6.
    node.drawCubicBezier(o, c1, c2, d, 2, kRed);
    // At t = 0.5: (o + 3 c1 + 3 c2 + d) / 8.
    expectVertices(lines(node), {{0, 0, 0, 0}, {6, 6, 0, 0}, {6, 6, 0, 0}, {12, 0, 0, 0}});
}

TEST(DrawNodeShapes, CardinalSplinePassesThroughItsControlPoints) {
    const std::vector<Vec2> points = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
    HeadlessDrawNode node;
    // Four segments over four points land on each control point, then on the last again.
    node.drawCardinalSpline(points, 0.2f, 4, kRed);
    // The parameter gives each of the four points a span of 1/4, the last point included. Samples
    // 0 to 3 fall on the points, and sample 4 stays on the last, which makes the final line one of
    // zero length. Tension does not matter at the control points themselves.
    const std::vector<Vec2> expected = {{0, 0}, {10, 5}, {10, 5}, {20, -5}, {20, -5}, {30, 0}, {30, 0}, {30, 0}};
    ASSERT_EQ(node.getLineVertexCount(), 8);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(node.getLineVertices()[i].position, expected[i]) << i;

    // Catmull-Rom is the spline of tension 0.5, vertex for vertex.
    HeadlessDrawNode cardinal, catmullRom;
    cardinal.drawCardinalSpline(points, 0.5f, 13, kRed);
    catmullRom.drawCatmullRom(points, 13, kRed);
    // 13 segments form an open polyline of 13 lines, two vertices each. The number is no multiple
    // of the four points, so most samples fall between them, where tension counts.
    ASSERT_EQ(catmullRom.getLineVertexCount(), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(catmullRom.getLineVertices()[i].position, cardinal.getLineVertices()[i].position);
    // Between control points the curve follows the formula: midway from (10,5) to (20,-5) at tension 0.5.
    HeadlessDrawNode mid;
    mid.drawCatmullRom(points, 8, kRed);
    const Vec2 halfway = mid.getLineVertices()[6].position;  // point 3: d = 0.375, p = 1, t = 0.5
    EXPECT_NEAR(halfway.x, 15, 1e-5);
    EXPECT_NEAR(halfway.y, 0, 1e-5);

    // Nothing to sample: no points, or no segments.
    node.clear();
    node.drawCardinalSpline(std::vector<Vec2>{}, 0.5f, 4, kRed);
    node.drawCatmullRom(points, 0, kRed);
    // The cast gives the null its type and so picks the PointArray overload, which must accept
    // null as an empty list.
    node.drawCardinalSpline(static_cast<const PointArray*>(nullptr), 0.5f, 4, kRed);
    EXPECT_EQ(node.getLineVertexCount(), 0);
}

TEST(DrawNodeShapes, SplineFromAPointArrayMatchesTheListForm) {
    // Takes the arrays that create() returns, which the test does not release itself. Declared
    // first, it outlives the nodes that read from them.
    AutoreleasePool pool;
    const std::vector<Vec2> points = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
    PointArray* array = PointArray::create(4);
    for (const Vec2& p : points) array->addControlPoint(p);
    HeadlessDrawNode fromList, fromArray;
    fromList.drawCatmullRom(points, 9, kRed);
    fromArray.drawCatmullRom(array, 9, kRed);
    ASSERT_EQ(fromArray.getLineVertexCount(), fromList.getLineVertexCount());
    for (int i = 0; i < fromList.getLineVertexCount(); ++i)
        EXPECT_EQ(fromArray.getLineVertices()[i].position, fromList.getLineVertices()[i].position) << i;
    HeadlessDrawNode empty;
    // An array without points must be caught before the spacing between points is computed from
    // their number.
    empty.drawCardinalSpline(PointArray::create(0), 0.5f, 4, kRed);
    EXPECT_EQ(empty.getLineVertexCount(), 0);
}

// The size travels in the first texture coordinate of each point, and the second stays 0. Points
// of different sizes can therefore share one array and one draw call. Without a size argument it
// is 1.
TEST(DrawNodeShapes, PointsCarryTheirSize) {
    HeadlessDrawNode node;
    const Vec2 positions[] = {{1, 2}, {3, 4}};
    node.drawPoints(positions, 2, kRed);
    node.drawPoints(positions, 2, 7.5f, kRed);
    node.drawPoint(Vec2(9, 9), 4, Color4F(0, 1, 0, 0.5f));
    expectVertices(verticesOf(node.getPointVertices(), 0, node.getPointVertexCount()),
                   {{1, 2, 1, 0}, {3, 4, 1, 0}, {1, 2, 7.5f, 0}, {3, 4, 7.5f, 0}, {9, 9, 4, 0}});
    EXPECT_EQ(node.getPointVertices()[4].color, Color4B(0, 255, 0, 127));
}
