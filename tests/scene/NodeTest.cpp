/*
 * Checks a scene node's transforms, visiting, child list, lifecycle, timers and colour cascade.
 * Transform tests map points through the matrices, and visiting tests let recording nodes write
 * down the order and flags of their draws, so a null renderer will do. Timers move only when a
 * test steps the scheduler by hand. Created nodes belong to the autorelease pool: clearing it
 * destroys them, so an object that must outlive that is retained first. The director, its
 * scheduler, the visiting camera and the default event dispatcher are shared by the tests, so a
 * test that swaps one puts it back.
 */
#include "tern/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scene/NodeTestSupport.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using namespace tern;
using tern::testing_support::clearPool;
using tern::testing_support::RecordingNode;

namespace {

// Reads the child list as it stands and does not sort it, so a caller that wants draw order calls
// sortAllChildren first.
std::vector<int> tagsInOrder(Node* parent) {
    std::vector<int> tags;
    for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

// Maps a point at z = 0 and drops the resulting z. The translation counts, so the result is a
// position in the matrix's target space, not a direction.
Vec2 apply(const Mat4& m, const Vec2& p) {
    Vec3 out;
    m.transformPoint(Vec3(p.x, p.y, 0.0f), &out);
    return Vec2(out.x, out.y);
}

// Copies the value first, so an expression with side effects runs once for both axes. The do-while
// makes the macro a single statement, and the streamed text shows which expression failed.
#define EXPECT_VEC2_NEAR(actual, ex, ey)           \
    do {                                           \
        const Vec2 v_ = (actual);                  \
        EXPECT_NEAR(v_.x, (ex), 1e-3f) << #actual; \
        EXPECT_NEAR(v_.y, (ey), 1e-3f) << #actual; \
    } while (0)

// Flags a node would pass down if visited now, without drawing anything.
uint32_t pendingFlags(Node* node) { return node->processParentFlags(Mat4::IDENTITY, 0); }

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

}  // namespace

// Transforms

TEST(Node, AnchorScaleAndIgnoreAnchorPlaceTheNode) {
    // Anchor (0.5, 0.5), content 100 x 50, ignore-anchor: the position names the lower-left corner.
    Node* corner = Node::create();
    corner->setAnchorPoint(Vec2(0.5f, 0.5f));
    corner->setContentSize(Size(100, 50));
    corner->setPosition(10, 10);
    corner->setIgnoreAnchorPointForPosition(true);
    // Without the ignore flag the corner would land at 10 - 50, 10 - 25 = (-40, -15), because the
    // position would then name the anchor.
    EXPECT_VEC2_NEAR(apply(corner->getNodeToParentTransform(), Vec2(0, 0)), 10, 10);

    // Anchor (0.5, 0.5), content 100 x 100, scale 2 at the origin: the anchor sits on the position.
    Node* scaled = Node::create();
    scaled->setAnchorPoint(Vec2(0.5f, 0.5f));
    scaled->setContentSize(Size(100, 100));
    scaled->setScale(2);
    EXPECT_VEC2_NEAR(apply(scaled->getNodeToParentTransform(), Vec2(50, 50)), 0, 0);
    // This point lies 50 to the right of the anchor, and scale 2 makes that 100.
    EXPECT_VEC2_NEAR(apply(scaled->getNodeToParentTransform(), Vec2(100, 50)), 100, 0);
    clearPool();
}

TEST(Node, RotationTurnsClockwiseAboutTheAnchor) {
    Node* node = Node::create();
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(Size(100, 100));
    node->setPosition(200, 200);
    node->setRotation(90);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(50, 50)), 200, 200);
    // The point lies 10 to the right of the anchor. A clockwise quarter turn points that offset
    // down, giving 200, 200 - 10; a counter-clockwise one would give 210.
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(60, 50)), 200, 190);

    // Equal rotation skews are a plain rotation.
    Node* skews = Node::create();
    skews->setAnchorPoint(Vec2(0.5f, 0.5f));
    skews->setContentSize(Size(100, 100));
    skews->setPosition(200, 200);
    skews->setRotationSkewX(90);
    skews->setRotationSkewY(90);
    // The three points are not on one line, so if they all agree the two transforms agree for the
    // whole plane.
    for (const Vec2& p : {Vec2(0, 0), Vec2(60, 50), Vec2(100, 30)}) {
        const Vec2 a = apply(node->getNodeToParentTransform(), p);
        EXPECT_VEC2_NEAR(apply(skews->getNodeToParentTransform(), p), a.x, a.y);
    }
    clearPool();
}

TEST(Node, SkewShearsAndKeepsTheAnchorOnThePositionUnderRotation) {
    Node* node = Node::create();
    node->setSkewX(45);
    // Skew X moves x by y * tan(45) = 10 and leaves y alone. It goes back to 0 before skew Y is
    // set, so each shear is checked by itself.
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0, 10)), 10, 10);
    node->setSkewX(0);
    node->setSkewY(45);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(10, 0)), 10, 10);

    // A skewed node turning about its centre anchor must not drift off its position.
    Node* turning = Node::create();
    turning->setAnchorPoint(Vec2(0.5f, 0.5f));
    turning->setContentSize(Size(100, 100));
    turning->setPosition(200, 200);
    turning->setSkewX(30);
    // At 0, 90 and 180 degrees the sine or the cosine is zero, which can hide a wrong term; at 33
    // degrees both count.
    for (float r : {0.0f, 90.0f, 180.0f, 33.0f}) {
        turning->setRotation(r);
        EXPECT_VEC2_NEAR(apply(turning->getNodeToParentTransform(), Vec2(50, 50)), 200, 200);
    }
    clearPool();
}

