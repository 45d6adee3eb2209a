#pragma once
// tern::StencilStateManager: the OpenGL state changes of stencil clipping. A clipping container queues
// its three steps as render callbacks around its content: onBeforeVisit before the clipping shape,
// onAfterDrawStencil between the shape and the content, onAfterVisit after the content. Nested
// containers each use one bit of the stencil buffer, so content is drawn only inside every enclosing
// shape. The drawing surface has 8 stencil bits: a container nested deeper than eight draws its
// subtree clipped by the outer eight only (logged once). Main thread, at render time.
#include <cstdint>

namespace tern {

class StencilStateManager {
public:
    // The stencil layers the surface has bits for.
    static constexpr int MAX_LAYERS = 8;

    StencilStateManager() = default;
    StencilStateManager(const StencilStateManager&) = delete;
    StencilStateManager& operator=(const StencilStateManager&) = delete;

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    // The shape writes only where its alpha is above the threshold; the alpha test is used below 1.
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    // Clip to the outside of the shape.
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // The layer of the innermost open container; -1 when none is open.
    static int getLayer() { return s_layer; }

private:
    void drawFullScreenQuadClearStencil();
    void saveStencilState();
    void restoreStencilState();

    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _currentStencilEnabled = false;
    uint32_t _currentStencilWriteMask = ~0u;
    uint32_t _currentStencilFunc = 0x0207;  // GL_ALWAYS
    int32_t _currentStencilRef = 0;
    uint32_t _currentStencilValueMask = ~0u;
    uint32_t _currentStencilFail = 0x1E00;  // GL_KEEP
    uint32_t _currentStencilPassDepthFail = 0x1E00;
    uint32_t _currentStencilPassDepthPass = 0x1E00;
    bool _currentDepthWriteMask = true;
    bool _currentAlphaTestEnabled = false;
    uint32_t _currentAlphaTestFunc = 0x0207;
    float _currentAlphaTestRef = 1.0f;
    uint32_t _mask_layer_le = 0;
    // Nested past MAX_LAYERS: the shape writes nothing and the content keeps the outer clipping.
    bool _beyondLastLayer = false;

    static int s_layer;
};

}  // namespace tern
