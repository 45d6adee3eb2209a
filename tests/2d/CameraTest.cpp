/*
 * Checks which cameras a scene lists and in what order, by calling onEnter and onExit by hand
 * instead of running a director. Cameras count only while their scene is on stage. Each test
 * finishes with clearPool, after which its scene and camera pointers must not be used.
 */
#include "tern/2d/Camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/2d/Scene.h"
#include "tern/base/AutoreleasePool.h"

using namespace tern;

namespace {
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }
} // namespace

TEST(Camera, SceneListsItsCamerasWhileOnStageInRenderOrder) {
    Scene* scene = Scene::create();
    Camera* defaultCamera = scene->getDefaultCamera();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_TRUE(scene->getCameras().empty());

    scene->onEnter();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{defaultCamera}));

    Camera* later = Camera::create();
    later->setDepth(0);  // equal order: keeps the order of joining
    Camera* earlier = Camera::create();
    earlier->setDepth(-1);
    scene->addChild(later);
    scene->addChild(earlier);
    EXPECT_EQ(defaultCamera->getRenderOrder(), 32512);
    // Depth -1 sorts first; the other two tie, and the default camera joined before the added one.
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{earlier, defaultCamera, later}));

    later->removeFromParent();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{earlier, defaultCamera}));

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
    // Both default cameras register with the outermost scene, so the inner scene's own list stays
    // empty.
    EXPECT_EQ(root->getCameras().size(), 2u);
    EXPECT_EQ(root->getCameras().front(), root->getDefaultCamera());
    EXPECT_TRUE(inner->getCameras().empty());
    root->onExit();
    clearPool();
}
