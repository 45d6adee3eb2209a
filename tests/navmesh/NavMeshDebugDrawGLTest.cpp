// Under Xvfb: a scene with a navigation mesh draws the mesh in the pass of its navigation-mesh debug
// camera, a perspective camera looking straight down on the fixture's floor.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include "tern/navmesh/NavMeshDebugDraw.h"

#include <gtest/gtest.h>

#include "NavMeshTestSupport.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/renderer/Renderer.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

class NavMeshDebugDrawGL : public test::WindowGLTest {};

}  // namespace

TEST_F(NavMeshDebugDrawGL, TheMeshIsDrawnThroughItsDebugCamera) {
    NavMesh* mesh = NavMesh::create(test::kFixtureNav, test::kFixtureGeom);
    ASSERT_NE(mesh, nullptr);
    Scene* scene = Scene::create();
    scene->setNavMesh(mesh);
    // The 28.8 x 28.8 floor fills most of the 64 x 64 window from 30 above.
    Camera* camera = Camera::createPerspective(60, 1, 1, 100);
    camera->setPosition3D(Vec3(14.4f, 30, 14.4f));
    camera->lookAt(Vec3(14.4f, 0, 14.4f), Vec3(0, 0, -1));
    scene->addChild(camera);
    scene->setNavMeshDebugCamera(camera);
    show(scene);

    frame(0);
    EXPECT_TRUE(test::near(readPixel(20, 20), Color4B(0, 0, 0, 255))) << "nothing while debug drawing is off";

    mesh->setDebugDrawEnable(true);
    frame(0.016f);
    // Walkable floor in the window's lower-left quarter and the box's top in the middle: both
    // covered by the mesh's translucent blue.
    for (auto [x, y] : {std::pair{20, 20}, {32, 32}}) {
        const Color4B c = readPixel(x, y);
        EXPECT_GT(c.b, 30) << x << "," << y << " " << test::describe(c);
        EXPECT_LT(c.r, c.b) << x << "," << y;
    }
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
