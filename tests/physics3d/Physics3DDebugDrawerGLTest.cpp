// Under Xvfb: a scene made with physics draws its world's debug lines after its cameras, in frames run
// by the director into the 64 x 64 window (2D projection: world units are pixels).
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include "tern/physics3d/Physics3DDebugDrawer.h"

#include <gtest/gtest.h>

#include "Physics3DTestSupport.h"
#include "tern/physics3d/Physics3DWorld.h"
#include "tern/renderer/Renderer.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);

class Physics3DDebugDrawerGL : public test::WindowGLTest {};

}  // namespace

TEST_F(Physics3DDebugDrawerGL, TheWorldsWireframeIsDrawnAfterTheCameras) {
    Scene* scene = Scene::createWithPhysics();
    ASSERT_NE(scene, nullptr);
    Physics3DWorld* world = scene->getPhysics3DWorld();
    // A 20 x 20 box that never sleeps (Bullet draws those red) centred on pixel centres.
    Physics3DRigidBodyDes des;
    des.shape = Physics3DShape::createBox(Vec3(20, 20, 20));
    des.startTransform = test::translation(Vec3(32.5f, 32.5f, 0));
    des.disableSleep = true;
    world->addPhysics3DObject(Physics3DRigidBody::create(&des));
    show(scene);

    frame(0);
    EXPECT_TRUE(test::near(readPixel(22, 30), kBlack)) << "no lines while debug drawing is off";

    world->setDebugDrawEnable(true);
    frame(0.016f);
    for (auto [x, y] : {std::pair{22, 30}, {42, 36}, {30, 22}, {36, 42}})
        EXPECT_TRUE(test::near(readPixel(x, y), kRed)) << x << "," << y;
    EXPECT_TRUE(test::near(readPixel(32, 32), kBlack));
    EXPECT_TRUE(test::near(readPixel(10, 10), kBlack));
    EXPECT_GT(world->getDebugDrawer()->getBufferCount(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Every frame starts over: the count does not pile up.
    const int lines = world->getDebugDrawer()->getBufferCount();
    frame(0.016f);
    EXPECT_EQ(world->getDebugDrawer()->getBufferCount(), lines);
}
