#include "tern/action/ActionIntervalTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "action/ActionRunSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;
using tern::testing_support::at;
using tern::testing_support::clearPool;
using tern::testing_support::runToEnd;

namespace {

struct State {
    Vec3 position;
    float rotationX, rotationY;
    float skewX, skewY;
    float scaleX, scaleY, scaleZ;
};

State stateOf(Node* node) {
    return {node->getPosition3D(), node->getRotationSkewX(), node->getRotationSkewY(), node->getSkewX(),
            node->getSkewY(),      node->getScaleX(),        node->getScaleY(),        node->getScaleZ()};
}

void expectState(const State& s, const State& e, const std::string& what) {
    EXPECT_FLOAT_EQ(s.position.x, e.position.x) << what;
    EXPECT_FLOAT_EQ(s.position.y, e.position.y) << what;
    EXPECT_FLOAT_EQ(s.position.z, e.position.z) << what;
    EXPECT_FLOAT_EQ(s.rotationX, e.rotationX) << what;
    EXPECT_FLOAT_EQ(s.rotationY, e.rotationY) << what;
    EXPECT_FLOAT_EQ(s.skewX, e.skewX) << what;
    EXPECT_FLOAT_EQ(s.skewY, e.skewY) << what;
    EXPECT_FLOAT_EQ(s.scaleX, e.scaleX) << what;
    EXPECT_FLOAT_EQ(s.scaleY, e.scaleY) << what;
    EXPECT_FLOAT_EQ(s.scaleZ, e.scaleZ) << what;
}

}  // namespace

TEST(TransformActions, ReachTheirEndValuesExactly) {
    // Every case starts from position (10, 20, 7), rotation (30, 30), skew (5, 5), scale (3, 3, 3).
    const State start{Vec3(10, 20, 7), 30, 30, 5, 5, 3, 3, 3};
    auto with = [&](std::function<void(State&)> change) {
        State s = start;
        change(s);
        return s;
    };
    _tnBezierConfig curve{Vec2(100, 0), Vec2(50, 100), Vec2(50, 100)};
    struct Case {
        std::string name;
        std::function<ActionInterval*()> make;
        State expected;
    };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Vec2(100, -50)); },
         with([](State& s) { s.position = Vec3(110, -30, 7); })},
        {"MoveBy 3D", [] { return MoveBy::create(1, Vec3(1, 2, 3)); },
         with([](State& s) { s.position = Vec3(11, 22, 10); })},
        {"MoveTo 2D zeroes z", [] { return MoveTo::create(1, Vec2(5, 6)); },
         with([](State& s) { s.position = Vec3(5, 6, 0); })},
        {"MoveTo 3D", [] { return MoveTo::create(1, Vec3(5, 6, 9)); },
         with([](State& s) { s.position = Vec3(5, 6, 9); })},
        {"RotateTo 350 turns -40", [] { return RotateTo::create(1, 350); },
         with([](State& s) { s.rotationX = s.rotationY = -10; })},
        {"RotateTo -170 turns +160", [] { return RotateTo::create(1, -170); },
         with([](State& s) { s.rotationX = s.rotationY = 190; })},
        {"RotateTo x y", [] { return RotateTo::create(1, 90, 45); }, with([](State& s) {
             s.rotationX = 90;
             s.rotationY = 45;
         })},
        {"RotateBy", [] { return RotateBy::create(1, 45); }, with([](State& s) { s.rotationX = s.rotationY = 75; })},
        {"RotateBy x y", [] { return RotateBy::create(1, 10, -10); }, with([](State& s) {
             s.rotationX = 40;
             s.rotationY = 20;
         })},
        {"SkewTo", [] { return SkewTo::create(1, 30, -40); }, with([](State& s) {
             s.skewX = 30;
             s.skewY = -40;
         })},
        {"SkewBy", [] { return SkewBy::create(1, 10, -10); }, with([](State& s) {
             s.skewX = 15;
             s.skewY = -5;
         })},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); },
         with([](State& s) { s.position = Vec3(110, 20, 7); })},
        {"JumpTo", [] { return JumpTo::create(1, Vec2(-5, 8), 50, 3); },
         with([](State& s) { s.position = Vec3(-5, 8, 7); })},
        {"BezierBy", [=] { return BezierBy::create(1, curve); }, with([](State& s) { s.position = Vec3(110, 20, 7); })},
        {"BezierTo", [=] { return BezierTo::create(1, curve); }, with([](State& s) { s.position = Vec3(100, 0, 7); })},
        {"ScaleTo", [] { return ScaleTo::create(1, 2); }, with([](State& s) { s.scaleX = s.scaleY = s.scaleZ = 2; })},
        {"ScaleTo x y brings z to 1", [] { return ScaleTo::create(1, 2, 4); }, with([](State& s) {
             s.scaleX = 2;
             s.scaleY = 4;
             s.scaleZ = 1;
         })},
        {"ScaleTo x y z", [] { return ScaleTo::create(1, 2, 4, 8); }, with([](State& s) {
             s.scaleX = 2;
             s.scaleY = 4;
             s.scaleZ = 8;
         })},
        {"ScaleBy", [] { return ScaleBy::create(1, 2); }, with([](State& s) { s.scaleX = s.scaleY = s.scaleZ = 6; })},
        {"ScaleBy x y", [] { return ScaleBy::create(1, 2, 0.5f); }, with([](State& s) {
             s.scaleX = 6;
             s.scaleY = 1.5f;
         })},
    };
    for (const Case& c : cases) {
        for (float dt : {0.3f, 0.25f, 7.0f}) {
            Node* node = Node::create();
            node->setPosition3D(start.position);
            node->setRotation(start.rotationX);
            node->setSkewX(start.skewX);
            node->setSkewY(start.skewY);
            node->setScale(start.scaleX);
            runToEnd(node, c.make(), dt);
            expectState(stateOf(node), c.expected, c.name + " dt " + std::to_string(dt));
        }
    }
    clearPool();
}