TEST(Node, AdditionalTransformAppliesInTheNodesOwnSpace) {
    Node* node = Node::create();
    node->setScale(2);
    Mat4 shift;
    Mat4::createTranslation(5, 0, 0, &shift);
    node->setAdditionalTransform(&shift);
    // The shift applies before the node's scale: 2 * (0 + 5) = 10. Applied after it, the result
    // would be 5.
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0, 0)), 10, 0);
    // Null takes the additional transform away again, which leaves the plain scale.
    node->setAdditionalTransform(nullptr);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0, 0)), 0, 0);
    // The affine form follows the same order, so its shift of 7 comes out as 2 * 7 = 14.
    node->setAdditionalTransform(AffineTransformMake(1, 0, 0, 1, 0, 7));
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0, 0)), 0, 14);
    clearPool();
}

TEST(Node, QuaternionAndAnglesStayInStep) {
    Node* node = Node::create();
    node->setRotation3D(Vec3(10, 20, 30));
    Node* fromQuat = Node::create();
    // Angles go in on one node and come back out of another that was given only the quaternion, so
    // both conversions have to agree on axis order and sign.
    fromQuat->setRotationQuat(node->getRotationQuat());
    const Vec3 r = fromQuat->getRotation3D();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.y, 20, 1e-3f);
    EXPECT_NEAR(r.z, 30, 1e-3f);
    // Equal angles do not prove equal matrices, so the transforms built from the two ways of
    // setting the rotation are compared entry by entry.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(fromQuat->getNodeToParentTransform().m[k], node->getNodeToParentTransform().m[k], 1e-5f);
    clearPool();
}

TEST(Node, SettersOnlyMarkTheTransformOnARealChange) {
    Node* node = Node::create();
    // Reading the pending flags also clears them. The first call shows that a new node starts
    // dirty in both, and the second that it is now clean, which is the state the cases below start
    // from.
    EXPECT_EQ(pendingFlags(node), uint32_t(FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY));
    EXPECT_EQ(pendingFlags(node), 0u);

    // The flags are what the next processParentFlags must return once the change has run; the text
    // names the case when it fails.
    struct Case {
        const char* what;
        std::function<void(Node*)> change;
        uint32_t flags;
    };
    // The cases share one node and build on each other, so their order matters: the epsilon cases
    // need an anchor and size still at zero, and showing counts as a change only after hiding.
    // Scale is compared exactly, so one step of nextafter marks the transform, while a change of
    // 1e-8 in anchor or size does not.
    const Case cases[] = {
        {"same scale", [](Node* n) { n->setScaleX(1.0f); }, 0},
        {"last-bit scale", [](Node* n) { n->setScaleX(std::nextafter(1.0f, 2.0f)); }, FLAGS_TRANSFORM_DIRTY},
        {"anchor within epsilon", [](Node* n) { n->setAnchorPoint(Vec2(1e-8f, 0)); }, 0},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.5f, 0)); }, FLAGS_TRANSFORM_DIRTY},
        {"size within epsilon", [](Node* n) { n->setContentSize(Size(1e-8f, 0)); }, 0},
        {"size", [](Node* n) { n->setContentSize(Size(4, 4)); }, FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY},
        {"same position", [](Node* n) { n->setPosition(n->getPosition()); }, 0},
        {"position z", [](Node* n) { n->setPositionZ(3); }, FLAGS_TRANSFORM_DIRTY},
        {"hide", [](Node* n) { n->setVisible(false); }, 0},
        {"show", [](Node* n) { n->setVisible(true); }, FLAGS_TRANSFORM_DIRTY},
        {"same ignore-anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(false); }, 0},
        {"parent link", [](Node* n) { n->setParent(nullptr); }, FLAGS_TRANSFORM_DIRTY},
        {"transform by hand", [](Node* n) { n->setNodeToParentTransform(Mat4::IDENTITY); }, FLAGS_TRANSFORM_DIRTY},
    };
    for (const Case& c : cases) {
        c.change(node);
        EXPECT_EQ(pendingFlags(node), c.flags) << c.what;
    }
    clearPool();
}

TEST(Node, ScaleAndRotationPairs) {
    Node* node = Node::create();
    node->setScaleZ(5);
    // The two-value form leaves Z at 5, while the one-value form below writes all three axes.
    node->setScale(2, 3);
    EXPECT_EQ(node->getScaleZ(), 5);
    node->setScale(2);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 2);
    EXPECT_EQ(node->getScaleZ(), 2);

    // setRotation compares against rotation skew X only.
    node->setRotationSkewX(30);
    node->setRotationSkewY(40);
    // X already holds 30, so the call changes nothing and Y keeps its 40.
    node->setRotation(30);
    EXPECT_EQ(node->getRotationSkewX(), 30);
    EXPECT_EQ(node->getRotationSkewY(), 40);
    clearPool();
}

// EXPECT_DEATH runs its statement in a child process, so a failing call leaves the node here
// untouched, while the setters between the checks add up. The DeathTest suffix makes GoogleTest
// run this suite before the others.
TEST(NodeDeathTest, AmbiguousPairsAndBadArgumentsAssert) {
    Node* node = Node::create();
    node->setScaleX(2);
    // With X at 2 and Y still 1 there is no single scale to return; the rotation getters below
    // refuse unequal skews for the same reason.
    EXPECT_DEATH(node->getScale(), "ScaleX != ScaleY");
    node->setRotationSkewX(10);
    EXPECT_DEATH(node->getRotation(), "RotationX != RotationY");
    EXPECT_DEATH(node->getRotation3D(), "_rotationZ_X != _rotationZ_Y");
    EXPECT_DEATH(node->setOrderOfArrival(-1), "Invalid orderOfArrival");
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // A normalized position is a fraction of the parent's size, so visiting without a parent has
    // nothing to multiply. The expected text is a regular expression, hence the escaped
    // parentheses.
    EXPECT_DEATH(node->visit(nullptr, Mat4::IDENTITY, 0), "setNormalizedPosition\\(\\) doesn't work with orphan nodes");
    EXPECT_DEATH(node->addChild(nullptr), "Argument must be non-nil");
    EXPECT_DEATH(node->getChildByTag(Node::INVALID_TAG), "Invalid tag");
    EXPECT_DEATH(node->getChildByName(""), "Invalid name");
    EXPECT_DEATH(node->enumerateChildren("a", nullptr), "Invalid callback function");
    clearPool();
}

