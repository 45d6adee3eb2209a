// Headless: projections, view caches, projecting and unprojecting, ordering among a scene's cameras and
// the frustum test. No view exists, so the director's window has no size: the tests that need one give
// it to the camera directly.
#include "tern/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/AABB.h"
#include "tern/math/Vec4.h"
#include "tern/scene/CameraBackgroundBrush.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

// Releases what the tests autoreleased. It comes last in a test because most cameras here have no
// other owner, and their pointers must not be used afterwards.
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Reaches the window-size forms that the director's window would otherwise feed.
class SizedCamera : public Camera {
public:
    // Hands back an autoreleased camera without calling an init function; placeFor gives it its
    // projection and must run before anything is projected.
    static SizedCamera* make() {
        auto* camera = new SizedCamera();
        camera->autorelease();
        return camera;
    }
    // Derives the eye distance from the height: 640 / 1.1566 is about 553.35.
    void placeFor(Director::Projection kind, const Size& size) {
        (void)initDefaultFor(int(kind), size, size.height / 1.1566f);
    }
    // With glOrigin true, y counts up from the bottom edge; with false it counts down from the
    // top.
    Vec2 projectIn(const Size& size, const Vec3& point, bool glOrigin) const {
        return projectFor(size, point, glOrigin);
    }
};

// Returns clip coordinates before the perspective divide. Orthographic tests can read x and y
// directly since w is 1; a caller with a perspective camera has to divide by w itself.
Vec4 clip(const Camera* camera, const Vec3& point) {
    Vec4 result;
    camera->getViewProjectionMatrix().transformVector(Vec4(point.x, point.y, point.z, 1), &result);
    return result;
}

// Compares bit-close results on purpose, with no tolerance: it suits matrices that come from the
// same calculation on the same inputs, where even a small difference means a stale or different
// source.
bool sameMatrix(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST(Camera, TwoDimensionalDefaultMapsTheWindowOntoClipSpace) {
    SizedCamera* camera = SizedCamera::make();
    camera->placeFor(Director::Projection::_2D, Size(960, 640));

    // The window's bottom-left corner goes to (-1, -1) and its top-right to (1, 1), so one unit in
    // the scene is one unit of the window.
    const Vec4 origin = clip(camera, Vec3(0, 0, 0));
    const Vec4 corner = clip(camera, Vec3(960, 640, 0));
    EXPECT_FLOAT_EQ(origin.x, -1);
    EXPECT_FLOAT_EQ(origin.y, -1);
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);
    EXPECT_FLOAT_EQ(origin.w, 1);
    // The near plane is negative, so the volume reaches to both sides of z = 0 and content may
    // have a z of either sign.
    EXPECT_EQ(camera->getNearPlane(), -1024);
    EXPECT_EQ(camera->getFarPlane(), 1024);

    // The same world point gives y = 640 or y = 0 depending on the origin: the world's zero is at
    // the bottom, a full window height below the top edge.
    const Vec2 topLeft = camera->projectIn(Size(960, 640), Vec3(0, 0, 0), false);
    const Vec2 bottomLeft = camera->projectIn(Size(960, 640), Vec3(0, 0, 0), true);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 640);
    EXPECT_FLOAT_EQ(bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(bottomLeft.y, 0);
    clearPool();
}

