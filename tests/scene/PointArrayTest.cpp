/*
 * Exercises PointArray's editing, indexing, copying and ownership, then the free functions
 * tnCardinalSplineAt and tnCardinalSplinePoints. The array tests build their input with arrayOf,
 * act on it and compare a by-value snapshot taken by valuesOf, while checks on object identity go
 * through getControlPoints. The arrays are never released by hand, so these tests need the
 * fixture's pool to be alive. The spline tests work on plain Vec2 values and need no pool.
 */
#include "tern/scene/PointArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"

using namespace tern;

namespace {

// Starts from capacity 0, so the array has to grow as the points are appended in order. The result
// is autoreleased: callers use it while a pool is alive and don't delete it.
PointArray* arrayOf(const std::vector<Vec2>& points) {
    PointArray* array = PointArray::create(0);
    for (const Vec2& p : points) array->addControlPoint(p);
    return array;
}

// Copies each point out, so a snapshot stays the same when the array's point objects are
// overwritten later.
std::vector<Vec2> valuesOf(const PointArray* array) {
    std::vector<Vec2> values;
    for (ptrdiff_t i = 0; i < array->count(); ++i) values.push_back(array->getControlPointAtIndex(i));
    return values;
}

// EXPECT_FLOAT_EQ allows a few units of rounding in the last place, which the spline results need.
// The label is printed only on failure.
void expectPoint(const Vec2& actual, float x, float y, const char* what = "") {
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}

class PointArrayTest : public ::testing::Test {
protected:
    // Autoreleased arrays go to this pool and are freed when the test ends.
    AutoreleasePool _pool;
};

}  // namespace

TEST_F(PointArrayTest, CreateGivesAnEmptyArrayWhateverTheCapacity) {
    for (ptrdiff_t capacity : {ptrdiff_t(0), ptrdiff_t(5), ptrdiff_t(1000)}) {
        PointArray* array = PointArray::create(capacity);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->count(), 0);
        EXPECT_TRUE(array->getControlPoints()->empty());
    }
}

TEST_F(PointArrayTest, AddInsertReplaceRemove) {
    PointArray* array = arrayOf({{1, 1}, {3, 3}});
    array->insertControlPoint(Vec2(2, 2), 1);
    array->insertControlPoint(Vec2(0, 0), 0);
    // By now the list holds four points, so index 4 equals the count and the insert appends.
    array->insertControlPoint(Vec2(4, 4), 4);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));

    // Replace writes into the point object that is already there.
    const Vec2* object = (*array->getControlPoints())[2];
    array->replaceControlPoint(Vec2(9, 8), 2);
    EXPECT_EQ((*array->getControlPoints())[2], object);
    expectPoint(*object, 9, 8);

    array->removeControlPointAtIndex(0);
    // Removing index 0 has moved everything down: the list is (1,1), (9,8), (3,3), (4,4), so index
    // 3 now names (4,4).
    array->removeControlPointAtIndex(3);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{1, 1}, {9, 8}, {3, 3}}));
}

TEST_F(PointArrayTest, IndicesOutsideTheListChangeNothing) {
    PointArray* array = arrayOf({{1, 1}, {2, 2}});
    // With two points, inserting at 2 would still append, so 3 is the first index too high.
    // Replace and remove need an existing point, so for them 2 is already outside.
    array->insertControlPoint(Vec2(7, 7), 3);
    array->insertControlPoint(Vec2(7, 7), -1);
    array->replaceControlPoint(Vec2(7, 7), 2);
    array->replaceControlPoint(Vec2(7, 7), -1);
    array->removeControlPointAtIndex(2);
    array->removeControlPointAtIndex(-1);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{1, 1}, {2, 2}}));

    PointArray* empty = PointArray::create(0);
    empty->replaceControlPoint(Vec2(7, 7), 0);
    empty->removeControlPointAtIndex(0);
    EXPECT_EQ(empty->count(), 0);
}

TEST_F(PointArrayTest, GetControlPointClampsItsIndex) {
    PointArray* array = arrayOf({{1, 2}, {3, 4}, {5, 6}});
    expectPoint(array->getControlPointAtIndex(-1), 1, 2, "-1");
    expectPoint(array->getControlPointAtIndex(-100), 1, 2, "-100");
    expectPoint(array->getControlPointAtIndex(1), 3, 4, "1");
    expectPoint(array->getControlPointAtIndex(array->count() + 5), 5, 6, "count + 5");
    // An empty array has nothing to clamp into: no read, just the origin.
    expectPoint(PointArray::create(0)->getControlPointAtIndex(0), 0, 0, "empty");
    expectPoint(PointArray::create(0)->getControlPointAtIndex(-1), 0, 0, "empty, -1");
}

