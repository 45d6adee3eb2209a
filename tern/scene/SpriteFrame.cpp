/*
 * Builds sprite frames and keeps each measure in two units, pixels and points, that change
 * together. The create functions share one helper that allocates, initialises and autoreleases,
 * and the initialisers all end in the five-argument initWithTexture, which writes through the
 * pixel setters. A frame can hold a retained texture; without one, getTexture falls back on the
 * stored file name. The setters read the content scale factor as they run, so a later change of
 * the factor leaves existing frames as they are.
 */
#include "tern/scene/SpriteFrame.h"

#include <cmath>
#include <limits>

#include "tern/base/Macros.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

Rect rectTimes(const Rect& r, float s) {
    return Rect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}
Rect rectOver(const Rect& r, float s) {
    return Rect(r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s);
}

// The initialiser's result is not looked at, so the create functions return a frame even for a
// file that cannot be loaded; that shows only once getTexture is called.
template <typename Init>
SpriteFrame* makeFrame(Init init) {
    auto* frame = new SpriteFrame();
    init(frame);
    frame->autorelease();
    return frame;
}

}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return makeFrame([&](SpriteFrame* f) { f->initWithTextureFilename(filename, rect); });
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return makeFrame(
        [&](SpriteFrame* f) { f->initWithTextureFilename(filename, rect, rotated, offset, originalSize); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeFrame([&](SpriteFrame* f) { f->initWithTexture(texture, rect); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return makeFrame([&](SpriteFrame* f) { f->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

SpriteFrame::~SpriteFrame() { TN_SAFE_RELEASE(_texture); }

// Points come in and pixels go on: at a scale factor of 2, a rect of 30 x 40 at (10, 20) becomes
// 60 x 80 at (20, 40). The frame counts as untrimmed, hence the zero offset and an original size
// equal to the rect's.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    const Rect rectInPixels = rectTimes(rect, spriteContentScaleFactor());
    return initWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect) {
    const Rect rectInPixels = rectTimes(rect, spriteContentScaleFactor());
    return initWithTextureFilename(filename, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    setTexture(texture);
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    setOriginalSizeInPixels(originalSizeInPixels);
    _rotated = rotated;
    // NaN stands for "no anchor"; zero could not, because (0, 0) is a valid anchor.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    _anchorPoint = Vec2(nan, nan);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    setTexture(nullptr);
    _textureFilename = filename;
    // The null texture makes getTexture use the name; this call does not touch the name just
    // stored.
    return initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    _rectInPixels = rectTimes(rect, spriteContentScaleFactor());
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    _rectInPixels = rectInPixels;
    _rect = rectOver(rectInPixels, spriteContentScaleFactor());
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    _offsetInPixels = offset * spriteContentScaleFactor();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / spriteContentScaleFactor();
}

void SpriteFrame::setOriginalSize(const Size& size) {
    _originalSize = size;
    _originalSizeInPixels = size * spriteContentScaleFactor();
}

void SpriteFrame::setOriginalSizeInPixels(const Size& sizeInPixels) {
    _originalSizeInPixels = sizeInPixels;
    _originalSize = sizeInPixels / spriteContentScaleFactor();
}

bool SpriteFrame::hasAnchorPoint() const { return !std::isnan(_anchorPoint.x); }

Texture2D* SpriteFrame::getTexture() {
    if (_texture) return _texture;
    if (!_textureFilename.empty()) return spriteTextureForFile(_textureFilename);
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is held before the old one is given up, so it survives even if the old one
    // was all that kept it alive.
    TN_SAFE_RETAIN(texture);
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    // Has to follow the initialiser, which resets the texture to null. The name is carried over as
    // well, so a copy of a frame without a texture still finds its own by name.
    copy->setTexture(_texture);
    copy->setPolygonInfo(_polygonInfo);
    copy->autorelease();
    return copy;
}

}  // namespace tern
