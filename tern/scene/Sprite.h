#pragma once
// A node that shows a rectangle of a texture: drawn by itself with one triangles command per frame
// (self-rendered), or as one quad of a SpriteBatchNode's texture atlas (batch mode), where the quad is
// computed in the batch node's space and only while the sprite is dirty. The rectangle comes from a
// whole texture, a rectangle in it or a sprite frame (which may be rotated, trimmed or carry a mesh).
// Geometry (quad positions, texture coordinates, colours) is computed without a GL context.
// Main thread only.
#include <string>

#include "tern/math/Mat4.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/TrianglesCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/PolygonInfo.h"
#include "tern/scene/Protocols.h"

namespace tern {

class SpriteBatchNode;
class SpriteFrame;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    static constexpr int INDEX_NOT_INITIALIZED = -1;

    // Autoreleased sprites; null when the resource is missing. create() always succeeds: the white
    // texture with a zero rectangle.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* create(const PolygonInfo& info);
    // A null texture is a programming error here; the three-argument form takes the white texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null (nothing logged) for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // Null, logged, when the sprite-frame cache holds no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~Sprite() override;

    // "<Sprite | Tag = %d, TextureID = %d>".
    std::string getDescription() const override;

    // Batch membership; see SpriteBatchNode. Null makes the sprite self-rendered again.
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    int64_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int64_t atlasIndex) { _atlasIndex = atlasIndex; }

    // Loads the file through the texture cache and shows all of it; a file that cannot be loaded
    // gives the white texture with a zero rectangle.
    virtual void setTexture(const std::string& filename);
    // Null gives the white texture. In batch mode the texture must be the batch's.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }

    // Rectangles in points, measured from the texture's top-left corner.
    virtual void setTextureRect(const Rect& rect);
    // untrimmedSize becomes the content size; the rectangle sits inside it at the frame offset.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Stores the rectangle only.
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Lower-left corner of the drawn rectangle inside the content box, in points.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Frames. The sprite retains its frame. A null frame is a programming error; a name the cache does
    // not hold is logged and leaves the sprite as it was.
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setDisplayFrame(SpriteFrame* newFrame) { setSpriteFrame(newFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame last set; without one a new autoreleased frame describing the sprite, each call.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    // Shows frame frameIndex of the named animation of the animation cache; a missing animation,
    // index or frame is logged and changes nothing.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, int64_t frameIndex);

    // Mirroring. The picture stays mirrored across later frame and rectangle changes.
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // Batch mode: the quad must be recomputed by updateTransform.
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    virtual void setDirtyRecursively(bool value);
    virtual void setReorderChildDirtyRecursively();

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    // Deep copy; drawn instead of the quad.
    void setPolygonInfo(const PolygonInfo& info);

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // Transform setters mark the sprite and its sprite descendants dirty for the batch.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPositionZ(float positionZ) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setIgnoreAnchorPointForPosition(bool value) override;
    void setVisible(bool visible) override;

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;

    // Batch mode only: recomputes the quad in the batch node's space while dirty, writes it to the
    // atlas, then passes the call on to the children.
    void updateTransform() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    bool init() override;
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture);
    [[nodiscard]] virtual bool initWithPolygon(const PolygonInfo& info);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // The designated initialiser.
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename, const Rect& rect);

    Sprite() = default;

protected:
    void updateColor() override;
    // Texture coordinates of the quad from a rectangle in points.
    virtual void setTextureCoords(const Rect& rect);
    // The blend function and opacity flag that suit the texture's alpha.
    virtual void updateBlendFunc();
    // Mirrors the drawn vertices (quad or mesh) inside the content box.
    void mirrorVertices(bool acrossX, bool acrossY);
    // Quad corners from the offset position and the rectangle, in the sprite's own space.
    void setQuadPositionsFromRect();
    // Marks the sprite (and its sprite children) dirty unless that is already pending.
    void markDirtyForBatch();
    // The texture quads are drawn with: the atlas's in batch mode, else the sprite's own.
    Texture2D* textureForCoords() const;

    TextureAtlas* _textureAtlas = nullptr;  // weak; the batch node's atlas in batch mode
    int64_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;  // weak; null when self-rendered
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;  // an ancestor below the batch node is hidden
    Mat4 _transformToBatch;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;        // retained
    SpriteFrame* _spriteFrame = nullptr;  // retained
    TrianglesCommand _trianglesCommand;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad{};
    PolygonInfo _polygonInfo;  // normally borrows _quad
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _insideBounds = true;
};

}  // namespace tern
