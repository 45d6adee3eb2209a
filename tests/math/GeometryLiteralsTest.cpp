/*
 * Feeds well-formed and broken text to the parsers for points, sizes and rectangles, and compares
 * the numbers exactly. Text of the wrong shape yields zeros instead of an error, so a caller
 * cannot tell it from a literal zero.
 */
#include "tern/math/GeometryLiterals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tern;

TEST(GeometryLiterals, PointsAndSizes) {
    struct Case {
        const char* text;
        float x, y;
    };
    // Shape and numbers are judged separately: a wrong count of parts or nested braces zeroes both
    // values, while a bad number inside a good shape costs only itself, so "{2px,abc}" gives 2 and
    // 0.
    const Case cases[] = {
        {"{3,-4.5}", 3, -4.5f},
        {"{ 3 , 4 }", 3, 4},
        {"pos={3,4};", 3, 4},
        {"{2px,abc}", 2, 0},
        {"{0.99999999,0}", 0.9999999f, 0},  // digits past the seventh decimal place are dropped
        {"{1e39,-1e39}", std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
        {"{3,4,5}", 0, 0},
        {"{3}", 0, 0},
        {"{,4}", 0, 0},
        {"{3,}", 0, 0},
        {"{}", 0, 0},
        {"3,4", 0, 0},
        {"}3,4{", 0, 0},
        {"", 0, 0},
        {"{{3,4}}", 0, 0},
        {"{100;50}", 0, 0},
    };
    for (const Case& c : cases) {
        const Vec2 p = PointFromString(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        // Points and sizes share the table because both parsers must accept and reject the same
        // text.
        const Size s = SizeFromString(c.text);
        EXPECT_EQ(s.width, c.x) << c.text;
        EXPECT_EQ(s.height, c.y) << c.text;
    }
}

TEST(GeometryLiterals, Rectangles) {
    struct Case {
        const char* text;
        float x, y, w, h;
    };
    // A missing final brace or a missing comma between the pairs rejects the whole rectangle; no
    // half-read values come back.
    const Case cases[] = {
        {"{{1,2},{3,4}}", 1, 2, 3, 4},
        {"{ {1,2} , {3,4} }", 1, 2, 3, 4},
        {"{{-1.5,2.25},{300,0.125}} trailing", -1.5f, 2.25f, 300, 0.125f},
        {"{{a,b},{c,d}}", 0, 0, 0, 0},
        {"{{1,2},{3,4}", 0, 0, 0, 0},
        {"{{1,2},{3,4,5}}", 0, 0, 0, 0},
        {"{{1,2}{3,4}}", 0, 0, 0, 0},
        {"{{1,2},{}}", 0, 0, 0, 0},
        {"{{{1,2},{3,4}}}", 0, 0, 0, 0},
        {"}}}{{1,2},{3,4}", 1, 2, 3, 4},  // closing braces before the first "{" still count
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Rect r = RectFromString(c.text);
        EXPECT_EQ(r.origin.x, c.x) << c.text;
        EXPECT_EQ(r.origin.y, c.y) << c.text;
        EXPECT_EQ(r.size.width, c.w) << c.text;
        EXPECT_EQ(r.size.height, c.h) << c.text;
    }
}