TEST(Node, TransformsToAncestorsAndTheWorld) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->setPosition(100, 0);
    middle->setScale(2);
    leaf->setPosition(10, 10);
    root->addChild(middle);
    middle->addChild(leaf);

    // Stops below the middle node's own transform, so only the leaf's offset counts: 1 + 10 = 11.
    EXPECT_VEC2_NEAR(apply(leaf->getNodeToParentTransform(middle), Vec2(1, 1)), 11, 11);
    // Null goes all the way up: x is (1 + 10) * 2 + 100 = 122 and y is (1 + 10) * 2 = 22.
    EXPECT_VEC2_NEAR(apply(leaf->getNodeToParentTransform(nullptr), Vec2(1, 1)), 122, 22);
    // A node that is not an ancestor is not met on the way up, so the result is the same as for
    // null.
    EXPECT_VEC2_NEAR(apply(leaf->getNodeToParentTransform(Node::create()), Vec2(1, 1)), 122, 22);
    EXPECT_VEC2_NEAR(PointApplyAffineTransform(Vec2(1, 1), leaf->getNodeToParentAffineTransform(middle)), 11, 11);
    EXPECT_VEC2_NEAR(PointApplyAffineTransform(Vec2(1, 1), leaf->getNodeToWorldAffineTransform()), 122, 22);
    EXPECT_VEC2_NEAR(PointApplyAffineTransform(Vec2(122, 22), leaf->getWorldToNodeAffineTransform()), 1, 1);
    // The inverse of the leaf's own transform alone: 11 - 10 = 1, with no scale from the middle
    // node.
    EXPECT_VEC2_NEAR(apply(leaf->getParentToNodeTransform(), Vec2(11, 11)), 1, 1);

    EXPECT_VEC2_NEAR(leaf->convertToWorldSpace(Vec2(1, 1)), 122, 22);
    EXPECT_VEC2_NEAR(leaf->convertToNodeSpace(Vec2(122, 22)), 1, 1);
    clearPool();
}

TEST(Node, ConvertsBetweenWorldAndNodeSpace) {
    Scene* scene = Scene::create();
    Node* node = Node::create();
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(Size(100, 100));
    node->setPosition(200, 200);
    scene->addChild(node);
    // The world point is the node's position, where the anchor sits, and the anchor is (50, 50)
    // from the lower-left corner. The AR forms measure from the anchor instead, so they give (0,
    // 0).
    EXPECT_VEC2_NEAR(node->convertToNodeSpace(Vec2(200, 200)), 50, 50);
    EXPECT_VEC2_NEAR(node->convertToNodeSpaceAR(Vec2(200, 200)), 0, 0);
    EXPECT_VEC2_NEAR(node->convertToWorldSpaceAR(Vec2(0, 0)), 200, 200);

    node->setRotation(90);
    node->setScale(2);
    // Scale makes the offset 20 to the right, and the clockwise quarter turn points it down: 200 -
    // 20 = 180. The next line goes the opposite way.
    EXPECT_VEC2_NEAR(node->convertToWorldSpaceAR(Vec2(10, 0)), 200, 180);
    EXPECT_VEC2_NEAR(node->convertToNodeSpaceAR(Vec2(200, 180)), 10, 0);
    clearPool();
}

TEST(Node, BoundingBoxDescriptionAndScene) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2);
    // The scaled size is 200 x 100 and is centred on (100, 100), so the box starts at 100 - 100,
    // 100 - 50 = (0, 50).
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(0, 50, 200, 100)));

    node->setTag(7);
    EXPECT_EQ(node->getDescription(), "<Node | Tag = 7");

    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getScene(), scene);
    // A scene with no parent is not reported as its own scene, and a tree whose root is a plain
    // node has none either, as the check below shows.
    EXPECT_EQ(scene->getScene(), nullptr);
    node->addChild(Node::create(), 0, 1);
    EXPECT_EQ(node->getChildByTag(1)->getScene(), nullptr);
    clearPool();
}

// Visit

TEST(Node, VisitDrawsNegativeZFirstThenTheNodeThenTheRestInArrivalOrder) {
    std::vector<std::string> journal;
    auto* parent = RecordingNode::make(&journal, "parent");
    const char* names[] = {"first", "second", "third", "fourth"};
    const int zs[] = {0, -1, 0, -1};
    // Z alternates between 0 and -1, so each Z has two children and their order shows that ties go
    // by arrival.
    for (int i = 0; i < 4; ++i) parent->addChild(RecordingNode::make(&journal, names[i]), zs[i]);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "fourth", "parent", "first", "third"}));

    // Reordering to the same Z moves a child behind its equals.
    journal.clear();
    // The visit has sorted the list, so index 0 holds the -1 child that arrived first, not the
    // child that was added first. Reordering gives it a new arrival, which puts it behind its
    // equal.
    parent->reorderChild(parent->getChildren().at(0), -1);  // "second"
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"fourth", "second", "parent", "first", "third"}));
    clearPool();
}