TEST_F(PointArrayTest, ReverseInlineSwapsValuesNotObjects) {
    struct Case {
        std::vector<Vec2> before, after;
    };
    // Lengths 0 to 4 cover both parities: an odd count leaves the middle point in place, an even
    // count swaps the middle pair.
    const Case cases[] = {
        {{}, {}},
        {{{1, 1}}, {{1, 1}}},
        {{{1, 1}, {2, 2}}, {{2, 2}, {1, 1}}},
        {{{1, 1}, {2, 2}, {3, 3}}, {{3, 3}, {2, 2}, {1, 1}}},
        {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        PointArray* array = arrayOf(c.before);
        // Takes a copy of the pointer list, not a reference, or the last check would compare the
        // list with itself.
        const std::vector<Vec2*> objects = *array->getControlPoints();
        array->reverseInline();
        EXPECT_EQ(valuesOf(array), c.after) << c.before.size() << " points";
        EXPECT_EQ(*array->getControlPoints(), objects);
    }
}

TEST_F(PointArrayTest, ReverseAndCloneMakeIndependentCopies) {
    PointArray* array = arrayOf({{1, 1}, {2, 2}, {3, 3}});
    PointArray* reversed = array->reverse();
    PointArray* copy = array->clone();
    EXPECT_EQ(valuesOf(reversed), (std::vector<Vec2>{{3, 3}, {2, 2}, {1, 1}}));
    EXPECT_EQ(valuesOf(copy), valuesOf(array));
    EXPECT_NE((*copy->getControlPoints())[0], (*array->getControlPoints())[0]);

    copy->replaceControlPoint(Vec2(9, 9), 0);
    // Index 2 of the reversed array matches index 0 of the source. If either copy shared its point
    // objects, the source's first point would turn into (9,9).
    reversed->replaceControlPoint(Vec2(9, 9), 2);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{1, 1}, {2, 2}, {3, 3}}));

    // Through the Clonable interface as well.
    const Clonable* asClonable = array;
    auto* viaInterface = dynamic_cast<PointArray*>(asClonable->clone());
    ASSERT_NE(viaInterface, nullptr);
    EXPECT_EQ(valuesOf(viaInterface), valuesOf(array));
    EXPECT_EQ(PointArray::create(0)->reverse()->count(), 0);
}

TEST_F(PointArrayTest, SetControlPointsTakesOwnership) {
    PointArray* array = arrayOf({{1, 1}});
    // The list and its points are made with new because the array takes them over. The test must
    // not delete them afterwards.
    auto* list = new std::vector<Vec2*>{new Vec2(5, 5), new Vec2(6, 6)};
    array->setControlPoints(list);
    EXPECT_EQ(array->getControlPoints(), list);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{5, 5}, {6, 6}}));
    // Handing over the list it already owns must not free it.
    array->setControlPoints(list);
    EXPECT_EQ(valuesOf(array), (std::vector<Vec2>{{5, 5}, {6, 6}}));
}

TEST_F(PointArrayTest, SetControlPointsRejectsNull) {
    PointArray* array = arrayOf({{1, 1}});
    // The call runs in a child process that must die with this message, so the array in the test
    // process is not touched.
    EXPECT_DEATH(array->setControlPoints(nullptr), "control points should not be nullptr");
}

TEST(CardinalSpline, PassesThroughItsInnerPointsAtTheEndsOfTheSegment) {
    // The outer points lie well off the segment, so any weight left on p0 or p3 at t = 0 or t = 1
    // would show in the result.
    const Vec2 p0(-3, 7), p1(1, 2), p2(4, -1), p3(10, 10);
    for (float tension : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        expectPoint(tnCardinalSplineAt(p0, p1, p2, p3, tension, 0), 1, 2, "t = 0");
        expectPoint(tnCardinalSplineAt(p0, p1, p2, p3, tension, 1), 4, -1, "t = 1");
    }
}

TEST(CardinalSpline, MidpointsByTension) {
    // At t = 0.5: b1 = b4 = -s/8, b2 = b3 = s/8 + 1/2, with s = (1 - tension) / 2.
    const Vec2 p0(0, 0), p1(0, 0), p2(100, 0), p3(100, 100);
    struct Case {
        float tension;
        Vec2 expected;
    };
    const Case cases[] = {
        {0.5f, {50, -3.125f}},  // s = 0.25: y = 100 * -s/8
        {0.0f, {50, -6.25f}},
        {1.0f, {50, 0}},
        {-1.0f, {50, -12.5f}},  // beyond the usual range the curve just swings wider
    };
    for (const Case& c : cases) {
        expectPoint(tnCardinalSplineAt(p0, p1, p2, p3, c.tension, 0.5f), c.expected.x, c.expected.y);
    }
}

TEST(CardinalSpline, WeightsAddUpToOne) {
    // A curve through four equal points stays on that point for any t and tension.
    const Vec2 p(3.5f, -2);
    for (float tension : {-3.0f, 0.0f, 0.5f, 1.0f, 4.0f}) {
        for (float t : {0.0f, 0.2f, 0.7f, 1.0f}) {
            const Vec2 r = tnCardinalSplineAt(p, p, p, p, tension, t);
            // The weights are rounded floats, so their sum is only close to one and the check
            // needs a tolerance.
            EXPECT_NEAR(r.x, p.x, 1e-5f);
            EXPECT_NEAR(r.y, p.y, 1e-5f);
        }
    }
}

TEST(CardinalSpline, PointsRunFromTheFirstControlPointToTheLast) {
    const std::vector<Vec2> controls = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)};
    // Six segments give seven points, as both ends are included. The inner control point is
    // expected at index 2, a third of the way along, not at the halfway index 3.
    const std::vector<Vec2> points = tnCardinalSplinePoints(controls, 0.5f, 6);
    ASSERT_EQ(points.size(), 7u);
    expectPoint(points[0], 0, 0, "start");
    expectPoint(points[2], 10, 0, "inner control point");
    expectPoint(points[6], 10, 10, "end");
}

TEST(CardinalSpline, NoControlPointsOrNoSegmentsGiveNoPoints) {
    EXPECT_TRUE(tnCardinalSplinePoints({}, 0.5f, 4).empty());
    // Zero segments give an empty list, not the single start point that segments + 1 would
    // suggest.
    EXPECT_TRUE(tnCardinalSplinePoints({Vec2(1, 2), Vec2(5, 6)}, 0.5f, 0).empty());
}