TEST(Camera, ThreeDimensionalDefaultLooksDownAtTheWindowCentre) {
    const Size size(960, 640);
    const float zEye = size.height / 1.1566f;
    SizedCamera* camera = SizedCamera::make();
    camera->placeFor(Director::Projection::_3D, size);

    expectNear(camera->getPosition3D(), Vec3(480, 320, zEye), 1e-3f, "position");
    EXPECT_FLOAT_EQ(camera->getFOV(), 60);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 10);
    // 320 is half the window's height here, so the far plane is at about 553.35 + 320 = 873.35
    // from the eye, behind the z = 0 plane.
    EXPECT_FLOAT_EQ(camera->getFarPlane(), zEye + 320);

    // The target sits straight ahead at the eye distance; the window's corners project close to its
    // corners, since the eye distance makes the 60-degree view about as tall as the window.
    Vec3 target(480, 320, 0);
    // Transforms target in place. View space looks down -z, so a point straight ahead ends with x
    // and y at 0 and a negative z.
    camera->getViewMatrix().transformPoint(&target);
    expectNear(target, Vec3(0, 0, -zEye), 1e-2f, "target in view space");
    const Vec2 centre = camera->projectIn(size, Vec3(480, 320, 0), true);
    EXPECT_NEAR(centre.x, 480, 1e-2f);
    EXPECT_NEAR(centre.y, 320, 1e-2f);
    // The half height seen at the eye distance is 553.35 * tan 30, about 319.47 rather than 320.
    // The corner therefore lands near (960.79, 640.53), which is why this check allows a whole
    // unit where the centre allows a hundredth.
    const Vec2 corner = camera->projectIn(size, Vec3(960, 640, 0), true);
    EXPECT_NEAR(corner.x, 960, 1.0f);
    EXPECT_NEAR(corner.y, 640, 1.0f);
    clearPool();
}

TEST(Camera, WithoutAWindowSizeTheDefaultCameraIsLeftAsItIs) {
    // Scenes made before the view exists: no projection can be built from an empty window.
    ASSERT_EQ(Director::getInstance()->getWinSize().width, 0);
    // Creation still succeeds and yields a usable object; only the projection stays at identity.
    Camera* camera = Camera::create();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getDepth(), 0);
    EXPECT_TRUE(sameMatrix(camera->getProjectionMatrix(), Mat4::IDENTITY));
    clearPool();
}

TEST(Camera, UnprojectGivesBackTheProjectedPoint) {
    const Size size(960, 640);
    // Holds the base type so that sized and plain cameras run through the same round trip.
    struct Case {
        const char* name;
        Camera* camera;
        Vec3 point;
    };
    SizedCamera* flat = SizedCamera::make();
    flat->placeFor(Director::Projection::_2D, size);
    SizedCamera* deep = SizedCamera::make();
    deep->placeFor(Director::Projection::_3D, size);
    // Stands off-centre and looks at an angle, so the view matrix contains a real rotation, which
    // neither default camera exercises.
    Camera* turned = Camera::createPerspective(45, 1.5f, 1, 1000);
    turned->setPosition3D(Vec3(10, -20, 300));
    turned->lookAt(Vec3(50, 40, 0));
    const Case cases[] = {
        {"orthographic", flat, Vec3(123, 456, 7)},
        {"orthographic corner", flat, Vec3(960, 0, -1000)},
        {"3D default", deep, Vec3(300, 200, 50)},
        {"turned perspective", turned, Vec3(60, 30, -20)},
    };
    for (const Case& c : cases) {
        const Vec4 p = clip(c.camera, c.point);
        // Window depth runs from 0 to 1, while z / w runs from -1 to 1: the near plane becomes 0
        // and the far plane 1.
        const float depth = (p.z / p.w + 1) / 2;
        // Projects by hand instead of through the camera, so an error shared by its project and
        // unproject functions could not cancel out. An x / w of 1 becomes (1 + 1) * 0.5 * 960 =
        // 960.
        const Vec2 gl((p.x / p.w + 1) * 0.5f * size.width, (p.y / p.w + 1) * 0.5f * size.height);
        Vec3 back;
        const Vec3 source(gl.x, gl.y, depth);
        c.camera->unprojectGL(size, &source, &back);
        // The allowance grows with the point's distance from the origin. For (60, 30, -20) the
        // length is 70, so it is 0.071 here and 3.55 after the factor of 50 below.
        const float tolerance = 1e-3f * (1 + c.point.length());
        expectNear(back, c.point, tolerance * 50, std::string(c.name) + " (GL origin)");

        // The top-left form flips y the other way round.
        const Vec3 flipped(gl.x, size.height - gl.y, depth);
        // Reuses back, which the call overwrites; the depth is unchanged because only y depends on
        // the choice of origin.
        c.camera->unproject(size, &flipped, &back);
        expectNear(back, c.point, tolerance * 50, std::string(c.name) + " (top-left origin)");
    }
    clearPool();
}

