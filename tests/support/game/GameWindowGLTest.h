#pragma once
// Game screens drawn for real under Xvfb: a desktop window of kWidth x kHeight points (design size =
// frame size, scale 1) as the director's view, the game's search paths, a writable temporary folder,
// the test clock driving frames and the server clock, every drawn frame read back for pixel checks,
// and mouse input through the window's own GLFW callbacks. One window per test process.
// Run with xvfb-run -a -s "-screen 0 1920x1080x24" and LIBGL_ALWAYS_SOFTWARE=1.
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/models/GlobalLevelModel.h"
#include "platform/PlatformTestSupport.h"
#include "support/game/GameClock.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

namespace game::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Within `tolerance` on each channel.
inline testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not " << expected;
}

class GameWindowGLTest : public testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 576;

    void SetUp() override {
        director = tern::Director::getInstance();
        tern::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        tern::GLView::setGLContextAttrs(attrs);
        view = tern::GLViewImpl::createWithRect("game test", tern::Rect(0, 0, kWidth, kHeight), 1.0f, false);
        ASSERT_NE(view, nullptr) << "no window: run under xvfb-run";
        view->retain();  // the context must outlive the director's renderer, as the application's run keeps it
        tern::pinLoadedModules();
        window = view->getWindow();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, tern::ResolutionPolicy::FIT);
        director->setProjection(tern::Director::Projection::_2D);
        director->setClearColor(tern::Color4F(0, 0, 0, 1));
        director->getEventDispatcher()->addCustomEventListener(
            tern::Director::EVENT_AFTER_DRAW, [this](tern::EventCustom*) {
                pixels.assign(size_t(kWidth) * kHeight * 4, 0);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        cursorPos = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, cursorPos);
        mouseButton = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, mouseButton);

        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        // The model makes the game's folder on its first use in the process; this test's writable
        // folder gets one too.
        GlobalLevelModel::sharedInstance();
        files->createDirectory(GlobalLevelModel::getFileInWriteableFolder(""));

        scene = tern::Scene::create();
        director->runWithScene(scene);
        director->startAnimation();
        frame();
    }

    void TearDown() override {
        if (tern::Director* d = tern::Director::getInstanceIfCreated()) {
            d->end();
            d->mainLoop();
        }
        if (view) view->release();
    }

    // One frame of the director after `ms` of the test clock.
    void frame(int64_t ms = 16) {
        clock.advance(ms);
        director->drawScene();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void frames(int count, int64_t ms = 16) {
        for (int i = 0; i < count; ++i) frame(ms);
    }
    // Draws frames until `done` holds (work of the engine's worker threads comes back in some later
    // frame); false when it never did within a few thousand frames.
    bool frameUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The last drawn frame at a point of the design resolution (origin bottom left).
    Rgb pixel(float x, float y) const {
        int px = int(x), py = int(y);
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight || pixels.empty()) return Rgb{-1, -1, -1};
        const unsigned char* p = &pixels[(size_t(py) * kWidth + size_t(px)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    // Pixels of the box (design points) whose colour passes the test.
    int countPixels(const tern::Rect& box, const std::function<bool(Rgb)>& test) const {
        int count = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x)
                count += test(pixel(float(x), float(y))) ? 1 : 0;
        return count;
    }

    // A left click at a point of the design resolution (origin bottom left).
    void click(float x, float y) {
        cursorPos(window, x, kHeight - y);
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }

    // A plain coloured backdrop over the whole window, as a stand-in for the match view.
    tern::LayerColor* addBackdrop(const tern::Color4B& colour, int z = -10) {
        tern::LayerColor* backdrop = tern::LayerColor::create(colour, kWidth, kHeight);
        scene->addChild(backdrop, z);
        return backdrop;
    }

    tern::test::CountingApplication app;  // the director's animation start asks the application
    TempFolder folder;
    GameClock clock;
    tern::Director* director = nullptr;
    tern::GLViewImpl* view = nullptr;
    GLFWwindow* window = nullptr;
    GLFWcursorposfun cursorPos = nullptr;
    GLFWmousebuttonfun mouseButton = nullptr;
    tern::Scene* scene = nullptr;
    std::vector<unsigned char> pixels;
};

}  // namespace game::test
