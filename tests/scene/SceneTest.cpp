// Headless: the scene's construction, camera list and the director's running scene. Rendering needs a
// context and is tested in SceneGLTest.cpp.
#include "tern/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"

using namespace tern;

namespace {

// Drops the pool's references to autoreleased objects. A scene that nothing else retains is
// destroyed here, so a test calls this only when it has finished with the pointers it did not
// retain.
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace

TEST(Scene, NewSceneHoldsOnlyItsDefaultCamera) {
    Scene* scene = Scene::createWithSize(Size(300, 200));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getContentSize().equals(Size(300, 200)));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(scene->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getDefaultCamera()->getDepth(), 0);
    // The default camera is a child from the start but is not in the camera list yet: cameras are
    // listed once the scene has entered, as the next test shows.
    EXPECT_TRUE(scene->getCameras().empty());
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    scene->setTag(7);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 7>");
    clearPool();
}

TEST(Scene, RemoveAllChildrenKeepsTheDefaultCameraOnStage) {
    Scene* scene = Scene::create();
    Camera* defaultCamera = scene->getDefaultCamera();
    scene->addChild(Node::create());
    scene->addChild(Camera::create());
    scene->onEnter();
    EXPECT_EQ(scene->getCameras().size(), 2u);

    // Two cameras and a plain node are children at this point. The default camera stays a child
    // and stays running, so the list shrinks from two to one and not to none.
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), defaultCamera);
    EXPECT_TRUE(defaultCamera->isRunning());
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{defaultCamera}));
    scene->onExit();
    clearPool();
}

TEST(Scene, DestroyedSceneStopsListeningForProjectionChanges) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The dispatcher belongs to the shared director, so a listener left over from elsewhere would
    // spoil the later checks; the test stops here if there is one.
    ASSERT_FALSE(dispatcher->hasEventListener(Director::EVENT_PROJECTION_CHANGED));
    {
        Scene* scene = Scene::create();
        // This reference carries the scene past clearPool and leaves the release below as the last
        // one, so the scene is destroyed inside this block, at a known point.
        scene->retain();
        clearPool();
        EXPECT_TRUE(dispatcher->hasEventListener(Director::EVENT_PROJECTION_CHANGED));
        dispatcher->dispatchCustomEvent(Director::EVENT_PROJECTION_CHANGED);
        scene->release();
    }
    // Would reach the freed scene if its listener were still registered; the dispatch also lets the
    // dispatcher drop the emptied list.
    dispatcher->dispatchCustomEvent(Director::EVENT_PROJECTION_CHANGED);
    EXPECT_FALSE(dispatcher->hasEventListener(Director::EVENT_PROJECTION_CHANGED));
    clearPool();
}

// The director's running scene, driven frame by frame without a view.
class SceneDirectorTest : public testing::Test {
protected:
    void TearDown() override {
        // end() only asks for the shutdown; the mainLoop after it carries it out. Looking for an
        // existing instance avoids creating a director just to end it.
        if (Director* director = Director::getInstanceIfCreated()) {
            director->end();
            director->mainLoop();
        }
    }
    void frame() {
        _clock.advanceMs(16);
        Director::getInstance()->mainLoop();
    }

    test::CountingApplication _app;
    test::ManualClock _clock;
};

TEST_F(SceneDirectorTest, DefaultCameraIsTheRunningScenesOwn) {
    Director* director = Director::getInstance();
    EXPECT_EQ(Camera::getDefaultCamera(), nullptr);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    EXPECT_EQ(Camera::getDefaultCamera(), nullptr);  // the switch happens at the next frame
    frame();
    EXPECT_EQ(Camera::getDefaultCamera(), scene->getDefaultCamera());
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{scene->getDefaultCamera()}));

    Scene* next = Scene::create();
    // As with runWithScene, the replacement waits for the next frame, so the camera is checked
    // after it.
    director->replaceScene(next);
    frame();
    EXPECT_EQ(Camera::getDefaultCamera(), next->getDefaultCamera());
}