TEST(Node, ChildrenSortByLocalZThenArrival) {
    Node* parent = Node::create();
    int tag = 1;
    // Tags 1 to 4 follow the order of adding. Sorted, the two children at -1 (2 and 4) come before
    // the two at 0 (1 and 3).
    for (int z : {0, -1, 0, -1}) parent->addChild(Node::create(), z, tag++);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 4, 1, 3}));

    parent->reorderChild(parent->getChildByTag(2), -1);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{4, 2, 1, 3}));

    // The setter on the child has to reach the parent's ordering too; if it did not, the next sort
    // would leave 3 at the end.
    parent->getChildByTag(3)->setLocalZOrder(-5);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{3, 4, 2, 1}));

    // Equal keys (a hand-set order of arrival) keep their list order.
    for (Node* child : parent->getChildren()) {
        // Writes the sort keys directly, so that all four children tie and only the sort's
        // stability decides their order.
        child->_setLocalZOrder(0);
        child->setOrderOfArrival(0);
    }
    // Asks the parent for a new sort. It also hands the child a fresh arrival number, which would
    // break the tie, so that is set back to 0 on the next line.
    parent->reorderChild(parent->getChildByTag(1), 0);
    parent->getChildByTag(1)->setOrderOfArrival(0);
    parent->sortAllChildren();
    EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{3, 4, 2, 1}));
    clearPool();
}

TEST(Node, HiddenSubtreeIsSkippedAndShowingItPassesTheTransformFlag) {
    std::vector<std::string> journal;
    auto* parent = RecordingNode::make(&journal, "parent");
    auto* hidden = RecordingNode::make(&journal, "hidden");
    auto* below = RecordingNode::make(&journal, "below");
    parent->addChild(hidden);
    hidden->addChild(below);
    // Uses up the flags new nodes start with. Without this visit the flags checked further down
    // would also carry the content-size bit.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    hidden->setVisible(false);
    journal.clear();
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The child below is itself visible, but hiding its parent cuts off the whole branch.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent"}));

    hidden->setVisible(true);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(hidden->lastDrawFlags, uint32_t(FLAGS_TRANSFORM_DIRTY));
    // This node did not change; it gets the flag because its parent's transform is dirty and its
    // own model-view depends on that.
    EXPECT_EQ(below->lastDrawFlags, uint32_t(FLAGS_TRANSFORM_DIRTY));

    // Nothing changed: flags 0 all the way down, and the model-view transform stays.
    parent->setPosition(5, 5);
    // This visit takes up the move, so the next one has nothing left to pass down.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    const Mat4 before = below->getModelViewTransform();
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(parent->lastDrawFlags, 0u);
    EXPECT_EQ(below->lastDrawFlags, 0u);
    EXPECT_EQ(std::memcmp(before.m, below->getModelViewTransform().m, sizeof(before.m)), 0);
    // Element 12 is the x translation, so the kept matrix is the one from after the move and not
    // an older one.
    EXPECT_NEAR(below->getModelViewTransform().m[12], 5, 1e-6f);
    clearPool();
}

TEST(Node, VisitLeavesTheDirectorsMatrixStackAsItFoundIt) {
    Director* director = Director::getInstance();
    // A copy, so the visit cannot change the value it is compared with afterwards.
    const Mat4 top = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    Node* parent = Node::create();
    parent->setPosition(3, 4);
    parent->addChild(Node::create(), -1);
    parent->addChild(Node::create(), 1);
    // The form without arguments works from the director's model-view stack. One child on each
    // side of Z 0 takes the visit through both child loops, and each push there needs its pop.
    parent->visit();
    const Mat4& after = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    EXPECT_EQ(std::memcmp(top.m, after.m, sizeof(top.m)), 0);
    clearPool();
}

TEST(Node, NormalizedPositionFollowsTheParentsSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The position is worked out during the visit: 0.5 * 200 = 100 and 0.5 * 100 = 50.
    EXPECT_VEC2_NEAR(child->getPosition(), 100, 50);

    parent->setContentSize(Size(400, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_VEC2_NEAR(child->getPosition(), 200, 50);

    // Setting the position it already has is a no-op and keeps normalized mode.
    child->setPosition(200, 50);
    parent->setContentSize(Size(400, 300));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // 0.5 * 300 = 150. Had the setter above ended normalized mode, y would have stayed at 50.
    EXPECT_VEC2_NEAR(child->getPosition(), 200, 150);

    // A position that differs from the current one ends normalized mode, so the resize below no
    // longer moves the child.
    child->setPosition(1, 1);
    parent->setContentSize(Size(10, 10));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_VEC2_NEAR(child->getPosition(), 1, 1);
    clearPool();
}

TEST(Node, CameraMaskDecidesOnlyTheNodesOwnDraw) {
    std::vector<std::string> journal;
    auto* parent = RecordingNode::make(&journal, "parent");
    auto* child = RecordingNode::make(&journal, "child");
    parent->addChild(child);
    // False keeps the mask on this node alone. The parent stays at the default 1, which shares no
    // bit with the camera's flag 2.
    child->setCameraMask(2, false);
    Camera* camera = Camera::create();
    camera->setCameraFlag(2);
    Camera::_visitingCamera = camera;
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The visiting camera is a static: left set, it would affect later visits and point at a
    // destroyed camera once the pool is cleared.
    Camera::_visitingCamera = nullptr;
    // The parent fails the mask test and does not draw, yet its children are still visited and
    // judged by their own masks.
    EXPECT_EQ(journal, (std::vector<std::string>{"child"}));

    // True hands the mask to the children present at that moment; one added later keeps its
    // default of 1.
    parent->setCameraMask(4, true);
    EXPECT_EQ(child->getCameraMask(), 4);
    Node* later = Node::create();
    parent->addChild(later);
    EXPECT_EQ(later->getCameraMask(), 1);
    clearPool();
}

// Children

TEST(Node, AddChildFormsKeepWhatTheyAreNotGiven) {
    Node* parent = Node::create();
    Node* a = Node::create();
    a->setName("a");
    a->setTag(3);
    a->setLocalZOrder(4);
    parent->addChild(a);
    EXPECT_EQ(a->getLocalZOrder(), 4);
    EXPECT_EQ(a->getName(), "a");

    Node* b = Node::create();
    b->setName("b");
    // The form with a tag replaces Z and tag but keeps the name; the form with a name, further
    // down, keeps the tag.
    parent->addChild(b, 1, 9);
    EXPECT_EQ(b->getName(), "b");
    EXPECT_EQ(b->getTag(), 9);

    Node* c = Node::create();
    c->setTag(5);
    parent->addChild(c, 1, "c");
    EXPECT_EQ(c->getTag(), 5);
    EXPECT_EQ(parent->getChildByName("c"), c);

    Node* b2 = Node::create();
    parent->addChild(b2, -7, "b");
    // At Z -7 the second "b" would sort ahead of the first, but nothing has sorted the list yet,
    // so the search meets the older one.
    EXPECT_EQ(parent->getChildByName("b"), b);  // first in list order
    EXPECT_DEATH(parent->addChild(b2, 0, 1), "child already added");
    clearPool();
}

TEST(Node, RemovingByMissingTagOrNameLogsAndChangesNothing) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, "kept");
    testing::internal::CaptureStdout();
    // A miss is reported with a log line and does not assert, unlike the invalid tag and empty
    // name in the death test.
    parent->removeChildByTag(5);
    parent->removeChildByName("gone");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tern: removeChildByTag(tag = 5): child not found!\n"
              "tern: removeChildByName(name = gone): child not found!\n");
    EXPECT_EQ(parent->getChildrenCount(), 1);
    parent->removeChildByName("kept");
    EXPECT_EQ(parent->getChildrenCount(), 0);

    Node* orphan = Node::create();
    // The orphan has no parent and is not in this list, so both calls find nothing to remove.
    orphan->removeFromParent();
    parent->removeChild(orphan);
    clearPool();
}

