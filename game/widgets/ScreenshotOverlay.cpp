#include "game/widgets/ScreenshotOverlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/base/GameLog.h"
#include "game/models/GlobalLevelModel.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/math/AffineTransform.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/FreeMemory.h"
#include "tern/platform/GLView.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/SceneUtils.h"
#include "tern/scene/Sprite.h"

namespace {

// The engine takes one capture request per drawn frame and silently drops the others; the frame
// count tells whether a request of this frame is still waiting for its frame to be drawn.
bool requestWaiting = false;
unsigned int requestFrame = 0;

// Whether the node's rectangle covers all of the window.
bool coversWindow(const tern::Node* node) {
    const tern::Rect box = tern::RectApplyAffineTransform(tern::Rect(tern::Vec2::ZERO, node->getContentSize()),
                                                          node->getNodeToWorldAffineTransform());
    tern::Director* director = tern::Director::getInstance();
    const tern::Vec2 origin = director->getVisibleOrigin();
    const tern::Size size = director->getVisibleSize();
    return box.getMinX() <= origin.x && box.getMinY() <= origin.y && box.getMaxX() >= origin.x + size.width &&
           box.getMaxY() >= origin.y + size.height;
}

// Whether the sprite's texels land one to one on whole pixels of the window.
bool showsTexelForPixel(const tern::Sprite* sprite) {
    const tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    if (!view || view->getScaleX() != 1.0f || view->getScaleY() != 1.0f || sprite->isFlippedX() ||
        sprite->isFlippedY() || sprite->isTextureRectRotated()) {
        return false;
    }
    const tern::AffineTransform t = sprite->getNodeToWorldAffineTransform();
    const tern::Size size = sprite->getContentSize();
    const tern::Texture2D* texture = sprite->getTexture();
    return t.a == 1.0f && t.b == 0.0f && t.c == 0.0f && t.d == 1.0f && t.tx == std::floor(t.tx) &&
           t.ty == std::floor(t.ty) && texture && size.width == float(texture->getPixelsWide()) &&
           size.height == float(texture->getPixelsHigh());
}

// The capture holds the whole frame pixel for pixel, black bands and all: the picture is cut to the
// pixels the design area was drawn into (the GL viewport, its corner and size cut to whole pixels)
// and scaled over that area, so each part of the screen shows where it was, at its size.
void showDrawnArea(tern::Sprite* picture) {
    tern::Director* director = tern::Director::getInstance();
    const tern::GLView* view = director->getOpenGLView();
    const tern::Texture2D* texture = picture->getTexture();
    if (!view || !texture) return;
    const float pixelsWide = float(texture->getPixelsWide());
    const float pixelsHigh = float(texture->getPixelsHigh());
    const tern::Size frame = view->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return;
    const float perPointX = pixelsWide / frame.width;
    const float perPointY = pixelsHigh / frame.height;
    const tern::Rect& drawn = view->getViewPortRect();
    const float left = std::floor(drawn.origin.x * perPointX);
    const float bottom = std::floor(drawn.origin.y * perPointY);
    const float width = std::min(std::floor(drawn.size.width * perPointX), pixelsWide - left);
    const float height = std::min(std::floor(drawn.size.height * perPointY), pixelsHigh - bottom);
    if (width <= 0 || height <= 0) return;
    const float contentScale = director->getContentScaleFactor();
    // The picture's first row is the window's top.
    picture->setTextureRect(tern::Rect(left / contentScale, (pixelsHigh - bottom - height) / contentScale,
                                       width / contentScale, height / contentScale));
    const tern::Size area = director->getWinSize();
    const tern::Size shown = picture->getContentSize();
    picture->setScale(area.width / shown.width, area.height / shown.height);
}

}  // namespace

ScreenshotOverlay::ScreenshotOverlay() : _captureTarget(std::make_shared<CaptureTarget>()) {
    _captureTarget->overlay = this;
}

ScreenshotOverlay::~ScreenshotOverlay() { _captureTarget->overlay = nullptr; }

static_assert(std::string_view(ScreenshotOverlay::kScreenshotFileName) == GlobalLevelModel::kScreenPictureFileName);

std::string ScreenshotOverlay::screenshotFilePath() {
    return GlobalLevelModel::getFileInWriteableFolder(kScreenshotFileName);
}

bool ScreenshotOverlay::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _overlaySize = size;
    capture();
    return true;
}

void ScreenshotOverlay::capture() {
    // A game that saves nothing writes nothing into the folder: its picture stays in memory.
    const bool inMemory = GlobalLevelModel::isReadingOnly();
    const std::string path = inMemory ? kPictureInMemoryKey : screenshotFilePath();
    std::shared_ptr<CaptureTarget> target = _captureTarget;
    auto deliver = [target, path](bool succeeded, tern::Image* pixels) {
        if (!target->overlay) return;
        // The picture from the pixels read, not from the file: decoding it again stalled a frame.
        if (succeeded && pixels) {
            tern::TextureCache* cache = tern::Director::getInstance()->getTextureCache();
            cache->removeTextureForKey(path);
            succeeded = cache->addImage(pixels, path) != nullptr;
        }
        target->overlay->afterCaptured(succeeded, path);
    };
    tern::Director* director = tern::Director::getInstance();
    if (requestWaiting && requestFrame == director->getTotalFrames()) {
        gameLog("ScreenshotOverlay::capture a capture is already asked for in this frame; this one fails");
        director->getScheduler()->performFunctionInMainThread([deliver] { deliver(false, nullptr); });
        return;
    }
    requestWaiting = true;
    requestFrame = director->getTotalFrames();
    // Its completion comes in a later frame: the frame asked for has been drawn, and a request now is
    // never one of that frame (nor, in tests, of a later director's frame of that number).
    tern::utils::captureScreen(
        [deliver](bool succeeded, const std::string&, tern::Image* pixels) {
            requestWaiting = false;
            deliver(succeeded, pixels);
        },
        inMemory ? std::string() : path);
}

