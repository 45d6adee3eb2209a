#pragma once
// tern::Grabber redirects drawing into a texture: it owns one GL frame buffer, attaches a texture to it
// once (grab), and around a piece of drawing binds that frame buffer and clears it to transparent black
// (beforeRender), then restores the frame buffer and clear colour that were current before
// (afterRender). The saved binding is a single value, so bracket pairs must nest, never interleave.
// Grids use it to render a node's subtree into their texture. Main thread only (GL context).
#include <cstdint>

#include "tern/base/Ref.h"

namespace tern {

class Texture2D;

class Grabber : public Ref {
public:
    // Generates the frame buffer; needs a current GL context.
    Grabber();
    // Deletes the frame buffer.
    ~Grabber() override;

    // Attaches the texture as colour attachment 0, keeping the caller's frame-buffer binding. A texture
    // that cannot be a colour attachment is a programming error (asserted).
    void grab(Texture2D* texture);
    // The texture argument is not used by either.
    void beforeRender(Texture2D* texture);
    void afterRender(Texture2D* texture);

    uint32_t getFrameBuffer() const { return _FBO; }

protected:
    uint32_t _FBO = 0;
    int32_t _oldFBO = 0;
    float _oldClearColor[4] = {0, 0, 0, 0};
};

}  // namespace tern
