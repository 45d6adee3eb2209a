// Under Xvfb: screen and node capture on a real window, and sprites from built-in base64 images. The file worker of the
// task pool is held by a gate task where a test needs a save to be still running (or still waiting) at a chosen frame.
#include "tern/scene/SceneUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileTestSupport.h"
#include "platform/PlatformTestSupport.h"
#include "tern/base/base64.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"
#include "tern/scene/Sprite.h"

using namespace tern;

namespace {

struct Result {
    bool called = false;
    bool written = false;
    std::string path;
    int calls = 0;
};

std::function<void(bool, const std::string&)> recordInto(Result* result) {
    return [result](bool written, const std::string& path) {
        result->called = true;
        result->written = written;
        result->path = path;
        ++result->calls;
    };
}

// Holds the file worker until opened. Waits are bounded so that a fault fails instead of hanging.
struct Gate {
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    void open() { promise.set_value(); }
    void blockFileWorker() {
        auto opened = future;
        AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_FILE, nullptr, nullptr,
                                              [opened] { (void)opened.wait_for(std::chrono::seconds(30)); });
    }
};

// Opens a gate when the task that holds it is destroyed: run, or dropped by the pool's shutdown.
struct OpensGateWhenFreed {
    explicit OpensGateWhenFreed(Gate* g) : gate(g) {}
    ~OpensGateWhenFreed() { gate->open(); }
    Gate* gate;
};

class UtilsGL : public testing::Test {
protected:
    void SetUp() override {
        GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        _director = Director::getInstance();
        _view = GLViewImpl::createWithRect("ravtok", Rect(0, 0, 320, 200), 1.0f, false);
        ASSERT_NE(_view, nullptr);
        pinLoadedModules();
        _view->retain();  // as the run loop does: the purge still needs the context
        _director->setOpenGLView(_view);
        _director->setProjection(Director::Projection::_2D);
        _view->setDesignResolutionSize(320, 200, ResolutionPolicy::COVER);
        _director->setClearColor(Color4F(0, 1, 0, 1));
        FileUtils::getInstance()->setWritablePath(_folder.path());
        _director->runWithScene(Scene::create());
        frame();
    }
    void TearDown() override {
        if (Director* director = Director::getInstanceIfCreated()) {
            director->end();
            director->mainLoop();
        }
        if (_view) _view->release();
    }
    void frame() {
        _clock.advanceMs(16);
        Director::getInstance()->mainLoop();
    }
    // Frames until the result has come back (bounded: the save runs on another thread).
    bool framesUntil(const Result& result) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!result.called && std::chrono::steady_clock::now() < deadline) frame();
        return result.called;
    }
    static std::string capturedLogOf(const std::function<void()>& step) {
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }

    test::CountingApplication _app;
    test::ManualClock _clock;
    test::TempDir _folder;
    Director* _director = nullptr;
    GLViewImpl* _view = nullptr;
};

}  // namespace

// A caller that shows the picture gets the frame's pixels with the completion, first row on top and
// opaque, as well as the file: it need not decode the file again.
TEST_F(UtilsGL, HandsTheFramesPixelsToACallerThatShowsThem) {
    // A square in the top left corner over the green clear colour, drawn half transparent.
    auto* square = LayerColor::create(Color4B(255, 0, 0, 128), 20, 20);
    square->setPosition(0, 180);
    _director->getRunningScene()->addChild(square);
    frame();
    Result result;
    bool opaque = true;
    Color4B topLeft, bottomLeft;
    utils::captureScreen(
        [&](bool written, const std::string& path, Image* image) {
            recordInto (&result)(written, path);
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->getWidth(), 320);
            ASSERT_EQ(image->getHeight(), 200);
            const unsigned char* data = image->getData();
            for (ssize_t at = 3; at < image->getDataLen(); at += 4) opaque = opaque && data[at] == 255;
            const unsigned char* top = data + (5 * 320 + 5) * 4;
            const unsigned char* bottom = data + (195 * 320 + 5) * 4;
            topLeft = Color4B(top[0], top[1], top[2], top[3]);
            bottomLeft = Color4B(bottom[0], bottom[1], bottom[2], bottom[3]);
        },
        "pixels.png");
    frame();
    ASSERT_TRUE(framesUntil(result));
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(_folder.path() + "pixels.png"));
    EXPECT_TRUE(opaque);
    EXPECT_GT(topLeft.r, 100);  // the square, at the top of the picture
    EXPECT_LT(bottomLeft.r, 20);
    EXPECT_GT(bottomLeft.g, 200);  // the clear colour at its bottom
}

