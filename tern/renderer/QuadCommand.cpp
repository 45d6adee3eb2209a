/*
 * Presents an array of quads as an indexed triangle list and leaves the rest to TrianglesCommand.
 * init makes sure the shared index array covers the requested quads, then passes on the vertices
 * together with that array. The index pattern is the same for any set of quads, which is why
 * commands can share it.
 */
#include "tern/renderer/QuadCommand.h"

#include <cstdlib>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgramState.h"

namespace tern {

int QuadCommand::__indexCapacity = -1;
unsigned short* QuadCommand::__indices = nullptr;

QuadCommand::~QuadCommand() {
    // The first growth has no earlier array and stores a null here, which free accepts.
    for (auto* indices : _ownedIndices) std::free(indices);
}

void QuadCommand::init(float globalOrder, uint32_t textureID, GLProgramState* shader, const BlendFunc& blendType,
                       V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags) {
    TN_ASSERT(shader, "Invalid GLProgramState");
    TN_ASSERT(shader->getVertexAttribsFlags() == 0, "No custom attributes are supported in QuadCommand");
    // Beyond MAX_QUADS the 16-bit indices would wrap around onto other quads' vertices.
    TN_ASSERT(quadCount >= 0 && quadCount <= MAX_QUADS, "Invalid quad count");

    const int indexCount = int(quadCount) * 6;
    // _indexSize belongs to this command and starts at -1, so its first init calls reIndex even
    // when the shared array is already long enough.
    if (_indexSize < indexCount) reIndex(indexCount);

    Triangles triangles;
    triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    triangles.vertCount = int(quadCount) * 4;
    // Must be read after reIndex, which may have replaced the shared array.
    triangles.indices = __indices;
    triangles.indexCount = indexCount;
    TrianglesCommand::init(globalOrder, textureID, shader, blendType, triangles, mv, flags);
}

void QuadCommand::init(float globalOrder, uint32_t textureID, GLProgramState* shader, const BlendFunc& blendType,
                       V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv) {
    init(globalOrder, textureID, shader, blendType, quads, quadCount, mv, 0);
}

void QuadCommand::reIndex(int indicesCount) {
    TN_ASSERT(indicesCount >= 0 && indicesCount <= MAX_QUADS * 6, "Invalid index count");
    if (__indexCapacity < indicesCount) {
        log("tern: QuadCommand: resizing index size from [%d] to [%d]", __indexCapacity, indicesCount);
        auto* grown = static_cast<unsigned short*>(std::malloc(sizeof(unsigned short) * size_t(indicesCount)));
        TN_ASSERT(grown, "QuadCommand: out of memory for indices");
        // Commands initialised before the growth may still point at the old array until they init again.
        _ownedIndices.push_back(__indices);
        __indices = grown;
        __indexCapacity = indicesCount;
    }
    // The whole array is rewritten, not just a new tail. The values depend on i alone, so the
    // indices other commands use stay the same.
    for (int i = 0; i < __indexCapacity / 6; ++i) {
        // The largest quad number, 16383, gives base 65532, and base + 3 = 65535 still fits 16
        // bits.
        const auto base = static_cast<unsigned short>(i * 4);
        unsigned short* quad = __indices + i * 6;
        // Quad 1 has base 4 and gets 4, 5, 6 and 7, 6, 5: two triangles of equal winding that
        // share the edge from bottom-left to top-right.
        quad[0] = base;
        quad[1] = static_cast<unsigned short>(base + 1);
        quad[2] = static_cast<unsigned short>(base + 2);
        quad[3] = static_cast<unsigned short>(base + 3);
        quad[4] = static_cast<unsigned short>(base + 2);
        quad[5] = static_cast<unsigned short>(base + 1);
    }
    _indexSize = indicesCount;
}

}  // namespace tern
