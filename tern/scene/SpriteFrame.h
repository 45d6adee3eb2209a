#pragma once
// One picture inside a texture: its rectangle, whether it is stored rotated, how far the trimmed
// rectangle sits from the centre of the untrimmed picture, the untrimmed size, an optional anchor
// point and an optional triangle mesh. Values are kept in pixels and in points; points = pixels /
// the director's content scale factor at the moment of setting. Main thread only.
#include <string>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/PolygonInfo.h"

namespace tern {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    // Autoreleased frames. The texture forms retain the texture; the file-name forms fetch it from the
    // texture cache whenever it is asked for. Rects in points for the two-argument forms, pixels for
    // the five-argument ones.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& originalSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    // Width and height are the displayed (unrotated) ones, also for a rotated frame.
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    // Centre of the trimmed picture relative to the centre of the untrimmed one.
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);

    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size);
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels);

    // An anchor for sprites that show the frame; none while its x is NaN.
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
    bool hasAnchorPoint() const;

    // The held texture; else the texture cache's texture for the file name (loaded on demand, not
    // retained here, null when it cannot be loaded); else null.
    Texture2D* getTexture();
    // Retains the new texture, releases the old one.
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    // Deep copy.
    void setPolygonInfo(const PolygonInfo& polygonInfo) { _polygonInfo = polygonInfo; }
    bool hasPolygonInfo() const { return _polygonInfo.triangles.vertCount != 0; }

    // Autoreleased copy with the same texture, values and mesh; the anchor point is not copied.
    SpriteFrame* clone() const override;

private:
    Vec2 _offset;
    Vec2 _anchorPoint;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;  // retained
    std::string _textureFilename;
    PolygonInfo _polygonInfo;
};

}  // namespace tern