TEST_F(UtilsGL, NamesExtensionsAndRequestsInOneFrame) {
    Result upper, bmp, absolute, second;
    utils::captureScreen(recordInto(&upper), "upper.PNG");
    // A second request before the frame is refused and never answered.
    std::string log = capturedLogOf([&] { utils::captureScreen(recordInto(&second), "second.png"); });
    EXPECT_NE(log.find("Warning: CaptureScreen has been called already, don't call more than once in one frame."),
              std::string::npos);
    frame();
    ASSERT_TRUE(framesUntil(upper));
    EXPECT_TRUE(upper.written);
    EXPECT_EQ(upper.path, _folder.path() + "upper.PNG");
    EXPECT_FALSE(second.called);

    utils::captureScreen(recordInto(&bmp), "shot.bmp");
    frame();
    ASSERT_TRUE(framesUntil(bmp));
    EXPECT_FALSE(bmp.written);
    EXPECT_EQ(bmp.path, _folder.path() + "shot.bmp");

    utils::captureScreen(recordInto(&absolute), _folder.path() + "abs.jpg");
    frame();
    ASSERT_TRUE(framesUntil(absolute));
    EXPECT_TRUE(absolute.written);
    EXPECT_EQ(absolute.path, _folder.path() + "abs.jpg");
    EXPECT_EQ(upper.calls + bmp.calls + absolute.calls, 3);
    EXPECT_FALSE(second.called);

    // The capitalised extension still gave a PNG, of three channels, green as cleared.
    const std::string bytes = test::readFile(_folder.path() + "upper.PNG");
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size())));
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    EXPECT_EQ(image->getWidth(), 320);
    EXPECT_EQ(image->getHeight(), 200);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(image->getData()[0], 0);
    EXPECT_EQ(image->getData()[1], 255);
    image->release();
    EXPECT_FALSE(test::readFile(_folder.path() + "abs.jpg").empty());
}

TEST_F(UtilsGL, AFrameThatComesWhileASaveRunsIsRefused) {
    Gate gate;
    gate.blockFileWorker();
    Result first, refused, retry;
    utils::captureScreen(recordInto(&first), "first.png");
    frame();  // read; the save waits behind the gate
    // The refused request asks again from its callback, which runs inside the capture.
    utils::captureScreen(
        [&](bool written, const std::string& path) {
            recordInto (&refused)(written, path);
            utils::captureScreen(recordInto(&retry), "retry.png");
        },
        "refused.png");
    std::string log = capturedLogOf([&] { frame(); });
    EXPECT_NE(log.find("Screen capture is already working"), std::string::npos);
    EXPECT_TRUE(refused.called);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.path, "refused.png");  // the name as passed in
    EXPECT_FALSE(first.called);
    frame();  // the retry's frame: still saving
    EXPECT_TRUE(retry.called);
    EXPECT_FALSE(retry.written);
    EXPECT_EQ(retry.path, "retry.png");

    gate.open();
    ASSERT_TRUE(framesUntil(first));
    EXPECT_TRUE(first.written);

    // Once the save has completed, captures are accepted again.
    Result later;
    utils::captureScreen(recordInto(&later), "later.png");
    frame();
    ASSERT_TRUE(framesUntil(later));
    EXPECT_TRUE(later.written);
}

