// Under Xvfb (1920 x 1080): the game's launch writes the persisted files, opens its window on the
// design size and runs the first scene with the bridge's node and the keyboard handler;
// a frame limit ends the run. A window resized later still shows the whole design area.
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "game/app/FirstScene.h"
#include "game/app/NativeBinder.h"
#include "game/flow/KeyboardGamepadHandler.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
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

// Marks the design area's four corners with squares of pure colours over everything, then resizes the
// window to each size in turn and, once a frame has been drawn at that size, counts how many pixels of
// each square the window shows.
class ResizingDelegate : public AppDelegate {
public:
    static constexpr float kSquare = 40.0f;
    struct Seen {
        int width = 0, height = 0;
        std::array<int, 4> pixels{};  // top left, top right, bottom left, bottom right
    };
    static constexpr std::array<tern::Color4B, 4> kColours = {
        tern::Color4B(255, 0, 0, 255), tern::Color4B(0, 255, 0, 255), tern::Color4B(0, 0, 255, 255),
        tern::Color4B(255, 0, 255, 255)};

    explicit ResizingDelegate(std::vector<std::pair<int, int>> sizes) : AppDelegate(300), _sizes(std::move(sizes)) {}

    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        tern::pinLoadedModules();
        tern::Director* director = tern::Director::getInstance();
        director->getScheduler()->schedulePerFrame([this](float) { markCorners(); }, this, 0, false);
        director->getEventDispatcher()->addCustomEventListener(tern::Director::EVENT_AFTER_DRAW,
                                                               [this](tern::EventCustom*) { afterDraw(); });
        return true;
    }

    std::vector<Seen> seen;

private:
    GLFWwindow* window() const {
        return static_cast<tern::GLViewImpl*>(tern::Director::getInstance()->getOpenGLView())->getWindow();
    }

    void markCorners() {
        tern::Director* director = tern::Director::getInstance();
        tern::Scene* scene = director->getRunningScene();
        if (_marked || !scene) return;
        _marked = true;
        const tern::Size design = director->getOpenGLView()->getDesignResolutionSize();
        const tern::Vec2 corners[4] = {{0, design.height - kSquare},
                                       {design.width - kSquare, design.height - kSquare},
                                       {0, 0},
                                       {design.width - kSquare, 0}};
        for (int i = 0; i < 4; ++i) {
            tern::LayerColor* square = tern::LayerColor::create(kColours[size_t(i)], kSquare, kSquare);
            square->setPosition(corners[i]);
            scene->addChild(square, 100000);
        }
        glfwSetWindowSize(window(), _sizes[0].first, _sizes[0].second);
    }

    void afterDraw() {
        if (!_marked || _next >= _sizes.size()) return;
        const auto [width, height] = _sizes[_next];
        int w = 0, h = 0;
        glfwGetFramebufferSize(window(), &w, &h);
        const tern::Size frame = tern::Director::getInstance()->getOpenGLView()->getFrameSize();
        // The resize has reached the window and the view, and one whole frame was drawn at the new size.
        if (w != width || h != height || frame.width != float(width) || frame.height != float(height)) return;
        if (++_framesAtSize < 2) return;
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Seen result{w, h, {}};
        for (size_t at = 0; at < pixels.size(); at += 4) {
            for (size_t c = 0; c < 4; ++c) {
                const tern::Color4B& colour = kColours[c];
                if (std::abs(pixels[at] - colour.r) < 8 && std::abs(pixels[at + 1] - colour.g) < 8 &&
                    std::abs(pixels[at + 2] - colour.b) < 8) {
                    ++result.pixels[c];
                }
            }
        }
        seen.push_back(result);
        _framesAtSize = 0;
        if (++_next < _sizes.size()) {
            glfwSetWindowSize(window(), _sizes[_next].first, _sizes[_next].second);
        } else {
            tern::Director::getInstance()->end();
        }
    }

    std::vector<std::pair<int, int>> _sizes;
    size_t _next = 0;
    int _framesAtSize = 0;
    bool _marked = false;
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

TEST(AppDelegateGL, AResizedWindowShowsTheWholeDesignArea) {
    game::test::TempFolder folder;
    // Wider than the design, narrower than it, and back.
    const std::vector<std::pair<int, int>> sizes = {{1900, 1000}, {1000, 600}, {1600, 900}};
    ResizingDelegate app(sizes);
    EXPECT_EQ(app.run(), 0);
    ASSERT_EQ(app.seen.size(), sizes.size());
    const char* corners[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (const ResizingDelegate::Seen& seen : app.seen) {
        // The largest scale at which the whole 1600 x 900 area fits the window: each square shows whole.
        const float scale = std::min(float(seen.width) / 1600, float(seen.height) / 900);
        const float whole = ResizingDelegate::kSquare * scale * ResizingDelegate::kSquare * scale;
        for (int c = 0; c < 4; ++c) {
            EXPECT_GE(float(seen.pixels[size_t(c)]), whole * 0.9f)
                << corners[c] << " corner at " << seen.width << " x " << seen.height;
        }
    }
}
