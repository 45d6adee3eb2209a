// Under Xvfb: the dark touch-swallowing sheet and the screenshot backdrop of the modal overlays,
// drawn through the director in a real window and clicked through its mouse callbacks.
#include "support/game/GameWindowGLTest.h"  // epoxy and GLFW first

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/models/GlobalLevelModel.h"
#include "game/widgets/ScreenshotOverlay.h"
#include "game/widgets/SwallowColorLayer.h"
#include "support/LogCapture.h"
#include "tern/platform/FileLock.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Sprite.h"

using game::test::near;
using game::test::Rgb;

namespace {

// An overlay whose contents are the dark sheet alone.
class SheetOverlay : public ScreenshotOverlay {
public:
    static SheetOverlay* createWithSize(const tern::Size& size) {
        auto* overlay = new SheetOverlay();
        (void)overlay->initWithSize(size);
        overlay->autorelease();
        return overlay;
    }

protected:
    void addContents() override { addChild(SwallowColorLayer::createWithSize(getOverlaySize())); }
};

// An overlay that shows the picture alone.
class PictureOverlay : public ScreenshotOverlay {
public:
    static PictureOverlay* createWithSize(const tern::Size& size) {
        auto* overlay = new PictureOverlay();
        (void)overlay->initWithSize(size);
        overlay->autorelease();
        return overlay;
    }

protected:
    void addContents() override {}
};

class OverlayGL : public game::test::GameWindowGLTest {
protected:
    // A touchable square of 100 points whose lower-left corner is at `origin`; counts its released touches.
    tern::ui::Widget* addTarget(const tern::Vec2& origin, int* releases, int z = 0) {
        tern::ui::Widget* target = tern::ui::Widget::create();
        target->setAnchorPoint(tern::Vec2::ZERO);
        target->setContentSize(tern::Size(100, 100));
        target->setPosition(origin);
        target->setTouchEnabled(true);
        target->addTouchEventListener([releases](tern::Ref*, tern::ui::Widget::TouchEventType type) {
            if (type == tern::ui::Widget::TouchEventType::ENDED) ++*releases;
        });
        scene->addChild(target, z);
        return target;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};

}  // namespace

TEST_F(OverlayGL, SheetDarkensAndStopsEveryClickBeneathItButNotAbove) {
    addBackdrop(tern::Color4B::WHITE);
    int beneath = 0, above = 0;
    addTarget(tern::Vec2(50, 50), &beneath);
    SwallowColorLayer* sheet = SwallowColorLayer::createWithSize(tern::Size(300, 200));
    sheet->setPosition(tern::Vec2(400, 300));
    scene->addChild(sheet);
    addTarget(tern::Vec2(800, 50), &above);
    frame();
    EXPECT_TRUE(near(pixel(500, 400), Rgb{64, 64, 64}));  // black at 191 of 255 over white
    EXPECT_TRUE(near(pixel(100, 100), Rgb{255, 255, 255}));

    click(100, 100);  // outside the sheet's rectangle, still stopped
    click(850, 100);
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(above, 1);

    SwallowColorLayer* second = SwallowColorLayer::createWithSize(tern::Size(300, 200));
    second->setPosition(tern::Vec2(400, 300));
    scene->addChild(second);
    frame();
    EXPECT_TRUE(near(pixel(500, 400), Rgb{16, 16, 16}));  // twice darkened

    sheet->removeFromParent();
    second->removeFromParent();
    frame();
    click(100, 100);
    EXPECT_EQ(beneath, 1);
}

TEST_F(OverlayGL, OverlayShowsAFreshPictureOfTheScreenAndDeletesItWhenItLeaves) {
    tern::LayerColor* backdrop = addBackdrop(tern::Color4B(200, 0, 0, 255));
    int beneath = 0;
    addTarget(tern::Vec2(50, 50), &beneath, -5);
    frame();
    const std::string path = ScreenshotOverlay::screenshotFilePath();

    Rgb shown[2];
    for (int round = 0; round < 2; ++round) {
        // The second overlay is smaller than the window: its picture is still centred on the window.
        tern::Size size = round == 0 ? tern::Size(kWidth, kHeight) : tern::Size(600, 400);
        SheetOverlay* overlay = SheetOverlay::createWithSize(size);
        scene->addChild(overlay);
        EXPECT_FALSE(overlay->hasContents());
        click(100, 100);  // nothing stops touches until the picture is there
        EXPECT_EQ(beneath, round + 1);

        ASSERT_TRUE(frameUntil([overlay] { return overlay->hasContents(); }));
        EXPECT_EQ(overlay->getScreenshotPath(), path);
        EXPECT_TRUE(exists(path));
        tern::Node* picture = overlay->getChildByName(ScreenshotOverlay::kScreenshotName);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), ScreenshotOverlay::kScreenshotZ);
        EXPECT_EQ(picture->getPosition(), tern::Vec2(kWidth / 2, kHeight / 2));
        click(100, 100);
        EXPECT_EQ(beneath, round + 1);

