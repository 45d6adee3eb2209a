/*
 * Runs the cardinal and Catmull-Rom spline actions over small point arrays and compares the node's
 * positions with values worked out from the curve. Most tests share the fixture's corner path and
 * drive an action directly through startWithTarget followed by step or update; one goes through an
 * ActionManager. An action built from an array keeps that same array, so editing it changes a
 * running action, whereas clones and reversed actions have points of their own. The later tests
 * feed in awkward input: single points, emptied arrays and progress outside 0 to 1.
 */
#include "tern/action/ActionCatmullRom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;

namespace {

PointArray* arrayOf(const std::vector<Vec2>& points) {
    // The argument only sets capacity: the array starts with no points and grows as they are
    // added.
    PointArray* array = PointArray::create(0);
    for (const Vec2& p : points) array->addControlPoint(p);
    return array;
}

std::vector<Vec2> valuesOf(PointArray* array) {
    // Copies the points out, so the result can be compared as a whole and is not affected by later
    // edits to the array.
    std::vector<Vec2> values;
    for (ptrdiff_t i = 0; i < array->count(); ++i) values.push_back(array->getControlPointAtIndex(i));
    return values;
}

void expectAt(const Node* node, float x, float y, const std::string& what = "") {
    EXPECT_NEAR(node->getPosition().x, x, 1e-4f) << what;
    EXPECT_NEAR(node->getPosition().y, y, 1e-4f) << what;
}

// Starts the action and steps it in quarters of its duration; the positions after each step
// (progress 0, 0.25, 0.5, 0.75, 1).
std::vector<Vec2> runInQuarters(ActionInterval* action, Node* node) {
    std::vector<Vec2> positions;
    action->startWithTarget(node);
    // Plays progress 0 first, so that the list holds five positions for four quarter steps.
    action->step(0);
    positions.push_back(node->getPosition());
    for (int i = 0; i < 4; ++i) {
        action->step(action->getDuration() / 4);
        positions.push_back(node->getPosition());
    }
    return positions;
}

class SplineTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in this order: the node and the array below
    // are autoreleased and need this pool to be in place.
    AutoreleasePool _pool;
    Node* _node = Node::create();
    PointArray* _corner = arrayOf({{0, 0}, {100, 0}, {100, 100}});
};

}  // namespace