TEST(TransformActions, ByActionsAndTheirReversesReturnToTheStart) {
    _tnBezierConfig curve{Vec2(100, 20), Vec2(10, 80), Vec2(70, -30)};
    std::function<ActionInterval*()> makers[] = {
        [] { return MoveBy::create(1, Vec3(100, -50, 4)); },    [] { return RotateBy::create(1, 33, -12); },
        [] { return RotateBy::create(1, Vec3(10, 20, 30)); },   [] { return SkewBy::create(1, 12, 34); },
        [] { return JumpBy::create(1, Vec2(64, -32), 40, 3); }, [=] { return BezierBy::create(1, curve); },
        [] { return ScaleBy::create(1, 2, 4, 0.5f); },
    };
    for (auto& make : makers) {
        Node* node = Node::create();
        node->setPosition(Vec2(8, 16));
        node->setSkewX(3);
        const State before = stateOf(node);
        ActionInterval* forward = make();
        runToEnd(node, Sequence::create(forward, forward->reverse(), nullptr), 0.125f);
        expectState(stateOf(node), before, "forward then reverse");
    }
    clearPool();
}

TEST(TransformActions, RotateToTakesTheShortWayWithinOneTurn) {
    struct Case {
        float from, to, startSeen, turn;
    };
    const Case cases[] = {{0, 350, 0, -10}, {0, 190, 0, -170}, {0, 180, 0, 180},  {30, -170, 30, 160},
                          {0, 720, 0, 360}, {0, -200, 0, 160}, {370, 20, 10, 10}, {-370, -20, -10, -10}};
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setRotation(c.from);
        RotateTo* rotate = RotateTo::create(1, c.to);
        at(rotate, node, 0.0f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.startSeen) << c.from << " -> " << c.to;
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX() - c.startSeen, c.turn) << c.from << " -> " << c.to;
    }
    clearPool();
}

TEST(TransformActions, RotateToSetsBothRotationsAndThe3DFormTheQuaternionAngles) {
    Node* node = Node::create();
    node->setRotationSkewX(10);
    node->setRotationSkewY(50);
    at(RotateTo::create(1, 90), node, 1.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 90);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 90);

    Node* spun = Node::create();
    at(RotateTo::create(1, Vec3(20, 30, 40)), spun, 1.0f);
    EXPECT_NEAR(spun->getRotation3D().x, 20, 1e-4);
    EXPECT_NEAR(spun->getRotation3D().y, 30, 1e-4);
    EXPECT_NEAR(spun->getRotation3D().z, 40, 1e-4);
    clearPool();
}