TEST(Camera, AdditionalProjectionIsAppliedAtOnce) {
    Camera* camera = Camera::createOrthographic(100, 50, -1, 1);
    // A copy, so the later setter calls cannot change the matrix that is compared against.
    const Mat4 before = camera->getViewProjectionMatrix();
    camera->setAdditionalProjection(Mat4::IDENTITY);
    EXPECT_TRUE(sameMatrix(camera->getViewProjectionMatrix(), before));

    Mat4 scale;
    Mat4::createScale(2, 1, 1, &scale);
    // The corner (100, 50) has clip x = 1, and doubling gives 2. That shows the extra matrix acts
    // after the projection: scaling the point first would give 2 * 200 / 100 - 1 = 3.
    camera->setAdditionalProjection(scale);
    EXPECT_FLOAT_EQ(clip(camera, Vec3(100, 50, 0)).x, 2);
    EXPECT_FLOAT_EQ(clip(camera, Vec3(100, 50, 0)).y, 1);
    clearPool();
}

TEST(Camera, ViewFollowsTheCameraAndItsParents) {
    Node* parent = Node::create();
    Camera* camera = Camera::createOrthographic(100, 100, -10, 10);
    parent->addChild(camera);
    camera->setPosition(Vec2(10, 0));
    // The parent's 5 and the camera's 10 add up to a world x of 15.
    parent->setPosition(Vec2(5, 0));
    // A world point at the camera's position sits at the volume's origin.
    EXPECT_FLOAT_EQ(clip(camera, Vec3(15, 0, 0)).x, -1);
    // Only the parent moves between the two reads, so the view cached by the first one has to be
    // dropped without any call on the camera.
    parent->setPosition(Vec2(0, 0));
    EXPECT_FLOAT_EQ(clip(camera, Vec3(10, 0, 0)).x, -1);
    clearPool();
}

// The view is cached across reads: every way of changing the camera's chain must still reach it.
TEST(Camera, ViewFollowsEveryChangeOfItsChain) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the whole chain and names only the nodes it touches.
        void (*change)(Node* grand, Node* parent, Camera* camera);
    };
    const Case cases[] = {
        {"camera moved", [](Node*, Node*, Camera* camera) { camera->setPosition(Vec2(3, 4)); }},
        {"grandparent scaled", [](Node* grand, Node*, Camera*) { grand->setScale(2); }},
        {"parent rotated", [](Node*, Node* parent, Camera*) { parent->setRotation(30); }},
        {"parent's transform replaced",
         [](Node*, Node* parent, Camera*) {
             Mat4 t;
             Mat4::createTranslation(7, 0, 0, &t);
             parent->setNodeToParentTransform(t);
         }},
        {"parent taken from the grandparent", [](Node*, Node* parent, Camera*) { parent->removeFromParent(); }},
        {"camera moved under the grandparent",
         [](Node* grand, Node*, Camera* camera) {
             // Removing the camera drops its parent's reference. The extra one keeps it alive
             // until the grandparent has taken its own, whatever else holds it.
             camera->retain();
             camera->removeFromParent();
             grand->addChild(camera);
             camera->release();
         }},
    };
    // Builds a new chain for every case, so one change cannot hide or cause a failure in the next.
    for (const Case& c : cases) {
        Node* grand = Node::create();
        Node* parent = Node::create();
        Camera* camera = Camera::createOrthographic(100, 100, -10, 10);
        grand->addChild(parent);
        parent->addChild(camera);
        grand->setPosition(Vec2(5, 6));
        parent->setPosition(Vec2(1, 2));
        (void)camera->getViewProjectionMatrix();
        // The discarded read just before this fills the caches; without it the change would meet
        // an empty cache and a missed invalidation would go unseen.
        c.change(grand, parent, camera);
        // The expected view is recomputed from the current world transform, so it does not depend
        // on the cached one.
        EXPECT_TRUE(sameMatrix(camera->getViewMatrix(), camera->getNodeToWorldTransform().getInversed())) << c.what;
        Mat4 viewProjection;
        // Projection on the left, view on the right: a point is taken to view space first.
        // Swapping them gives a different matrix.
        Mat4::multiply(camera->getProjectionMatrix(), camera->getViewMatrix(), &viewProjection);
        EXPECT_TRUE(sameMatrix(camera->getViewProjectionMatrix(), viewProjection)) << c.what;
        clearPool();
    }
}