        backdrop->setColor(tern::Color3B(0, 0, 200));  // hidden under the picture from now on
        frame();
        shown[round] = pixel(kWidth / 2, kHeight / 2);
        overlay->removeFromParent();
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(director->getTextureCache()->getTextureForKey(path), nullptr);
        backdrop->setColor(tern::Color3B(0, 200, 0));
        frame();
    }
    // The sheet darkens the picture to 64/255 of it: red first, then the green of the second screen.
    EXPECT_TRUE(near(shown[0], Rgb{50, 0, 0}));
    EXPECT_TRUE(near(shown[1], Rgb{0, 50, 0}));
}

TEST_F(OverlayGL, CaptureThatCompletesAfterItsOverlayIsGoneLeavesItAlone) {
    addBackdrop(tern::Color4B(200, 0, 0, 255));
    const std::string path = ScreenshotOverlay::screenshotFilePath();
    SheetOverlay* overlay = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    scene->addChild(overlay);
    frame();                      // the frame is read and written out on a worker thread
    overlay->removeFromParent();  // destroyed before the completion comes
    ASSERT_TRUE(frameUntil([path] { return std::filesystem::exists(path); }));

    // Once the first capture has completed, a new overlay gets its own picture.
    SheetOverlay* next = nullptr;
    ASSERT_TRUE(frameUntil([&] {
        if (!next) {
            next = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
            scene->addChild(next);
        }
        if (!next->hasContents()) return false;
        if (!next->getScreenshotPath().empty()) return true;
        next->removeFromParent();  // the first one was still being written: try again
        next = nullptr;
        return false;
    }));
    EXPECT_NE(next->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
}

// A FIFO nobody reads where the picture goes once hung the file worker for good: the overlay never
// got its contents, and the exit waited for the worker. Now the picture is written beside it and
// refused its place: the overlay shows without a picture, and the FIFO (or a folder) stays.
TEST_F(OverlayGL, AFifoOrAFolderWhereThePictureGoesLeavesTheOverlayWithoutAPicture) {
    addBackdrop(tern::Color4B(200, 0, 0, 255));
    const std::string path = ScreenshotOverlay::screenshotFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (const char* what : {"a FIFO", "a folder"}) {
        SCOPED_TRACE(what);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        if (std::string(what) == "a FIFO") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(path);
        }
        SheetOverlay* overlay = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
        scene->addChild(overlay);
        ASSERT_TRUE(frameUntil([overlay] { return overlay->hasContents(); }));
        EXPECT_TRUE(overlay->getScreenshotPath().empty());
        EXPECT_EQ(overlay->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
        overlay->removeFromParent();
        frame();
        EXPECT_EQ(std::filesystem::is_fifo(path), std::string(what) == "a FIFO");
        EXPECT_EQ(std::filesystem::is_directory(path), std::string(what) == "a folder");
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tern-partial-"), std::string::npos) << "left behind";
    }
    std::filesystem::remove_all(path);
}

// A game that reads its folder only (another game saves to it) once wrote its still picture into
// that folder all the same, and removed the other game's when it left. It now keeps the picture in
// memory: the overlay shows it, and the folder holds what it held.
TEST_F(OverlayGL, AGameThatReadsOnlyShowsItsPictureFromMemoryAndWritesNothing) {
    tern::LayerColor* backdrop = addBackdrop(tern::Color4B(200, 0, 0, 255));
    GlobalLevelModel::forgetSharedInstance();
    const std::string dataFolder = GlobalLevelModel::getFileInWriteableFolder("");
    tern::FileLock otherGame;
    std::string why;
    ASSERT_EQ(otherGame.tryLockFolder(dataFolder, &why), tern::FileLock::Result::Held) << why;
    ASSERT_FALSE(GlobalLevelModel::sharedInstance()->isSaving());
    ASSERT_TRUE(GlobalLevelModel::isReadingOnly());
    const std::string othersPicture = ScreenshotOverlay::screenshotFilePath();
    { std::ofstream(othersPicture) << "the other game's picture"; }
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dataFolder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    SheetOverlay* overlay = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    scene->addChild(overlay);
    ASSERT_TRUE(frameUntil([overlay] { return overlay->hasContents(); }));
    EXPECT_EQ(overlay->getScreenshotPath(), ScreenshotOverlay::kPictureInMemoryKey);
    EXPECT_NE(overlay->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    backdrop->setColor(tern::Color3B(0, 0, 200));  // hidden under the picture of the red screen
    frame();
    EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), Rgb{50, 0, 0}));
    overlay->removeFromParent();
    frames(3);
    EXPECT_EQ(director->getTextureCache()->getTextureForKey(ScreenshotOverlay::kPictureInMemoryKey), nullptr);
    EXPECT_EQ(listing(), before);
    std::ifstream kept(othersPicture);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the other game's picture");
    GlobalLevelModel::forgetSharedInstance();
}

