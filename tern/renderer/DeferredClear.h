#pragma once
// Clears of depth and stencil that wait until something may test them.
//
// GL writes depth only with the depth test on and stencil only with the stencil test on, so a frame
// that tests neither never needs its depth and stencil clears; for a software rasteriser each of them
// costs as much as the colour clear. The frame's clears ask for them here, and flush makes them,
// exactly as asked (framebuffer, scissor box, values), before the first thing that may test depth or
// stencil: the renderer flushes before a group drawn with the depth test on and before mesh, custom
// and primitive commands; brushes flush before they draw. Code that tests depth or stencil with its
// own GL calls outside render commands calls flush first. The director drops what is still waiting
// once its frame is drawn. Main thread only, with the context current.
namespace tern {

class DeferredClear {
public:
    // Asks for the depth buffer of the bound framebuffer to be cleared to that value, within the
    // scissor box if the scissor test is on.
    static void requestDepth(float value);
    // The same for the stencil buffer, all bits.
    static void requestStencil(int value);
    // Makes the waiting clears now; the GL state is left as it was.
    static void flush();
    // True when a depth clear of the whole bound framebuffer to that window depth is waiting: clearing
    // depth to it again before anything draws would change nothing.
    static bool coversDepth(float windowDepth);
    // Forgets the waiting clears.
    static void drop();
};

}  // namespace tern