TEST(TransformActions, SkewByReducesTheStartFirst) {
    Node* node = Node::create();
    node->setSkewX(200);
    SkewBy* skew = SkewBy::create(1, 10, 0);
    at(skew, node, 0.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20);
    skew->update(1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 30);
    clearPool();
}

TEST(TransformActions, JumpAndBezierPassTheirMidPoints) {
    Node* node = Node::create();
    JumpBy* jump = JumpBy::create(1, Vec2(100, 0), 50, 2);
    at(jump, node, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    EXPECT_FLOAT_EQ(node->getPosition().y, 50);
    jump->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
    EXPECT_FLOAT_EQ(node->getPosition().y, 0);

    Node* curved = Node::create();
    at(BezierBy::create(1, {Vec2(100, 0), Vec2(50, 100), Vec2(50, 100)}), curved, 0.5f);
    EXPECT_FLOAT_EQ(curved->getPosition().x, 50);
    EXPECT_FLOAT_EQ(curved->getPosition().y, 75);
    EXPECT_FLOAT_EQ(bezierat(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_DEATH(JumpBy::create(1, Vec2(), 1, -1), "Number of jumps must be >= 0");
    clearPool();
}

TEST(TransformActions, MovesFollowDriftAndAddUp) {
    // The game moves the node up by 10 half-way through a move right by 100.
    Node* node = Node::create();
    MoveBy* move = MoveBy::create(1, Vec2(100, 0));
    at(move, node, 0.5f);
    node->setPosition(node->getPosition() + Vec2(0, 10));
    move->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 10));

    // Two moves on one node at once.
    Node* both = Node::create();
    runToEnd(both, Spawn::create(MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 50)), nullptr), 0.1f);
    EXPECT_FLOAT_EQ(both->getPosition().x, 100);
    EXPECT_FLOAT_EQ(both->getPosition().y, 50);

    // A MoveTo disturbed from outside ends displaced by the outside move.
    Node* pushed = Node::create();
    MoveTo* to = MoveTo::create(1, Vec2(40, 40));
    at(to, pushed, 0.5f);
    pushed->setPosition(pushed->getPosition() + Vec2(5, 0));
    to->update(1.0f);
    EXPECT_EQ(pushed->getPosition(), Vec2(45, 40));

    // A clone reads its own start.
    Node* later = Node::create();
    later->setPosition(Vec2(100, 100));
    MoveTo* copy = to->clone();
    at(copy, later, 0.5f);
    EXPECT_EQ(later->getPosition(), Vec2(70, 70));
    clearPool();
}

TEST(TransformActions, ScaleByReverseOfAZeroFactorKeepsThatAxis) {
    Node* node = Node::create();
    node->setScale(3);
    testing::internal::CaptureStdout();
    ScaleBy* back = ScaleBy::create(1, 0, 2, 1)->reverse();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ScaleBy::reverse: a factor of 0 has no reverse; that axis keeps its scale\n");
    at(back, node, 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    clearPool();
}

TEST(TransformActions, ToActionsHaveNoReverse) {
    _tnBezierConfig curve{};
    const std::pair<std::function<ActionInterval*()>, const char*> cases[] = {
        {[] { return RotateTo::create(1, 1); }, "RotateTo doesn't support the 'reverse' method"},
        {[] { return MoveTo::create(1, Vec2()); }, "reverse\\(\\) not supported in MoveTo"},
        {[] { return SkewTo::create(1, 1, 1); }, "reverse\\(\\) not supported in SkewTo"},
        {[] { return JumpTo::create(1, Vec2(), 1, 1); }, "reverse\\(\\) not supported in JumpTo"},
        {[=] { return BezierTo::create(1, curve); }, "TNBezierTo doesn't support the 'reverse' method"},
        {[] { return ScaleTo::create(1, 1); }, "reverse\\(\\) not supported in ScaleTo"},
    };
    for (const auto& [make, message] : cases) EXPECT_DEATH(make()->reverse(), message);
    clearPool();
}

TEST(TransformActions, WithoutATargetNothingIsTouched) {
    // A targeted action on no node starts and updates its inner action with no target.
    TargetedAction* lost = TargetedAction::create(
        nullptr, Sequence::create(MoveTo::create(1, Vec2(1, 1)), ScaleBy::create(1, 2), nullptr));
    Node* node = Node::create();
    lost->startWithTarget(node);
    lost->step(0);
    lost->step(1);
    lost->step(1);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    clearPool();
}