TEST_F(OverlayGL, SecondCaptureInOneFrameCompletesAsFailed) {
    addBackdrop(tern::Color4B(200, 0, 0, 255));
    tern::test::LogCapture log;
    SheetOverlay* first = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    SheetOverlay* second = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    scene->addChild(first);
    scene->addChild(second);
    ASSERT_TRUE(frameUntil([&] { return first->hasContents() && second->hasContents(); }));
    EXPECT_FALSE(first->getScreenshotPath().empty());
    EXPECT_NE(first->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    EXPECT_TRUE(second->getScreenshotPath().empty());
    EXPECT_EQ(second->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    EXPECT_TRUE(log.contains("a capture is already asked for in this frame"));
    EXPECT_FALSE(log.contains("CaptureScreen has been called already"));
}

TEST_F(OverlayGL, PictureCoveringTheWindowHidesWhatIsDrawnBeforeItUntilItLeaves) {
    // Beneath the overlay's branch: a backdrop, a hidden node, and in the branch's parent a node before it.
    tern::LayerColor* backdrop = addBackdrop(tern::Color4B(200, 0, 0, 255));
    tern::Node* alreadyHidden = tern::Node::create();
    alreadyHidden->setVisible(false);
    scene->addChild(alreadyHidden);
    tern::Node* branch = tern::Node::create();
    scene->addChild(branch);
    tern::Node* before = tern::Node::create();
    branch->addChild(before, -1);
    // Drawn after the overlay: stays.
    tern::Node* after = tern::Node::create();
    scene->addChild(after, 10);
    frame();

    SheetOverlay* overlay = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    branch->addChild(overlay);
    ASSERT_TRUE(frameUntil([overlay] { return overlay->hasContents(); }));
    ASSERT_NE(overlay->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_FALSE(before->isVisible());
    EXPECT_TRUE(after->isVisible());
    // The sheet right above the picture is folded into the picture's colour: the same darkening.
    tern::LayerColor* sheet = nullptr;
    for (tern::Node* child : overlay->getChildren()) {
        if (auto* layer = dynamic_cast<SwallowColorLayer*>(child)) sheet = layer->getSheet();
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    frame();
    EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), Rgb{50, 0, 0}));  // the picture, darkened

    overlay->removeFromParent();
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_TRUE(before->isVisible());
    EXPECT_FALSE(alreadyHidden->isVisible());

    // A picture that does not cover the window (here moved off its centre) hides nothing.
    SheetOverlay* shifted = SheetOverlay::createWithSize(tern::Size(kWidth, kHeight));
    shifted->setPosition(tern::Vec2(100, 0));
    scene->addChild(shifted);
    ASSERT_TRUE(frameUntil([shifted] { return shifted->hasContents(); }));
    ASSERT_NE(shifted->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    shifted->removeFromParent();
}

TEST_F(OverlayGL, PictureShowsEachPartWhereItWasWhenTheDesignAreaIsScaledBetweenBands) {
    struct Case {
        const char* what;
        float designWidth, designHeight;
    };
    for (const Case& c : std::vector<Case>{{"scaled twice, black bands beside", 400, 288},
                                           {"scaled twice, no band", 512, 288},
                                           {"scaled up by 1.28, bands above and below", 800, 400},
                                           {"the drawn area's edges inside pixels", 600, 288}}) {
        SCOPED_TRACE(c.what);
        view->setDesignResolutionSize(c.designWidth, c.designHeight, tern::ResolutionPolicy::FIT);
        // Cells of the design area in colours of their own, and a white square in its top right corner.
        const float w = c.designWidth, h = c.designHeight;
        constexpr int kColumns = 5, kRows = 3;
        std::vector<tern::LayerColor*> parts;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int column = i % kColumns, row = i / kColumns;
            const tern::Color4B colour(GLubyte(30 + 45 * column), GLubyte(30 + 80 * row), GLubyte(200 - 40 * column),
                                       255);
            tern::LayerColor* part = tern::LayerColor::create(colour, w / kColumns, h / kRows);
            part->setPosition(tern::Vec2(column * w / kColumns, row * h / kRows));
            scene->addChild(part, -10);
            parts.push_back(part);
        }
        tern::LayerColor* corner = tern::LayerColor::create(tern::Color4B(255, 255, 255, 255), 20, 20);
        corner->setPosition(tern::Vec2(w - 20, h - 20));
        scene->addChild(corner, -9);
        parts.push_back(corner);
        frame();
        // Window pixels across the drawn area and its bands.
        std::vector<std::pair<int, int>> points;
        for (int x = 2; x < kWidth; x += 60) {
            for (int y = 2; y < kHeight; y += 44) points.emplace_back(x, y);
        }
        // In the corner square.
        const float k = std::min(kWidth / w, kHeight / h);
        points.emplace_back(int(kWidth / 2 + k * (w / 2 - 10)), int(kHeight / 2 + k * (h / 2 - 10)));
        std::vector<Rgb> before;
        for (auto [x, y] : points) before.push_back(pixel(float(x), float(y)));

        PictureOverlay* overlay = PictureOverlay::createWithSize(tern::Size(w, h));
        scene->addChild(overlay);
        ASSERT_TRUE(frameUntil([overlay] { return overlay->hasContents(); }));
        ASSERT_NE(overlay->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
        for (tern::LayerColor* part : parts) part->setColor(tern::Color3B(90, 90, 90));  // only the picture shows
        frame();
        int moved = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Rgb now = pixel(float(points[i].first), float(points[i].second));
            if (!near(now, before[i], 8)) {
                if (moved++ < 5)
                    ADD_FAILURE() << "at (" << points[i].first << ", " << points[i].second << ") " << now
                                  << " instead of " << before[i];
            }
        }
        EXPECT_EQ(moved, 0);
        overlay->removeFromParent();
        for (tern::LayerColor* part : parts) part->removeFromParent();
        frame();
    }
}
