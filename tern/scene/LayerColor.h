#pragma once
// Colour layers: LayerColor draws one solid rectangle the size of its content box in its colour and
// opacity; LayerGradient colours the four corners along a direction between a start and an end colour.
// Both draw with their own GL calls from a custom render command. Main thread only.
#include <cstdint>
#include <string>

#include "tern/renderer/CustomCommand.h"
#include "tern/scene/Layer.h"
#include "tern/scene/NodeRGBA.h"
#include "tern/scene/Protocols.h"

namespace tern {

class GLProgramState;

class LayerColor : public Layer, public BlendProtocol {
public:
    // Transparent black, window size.
    static LayerColor* create();
    // Width and height in points.
    static LayerColor* create(const Color4B& color, float width, float height);
    // Window size.
    static LayerColor* create(const Color4B& color);

    bool init() override;
    // Content size as given; the node's colour and opacity from the colour; blending with
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    bool initWithColor(const Color4B& color, float width, float height);
    // Window size.
    bool initWithColor(const Color4B& color);
    // "<LayerColor | Tag = %d>".
    std::string getDescription() const override;

    // Moves the corners with the size.
    void setContentSize(const Size& size) override;
    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    // Stored only.
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Files the custom command that draws the rectangle, and carries the corners through the
    // transform for it.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The rectangle's corners in node space, in strip order: (0, 0), (w, 0), (0, h), (w, h).
    const Vec2* getSquareVertices() const { return _squareVertices; }
    // The corners' colours, components 0 to 1, same order.
    const Color4F* getSquareColors() const { return _squareColors; }
    // The corners as the last draw left them, in the space of the transform it was given.
    const Vec3* getTransformedVertices() const { return _noMVPVertices; }

    // The program the rectangle is drawn with: the node's program state (setGLProgramState), by default
    // the shared state of "ShaderPositionColor_noMVP", taken when the layer first draws.
    void setLayerProgramState(GLProgramState* state) { setGLProgramState(state); }
    GLProgramState* getLayerProgramState() const { return getGLProgramState(); }

protected:
    LayerColor();
    ~LayerColor() override;

    // Every corner takes the displayed colour and opacity.
    void updateColor() override;
    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Mat4 _drawTransform;  // what the command's callback draws with
    uint32_t _drawFlags = 0;
    Vec3 _noMVPVertices[4];
};

class LayerGradient : public LayerColor {
public:
    // Black to black.
    static LayerGradient* create();
    // Top (start) to bottom (end): the vector (0, -1).
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    // The start colour becomes the node's colour (at opacity 255); the start and end alphas become the
    // two gradient opacities; window size.
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    // "<LayerGradient | Tag = %d>".
    std::string getDescription() const override;

    // The node's own colour.
    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _realColor; }
    // Each setter below recomputes the corners, even when the value is unchanged.
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    // From the start colour towards the end colour; need not have unit length. The zero vector
    // draws the flat start colour.
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    // On: a direction along an axis reaches the full start and end colours at the edges.
    void setCompressedInterpolation(bool compress);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient() = default;
    ~LayerGradient() override = default;

    void updateColor() override;

    Color3B _endColor = Color3B(0, 0, 0);
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0, -1);
    bool _compressedInterpolation = true;
};

// Deprecated: the colour operations through the older interface; they forward to the node's.
class __LayerRGBA : public Layer, public __RGBAProtocol {
public:
    static __LayerRGBA* create();

    void setColor(const Color3B& color) override { Layer::setColor(color); }
    const Color3B& getColor() const override { return Layer::getColor(); }
    const Color3B& getDisplayedColor() const override { return Layer::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Layer::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Layer::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Layer::setOpacity(opacity); }
    void setOpacityModifyRGB(bool value) override { Layer::setOpacityModifyRGB(value); }
    bool isOpacityModifyRGB() const override { return Layer::isOpacityModifyRGB(); }
    bool isCascadeColorEnabled() const override { return Layer::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Layer::setCascadeColorEnabled(enabled); }
    void updateDisplayedColor(const Color3B& color) override { Layer::updateDisplayedColor(color); }
    bool isCascadeOpacityEnabled() const override { return Layer::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override { Layer::setCascadeOpacityEnabled(enabled); }
    void updateDisplayedOpacity(uint8_t opacity) override { Layer::updateDisplayedOpacity(opacity); }

protected:
    // Logs "LayerRGBA deprecated.".
    __LayerRGBA();
};

}  // namespace tern
