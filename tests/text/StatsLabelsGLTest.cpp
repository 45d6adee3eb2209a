// Under Xvfb: the director's frame statistics, three lines in the bottom-left corner drawn from the
// compiled-in glyph image, with the frame rate smoothed over the frames' delta times.
#include "tern/scene/StatsLabels.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Pixels of the last frame that are not the black ground, in a window-pixel box. Mesa's software
// driver under Xvfb keeps the drawn frame in the back buffer after the swap.
int litPixels(int x, int y, int w, int h) {
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) lit += (pixels[i] + pixels[i + 1] + pixels[i + 2]) > 60 ? 1 : 0;
    return lit;
}

TEST(StatsLabelsGL, ThreeLinesInTheCornerWithTheSmoothedFrameRate) {
    test::CountingApplication app;
    test::ManualClock clock;
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createWithRect("stats", Rect(0, 0, kWidth, kHeight), 1.0f, false);
    ASSERT_NE(view, nullptr);
    pinLoadedModules();
    view->retain();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FIT);
    director->setProjection(Director::Projection::_2D);
    director->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    // Something for the counters: one quad in the top-right quarter.
    auto* layer = LayerColor::create(Color4B(0, 0, 255, 255), 40, 40);
    layer->setPosition(Vec2(400, 260));
    scene->addChild(layer);
    director->runWithScene(scene);

    auto frame = [&](double ms) {
        clock.advanceMs(ms);
        director->mainLoop();
    };
    // Off: nothing is built and the corner stays dark.
    for (int i = 0; i < 3; ++i) frame(16);
    EXPECT_EQ(director->getStatsLabels(), nullptr);
    EXPECT_EQ(director->getTextureCache()->getTextureForKey("/tn_fps_images"), nullptr);
    EXPECT_EQ(litPixels(0, 0, 200, 70), 0);

    director->setDisplayStats(true);
    // The filter of the frame time: 0.1 of this frame's delta and 0.9 of the last filtered value,
    // which starts at 16 ms; the text changes once more than 0.1 s has gathered.
    float filtered = 0.016f;
    float gathered = 0;
    std::string expected = "00.0";
    const double deltas[] = {16, 16, 50, 50, 16, 100, 16, 16, 33, 33, 33, 33, 16, 16, 16, 16};
    for (double ms : deltas) {
        frame(ms);
        const float dt = float(int64_t(ms * 1000)) / 1000000.0f;
        filtered = dt * 0.1f + filtered * 0.9f;
        gathered += dt;
        if (gathered > 0.1f) {
            char text[64];
            std::snprintf(text, sizeof(text), "%.1f / %.3f", 1.0f / filtered, director->getSecondsPerFrame());
            expected = text;
            gathered = 0;
        }
        ASSERT_NE(director->getStatsLabels(), nullptr);
        EXPECT_FLOAT_EQ(director->getFrameRate(), 1.0f / filtered);
        EXPECT_EQ(director->getStatsLabels()->getFrameRateText(), expected) << ms;
    }
    StatsLabels* labels = director->getStatsLabels();
    // The scene's counters only (its one quad), not the labels drawn after it.
    EXPECT_EQ(labels->getDrawCallsText(), "GL calls:     1");
    EXPECT_EQ(labels->getVerticesText(), "GL verts:     4");
    Texture2D* glyphs = director->getTextureCache()->getTextureForKey("/tn_fps_images");
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->getPixelsWide(), 81 * 12);

    // Three lines of 32-pixel glyphs, 22 pixels apart: lit in each line's band at the left, dark to
    // their right and above them (but for the blue quad).
    for (int line = 0; line < 3; ++line) EXPECT_GT(litPixels(0, 22 * line + 4, 150, 14), 20) << line;
    EXPECT_EQ(litPixels(200, 0, 180, 200), 0);
    EXPECT_EQ(litPixels(0, 120, 380, 200), 0);

    // Off again: the corner is dark once more.
    director->setDisplayStats(false);
    frame(16);
    EXPECT_EQ(litPixels(0, 0, 200, 70), 0);

    director->end();
    director->mainLoop();
    view->release();
}

}  // namespace
