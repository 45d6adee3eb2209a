#pragma once
// Support for GL tests that run whole frames through the director: the renderer tests' hidden 64 x 64
// window as the director's view (its buffers are never swapped, so a frame stays readable after
// drawScene), a frame clock the test advances by chosen deltas, and pixel read-back. Run under Xvfb:
// xvfb-run -a -s "-screen 0 1920x1080x24" with LIBGL_ALWAYS_SOFTWARE=1.
#include "renderer/GLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/PlatformTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/FrameClock.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/RenderState.h"
#include "tern/scene/Director.h"
#include "tern/scene/DirectorEnvironmentsInternal.h"
#include "tern/scene/Scene.h"

namespace tern::test {

constexpr int kWindowSize = 64;

class WindowlessView : public GLView {
public:
    // The director's end gives up its reference through this.
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

inline std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Within `tolerance` on each of red, green and blue.
inline ::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " is not " << describe(expected);
}

class WindowGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGLContext()) << "no GL context: run under xvfb-run";
        director = Director::getInstance();
        installDirectorEnvironments();
        RenderState::finalize();
        RenderState::initialize();
        resetGLState();
        {
            auto* view = new WindowlessView();
            view->setFrameSize(kWindowSize, kWindowSize);
            director->setOpenGLView(view);
            view->setDesignResolutionSize(kWindowSize, kWindowSize, ResolutionPolicy::FIT);
            view->release();
        }
        director->setContentScaleFactor(1);
        director->setProjection(Director::Projection::_2D);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->setDepthTest(false);
        FrameClock::setNowFunction([this](int64_t* microseconds) {
            *microseconds = _clock;
            return true;
        });
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void TearDown() override {
        FrameClock::setNowFunction(nullptr);
        // Without a context (SetUp failed) any GL call would abort the process and hide the failure.
        if (!ensureGLContext()) return;
        PoolManager::getInstance()->getCurrentPool()->clear();
        resetGLState();
    }

    // Makes the scene the next one to run; the first frame after this advances time by 0.
    void show(Scene* scene) {
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        director->startAnimation();
    }

    // One frame of the director after `seconds` of the test clock (at most 0.2: longer stalls count as
    // one ordinary frame).
    void frame(float seconds) {
        _clock += int64_t(double(seconds) * 1e6);
        director->drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static Color4B readPixel(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    CountingApplication app;  // the director's animation start asks the application
    Director* director = nullptr;

private:
    int64_t _clock = 1000000;
};

}  // namespace tern::test