void ScreenshotOverlay::afterCaptured(bool succeeded, const std::string& path) {
    if (_contentsAdded) return;
    if (succeeded) {
        _screenshotPath = path;
        tern::Texture2D* texture = tern::Director::getInstance()->getTextureCache()->getTextureForKey(path);
        tern::Sprite* picture = texture                       ? tern::Sprite::createWithTexture(texture)
                                : path == kPictureInMemoryKey ? nullptr
                                                              : tern::Sprite::create(path);
        if (picture) {
            showDrawnArea(picture);
            tern::Size winSize = tern::Director::getInstance()->getWinSize();
            picture->setPosition(tern::Vec2(winSize.width / 2, winSize.height / 2));
            addChild(picture, kScreenshotZ, kScreenshotName);
            hideCoveredNodes(picture);
        } else {
            gameLog("ScreenshotOverlay::afterCaptured %s cannot be shown; no picture", path.c_str());
        }
    }
    _contentsAdded = true;
    addContents();
    if (auto* picture = dynamic_cast<tern::Sprite*>(getChildByName(kScreenshotName))) foldSheetIntoPicture(picture);
    // The capture's buffers, its encoder's and the decoded picture are all freed by now.
    tern::releaseFreeMemory();
}

void ScreenshotOverlay::hideCoveredNodes(tern::Sprite* picture) {
    if (!getParent() || picture->getDisplayedOpacity() < 255 || !coversWindow(picture)) return;
    // The screen's own pixels, opaque: nothing beneath shows through, so nothing beneath is blended.
    picture->setBlendFunc(tern::BlendFunc::DISABLE);
    // Texel for pixel, linear filtering reads each texel alone: nearest is the same picture, cheaper.
    if (showsTexelForPixel(picture)) picture->getTexture()->setAliasTexParameters();
    // At every level up to the scene, the siblings drawn before the branch that holds the overlay.
    tern::Node* branch = this;
    for (tern::Node* parent = getParent(); parent; branch = parent, parent = parent->getParent()) {
        parent->sortAllChildren();
        for (tern::Node* sibling : parent->getChildren()) {
            if (sibling == branch) break;
            // A scene's cameras are its children too; a hidden camera would draw nothing at all.
            if (!sibling->isVisible() || dynamic_cast<tern::Camera*>(sibling)) continue;
            sibling->setVisible(false);
            _coveredNodes.pushBack(sibling);
        }
    }
}

void ScreenshotOverlay::foldSheetIntoPicture(tern::Sprite* picture) {
    if (_coveredNodes.empty()) return;  // the picture does not cover the window
    sortAllChildren();
    const auto& children = getChildren();
    auto at = std::find(children.begin(), children.end(), picture);
    if (at == children.end() || ++at == children.end()) return;
    auto* layer = dynamic_cast<SwallowColorLayer*>(*at);
    tern::LayerColor* sheet = layer ? layer->getSheet() : nullptr;
    if (!sheet || !layer->isVisible() || !sheet->isVisible() || sheet->getColor() != tern::Color3B::BLACK ||
        !coversWindow(sheet)) {
        return;
    }
    // Black at opacity a over the picture leaves (255 - a) / 255 of each channel.
    const auto kept = static_cast<uint8_t>(255 - sheet->getDisplayedOpacity());
    picture->setColor(tern::Color3B(kept, kept, kept));
    sheet->setVisible(false);
}

void ScreenshotOverlay::showCoveredNodes() {
    for (tern::Node* node : _coveredNodes) node->setVisible(true);
    _coveredNodes.clear();
}

void ScreenshotOverlay::onExit() {
    tern::ui::Widget::onExit();
    showCoveredNodes();
    _captureTarget->overlay = nullptr;
    if (_screenshotPath.empty()) return;
    if (_screenshotPath != kPictureInMemoryKey) tern::FileUtils::getInstance()->removeFile(_screenshotPath);
    tern::Director::getInstance()->getTextureCache()->removeTextureForKey(_screenshotPath);
    // The picture's texture goes with the overlay, after this; its pages are handed back next frame.
    tern::Director::getInstance()->getScheduler()->performFunctionInMainThread([] { tern::releaseFreeMemory(); });
}

void ScreenshotOverlay::addOverlayButton(tern::ui::Widget* button, float centreY,
                                         const ccWidgetTouchCallback& onTouch) {
    if (!button) {
        gameLog("ScreenshotOverlay::addOverlayButton no button; left out");
        return;
    }
    // A third of the overlay's width, or as wide as its words need (a small window's third is
    // narrower than RESTART FULLSCREEN), never wider than the overlay.
    const tern::Size own = button->getContentSize();
    const float width = std::min(std::max(_overlaySize.width / 3, own.width), _overlaySize.width);
    button->setContentSize(tern::Size(width, own.height + 50));
    button->addTouchEventListener(onTouch);
    addChild(button, 0);
    button->setPosition(tern::Vec2(_overlaySize.width / 2, centreY));
}
