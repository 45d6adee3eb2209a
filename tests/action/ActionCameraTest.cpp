/*
 * Pins how a camera action turns its eye, center and up vectors into a node's additional
 * transform, and how the orbit action moves the eye over time. Expected matrices come from helpers
 * that bypass the action: viewAbout builds the view and withAdditional applies it to a twin node.
 * An action reaches a node only after startWithTarget; before that its setters just store values.
 * The default eye sits FLT_EPSILON in front of the center, so orbit radii are counted in that unit
 * and several checks divide by it.
 */
#include "tern/action/ActionCamera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

using namespace tern;

namespace {

// Serves two purposes: as an orbit argument it asks for the value to be taken from the eye, and as
// a starting value it shows up an output that was not written.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.1415927f;

// Compares exactly, for matrices that should be untouched or come from the very same computation;
// expectMatNear is for those reached by a different route.
void expectMatEq(const Mat4& actual, const Mat4& expected, const std::string& what = "") {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << what << " element " << i;
}

void expectMatNear(const Mat4& actual, const Mat4& expected, float tolerance, const std::string& what = "") {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " element " << i;
}

// translation(anchor) x lookAt x translation(-anchor), worked out apart from the action.
Mat4 viewAbout(const Vec2& anchor, const Vec3& eye, const Vec3& center, const Vec3& up) {
    Mat4 lookAt, to, back;
    Mat4::createLookAt(eye, center, up, &lookAt);
    Mat4::createTranslation(anchor.x, anchor.y, 0, &to);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0, &back);
    // Read from right to left: the anchor is moved to the origin, the view is applied there, and
    // the result is moved back, so the node turns about its anchor.
    return to * lookAt * back;
}

class ActionCameraTest : public ::testing::Test {
protected:
    // A node placed off the origin with a real anchor, so the pivot shows.
    Node* placedNode() {
        Node* node = Node::create();
        // Half of 100 by 50 puts the anchor at (50, 25) in points, the pivot that the setter test
        // passes to viewAbout.
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(10, 20);
        return node;
    }
    // The transform the node would have with the matrix as its additional transform.
    Mat4 withAdditional(const Mat4& m) {
        // A second node with the same placement is used so that the node under test is not
        // disturbed.
        Node* twin = placedNode();
        twin->setAdditionalTransform(&m);
        return twin->getNodeToParentTransform();
    }

    // Collects the nodes and actions a test autoreleases and frees them when the fixture goes
    // away.
    AutoreleasePool _pool;
};

}  // namespace

TEST_F(ActionCameraTest, SettersWriteTheViewAboutTheAnchorAtOnce) {
    Node* node = placedNode();
    const Mat4 plain = node->getNodeToParentTransform();
    auto* camera = new ActionCamera();
    camera->autorelease();
    camera->startWithTarget(node);
    expectMatEq(node->getNodeToParentTransform(), plain);  // the start alone writes nothing

    const Vec2 anchor(50, 25);
    // The three setters are checked one after another, and the values set earlier must persist:
    // the last expectation combines the new eye, center and up.
    camera->setEye(0, 50, 100);
    expectMatNear(node->getNodeToParentTransform(),
                  withAdditional(viewAbout(anchor, Vec3(0, 50, 100), Vec3(0, 0, 0), Vec3(0, 1, 0))), 1e-4f, "eye");
    camera->setCenter(Vec3(5, 0, 0));
    expectMatNear(node->getNodeToParentTransform(),
                  withAdditional(viewAbout(anchor, Vec3(0, 50, 100), Vec3(5, 0, 0), Vec3(0, 1, 0))), 1e-4f, "center");
    camera->setUp(Vec3(1, 1, 0));
    expectMatNear(node->getNodeToParentTransform(),
                  withAdditional(viewAbout(anchor, Vec3(0, 50, 100), Vec3(5, 0, 0), Vec3(1, 1, 0))), 1e-4f, "up");

    // Stopping leaves the last view on the node.
    const Mat4 last = node->getNodeToParentTransform();
    camera->stop();
    expectMatEq(node->getNodeToParentTransform(), last);
}