TEST(Node, EnumerateChildrenByPath) {
    Node* root = Node::create();
    auto add = [](Node* parent, const std::string& name) {
        Node* n = Node::create();
        parent->addChild(n, 0, name);
        return n;
    };
    // The tree: the root holds layer, enemy, enemy12, abc, x1 and we-ird; layer holds enemy and
    // enemy7; x1 holds x, which holds another enemy; we-ird holds an x of its own.
    Node* layer = add(root, "layer");
    Node* inLayer = add(layer, "enemy");
    Node* enemy7InLayer = add(layer, "enemy7");
    Node* top = add(root, "enemy");
    Node* enemy12 = add(root, "enemy12");
    Node* abc = add(root, "abc");
    Node* x1 = add(root, "x1");
    Node* xUnderX1 = add(x1, "x");
    Node* weird = add(root, "we-ird");
    add(weird, "x");
    Node* deep = add(xUnderX1, "enemy");

    auto collect = [&](const std::string& path, bool stopAtFirst = false) {
        std::vector<Node*> found;
        // Returning true from the callback ends the search, so stopAtFirst yields at most one
        // node.
        root->enumerateChildren(path, [&](Node* n) {
            found.push_back(n);
            return stopAtFirst;
        });
        return found;
    };
    // A pattern has to match the whole name, so enemy12 is not found here. Without slashes only
    // direct children are looked at.
    EXPECT_EQ(collect("enemy"), (std::vector<Node*>{top}));
    EXPECT_EQ(collect("enemy[0-9]+"), (std::vector<Node*>{enemy12}));
    EXPECT_EQ(collect("layer/enemy.*"), (std::vector<Node*>{inLayer, enemy7InLayer}));
    // Two leading slashes search every depth. Matches on a level come before those below it: the
    // root's enemy is reported ahead of the one in layer, although layer is earlier in the list.
    EXPECT_EQ(collect("//enemy"), (std::vector<Node*>{top, inLayer, deep}));
    EXPECT_EQ(collect("//enemy", true), (std::vector<Node*>{top}));
    EXPECT_EQ(collect("a.c"), (std::vector<Node*>{abc}));
    // The trailing /.. looks for x one level further down, under children whose names are letters
    // and digits; the x under we-ird is passed over.
    EXPECT_EQ(collect("x/.."), (std::vector<Node*>{xUnderX1}));
    // Six is the number of direct children; the nodes below them do not count.
    EXPECT_EQ(collect(".*").size(), 6u);
    clearPool();
}

TEST(Node, InvalidPathPatternMatchesNothingAndIsLoggedOnce) {
    Node* root = Node::create();
    root->addChild(Node::create(), 0, "a");
    root->addChild(Node::create(), 0, "b");
    int calls = 0;
    testing::internal::CaptureStdout();
    // The leading slashes are search syntax and not part of the pattern, which is why the second
    // path is logged as '('.
    for (const char* path : {"[", "//(", "a/[", "["})
        root->enumerateChildren(path, [&](Node*) { return ++calls, false; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 0);
    // "[" twice but logged once; "(" once; "a/[" never reaches its bad segment (no grandchildren).
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    };
    // Said once a process: a repeat of this test in the same process finds them said already.
    static int runs = 0;
    const size_t once = runs++ == 0 ? 1 : 0;
    EXPECT_EQ(count("tern: enumerateChildren: invalid pattern '['"), once) << out;
    EXPECT_EQ(count("tern: enumerateChildren: invalid pattern '('"), once) << out;
    // Each message is one line, so counting line ends shows that nothing else was printed, for the
    // path with a/ in particular.
    EXPECT_EQ(count("\n"), 2 * once) << out;
    clearPool();
}

