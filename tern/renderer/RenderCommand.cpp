/*
 * Fills in the values a command is sorted by, and offers two printing aids for debugging.
 */
#include "tern/renderer/RenderCommand.h"

#include <cstdio>

#include "tern/renderer/RendererEnvironment.h"

namespace tern {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        float depth = 0;
        // Without a visiting camera, the depth from an earlier init stays in place.
        if (RendererEnvironment::get()->getDepthInVisitingCamera(modelViewTransform, &depth)) _depth = depth;
        set3D(true);
    } else {
        set3D(false);
        _depth = 0;
    }
}

void RenderCommand::printID() {
    std::printf("Command Depth: %f\n", _globalOrder);
    std::fflush(stdout);
}

void printBits(ssize_t size, void const* const ptr) {
    auto* bytes = static_cast<const unsigned char*>(ptr);
    // On a little-endian machine, this order prints the 16-bit value 0x0102 as 0000000100000010,
    // highest bit first.
    for (ssize_t i = size - 1; i >= 0; --i) {
        for (int bit = 7; bit >= 0; --bit) std::putchar(((bytes[i] >> bit) & 1) ? '1' : '0');
    }
    std::putchar('\n');
    std::fflush(stdout);
}

}  // namespace tern