TEST_F(UtilsGL, ASaveDroppedAtTheEndLeavesLaterCapturesFree) {
    Gate gate;
    gate.blockFileWorker();
    Result dropped, pending;
    utils::captureScreen(recordInto(&dropped), "dropped.png");
    frame();  // read; the save waits behind the gate
    // Queued behind the save: the pool's shutdown drops both, and freeing this one opens the gate so
    // that the blocked worker can be joined.
    auto opener = std::make_shared<OpensGateWhenFreed>(&gate);
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_FILE, nullptr, nullptr, [opener] {});
    opener.reset();
    // A request whose frame never comes: the director's end takes its listener out.
    utils::captureScreen(recordInto(&pending), "pending.png");

    _director->end();
    _director->mainLoop();
    ASSERT_EQ(Director::getInstanceIfCreated(), nullptr);
    EXPECT_FALSE(dropped.called);
    EXPECT_FALSE(pending.called);
    EXPECT_FALSE(test::readFile(_folder.path() + "dropped.png").size() > 0);

    // A new director without a view (its dispatch stays off, so no frame event reaches a capture).
    // The request is accepted: the old listener went with the old director.
    Result afterwards;
    std::string log = capturedLogOf([&] { utils::captureScreen(recordInto(&afterwards), "afterwards.png"); });
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    // Nor is the capture itself refused as busy: the dropped save ended its capture. It fails for
    // want of a view.
    log = capturedLogOf([&] { utils::onCaptureScreen(recordInto(&afterwards), "afterwards.png"); });
    EXPECT_EQ(log.find("already working"), std::string::npos) << log;
    EXPECT_NE(log.find("Screen capture: no view"), std::string::npos) << log;
    EXPECT_TRUE(afterwards.called);
    EXPECT_FALSE(afterwards.written);
    EXPECT_EQ(afterwards.path, "");
}

namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba rgbaAt(const Image& image, int x, int y) {
    const unsigned char* p = image.getData() + (size_t(y) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_F(UtilsGL, CaptureNodeRendersTheNodeUprightAtItsScale) {
    // A blue 40 x 20 layer with a red 10 x 10 square in its top-left corner, placed anywhere.
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 40, 20);
    LayerColor* square = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    square->setPosition(Vec2(0, 10));
    layer->addChild(square);
    layer->setPosition(Vec2(123, 45));

    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        float scale;
        int width, height;
        struct {
            int x, y;
            Rgba colour;
        } probes[3];
    };
    const Case cases[] = {
        {1.0f, 40, 20, {{0, 0, red}, {39, 0, blue}, {0, 19, blue}}},
        {0.5f, 20, 10, {{1, 1, red}, {19, 0, blue}, {1, 9, blue}}},
    };
    for (const Case& c : cases) {
        Image* image = utils::captureNode(layer, c.scale);
        ASSERT_NE(image, nullptr) << c.scale;
        EXPECT_EQ(image->getWidth(), c.width) << c.scale;
        EXPECT_EQ(image->getHeight(), c.height) << c.scale;
        for (const auto& p : c.probes)
            EXPECT_EQ(rgbaAt(*image, p.x, p.y), p.colour) << c.scale << " at " << p.x << "," << p.y;
        image->release();
        // The node is back where it was.
        EXPECT_FLOAT_EQ(layer->getPosition().x, 123);
        EXPECT_FLOAT_EQ(layer->getPosition().y, 45);
    }
    // A node without a size gives no image.
    EXPECT_EQ(utils::captureNode(Node::create(), 1.0f), nullptr);
    frame();
}

TEST_F(UtilsGL, SpriteFromBase64OwnsItsTexture) {
    // A 3 x 2 PNG, as a program would carry it in base64.
    const unsigned char pixels[3 * 2 * 4] = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                             255, 255, 255, 255, 0, 0,   0, 255, 9, 9, 9,   255};
    auto* source = new Image();
    ASSERT_TRUE(source->initWithRawData(pixels, sizeof pixels, 3, 2, 8));
    ASSERT_TRUE(source->saveToFile(_folder.path() + "tiny.png", false));
    source->release();
    const std::string png = test::readFile(_folder.path() + "tiny.png");
    char* text = nullptr;
    ASSERT_GT(base64Encode(reinterpret_cast<const unsigned char*>(png.data()), unsigned(png.size()), &text), 0);

    Sprite* sprite = utils::createSpriteFromBase64(text);
    std::free(text);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getReferenceCount(), 1u);  // autoreleased, held by no one else
    Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // the sprite is its only owner
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 3);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 2);
}