TEST(Node, RemoveAllChildrenUnlinksChildrenAddedByExitCallbacks) {
    Node* parent = Node::create();
    // The parent has to be running, because removing a child from a stopped parent would not run
    // the exit callback this test relies on.
    parent->onEnter();
    Node* first = Node::create();
    Node* late = Node::create();
    late->retain();
    // Adds a child while the parent is busy emptying its list. That child must not be left
    // pointing at a parent that no longer lists it, nor left running.
    first->setOnExitCallback([&] { parent->addChild(late); });
    parent->addChild(first);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_FALSE(late->isRunning());
    late->release();
    parent->onExit();
    clearPool();
}

TEST(Node, CascadeOpacityReachesAChildAddedLater) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Node* child = Node::create();
    child->setOpacity(200);
    // No colour setter runs after this, so adding the child must itself work out the displayed
    // opacity.
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 * 128 / 255 = 100.4
    clearPool();
}

// Lifecycle

TEST(Node, EnterAndExitOrder) {
    std::vector<std::string> steps;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    auto running = [](Node* n) { return n->isRunning() ? " running" : " stopped"; };
    parent->setOnEnterCallback([&] { steps.push_back(std::string("parent enter, child") + running(child)); });
    child->setOnEnterCallback([&] { steps.push_back(std::string("child enter, parent") + running(parent)); });
    child->setOnExitCallback([&] {
        steps.push_back(std::string("child exit, parent") + running(parent) +
                        (scheduler()->isTargetPaused(parent) ? " paused" : " active"));
    });
    // Gives the scheduler an entry for the parent, so that the exit callback can ask whether it is
    // paused.
    parent->scheduleUpdate();
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    parent->onExit();
    EXPECT_FALSE(child->isRunning());
    // Entering runs the node's callback first, then its children, and sets the running flag last.
    // Exiting stops and pauses the parent before its children exit, so the child's callback sees
    // it stopped and paused.
    EXPECT_EQ(steps, (std::vector<std::string>{"parent enter, child stopped", "child enter, parent stopped",
                                               "child exit, parent stopped paused"}));
    parent->unscheduleUpdate();
    clearPool();
}

TEST(Node, AddingToARunningParentEntersAndRemovingExits) {
    std::vector<std::string> steps;
    Node* parent = Node::create();
    parent->onEnter();
    // The name is captured by value because the callbacks outlive this call; the steps are
    // captured by reference so that all callbacks write to one list.
    auto record = [&](Node* n, const std::string& who) {
        n->setOnEnterCallback([&steps, who] { steps.push_back(who + " enter"); });
        n->setOnEnterTransitionDidFinishCallback([&steps, who] { steps.push_back(who + " finished"); });
    };
    Node* early = Node::create();
    record(early, "early");
    parent->addChild(early);
    parent->onEnterTransitionDidFinish();
    Node* late = Node::create();
    record(late, "late");
    parent->addChild(late, 0, 7);
    // The early child was added during the transition and hears of its end from the parent. The
    // late one joins after it, so adding it has to deliver both calls at once.
    EXPECT_EQ(steps, (std::vector<std::string>{"early enter", "early finished", "late enter", "late finished"}));
    EXPECT_TRUE(late->isRunning());

    late->retain();
    parent->removeChild(late);
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    late->release();
    parent->onExit();
    clearPool();
}

TEST(Node, UpdatesAndTimersRunOnlyWhileOnStage) {
    auto* node = RecordingNode::make(nullptr, "node");
    node->scheduleUpdate();
    node->scheduleUpdate();  // same priority: still one entry
    // Interval 0 means a call on each pass. The cast turns a pointer to a RecordingNode member
    // into the base-class type the scheduler takes, which is valid because the target really is a
    // RecordingNode.
    node->schedule(static_cast<SEL_SCHEDULE>(&RecordingNode::tick), 0.0f);
    int keyed = 0;
    node->schedule([&](float) { ++keyed; }, "key");
    EXPECT_TRUE(node->isScheduled("key"));
    EXPECT_TRUE(node->isScheduled(static_cast<SEL_SCHEDULE>(&RecordingNode::tick)));

    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 0);  // registered paused off the stage
    EXPECT_EQ(keyed, 0);

    // A timer's first pass only starts its clock; an update runs every pass.
    node->onEnter();
    // Three passes give three updates, but two calls for each timer, since the first pass goes to
    // starting its clock.
    for (int i = 0; i < 3; ++i) scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(keyed, 2);
    EXPECT_EQ(node->ticks.size(), 2u);

    node->onExit();
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->ticks.size(), 2u);

    node->onEnter();
    node->unschedule("key");
    node->unscheduleUpdate();
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(keyed, 2);
    // The tick timer is the one left. Its clock was started before the exit and survives the
    // pause, so it fires on this very first pass: 2 + 1 = 3.
    EXPECT_EQ(node->ticks.size(), 3u);

    // Leaving the stage merely pauses timers; cleanup is what removes them.
    node->cleanup();
    EXPECT_FALSE(node->isScheduled(static_cast<SEL_SCHEDULE>(&RecordingNode::tick)));
    node->onExit();
    clearPool();
}

TEST(Node, ScheduleOnceRunsOnceAfterItsDelay) {
    auto* node = RecordingNode::make(nullptr, "node");
    node->onEnter();
    node->scheduleOnce(static_cast<SEL_SCHEDULE>(&RecordingNode::tick), 2.0f);
    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    // Ten passes of 0.5, less the one that starts the clocks, make 4.5 seconds. Repeating timers
    // would have fired twice at 2.0 and four times at 1.0.
    for (int i = 0; i < 10; ++i) scheduler()->update(0.5f);
    EXPECT_EQ(node->ticks.size(), 1u);
    EXPECT_EQ(once, 1);
    node->onExit();
    node->cleanup();
    clearPool();
}

