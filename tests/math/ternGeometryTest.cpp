/*
 * Checks sizes and rectangles, from conversion and tolerant equality to containment, intersection
 * and union. A rectangle is an origin plus a size, so its far edges are derived by addition, and a
 * negative width puts the far edge before the origin. The cases dwell on shared edges, negative
 * widths and NaN, where the order of comparisons decides the answer.
 */
#include "tern/math/ternGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tern;

namespace {
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_EQ(r.origin.x, x);
    EXPECT_EQ(r.origin.y, y);
    EXPECT_EQ(r.size.width, w);
    EXPECT_EQ(r.size.height, h);
}
}  // namespace

TEST(Size, ArithmeticConversionAndTolerance) {
    Size half = Size(4, 6) / 2;
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 3);
    // The sum is (3, 5), doubled on the next line to (6, 10).
    Size s = Size(1, 2) + Size(3, 4) - Size(1, 1);
    EXPECT_TRUE((s * 2).equals(Size(6, 10)));
    Vec2 v = Size(5, 7);
    EXPECT_TRUE(v == Vec2(5, 7));
    s = Vec2(8, 9);
    EXPECT_TRUE(s.equals(Size(Vec2(8, 9))));
    EXPECT_TRUE(Size(0, 2).equals(Size(1e-7f, 2)));
    EXPECT_FALSE(Size(0, 2).equals(Size(2e-7f, 2)));
}

TEST(SizeDeathTest, DivisionByZeroIsAsserted) {
    EXPECT_DEATH(Size(4, 6) / 0.0f, "TNSize division by 0.");
    // Negative zero equals zero, so it trips the same assertion.
    EXPECT_DEATH(Size(4, 6) / -0.0f, "TNSize division by 0.");
    Size nan = Size(4, 6) / std::numeric_limits<float>::quiet_NaN();  // NaN passes the test
    EXPECT_NE(nan.width, nan.width);
}

TEST(Rect, LayoutEdgesAndEquality) {
    static_assert(sizeof(Rect) == 16);
    Rect r(1, 2, 3, 4);
    const float* f = reinterpret_cast<const float*>(&r);
    EXPECT_TRUE(f[0] == 1 && f[1] == 2 && f[2] == 3 && f[3] == 4);
    EXPECT_EQ(r.getMaxX(), 4);
    EXPECT_EQ(r.getMaxY(), 6);
    EXPECT_EQ(r.getMidY(), 4);
    // The middle is the origin plus half the width, and the sign is kept: 0 + -4 / 2 = -2.
    EXPECT_EQ(Rect(0, 0, -4, 0).getMidX(), -2);
    EXPECT_TRUE(Rect(0, 2, 0, 4).equals(Rect(1e-7f, 2, -1e-7f, 4)));
    // Floats near 4 are spaced about 4.8e-7 apart, so this literal lands roughly 9.5e-7 above 4,
    // beyond the tolerance.
    EXPECT_FALSE(Rect(0, 2, 0, 4).equals(Rect(0, 2, 0, 4.000001f)));
    r.setRect(5, 6, 7, 8);
    expectRect(r, 5, 6, 7, 8);
}

TEST(Rect, ContainsAndIntersects) {
    const Rect r(0, 0, 10, 20);
    struct PointCase {
        Vec2 p;
        bool inside;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points on an edge or corner are inside. A NaN coordinate fails its comparisons and is
    // outside.
    for (const PointCase& c : {PointCase{{10, 20}, true}, PointCase{{0, 0}, true}, PointCase{{10.001f, 5}, false},
                               PointCase{{5, -0.001f}, false}, PointCase{{nan, 5}, false}})
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

    struct RectCase {
        Rect a, b;
        bool intersects;
    };
    // Rectangles that share an edge intersect. With NaN the answer is true, because intersection
    // means that no separating gap was found and comparisons with NaN find none.
    for (const RectCase& c :
         {RectCase{{0, 0, 10, 10}, {10, 0, 5, 5}, true}, RectCase{{0, 0, 10, 10}, {10.5f, 0, 5, 5}, false},
          RectCase{{0, 0, 10, 10}, {2, 2, 1, 1}, true}, RectCase{{0, 0, 10, 10}, {0, -6, 5, 5}, false},
          RectCase{{nan, 0, 10, 10}, {50, 5, 1, 1}, true}}) {
        EXPECT_EQ(c.a.intersectsRect(c.b), c.intersects);
        EXPECT_EQ(c.b.intersectsRect(c.a), c.intersects);
    }
}

TEST(Rect, IntersectsCircle) {
    struct Case {
        Vec2 centre;
        float radius;
        bool expected;
    };
    const Rect r(0, 0, 10, 10);
    // What counts is the distance to the nearest point of the rectangle. From (12, 12) the corner
    // is about 2.83 away, so a radius of 2 misses although each axis is within 2; from (11, 11) it
    // is 1.41 and 1.5 reaches.
    for (const Case& c : {Case{{5, 5}, 0, true}, Case{{12, 5}, 2, true}, Case{{12, 12}, 2, false},
                          Case{{11, 11}, 1.5f, true}, Case{{5, -3}, 2.9f, false}, Case{{-2, 5}, 2, true}})
        EXPECT_EQ(r.intersectsCircle(c.centre, c.radius), c.expected) << c.centre.x << "," << c.centre.y;
}

TEST(Rect, MergeTakesGettersUnionOrdersEdges) {
    struct Case {
        Rect a, b, merged, united;
    };
    // In the second row the first rectangle runs from x = 10 back to 0. Merging takes the smaller
    // origin, 2, and the larger far edge, 3, leaving a width of 1. The union puts the edges in
    // order first, 0..10, and keeps the full width.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {0, -5, 15, 15}, {0, -5, 15, 15}},
        {{10, 0, -10, 10}, {2, 2, 1, 1}, {2, 0, 1, 10}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        Rect merged = c.a;
        merged.merge(c.b);
        expectRect(merged, c.merged.origin.x, c.merged.origin.y, c.merged.size.width, c.merged.size.height);
        Rect united = c.a.unionWithRect(c.b);
        expectRect(united, c.united.origin.x, c.united.origin.y, c.united.size.width, c.united.size.height);
    }
}