TEST_F(ActionCameraTest, NoAnchorInPointsGivesTheLookAtAlone) {
    Node* node = Node::create();  // no content size: the anchor in points is (0, 0)
    auto* camera = new ActionCamera();
    camera->autorelease();
    camera->startWithTarget(node);
    camera->setEye(Vec3(3, 4, 12));
    Mat4 lookAt;
    Mat4::createLookAt(Vec3(3, 4, 12), Vec3(0, 0, 0), Vec3(0, 1, 0), &lookAt);
    // With the pivot at (0, 0) both translations are identities, so the result can be compared
    // exactly.
    expectMatEq(node->getNodeToParentTransform(), lookAt);
}

TEST_F(ActionCameraTest, SettersBeforeAStartOnlyStoreAndRestoreResets) {
    auto* camera = new ActionCamera();
    camera->autorelease();
    // The tiny z offset keeps the eye off the center; if they coincided, the view would have no
    // direction.
    EXPECT_EQ(camera->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_EQ(camera->getCenter(), Vec3(0, 0, 0));
    EXPECT_EQ(camera->getUp(), Vec3(0, 1, 0));
    camera->setEye(1, 2, 3);
    camera->setCenter(Vec3(4, 5, 6));
    camera->setUp(Vec3(0, 0, 1));
    EXPECT_EQ(camera->getEye(), Vec3(1, 2, 3));

    Node* node = placedNode();
    const Mat4 plain = node->getNodeToParentTransform();
    camera->startWithTarget(node);
    // Goes back to the default vectors, not to those stored before the start. The node's matrix is
    // still the plain one, as neither the start nor the restore wrote to it.
    camera->restore();
    EXPECT_EQ(camera->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_EQ(camera->getCenter(), Vec3(0, 0, 0));
    EXPECT_EQ(camera->getUp(), Vec3(0, 1, 0));
    expectMatEq(node->getNodeToParentTransform(), plain);
}

TEST_F(ActionCameraTest, BareCameraChangesNothingOverTimeAndLogsEachStep) {
    Node* node = placedNode();
    const Mat4 plain = node->getNodeToParentTransform();
    auto* camera = new ActionCamera();
    camera->autorelease();
    (void)camera->initWithDuration(1);
    camera->startWithTarget(node);
    testing::internal::CaptureStdout();
    camera->step(0);
    // The base update only prints its message, so two steps give exactly two lines and leave the
    // transform alone.
    camera->step(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Action update]. override me\n[Action update]. override me\n");
    expectMatEq(node->getNodeToParentTransform(), plain);
}

TEST_F(ActionCameraTest, CloneCopiesNothing) {
    auto* camera = new ActionCamera();
    camera->autorelease();
    (void)camera->initWithDuration(3);
    camera->setEye(1, 2, 3);
    camera->setUp(Vec3(1, 0, 0));
    ActionCamera* copy = camera->clone();
    // Compares the dynamic type, which a check through the static pointer type would not reveal.
    // Duration, eye and up are then back at their defaults, although the source had all three
    // changed.
    EXPECT_EQ(typeid(*copy), typeid(ActionCamera));
    EXPECT_EQ(copy->getDuration(), 0.0f);
    EXPECT_EQ(copy->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_EQ(copy->getUp(), Vec3(0, 1, 0));
}

// The zenith is measured from the +z axis and the azimuth from +x within the xy plane. An eye at
// (0, 2e, 0) thus has radius 2 and both angles at 90 degrees.
TEST_F(ActionCameraTest, SphericalCoordinatesOfTheEye) {
    struct Case {
        const char* name;
        Vec3 eye;
        float radius, zenith, azimuth;
    };
    const float e = FLT_EPSILON;
    // An eye exactly on the center is expected to report radius 1 and a zenith of 90 degrees, so
    // that no division by a zero length leaks out as NaN.
    const Case cases[] = {
        {"default eye: face-on", {0, 0, e}, 1, 0, 0},
        {"on +x: edge-on", {e, 0, 0}, 1, kPi / 2, 0},
        {"on -x", {-e, 0, 0}, 1, kPi / 2, kPi},
        {"on +y, twice as far", {0, 2 * e, 0}, 2, kPi / 2, kPi / 2},
        {"behind", {0, 0, -3 * e}, 3, kPi, 0},
        {"on the center: no direction, still numbers", {0, 0, 0}, 1, kPi / 2, 0},
        {"far away on a diagonal", {1e-3f, 1e-3f, 0}, 1.4142135e-3f / e, kPi / 2, kPi / 4},
    };
    for (const Case& c : cases) {
        OrbitCamera* orbit = OrbitCamera::create(1, 0, 0, 0, 0, 0, 0);
        orbit->setEye(c.eye);
        // Preset to NaN because EXPECT_NEAR fails on it, so an output left unwritten cannot pass
        // by chance.
        float r = kNaN, zenith = kNaN, azimuth = kNaN;
        orbit->sphericalRadius(&r, &zenith, &azimuth);
        // The tolerance scales with the radius, which runs from 1 to about 11863 in this table; a
        // fixed one would be too strict for the large value.
        EXPECT_NEAR(r, c.radius, std::fabs(c.radius) * 1e-5f) << c.name;
        EXPECT_NEAR(zenith, c.zenith, 1e-5f) << c.name;
        EXPECT_NEAR(azimuth, c.azimuth, 1e-5f) << c.name;
    }
}

TEST_F(ActionCameraTest, NaNStartValuesComeFromTheEye) {
    // The three start values are NaN and the three changes are 0, so what the orbit fills in at
    // the start stays constant while it runs.
    OrbitCamera* orbit = OrbitCamera::create(1, kNaN, 0, kNaN, 0, kNaN, 0);
    Node* node = Node::create();
    orbit->startWithTarget(node);
    orbit->update(0);
    // Radius 1, angle Z 0, angle X 0: the default eye again.
    EXPECT_NEAR(orbit->getEye().x, 0, 1e-12f);
    EXPECT_NEAR(orbit->getEye().y, 0, 1e-12f);
    EXPECT_FLOAT_EQ(orbit->getEye().z, FLT_EPSILON);
    // A clone taken after the start carries the filled-in values.
    OrbitCamera* copy = orbit->clone();
    // A new target does not matter here: the copy has real numbers in place of NaN, and with zero
    // changes its eye is the same at progress 0.5.
    copy->startWithTarget(Node::create());
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(copy->getEye().z, FLT_EPSILON);
}

TEST_F(ActionCameraTest, OrbitTurnsTheNodeEdgeOn) {
    Node* node = Node::create();
    // Two seconds, radius 1 with no change, and angle Z going from 0 by 90 degrees; angle X stays
    // 0, which keeps the eye in the xz plane.
    OrbitCamera* orbit = OrbitCamera::create(2, 1, 0, 0, 90, 0, 0);
    orbit->startWithTarget(node);
    orbit->step(0);
    orbit->step(1);
    // Half way: 45 degrees from face-on.
    EXPECT_NEAR(orbit->getEye().x / FLT_EPSILON, std::sqrt(0.5f), 1e-5f);
    // At 45 degrees sine and cosine are both about 0.7071, so x and z are equal shares of the
    // radius.
    EXPECT_NEAR(orbit->getEye().z / FLT_EPSILON, std::sqrt(0.5f), 1e-5f);
    orbit->step(1);
    EXPECT_TRUE(orbit->isDone());
    EXPECT_FLOAT_EQ(orbit->getEye().x, FLT_EPSILON);
    EXPECT_EQ(orbit->getEye().y, 0.0f);
    // The cosine of 90 degrees is not exactly 0 in float arithmetic, hence a tolerance, while y
    // can be compared exactly.
    EXPECT_NEAR(orbit->getEye().z, 0, 1e-13f);

    // Edge-on: the node's x axis is seen end-on, its y axis unchanged.
    Vec3 alongX(100, 0, 0), alongY(0, 100, 0);
    node->getNodeToParentTransform().transformPoint(&alongX);
    node->getNodeToParentTransform().transformPoint(&alongY);
    // A point 100 along the node's x axis lands at x = 0, because that axis now runs along the
    // line of sight.
    EXPECT_NEAR(alongX.x, 0, 1e-3f);
    EXPECT_NEAR(alongY.y, 100, 1e-3f);
}

TEST_F(ActionCameraTest, RadiusOfZeroKeepsADirection) {
    // The eye would sit on the center, where the view has no direction and the node would vanish.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        Node* node = Node::create();
        OrbitCamera* orbit = OrbitCamera::create(1, 0, 0, 30, 0, 0, 0);
        orbit->startWithTarget(node);
        orbit->update(t);
        EXPECT_NE(orbit->getEye(), orbit->getCenter()) << t;
        const Mat4& m = node->getNodeToParentTransform();
        for (float v : m.m) EXPECT_TRUE(std::isfinite(v)) << t;
        // A view made of a rotation and a shift keeps volume, so its determinant is 1. A collapsed
        // matrix would give 0 even though its elements are finite, which is why both are checked.
        EXPECT_NEAR(m.determinant(), 1, 1e-4f) << t;
    }
    // A radius passing through 0 on its way from 1 to -1 as well.
    Node* node = Node::create();
    // The radius is 1 + 0.5 * -2 = 0 at half time, so the zero arises in mid-run rather than from
    // the arguments.
    OrbitCamera* through = OrbitCamera::create(1, 1, -2, 30, 0, 0, 0);
    through->startWithTarget(node);
    through->update(0.5f);
    EXPECT_NEAR(node->getNodeToParentTransform().determinant(), 1, 1e-4f);
}

TEST_F(ActionCameraTest, ReverseOrbitsBackwards) {
    OrbitCamera* orbit = OrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
    ActionInterval* reversed = orbit->reverse();
    // The reverse is a wrapper that plays the orbit from progress 1 down to 0, not an orbit with
    // negated angles.
    ASSERT_NE(dynamic_cast<ReverseTime*>(reversed), nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 1);
    Node* node = Node::create();
    reversed->startWithTarget(node);
    reversed->step(0);  // progress 0 plays the orbit's end: edge-on
    Vec3 alongX(100, 0, 0);
    node->getNodeToParentTransform().transformPoint(&alongX);
    EXPECT_NEAR(alongX.x, 0, 1e-3f);
    reversed->step(1);  // and its start: face-on
    // transformPoint overwrites its argument, so the vector has to be set again before the second
    // reading.
    alongX = Vec3(100, 0, 0);
    node->getNodeToParentTransform().transformPoint(&alongX);
    EXPECT_NEAR(alongX.x, 100, 1e-3f);
    // The original was only copied, never started.
    EXPECT_EQ(orbit->getTarget(), nullptr);
}

TEST_F(ActionCameraTest, RunsUnderTheActionManager) {
    auto* manager = new ActionManager();
    Node* node = Node::create();
    OrbitCamera* orbit = OrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
    manager->addAction(orbit, node, false);
    manager->update(0);
    // Four quarters add up to exactly the one second of the orbit, after which the manager must
    // have dropped the action while the node keeps its final view.
    for (int i = 0; i < 4; ++i) manager->update(0.25f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    Vec3 alongX(100, 0, 0);
    node->getNodeToParentTransform().transformPoint(&alongX);
    EXPECT_NEAR(alongX.x, 0, 1e-3f);
    // Made with new and not autoreleased, so the test must release it itself; the node and the
    // orbit belong to the pool.
    manager->release();
}