TEST(Node, RemovalWithoutCleanupKeepsTimersPausedForReaddition) {
    Node* stage = Node::create();
    stage->onEnter();
    int withKeep = 0;
    int withCleanup = 0;
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    stage->addChild(kept);
    stage->addChild(cleaned);
    kept->schedule([&](float) { ++withKeep; }, "t");
    cleaned->schedule([&](float) { ++withCleanup; }, "t");
    scheduler()->update(0.1f);  // starts the timers' clocks
    scheduler()->update(0.1f);
    ASSERT_EQ(withKeep, 1);
    ASSERT_EQ(withCleanup, 1);
    kept->retain();
    cleaned->retain();
    // False leaves the timer registered but paused by the exit, while true on the next line drops
    // it for good.
    stage->removeChild(kept, false);
    stage->removeChild(cleaned, true);
    scheduler()->update(0.1f);
    EXPECT_EQ(withKeep, 1);
    stage->addChild(kept);
    stage->addChild(cleaned);
    scheduler()->update(0.1f);
    // Adding the node to a running parent resumes its old timer, clock included, so one pass is
    // enough to go from 1 to 2.
    EXPECT_EQ(withKeep, 2);
    EXPECT_EQ(withCleanup, 1);
    stage->onExit();
    stage->cleanup();
    kept->release();
    cleaned->release();
    clearPool();
}

TEST(Node, DestroyedNodeLeavesNoTimerBehindAndItsHeldChildrenUnlinked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // Without this the child would be destroyed along with its parent when the pool is cleared.
    child->retain();
    parent->addChild(child);
    int calls = 0;
    parent->onEnter();
    parent->schedule([&](float) { ++calls; }, "t");
    parent->onExit();
    clearPool();  // destroys the parent
    // The child outlives its parent, so the parent's destruction has to clear the link, or it
    // would point at freed memory.
    EXPECT_EQ(child->getParent(), nullptr);
    scheduler()->update(0.1f);
    EXPECT_EQ(calls, 0);
    child->release();
}

TEST(Node, SetSchedulerMovesNothingOver) {
    auto* other = new Scheduler();
    Node* node = Node::create();
    node->onEnter();
    node->schedule([](float) {}, "t");
    node->setScheduler(other);
    // Changing the scheduler drops the timer from the old one and does not carry it over, so "t"
    // is scheduled again below for the new one.
    EXPECT_FALSE(scheduler()->isScheduled("t", node));
    EXPECT_EQ(node->getScheduler(), other);
    node->schedule([](float) {}, "t");
    EXPECT_TRUE(other->isScheduled("t", node));
    node->onExit();
    clearPool();  // the node unschedules itself from the scheduler it holds
    other->release();
}

namespace {

// Records what a node forwards to its action manager.
class FakeActionManager : public ActionManager {
public:
    // One entry for each recorded call, in order. The test compares the whole list, so an extra or
    // a missing call fails too.
    std::vector<std::string> calls;
    void addAction(Action*, Node*, bool paused) override { calls.push_back(paused ? "add paused" : "add"); }
    void removeAllActionsFromTarget(Node*) override { calls.push_back("remove all"); }
    void removeAction(Action*) override { calls.push_back("remove"); }
    void removeActionByTag(int tag, Node*) override { calls.push_back("remove tag " + std::to_string(tag)); }
    void removeAllActionsByTag(int tag, Node*) override { calls.push_back("remove all tag " + std::to_string(tag)); }
    void removeActionsByFlags(unsigned int flags, Node*) override {
        calls.push_back("remove flags " + std::to_string(flags));
    }
    Action* getActionByTag(int, const Node*) const override { return nullptr; }
    // A fixed count that no list here would give, so seeing 3 on the node shows that it asked the
    // manager.
    int64_t getNumberOfRunningActionsInTarget(const Node*) const override { return 3; }
    void pauseTarget(Node*) override { calls.push_back("pause"); }
    void resumeTarget(Node*) override { calls.push_back("resume"); }
};

}  // namespace

TEST(Node, ActionsGoToTheActionManager) {
    int token = 0;
    auto* action = reinterpret_cast<Action*>(&token);  // never dereferenced by node or fake

    Node* bare = Node::create();
    ASSERT_NE(bare->getActionManager(), nullptr);
    EXPECT_EQ(bare->getActionManager(), Director::getInstance()->getActionManager());

    auto* manager = new FakeActionManager();
    auto* other = new FakeActionManager();
    Node* node = Node::create();
    node->setActionManager(manager);
    // The node is not on stage yet, so the action is handed over paused; the same call after
    // onEnter is not.
    node->runAction(action);
    node->onEnter();
    node->runAction(action);
    node->stopActionByTag(4);
    node->stopAllActionsByTag(5);
    // Zero flags can match no action, so the call is not forwarded and leaves no entry in the list
    // below.
    node->stopActionsByFlags(0);
    node->stopActionsByFlags(6);
    node->stopAction(action);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    node->onExit();
    node->cleanup();
    node->setActionManager(other);
    // The first "remove all" comes from cleanup. The second comes from switching managers, where
    // the node takes its actions off the old one before letting go of it.
    EXPECT_EQ(manager->calls,
              (std::vector<std::string>{"add paused", "resume", "add", "remove tag 4", "remove all tag 5",
                                        "remove flags 6", "remove", "pause", "remove all", "remove all"}));
    EXPECT_DEATH(node->stopActionByTag(-1), "Invalid tag");
    EXPECT_DEATH(node->runAction(nullptr), "Argument must be non-nil");
    clearPool();
    manager->release();
    other->release();
}

