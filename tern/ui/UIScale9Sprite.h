#pragma once
// tern::ui::Scale9Sprite draws one image at any size while its border keeps its natural size: cap
// insets cut the image into a 3 x 3 grid whose corners keep their size, edges stretch along one axis
// and centre both ways, all nine cells in one triangles command. SIMPLE draws one stretched quad;
// with nine-slicing off the inner sprite draws as an ordinary sprite. Buttons, layout backgrounds and
// the edit box draw their images with it. Main thread only.
//
// A cap-inset rectangle is measured in the untrimmed image, origin at its top-left corner, y down; its
// size is the size of the centre cell. Sizes and insets are in points.
#include <string>
#include <vector>

#include "tern/renderer/TrianglesCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

namespace ui {

class Scale9Sprite : public Node, public BlendProtocol {
public:
    enum class State { NORMAL, GRAY };
    enum class RenderingType { SIMPLE, SLICE };

    // An empty nine-slice sprite; draws nothing until it gets an image.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    // An image that cannot be loaded gives an empty nine-slice sprite, not null.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    // Null (and a log line) when the frame cache does not hold the name.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);

    ~Scale9Sprite() override;

    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    bool init() override;
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                      const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets);

    // A new nine-slice sprite sharing this one's inner sprite, with other cap insets; null on failure.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    // Re-targets to another image; the inner sprite keeps its identity and takes the new frame.
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    bool updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& originalRect, bool rotated, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    // Drops the image: the sprite draws nothing.
    void resetRender();

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsetsInternal; }
    void setInsetLeft(float leftInset);
    void setInsetTop(float topInset);
    void setInsetRight(float rightInset);
    void setInsetBottom(float bottomInset);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }

    // The state's program is applied at the next visit.
    void setState(State state);
    State getState() const { return _brightState; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    Sprite* getSprite() const { return _scale9Image; }

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    // With unequal X and Y scales logs and returns the X scale.
    float getScale() const override;
    using Node::setScaleZ;

    void setGlobalZOrder(float globalZOrder) override;
    void setAnchorPoint(const Vec2& position) override;
    void setGLProgram(GLProgram* glprogram) override;
    void setGLProgramState(GLProgramState* glProgramState) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Scale9Sprite();

    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

    void updateCapInset();
    void applyStateProgram();
    void updateBlendFunc(Texture2D* texture);
    void applyBlendFunc();
    // Rebuilds the grid into the inner sprite's polygon; run by visit when the grid is dirty.
    void createSlicedSprites();
    void configureSimpleModeRendering();
    void adjustNoneScale9ImagePosition();
    void cleanupSlicedSprites();
    // In pixels: texture coordinates of the grid lines, and positions in points.
    std::vector<Vec2> calculateUV(Texture2D* texture, const Rect& capInsets, const Size& originalSize,
                                  const Vec4& offsets) const;
    std::vector<Vec2> calculateVertices(const Rect& capInsets, const Size& originalSize, const Vec4& offsets) const;
    TrianglesCommand::Triangles calculateTriangles(const std::vector<Vec2>& uv, const std::vector<Vec2>& vertices);

    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    Sprite* _scale9Image = nullptr;  // retained
    bool _scale9Enabled = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Size _originalSize;
    Vec2 _offset;
    Size _preferredSize;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _isPatch9 = false;
    State _brightState = State::NORMAL;
    bool _stateProgramPending = false;  // setState's program is still to be looked up
    Vec2 _nonSliceSpriteAnchor = Vec2(0.5f, 0.5f);
    V3F_C4B_T2F* _sliceVertices = nullptr;    // owned
    unsigned short* _sliceIndices = nullptr;  // owned
    bool _sliceSpriteDirty = false;
    RenderingType _renderingType = RenderingType::SLICE;
    bool _insideBounds = true;
    TrianglesCommand _trianglesCommand;
};

}  // namespace ui
}  // namespace tern
