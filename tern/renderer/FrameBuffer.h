#pragma once
// Frame buffers: one GL frame buffer object with the values it is cleared with and the colour and
// depth-stencil targets attached to it. Every frame buffer that exists is in a class-wide registry, which
// the director clears once per frame. The default frame buffer wraps whatever GL frame buffer the view
// draws into; it has no targets of its own. Main thread only (the thread that owns the context).
#include <cstdint>
#include <set>

#include "tern/base/Ref.h"
#include "tern/math/Viewport.h"
#include "tern/math/ternTypes.h"

namespace tern {

class GLView;

namespace experimental {

class RenderTargetBase;
class RenderTargetDepthStencil;

class FrameBuffer : public Ref {
public:
    // Autoreleased frame buffer with a new GL frame buffer object; null when memory runs out.
    static FrameBuffer* create(uint8_t fid, unsigned int width, unsigned int height);
    // The default frame buffer, created from the view (whose frame buffer is bound now) on first call;
    // null for a null view. Holds no reference: the caller (the director) does.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
    // Binds the default frame buffer when there is one.
    static void applyDefaultFBO();
    // Clears every registered frame buffer; the default one is bound afterwards.
    static void clearAllFBOs();

    bool init(uint8_t fid, unsigned int width, unsigned int height);
    // Takes the frame buffer bound now as its own; false for a null view.
    bool initWithGLView(GLView* view);

    // Binds this frame buffer and attaches its targets when they changed.
    void applyFBO();
    // Clears colour, depth and stencil with this frame buffer's values.
    void clearFBO();
    // Not on the default frame buffer; the target (not null) must have this frame buffer's size.
    void attachRenderTarget(RenderTargetBase* renderTarget);
    // Not on the default frame buffer; null detaches; a target must have this frame buffer's size.
    void attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget);

    bool isDefaultFBO() const { return _isDefault; }
    uint8_t getFID() const { return _fid; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    uint32_t getFBO() const { return _fbo; }
    RenderTargetBase* getRenderTarget() const { return _rt; }
    RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    float getClearDepth() const { return _clearDepth; }
    int8_t getClearStencil() const { return _clearStencil; }

    // Every frame buffer that exists, ordered by address.
    static const std::set<FrameBuffer*>& getAllFrameBuffers() { return _frameBuffers; }

    FrameBuffer();
    ~FrameBuffer() override;

private:
    uint32_t _fbo = 0;
    bool _fboBindingDirty = true;  // the targets must be (re)attached at the next apply
    uint8_t _fid = 0;
    Color4F _clearColor = Color4F(0, 0, 0, 1);
    float _clearDepth = 1.0f;
    int8_t _clearStencil = 0;
    unsigned int _width = 0;
    unsigned int _height = 0;
    RenderTargetBase* _rt = nullptr;                      // retained
    RenderTargetDepthStencil* _rtDepthStencil = nullptr;  // retained
    bool _isDefault = false;

    static std::set<FrameBuffer*> _frameBuffers;
    static FrameBuffer* _defaultFBO;  // not retained
};

}  // namespace experimental
}  // namespace tern