TEST(Camera, DepthInViewIsTheDistanceInFront) {
    Camera* camera = Camera::createPerspective(60, 1, 1, 1000);
    camera->setPosition3D(Vec3(0, 0, 100));
    // The sideways offsets 3 and 4 must not count: the result is 100 - 25 = 75 along the view
    // axis, not the straight-line distance to the eye.
    Mat4 at;
    Mat4::createTranslation(3, 4, 25, &at);
    EXPECT_FLOAT_EQ(camera->getDepthInView(at), 75);
    Mat4::createTranslation(0, 0, 150, &at);
    EXPECT_FLOAT_EQ(camera->getDepthInView(at), -50);  // behind the eye
    clearPool();
}

TEST(Camera, FrustumTellsBoxesOutsideFromBoxesThatMayShow) {
    // The volume spans 0 to 100 in x and y and -10 to 10 in z. Every rejected box below lies
    // wholly beyond one side, while touching a side still counts as visible.
    Camera* camera = Camera::createOrthographic(100, 100, -10, 10);
    struct Case {
        const char* name;
        AABB box;
        bool visible;
    };
    const Case cases[] = {
        {"inside", AABB(Vec3(10, 10, 0), Vec3(20, 20, 0)), true},
        {"straddling the left edge", AABB(Vec3(-5, 10, 0), Vec3(5, 20, 0)), true},
        {"touching the right edge", AABB(Vec3(100, 10, 0), Vec3(110, 20, 0)), true},
        {"left of the volume", AABB(Vec3(-20, 10, 0), Vec3(-1, 20, 0)), false},
        {"above the volume", AABB(Vec3(10, 101, 0), Vec3(20, 120, 0)), false},
        {"beyond the far plane", AABB(Vec3(10, 10, -30), Vec3(20, 20, -11)), false},
        {"a point inside", AABB(Vec3(50, 50, 0), Vec3(50, 50, 0)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(camera->isVisibleInFrustum(&c.box), c.visible) << c.name;

    // The frustum follows the camera as soon as it has moved.
    camera->setPosition(Vec2(-30, 0));
    // This box was rejected above. With the camera at x = -30 the volume spans -30 to 70, which
    // contains it.
    const AABB left(Vec3(-20, 10, 0), Vec3(-1, 20, 0));
    EXPECT_TRUE(camera->isVisibleInFrustum(&left));
    clearPool();
}

TEST(Frustum, BeforeInitialisingOrWithoutClipZBoxesCountAsInside) {
    Camera* camera = Camera::createOrthographic(100, 100, -10, 10);
    const AABB farAway(Vec3(1000, 1000, 1000), Vec3(2000, 2000, 2000));
    // Lies within the volume in x and y and fails only on depth, so it separates the clip-z
    // setting from the side planes.
    const AABB behindFar(Vec3(10, 10, -30), Vec3(20, 20, -11));
    Frustum frustum;
    // With no planes yet the answer is "not outside", so nothing is culled by mistake.
    EXPECT_FALSE(frustum.isOutOfFrustum(farAway));
    EXPECT_TRUE(frustum.initFrustum(camera->getViewProjectionMatrix()));
    EXPECT_TRUE(frustum.isOutOfFrustum(farAway));
    EXPECT_TRUE(frustum.isOutOfFrustum(behindFar));
    frustum.setClipZ(false);
    // The near and far planes are now ignored, and the four sides alone accept the box.
    EXPECT_FALSE(frustum.isOutOfFrustum(behindFar));
    clearPool();
}

TEST(Camera, SceneListsItsCamerasWhileOnStageInRenderOrder) {
    Scene* scene = Scene::create();
    Camera* defaultCamera = scene->getDefaultCamera();
    // The default camera is itself the scene's one child, yet it is not listed until the scene
    // enters.
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_TRUE(scene->getCameras().empty());

    scene->onEnter();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{defaultCamera}));

    Camera* later = Camera::create();
    later->setDepth(0);  // equal order: keeps the order of joining
    Camera* earlier = Camera::create();
    earlier->setDepth(-1);
    Camera* perspective = Camera::createPerspective(60, 1, 1, 100);  // depth -1, joins after `earlier`
    scene->addChild(later);
    scene->addChild(earlier);
    scene->addChild(perspective);
    // Render order moves in step with depth: 32512 at depth 0 and one less at depth -1.
    EXPECT_EQ(defaultCamera->getRenderOrder(), 32512);
    EXPECT_EQ(perspective->getRenderOrder(), 32511);
    // Sorted by depth as -1, -1, 0, 0, with each pair in the order it joined.
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{earlier, perspective, defaultCamera, later}));

    // A new depth re-sorts.
    later->setDepth(-2);
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{later, earlier, perspective, defaultCamera}));

    // Leaving the stage leaves the list; coming back appends.
    later->retain();
    // The scene's reference goes away here, so the test holds its own until the camera is added
    // back.
    later->removeFromParent();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{earlier, perspective, defaultCamera}));
    // The depth changes while the camera is off the stage. On rejoining it sorts behind the two
    // others at -1 but ahead of the default camera at 0.
    later->setDepth(-1);
    scene->addChild(later);
    later->release();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{earlier, perspective, later, defaultCamera}));

    // The default camera survives a removal of all children, so the scene can still be drawn.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{defaultCamera}));
    scene->onExit();
    EXPECT_TRUE(scene->getCameras().empty());
    clearPool();
}

