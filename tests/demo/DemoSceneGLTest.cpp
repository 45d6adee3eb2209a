// The demo scene drawn by the director into the 1600 x 900 window, with pixels sampled where each
// piece sits: gradient and colour layers, a 100-sprite batch, a PNG sprite, a rotated trimmed sheet
// frame, DrawNode shapes and system-font text. Needs a display: run under xvfb-run.
#include "demo/DemoScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/TNGL.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/SpriteBatchNode.h"

namespace tern {
namespace {

using demo::DemoScene;

constexpr int kWidth = 1600, kHeight = 900;

struct Rgb {
    int r, g, b;
};

class DemoSceneGL : public testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(TERN_RESOURCES_DIR);
        GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        _director = Director::getInstance();
        _view = GLViewImpl::createWithRect("demo", Rect(0, 0, kWidth, kHeight), 1.0f, false);
        ASSERT_NE(_view, nullptr);
        pinLoadedModules();
        _view->retain();  // as the run loop does: the purge still needs the context
        _director->setOpenGLView(_view);
        _director->setProjection(Director::Projection::_2D);
        _view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::COVER);
        // What was drawn, read before the buffers swap.
        _afterDraw =
            _director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [this](EventCustom*) {
                _pixels.assign(size_t(kWidth) * kHeight * 4, 0);
                glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
            });
    }
    void TearDown() override {
        if (!_director) return;
        _director->getEventDispatcher()->removeEventListener(_afterDraw);
        _director->end();
        _director->mainLoop();
        if (_view) _view->release();
    }

    // Runs two frames of a still demo scene: the scene enters in the first.
    void drawStillScene() {
        DemoScene* scene = DemoScene::create(false);
        ASSERT_NE(scene, nullptr);
        _director->runWithScene(scene);
        for (int frame = 0; frame < 2; ++frame) {
            _clock.advanceMs(16);
            _director->mainLoop();
        }
        ASSERT_FALSE(_pixels.empty());
    }

    // (x, y) in design points from the bottom-left corner, which are pixels here.
    Rgb at(float x, float y) const {
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return {_pixels[i], _pixels[i + 1], _pixels[i + 2]};
    }
    static bool near(Rgb a, Rgb b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    test::CountingApplication _app;
    test::ManualClock _clock;
    Director* _director = nullptr;
    GLViewImpl* _view = nullptr;
    EventListenerCustom* _afterDraw = nullptr;
    std::vector<unsigned char> _pixels;
};

std::string text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

#define EXPECT_COLOUR(x, y, expected, tolerance)     \
    EXPECT_TRUE(near(at(x, y), expected, tolerance)) \
        << "at (" << (x) << ", " << (y) << "): " << text(at(x, y)) << ", expected " << text(expected)

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kYellow{255, 220, 0};
const Rgb kOrange{255, 160, 0}, kMagenta{255, 0, 255}, kCyan{0, 255, 255}, kPanel{40, 140, 80};
const Rgb kGradientTop{20, 30, 90}, kGradientBottom{90, 20, 60};

TEST_F(DemoSceneGL, EveryPieceShowsWhereItWasPlaced) {
    drawStillScene();

    // The gradient runs from its start colour at the top to its end colour at the bottom.
    EXPECT_COLOUR(1590, 895, kGradientTop, 3);
    EXPECT_COLOUR(1590, 4, kGradientBottom, 3);
    EXPECT_COLOUR(1590, 450, (Rgb{55, 25, 75}), 3);

    EXPECT_COLOUR(DemoScene::kPanelX + 10, DemoScene::kPanelY + 10, kPanel, 0);

    // All hundred cells of the batch, each orange at its centre.
    for (int row = 0; row < DemoScene::kGridSide; ++row) {
        for (int column = 0; column < DemoScene::kGridSide; ++column) {
            EXPECT_COLOUR(DemoScene::kGridX + column * DemoScene::kGridStep,
                          DemoScene::kGridY + row * DemoScene::kGridStep, kOrange, 0);
        }
    }
    // Between two cells the panel shows.
    EXPECT_COLOUR(DemoScene::kGridX + DemoScene::kGridStep / 2, DemoScene::kGridY, kPanel, 0);

    const Vec2 ball = DemoScene::kBallPosition;
    EXPECT_COLOUR(ball.x, ball.y, kRed, 0);
    EXPECT_COLOUR(ball.x + 20, ball.y, kYellow, 0);
    EXPECT_COLOUR(ball.x, ball.y - 20, kYellow, 0);
    EXPECT_FALSE(near(at(ball.x + 31, ball.y + 31), kYellow, 60));  // outside the disc: clear

    // The arrow frame: 64 x 64 trimmed to its 40 x 48 middle (12 clear at the sides, 6 above, 10
    // below), shown three times larger about its centre, upright although its sheet stores it turned.
    const Vec2 arrow = DemoScene::kArrowPosition;
    const float scale = DemoScene::kArrowScale;
    const float left = arrow.x - 32 * scale + 12 * scale, right = arrow.x - 32 * scale + 52 * scale;
    const float bottom = arrow.y - 32 * scale + 10 * scale, top = arrow.y - 32 * scale + 58 * scale;
    const float inset = 10 * scale;
    EXPECT_COLOUR(left + inset, top - inset, kRed, 0);
    EXPECT_COLOUR(right - inset, top - inset, kGreen, 0);
    EXPECT_COLOUR(left + inset, bottom + inset, kBlue, 0);
    EXPECT_COLOUR(right - inset, bottom + inset, kWhite, 0);
    // The trimmed margins show the background.
    for (Vec2 margin : {Vec2(left - 2 * scale, arrow.y), Vec2(right + 2 * scale, arrow.y),
                        Vec2(arrow.x, top + 2 * scale), Vec2(arrow.x, bottom - 2 * scale)}) {
        const Rgb c = at(margin.x, margin.y);
        EXPECT_LT(c.r, 100) << "margin at (" << margin.x << ", " << margin.y << "): " << text(c);
        EXPECT_LT(c.g, 100) << "margin at (" << margin.x << ", " << margin.y << "): " << text(c);
    }

    const float shapeX = (DemoScene::kShapeLeft + DemoScene::kShapeRight) / 2;
    EXPECT_COLOUR(shapeX, (DemoScene::kShapeBottom + DemoScene::kShapeTop) / 2, kMagenta, 0);
    EXPECT_COLOUR(shapeX, DemoScene::kShapeTop + 40, kCyan, 0);

    // The title: white glyphs in its box, none far above it.
    int white = 0;
    const Vec2 title = DemoScene::kTitlePosition;
    for (int y = int(title.y) - 40; y <= int(title.y) + 40; ++y)
        for (int x = int(title.x) - 300; x <= int(title.x) + 300; ++x) white += near(at(x, y), kWhite, 40);
    EXPECT_GT(white, 2000);
    int whiteAbove = 0;
    for (int x = int(title.x) - 300; x <= int(title.x) + 300; ++x) whiteAbove += near(at(x, 890), kWhite, 40);
    EXPECT_EQ(whiteAbove, 0);
}

}  // namespace
}  // namespace tern
