// Under Xvfb: the director end to end on the desktop window. A 1600 x 900 window, a scene with a
// colour layer, a notification node, a node with a per-frame update and a timer, 300 frames driven by hand on a manual
// frame clock, a screen capture saved to a PNG and read back, and the end through Director::end.
#include "tern/scene/Director.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/FileTestSupport.h"
#include "platform/PlatformTestSupport.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"
#include "tern/scene/SceneUtils.h"

using namespace tern;

namespace {

// A node that counts its per-frame updates and the ticks of its timer.
class CountingNode : public Node {
public:
    static CountingNode* create() {
        auto* node = new CountingNode();
        (void)node->init();
        node->autorelease();
        return node;
    }
    void update(float delta) override {
        ++updates;
        seconds += delta;
    }
    int updates = 0;
    int ticks = 0;
    double seconds = 0;
};

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const Image& image, int x, int y) {
    const int channels = image.hasAlpha() ? 4 : 3;
    const unsigned char* p = image.getData() + (size_t(y) * image.getWidth() + x) * channels;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(DirectorSmokeGL, RunsAScene300FramesCapturesTheScreenAndEnds) {
    test::CountingApplication app;
    test::ManualClock clock;
    test::TempDir folder;

    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createWithRect("ravtok", Rect(0, 0, 1600, 900), 1.0f, false);
    ASSERT_NE(view, nullptr);
    pinLoadedModules();
    // As the run loop does: the view outlives the director's purge, which still needs its context.
    view->retain();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->setAnimationInterval(1.0f / 60);
    view->setDesignResolutionSize(1600, 900, ResolutionPolicy::COVER);
    FileUtils::getInstance()->setWritablePath(folder.path());

    // Red background; a blue layer over the top-left quarter of the window.
    director->setClearColor(Color4F(1, 0, 0, 1));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 800, 450));
    scene->getChildren().back()->setPosition(Vec2(0, 450));
    CountingNode* node = CountingNode::create();
    scene->addChild(node);
    node->scheduleUpdate();
    node->schedule([node](float) { ++node->ticks; }, 0.1f, "tick");
    director->runWithScene(scene);
    // The notification node is drawn over every scene: white over the bottom-right 100 x 100.
    LayerColor* notification = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    notification->setPosition(Vec2(1500, 0));
    director->setNotificationNode(notification);

    bool captured = false;
    bool written = false;
    std::string savedPath;
    for (int frame = 1; frame <= 300; ++frame) {
        if (frame == 150) {
            utils::captureScreen(
                [&](bool ok, const std::string& path) {
                    captured = true;
                    written = ok;
                    savedPath = path;
                },
                "smoke.png");
        }
        clock.advanceMs(16);
        director->mainLoop();
    }
    EXPECT_EQ(director->getTotalFrames(), 300u);
    // The scene enters after the first frame's update; each later frame advances it by 16 ms.
    EXPECT_EQ(node->updates, 299);
    EXPECT_NEAR(node->seconds, 299 * 0.016, 1e-3);
    EXPECT_NEAR(node->ticks, 47, 1);

    // The save runs on the file worker: let frames pass until its completion comes back (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!captured && std::chrono::steady_clock::now() < deadline) {
        clock.advanceMs(16);
        director->mainLoop();
    }
    ASSERT_TRUE(captured);
    EXPECT_TRUE(written);
    EXPECT_EQ(savedPath, folder.path() + "smoke.png");

    // The director's texture cache loads the saved file onto the GPU; purging keeps what is in use.
    Texture2D* texture = TextureCache::getInstance()->addImage(savedPath);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 1600);
    EXPECT_EQ(texture->getPixelsHigh(), 900);
    texture->retain();
    testing::internal::CaptureStdout();
    director->purgeCachedData();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("smoke.png"), std::string::npos);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(savedPath), texture);
    texture->release();

    director->end();
    director->mainLoop();
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    view->release();

    const std::string bytes = test::readFile(savedPath);
    ASSERT_FALSE(bytes.empty());
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size())));
    EXPECT_EQ(image->getWidth(), 1600);
    EXPECT_EQ(image->getHeight(), 900);
    EXPECT_FALSE(image->hasAlpha());  // saved as RGB
    // The first row is the top of the window: blue on the left, red on the right; the bottom row is red.
    const struct {
        int x, y;
        Rgb expected;
        const char* what;
    } probes[] = {
        {0, 0, {0, 0, 255}, "top left"},
        {799, 0, {0, 0, 255}, "top, left of the middle"},
        {800, 0, {255, 0, 0}, "top, right of the middle"},
        {1599, 0, {255, 0, 0}, "top right"},
        {0, 899, {255, 0, 0}, "bottom left"},
        {1599, 899, {255, 255, 255}, "bottom right, notification node"},
        {1500, 800, {255, 255, 255}, "notification node's top-left pixel"},
        {1499, 899, {255, 0, 0}, "left of the notification node"},
        {1500, 799, {255, 0, 0}, "above the notification node"},
        {0, 449, {0, 0, 255}, "last blue row"},
        {0, 450, {255, 0, 0}, "first red row"},
    };
    for (const auto& p : probes) {
        const Rgb got = pixelAt(*image, p.x, p.y);
        EXPECT_EQ(got.r, p.expected.r) << p.what;
        EXPECT_EQ(got.g, p.expected.g) << p.what;
        EXPECT_EQ(got.b, p.expected.b) << p.what;
    }
    image->release();
}
