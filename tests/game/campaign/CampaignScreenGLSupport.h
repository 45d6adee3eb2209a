#pragma once
// The campaign screens' GL tests: a 1600 x 900 window under Xvfb as the director's view, on a white
// backdrop, with the mouse driven through the callbacks the window installed (the path real clicks
// take, which turns them into touches), the frame read back after each draw, the network play on a
// recording platform, and a stand-in for the match container and the main screen that opens a
// screen when its event is posted. Run with xvfb-run -a -s "-screen 0 1920x1080x24".
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "platform/PlatformTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

namespace game::test {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

struct Pixel {
    int r = 0, g = 0, b = 0;
};

inline bool near(Pixel p, int r, int g, int b, int tolerance = 12) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

class CampaignScreenGL : public testing::Test {
protected:
    void SetUp() override {
        director = tern::Director::getInstance();
        tern::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        tern::GLView::setGLContextAttrs(attrs);
        view = tern::GLViewImpl::createWithRect("campaign", tern::Rect(0, 0, kScreenWidth, kScreenHeight), 1.0f, false);
        ASSERT_NE(view, nullptr) << "no window: run under xvfb-run";
        tern::pinLoadedModules();
        window = view->getWindow();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kScreenWidth, kScreenHeight, tern::ResolutionPolicy::FIT);
        director->setProjection(tern::Director::Projection::_2D);
        director->setClearColor(tern::Color4F(0, 0, 0, 1));
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        director->getEventDispatcher()->addCustomEventListener(
            tern::Director::EVENT_AFTER_DRAW, [this](tern::EventCustom*) {
                frameBuffer.assign(size_t(kScreenWidth) * kScreenHeight * 4, 0);
                glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, frameBuffer.data());
            });
        cursorPos = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, cursorPos);
        mouseButton = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, mouseButton);
        ASSERT_TRUE(cursorPos && mouseButton);
        netModel();

        scene = tern::Scene::create();
        backdrop = tern::LayerColor::create(tern::Color4B::WHITE, kScreenWidth, kScreenHeight);
        scene->addChild(backdrop, -10);
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override {
        for (tern::EventListenerCustom* listener : openers)
            director->getEventDispatcher()->removeEventListener(listener);
        LevelModel::removeAllModels();
        GamepadModel::sharedInstance()->removeAll();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One frame 16 ms later: the bridge and the network play first, as the binder runs them.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.advance(16);
            netFrame(0.016f);
            director->drawScene();
            tern::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }
    // Frames until `seconds` have passed.
    void wait(float seconds) { frame(int(seconds / 0.016f) + 1); }

    // The stand-in for the screens' owners: on the event, `make` builds the screen (null to build
    // none), which is shown over everything and kept in `shown`.
    void openOn(const std::string& eventName, std::function<tern::Node*(tern::EventCustom*)> make) {
        openers.push_back(
            director->getEventDispatcher()->addCustomEventListener(eventName, [this, make](tern::EventCustom* event) {
                if (tern::Node* screen = make(event)) {
                    scene->addChild(screen, 10);
                    shown = screen;
                }
            }));
    }
    static tern::Size screenSize() { return tern::Size(kScreenWidth, kScreenHeight); }

    // A click through the window: press and release at that point of the design resolution.
    void click(const tern::Vec2& at) {
        cursorPos(window, at.x, kScreenHeight - at.y);
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        frame();
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }
    // Press, move away and release elsewhere.
    void drag(const tern::Vec2& from, const tern::Vec2& to) {
        cursorPos(window, from.x, kScreenHeight - from.y);
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        frame();
        cursorPos(window, to.x, kScreenHeight - to.y);
        frame();
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }
    // The centre of a node's box in world coordinates.
    static tern::Vec2 centreOf(tern::Node* node) {
        const tern::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(tern::Vec2(box.getMidX(), box.getMidY()));
    }
    static tern::Rect worldBox(tern::Node* node) {
        const tern::Rect box = node->getBoundingBox();
        const tern::Vec2 origin = node->getParent()->convertToWorldSpace(box.origin);
        return tern::Rect(origin, box.size);
    }

    // The last frame's pixel at a point of the design resolution (origin bottom left).
    Pixel pixel(float x, float y) const {
        const int px = int(x), py = int(y);
        if (frameBuffer.empty() || px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) return {};
        const unsigned char* p = &frameBuffer[(size_t(py) * kScreenWidth + size_t(px)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    Pixel pixel(const tern::Vec2& at) const { return pixel(at.x, at.y); }
    // Keeps the last frame as a PNG in $CAMPAIGN_SCREENSHOTS, when set (for a person to look at).
    void keepScreenshot(const std::string& name) const {
        const char* screenshotFolder = std::getenv("CAMPAIGN_SCREENSHOTS");
        if (!screenshotFolder || frameBuffer.empty()) return;
        std::vector<unsigned char> flipped(frameBuffer.size());
        const size_t row = size_t(kScreenWidth) * 4;
        for (int y = 0; y < kScreenHeight; ++y)
            std::copy_n(&frameBuffer[size_t(kScreenHeight - 1 - y) * row], row, &flipped[size_t(y) * row]);
        tern::test::writePng(std::string(screenshotFolder) + "/" + name + ".png", flipped, kScreenWidth, kScreenHeight);
    }

    // A local player on the gamepad that is both the first player and the touch-screen player.
    LevelModel* localPlayer() {
        const std::string& name = GamepadModel::getTouchScreenGamepadName();
        GamepadModel::sharedInstance()->connectGamepad(name);
        return LevelModel::createInstance(name);
    }

    tern::test::CountingApplication app;  // the director's animation start asks the application
    TempFolder folder;
    GameClock clock;
    tern::test::LogCapture log;
    LoopbackPlatform platform{true};
    tern::Director* director = nullptr;
    tern::GLViewImpl* view = nullptr;
    GLFWwindow* window = nullptr;
    GLFWcursorposfun cursorPos = nullptr;
    GLFWmousebuttonfun mouseButton = nullptr;
    tern::Scene* scene = nullptr;
    tern::LayerColor* backdrop = nullptr;
    tern::Node* shown = nullptr;
    std::vector<tern::EventListenerCustom*> openers;
    std::vector<unsigned char> frameBuffer;
};

}  // namespace game::test
