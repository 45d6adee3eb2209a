// Under Xvfb (1920 x 1080): the game's launch writes the persisted files, opens its window on the
// design size and runs the first scene with the bridge's node and the keyboard handler;
// a frame limit ends the run.
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/FirstScene.h"
#include "game/app/NativeBinder.h"
#include "game/flow/KeyboardGamepadHandler.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace {

// Notes what the launch set up, and what runs in the first frame.
class ProbingDelegate : public AppDelegate {
public:
    explicit ProbingDelegate(const game::test::TempFolder& folder) : AppDelegate(3), _folder(folder) {}

    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        filesWritten =
            _folder.exists("grubbleton/userdata.txt") && _folder.exists("grubbleton/ravtok_unlockedLevels.txt");
        tern::pinLoadedModules();
        tern::Director* director = tern::Director::getInstance();
        frameSize = director->getOpenGLView()->getFrameSize();
        designSize = director->getOpenGLView()->getDesignResolutionSize();
        searchPaths = tern::FileUtils::getInstance()->getSearchPaths();
        director->getScheduler()->schedulePerFrame([this](float) { probeScene(); }, this, 0, false);
        return true;
    }

    void probeScene() {
        // The first scene becomes the running one at the end of the first frame's update.
        tern::Scene* scene = tern::Director::getInstance()->getRunningScene();
        if (sceneProbed || !scene) return;
        sceneProbed = true;
        for (tern::Camera* camera : scene->getCameras()) visibleCameras += camera->isVisible() ? 1 : 0;
        for (tern::Node* child : scene->getChildren()) {
            if (dynamic_cast<FirstScene*>(child)) {
                tern::Node* start = child->getChildByName(FirstScene::START_SCREEN_NAME);
                if (start) startScreenPosition = start->getPosition();
                children.push_back("first scene");
                countMousePresses(child);
            }
            if (dynamic_cast<NativeBinder*>(child)) children.push_back("bridge node");
            if (dynamic_cast<KeyboardGamepadHandler*>(child)) children.push_back("keyboard");
        }
    }

    // One press of a mouse button reaches a listener on the first scene as many times as it counts.
    void countMousePresses(tern::Node* node) {
        tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
        auto* listener = tern::EventListenerMouse::create();
        listener->onMouseDown = [this](tern::EventMouse*) { ++mousePresses; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        tern::EventMouse press(tern::EventMouse::MouseEventType::MOUSE_DOWN);
        press.setMouseButton(2);
        dispatcher->dispatchEvent(&press);
        dispatcher->removeEventListener(listener);
    }

    bool filesWritten = false;
    int visibleCameras = 0;
    int mousePresses = 0;
    bool sceneProbed = false;
    tern::Size frameSize, designSize;
    std::vector<std::string> searchPaths;
    std::vector<std::string> children;
    tern::Vec2 startScreenPosition;

private:
    const game::test::TempFolder& _folder;
};

}  // namespace

TEST(AppDelegateGL, LaunchOpensTheWindowOnTheDesignSizeAndRunsTheFirstScene) {
    game::test::TempFolder folder;
    ProbingDelegate app(folder);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.filesWritten);
    EXPECT_EQ(app.frameSize.width, 1600);
    EXPECT_EQ(app.frameSize.height, 900);
    EXPECT_EQ(app.designSize.width, 1600);
    EXPECT_EQ(app.designSize.height, 900);
    // "ipadhd" then "common" below the resource root (the engine adds the root itself last).
    ASSERT_GE(app.searchPaths.size(), 2u);
    EXPECT_TRUE(app.searchPaths[0].ends_with("ipadhd/")) << app.searchPaths[0];
    EXPECT_TRUE(app.searchPaths[1].ends_with("common/")) << app.searchPaths[1];
    EXPECT_EQ(app.children, (std::vector<std::string>{"first scene", "bridge node", "keyboard"}));
    EXPECT_EQ(app.startScreenPosition, tern::Vec2(800, 450));
    // The nested first scene draws through the outer scene's camera only: once per frame.
    EXPECT_EQ(app.visibleCameras, 1);
    EXPECT_EQ(app.mousePresses, 1);
}