TEST(Node, NodeWithoutComponentsAnswersEmpty) {
    Node* node = Node::create();
    EXPECT_EQ(node->getComponent("c"), nullptr);
    EXPECT_FALSE(node->removeComponent("c"));
    // The cast picks the overload that takes a component pointer rather than a name.
    EXPECT_FALSE(node->removeComponent(static_cast<Component*>(nullptr)));
    node->removeAllComponents();
    clearPool();
}

TEST(Node, UserObjectIsRetainedAndSurvivesBeingSetAgain) {
    Node* object = Node::create();
    object->retain();
    clearPool();
    Node* node = Node::create();
    node->setUserObject(object);
    object->release();
    // The node is now the sole owner. A setter that released the old object before retaining the
    // new one would destroy it here, as both are the same object.
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(node->getUserObject(), object);
    clearPool();
}

TEST(Node, TakesTheDefaultDispatcherAndLeavesNoListenerBehind) {
    auto* dispatcher = new EventDispatcher();
    // Nodes take the default dispatcher when they are created, so it has to be set before the node
    // is made.
    Node::setDefaultEventDispatcher(dispatcher);
    Node* node = Node::create();
    EXPECT_EQ(node->getEventDispatcher(), dispatcher);
    EXPECT_EQ(node->getScheduler(), Director::getInstance()->getScheduler());
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    listener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    clearPool();  // destroys the node
    EXPECT_FALSE(listener->isRegistered());
    // The one count left is the test's own retain: the pool's share went with the clear and the
    // dispatcher's when the listener was unregistered.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
    // The default is shared by all tests, so it is put back before the dispatcher is released.
    // With null, new nodes use the director's dispatcher again.
    Node::setDefaultEventDispatcher(nullptr);
    EXPECT_EQ(Node::create()->getEventDispatcher(), Director::getInstance()->getEventDispatcher());
    clearPool();
    dispatcher->release();
}

// Colour and opacity

TEST(Node, OpacityCascadesOnlyThroughCascadingParents) {
    struct Case {
        bool parentCascades;
        uint8_t parentOpacity;
        uint8_t childOpacity;
        uint8_t displayed;
    };
    // Displayed opacity is own * parent / 255, rounded down: 200 * 100 / 255 = 78.4 gives 78. In
    // the second case the parent does not cascade, so the child keeps its 255.
    for (const Case& c : {Case{true, 128, 255, 128}, Case{false, 128, 255, 255}, Case{true, 100, 200, 78}}) {
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        child->setOpacity(c.childOpacity);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setOpacity(c.parentOpacity);
        // The casts print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayed) << int(c.parentOpacity) << " " << int(c.childOpacity);
    }
    clearPool();
}

TEST(Node, DisablingCascadeResetsOpacityButLeavesTheOwnColour) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    root->setOpacity(128);
    root->setColor(Color3B(255, 0, 0));
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(200);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 * 128 / 255
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));

    parent->setCascadeOpacityEnabled(false);
    // The reset goes to the parent's own 255 even though the root still cascades 128, and the
    // child returns to its own 200.
    EXPECT_EQ(parent->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeColorEnabled(false);
    // Switching colour off resets the children to their own colour but leaves what the parent
    // itself shows, so it stays red while the child turns white.
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    // Under a red cascading parent, the node's own colour loses green and blue.
    parent->setColor(Color3B(10, 200, 30));
    // The root still cascades red: 10 * 255 / 255 = 10, while 200 and 30 are multiplied by 0.
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(10, 0, 0));
    clearPool();
}

TEST(Node, EnablingCascadeAgainDoesNotRecompute) {
    auto* node = RecordingNode::make(nullptr, "node");
    node->setCascadeOpacityEnabled(true);
    const int after = node->colorUpdates;
    EXPECT_EQ(after, 1);
    node->setCascadeOpacityEnabled(true);
    // Colour cascade is off by default, so this changes nothing either and must not trigger an
    // update.
    node->setCascadeColorEnabled(false);
    EXPECT_EQ(node->colorUpdates, after);
    clearPool();
}

TEST(Node, ProgramStateIsRetainedBoundAndKeptForTheSameProgram) {
    // Unlinked programs: no GL needed.
    auto* program = new GLProgram();
    auto* otherProgram = new GLProgram();
    GLProgramState* state = GLProgramState::create(program);
    Node* node = Node::create();
    EXPECT_EQ(node->getGLProgram(), nullptr);
    node->setGLProgramState(state);
    EXPECT_EQ(state->getNodeBinding(), node);
    EXPECT_EQ(node->getGLProgram(), program);

    // The program is the one the state already uses, so the node keeps that state instead of
    // making a new one.
    node->setGLProgram(program);
    EXPECT_EQ(node->getGLProgramState(), state);
    node->setGLProgram(otherProgram);
    // A different program needs a state of its own, and that new state must be bound to the node
    // just as the first was.
    EXPECT_NE(node->getGLProgramState(), state);
    EXPECT_EQ(node->getGLProgram(), otherProgram);
    EXPECT_EQ(node->getGLProgramState()->getNodeBinding(), node);
    // The pool goes first, so the node and its states are gone before the test gives up the
    // programs.
    clearPool();
    program->release();
    otherProgram->release();
}

TEST(Node, EnumerationCallbackMayRemoveTheChildrenItVisits) {
    Node* root = Node::create();
    for (int i = 0; i < 4; ++i) {
        Node* layer = Node::create();
        root->addChild(layer, 0, "layer");
        layer->addChild(Node::create(), 0, "b");
    }
    int visited = 0;
    root->enumerateChildren("//b", [&](Node* n) {
        ++visited;
        // Takes the whole layer out of the list being walked. Going through the live list by index
        // would skip the layer after each removal and reach 2 of the 4.
        n->getParent()->removeFromParent();
        return false;
    });
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(root->getChildrenCount(), 0);
    clearPool();
}