TEST(Camera, NestedSceneCameraJoinsTheRootScene) {
    Scene* root = Scene::create();
    Scene* inner = Scene::create();
    root->addChild(inner);
    root->onEnter();
    // Both scenes' cameras register with the outermost scene, the root's own first; the inner
    // scene's list stays empty although it owns a camera.
    EXPECT_EQ(root->getCameras(), (std::vector<Camera*>{root->getDefaultCamera(), inner->getDefaultCamera()}));
    EXPECT_TRUE(inner->getCameras().empty());
    root->onExit();
    clearPool();
}

TEST(Camera, ViewProjectionUpdatedFollowsTheTransformAtEachVisit) {
    Director* director = Director::getInstance();
    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    camera->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_TRUE(camera->isViewProjectionUpdated());  // a new node starts changed
    // Nothing moved since the last visit, so the flag must fall again; it describes the latest
    // visit only and does not accumulate.
    camera->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_FALSE(camera->isViewProjectionUpdated());
    camera->setPosition(Vec2(1, 0));
    camera->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_TRUE(camera->isViewProjectionUpdated());
    clearPool();
}

TEST(Camera, BrushesAndTheirTypes) {
    Camera* camera = Camera::create();
    // A new camera comes with a depth brush already set, which is valid and clears to the far
    // value 1.
    auto* depth = dynamic_cast<CameraBackgroundDepthBrush*>(camera->getBackgroundBrush());
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->getDepth(), 1);
    EXPECT_TRUE(camera->isBrushValid());

    EXPECT_EQ(CameraBackgroundBrush::createNoneBrush()->getBrushType(), CameraBackgroundBrush::BrushType::NONE);
    EXPECT_EQ(CameraBackgroundBrush::createDepthBrush(0.5f)->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    CameraBackgroundColorBrush* colour = CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 0.5f), 1);
    EXPECT_EQ(colour->getBrushType(), CameraBackgroundBrush::BrushType::COLOR);
    EXPECT_TRUE(colour->isClearColor());
    EXPECT_EQ(colour->getDepth(), 1);
    // The half alpha is truncated, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(colour->getQuad().bottomRight.color, Color4B(255, 0, 0, 127));

    // Without a brush nothing clears: no GL is touched here.
    camera->setBackgroundBrush(nullptr);
    EXPECT_FALSE(camera->isBrushValid());
    // Must return quietly with a null brush.
    camera->clearBackground();
    clearPool();
}