TEST_F(SplineTest, CatmullRomPassesThroughEachPointAndEndsOnTheLast) {
    const std::vector<Vec2> positions = runInQuarters(CatmullRomTo::create(2, _corner), _node);
    // Three points make two segments, so progress 0.25 is the middle of the first. With tension
    // 0.5 the four weights there are -0.03125, 0.53125, 0.53125 and -0.03125. The missing point
    // before the start is clamped to (0, 0), which gives x = 53.125 - 3.125 = 50 and y = -3.125
    // from the third corner.
    const std::vector<Vec2> expected = {{0, 0}, {50, -3.125f}, {100, 0}, {103.125f, 50}, {100, 100}};
    ASSERT_EQ(positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(positions[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(positions[i].y, expected[i].y, 1e-4f) << i;
    }
    // The end is exact, not merely close.
    EXPECT_EQ(positions.back(), Vec2(100, 100));
}

TEST_F(SplineTest, TensionShapesTheCurveBetweenPoints) {
    struct Case {
        float tension;
        Vec2 atQuarter;
    };
    // The outer weights scale with (1 - tension) / 2. In mid-segment the third corner's weight is
    // -0.125 times that, so tension 0 gives y = -6.25, tension 1 cancels the bend, and tension 2
    // flips it to the other side.
    const Case cases[] = {{0, {50, -6.25f}}, {0.5f, {50, -3.125f}}, {1, {50, 0}}, {2, {50, 6.25f}}};
    for (const Case& c : cases) {
        Node* node = Node::create();
        const std::vector<Vec2> positions = runInQuarters(CardinalSplineTo::create(2, _corner, c.tension), node);
        EXPECT_NEAR(positions[1].x, c.atQuarter.x, 1e-4f) << c.tension;
        EXPECT_NEAR(positions[1].y, c.atQuarter.y, 1e-4f) << c.tension;
        EXPECT_EQ(positions.back(), Vec2(100, 100)) << c.tension;
    }
}

TEST_F(SplineTest, AnotherActionsDisplacementIsKeptToTheEnd) {
    CardinalSplineTo* spline = CardinalSplineTo::create(2, _corner, 0.5f);
    spline->startWithTarget(_node);
    spline->step(0);
    // Half a second of two is progress 0.25, so the outside move happens in the middle of the
    // first segment.
    spline->step(0.5f);
    // Someone else moves the node by (5, 0) once.
    _node->setPosition(_node->getPosition() + Vec2(5, 0));
    spline->step(0.5f);
    // The curve's own point here is (100, 0). The extra 5 in x must be added once and then carried
    // along, not wiped out by the next step nor added again in later ones.
    expectAt(_node, 105, 0, "t = 0.5");
    spline->step(0.5f);
    expectAt(_node, 108.125f, 50, "t = 0.75");
    spline->step(0.5f);
    expectAt(_node, 105, 100, "t = 1");
}

TEST_F(SplineTest, ByOffsetsFromTheStartPosition) {
    _node->setPosition(10, 20);
    // The same corner path now counts as offsets from (10, 20): the quarter point dips to y =
    // 16.875 and the end is (110, 120).
    const std::vector<Vec2> positions = runInQuarters(CatmullRomBy::create(2, _corner), _node);
    EXPECT_EQ(positions.front(), Vec2(10, 20));
    EXPECT_NEAR(positions[1].y, 20 - 3.125f, 1e-4f);
    EXPECT_EQ(positions.back(), Vec2(110, 120));
}

TEST_F(SplineTest, ByReverseWalksThePathBackwards) {
    PointArray* offsets = arrayOf({{0, 0}, {10, 0}, {10, 10}});
    // The points are taken in reverse order and the old last offset is subtracted: (10, 10)
    // becomes (0, 0), (10, 0) becomes (0, -10), and (0, 0) becomes (-10, -10).
    const std::vector<Vec2> expected = {{0, 0}, {0, -10}, {-10, -10}};
    CardinalSplineBy* cardinal = CardinalSplineBy::create(1, offsets, 0.2f);
    CardinalSplineBy* reversed = cardinal->reverse();
    // The reversed action must be of the very same class, since a fallback to a base class would
    // lose the relative behaviour or the fixed tension.
    EXPECT_EQ(typeid(*reversed), typeid(CardinalSplineBy));
    EXPECT_EQ(valuesOf(reversed->getPoints()), expected);
    EXPECT_FLOAT_EQ(reversed->getTension(), 0.2f);
    // The source points are untouched.
    EXPECT_EQ(valuesOf(offsets), (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}));

    CatmullRomBy* catmullRom = CatmullRomBy::create(1, offsets)->reverse();
    EXPECT_EQ(typeid(*catmullRom), typeid(CatmullRomBy));
    EXPECT_EQ(valuesOf(catmullRom->getPoints()), expected);

    // Forward then reversed brings the node home.
    _node->setPosition(3, 4);
    runInQuarters(CardinalSplineBy::create(1, offsets, 0.5f), _node);
    // From (3, 4) the last offset (10, 10) leads to (13, 14); the reversed run starts from there
    // and has to undo exactly that.
    expectAt(_node, 13, 14);
    runInQuarters(CardinalSplineBy::create(1, offsets, 0.5f)->reverse(), _node);
    expectAt(_node, 3, 4);

    // One offset reverses into its negation; nothing is read outside the array.
    EXPECT_EQ(valuesOf(CardinalSplineBy::create(1, arrayOf({{2, 3}}), 0.5f)->reverse()->getPoints()),
              (std::vector<Vec2>{{-2, -3}}));
}

TEST_F(SplineTest, ToReverseRunsFromTheLastPointToTheFirst) {
    CatmullRomTo* reversed = CatmullRomTo::create(2, _corner)->reverse();
    EXPECT_EQ(typeid(*reversed), typeid(CatmullRomTo));
    // The points are absolute here, so reversing only changes their order and, unlike in the
    // relative classes, shifts nothing.
    EXPECT_EQ(valuesOf(reversed->getPoints()), (std::vector<Vec2>{{100, 100}, {100, 0}, {0, 0}}));
    const std::vector<Vec2> positions = runInQuarters(reversed, _node);
    // The node was at its default position, so at progress 0 it jumps to the first point of the
    // reversed path.
    EXPECT_EQ(positions.front(), Vec2(100, 100));
    EXPECT_EQ(positions.back(), Vec2(0, 0));

    CardinalSplineTo* cardinal = CardinalSplineTo::create(2, _corner, 0.1f)->reverse();
    EXPECT_EQ(typeid(*cardinal), typeid(CardinalSplineTo));
    EXPECT_FLOAT_EQ(cardinal->getTension(), 0.1f);
}

TEST_F(SplineTest, ClonesOwnTheirPoints) {
    // The base pointers make the loop call clone through virtual dispatch, and the typeid check
    // catches a class that does not override it.
    CardinalSplineTo* sources[] = {CardinalSplineTo::create(2, _corner, 0.3f),
                                   CardinalSplineBy::create(2, _corner, 0.3f), CatmullRomTo::create(2, _corner),
                                   CatmullRomBy::create(2, _corner)};
    for (CardinalSplineTo* source : sources) {
        CardinalSplineTo* copy = source->clone();
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_FLOAT_EQ(copy->getDuration(), 2);
        EXPECT_FLOAT_EQ(copy->getTension(), source->getTension());
        EXPECT_NE(copy->getPoints(), source->getPoints());
        // Writing through the copy shows that the points were duplicated, not just the array
        // object that a pointer comparison can tell apart.
        copy->getPoints()->replaceControlPoint(Vec2(7, 7), 0);
        EXPECT_EQ(source->getPoints()->getControlPointAtIndex(0), Vec2(0, 0));
    }
}

TEST_F(SplineTest, SharedPointsShowInTheRunningAction) {
    CatmullRomTo* spline = CatmullRomTo::create(1, _corner);
    EXPECT_EQ(spline->getPoints(), _corner);
    spline->startWithTarget(_node);
    spline->step(0);
    // The last point is swapped after the action has started. Ending at (0, 200) proves that the
    // points are read during each update and not captured at the start.
    _corner->replaceControlPoint(Vec2(0, 200), 2);
    spline->step(1);
    expectAt(_node, 0, 200);
}

TEST_F(SplineTest, SinglePointHoldsTheNodeThere) {
    CatmullRomTo* spline = CatmullRomTo::create(1, arrayOf({{30, 40}}));
    spline->startWithTarget(_node);
    // One point makes zero segments, so a segment length of 1 / (count - 1) would divide by zero.
    // The values below 0 and above 1 check that the node holds still there too.
    for (float t : {0.0f, 0.3f, 0.99f, 1.0f, -0.5f, 1.5f}) {
        spline->update(t);
        EXPECT_EQ(_node->getPosition(), Vec2(30, 40)) << t;
    }
}

TEST_F(SplineTest, PointsRemovedWhileRunningReadNothingOutsideTheArray) {
    CatmullRomTo* spline = CatmullRomTo::create(1, _corner);
    spline->startWithTarget(_node);
    spline->update(0.25f);
    // Down to one point: the segment length from the start no longer fits, the clamp keeps reads inside.
    _corner->removeControlPointAtIndex(2);
    _corner->removeControlPointAtIndex(1);
    spline->update(0.75f);
    expectAt(_node, 0, 0, "one point left");
    // None left: the node stays where it is.
    _corner->removeControlPointAtIndex(0);
    _node->setPosition(9, 9);
    // With an empty array there is no point to clamp to, so both an ordinary update and the final
    // one at progress 1 must leave the position alone.
    spline->update(0.9f);
    spline->update(1);
    EXPECT_EQ(_node->getPosition(), Vec2(9, 9));
}

TEST_F(SplineTest, ProgressOutsideZeroToOneStaysFinite) {
    // An easing wrapper can hand the spline any progress.
    CardinalSplineTo* spline = CardinalSplineTo::create(1, _corner, 0.5f);
    spline->startWithTarget(_node);
    // The largest values do not fit any common integer type, so the progress must be bounded
    // before it becomes a segment index. The moderate ones go through the cubic formula, where
    // only finiteness is asked for.
    for (float t : {-0.3f, 1.4f, -2.0f, 3.0f, 1e6f, -1e6f, 1e25f, -1e38f}) {
        spline->update(t);
        EXPECT_TRUE(std::isfinite(_node->getPosition().x)) << t;
        EXPECT_TRUE(std::isfinite(_node->getPosition().y)) << t;
    }
    // Far past either end the curve rests on the end point.
    spline->update(1e25f);
    EXPECT_EQ(_node->getPosition(), Vec2(100, 100));
    spline->update(-5);
    EXPECT_EQ(_node->getPosition(), Vec2(0, 0));
    // Just past the end it follows the formula: p = 2, lt = 0.8, every point but p0 = (100, 0) clamped
    // to the last; b1 = 0.25 * (-0.512 + 1.28 - 0.8) = -0.008 pulls y away from p0.
    spline->update(1.4f);
    // The four weights add up to 1, so the three clamped points carry 1.008 of (100, 100) and y
    // becomes 100.8. All four points have x = 100, which leaves x unchanged.
    expectAt(_node, 100, 100.8f, "t = 1.4");
    _node->setPosition(1, 2);
    spline->startWithTarget(_node);
    // NaN fails every ordered comparison, so plain range checks would let it through; the update
    // has to leave the node where it was.
    spline->update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(_node->getPosition(), Vec2(1, 2));
}

TEST_F(SplineTest, RunsBesideAMoveAndUnderAnEase) {
    // A move running at the same time shifts the whole curve by its distance.
    auto* manager = new ActionManager();
    manager->addAction(CatmullRomTo::create(1, _corner), _node, false);
    manager->addAction(MoveBy::create(0.5f, Vec2(0, 10)), _node, false);
    manager->update(0);
    // Twenty steps of 0.0625 make 1.25 s, enough for both actions to finish. The step is a power
    // of two, so the elapsed time adds up without rounding.
    for (int i = 0; i < 20; ++i) manager->update(0.0625f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(_node), 0);
    // The spline's end (100, 100) plus the move's (0, 10), whichever of the two finished first.
    expectAt(_node, 100, 110);

    // An overshooting ease hands the spline progress outside 0..1; it still ends on the last point.
    Node* eased = Node::create();
    manager->addAction(EaseBackInOut::create(CatmullRomTo::create(1, arrayOf({{0, 0}, {50, 50}, {100, 0}}))), eased,
                       false);
    manager->update(0);
    for (int i = 0; i < 20; ++i) {
        manager->update(0.0625f);
        // Checked after every step, because the overshoot happens in mid-run and would not show in
        // the final position.
        ASSERT_TRUE(std::isfinite(eased->getPosition().x));
    }
    // Compared exactly: at progress 1 the node must be on the last point itself, with nothing left
    // over from the overshoot.
    EXPECT_EQ(eased->getPosition(), Vec2(100, 0));
    manager->release();
}

TEST(SplineDeathTest, AnEmptyArrayIsRefused) {
    // This test has no fixture, so it provides the pool for the autoreleased arrays and actions
    // itself.
    AutoreleasePool pool;
    // Room for four points but none added, so it is the count that must be refused, not the
    // capacity. EXPECT_DEATH runs the statement in a separate process and matches the text against
    // its error output.
    EXPECT_DEATH(CatmullRomTo::create(1, PointArray::create(4)), "It must at least have one control point");
    // A null array has to give the same message, so the pointer must be tested before its count is
    // read.
    EXPECT_DEATH(CardinalSplineBy::create(1, nullptr, 0.5f), "It must at least have one control point");
}
