#pragma once
// A triangles command made from an array of quads (top-left, bottom-left, top-right, bottom-right). All
// quad commands share one index array of two triangles per quad, which grows to the largest quad count
// any command asked for. Main thread only.
#include <vector>

#include "tern/renderer/TrianglesCommand.h"

namespace tern {

class QuadCommand : public TrianglesCommand {
public:
    // The most quads one command can index with 16-bit indices (4 vertices per quad).
    static constexpr int MAX_QUADS = 65536 / 4;

    QuadCommand() = default;
    // Frees the shared index arrays this command retired when it grew the shared array.
    ~QuadCommand() override;

    // quadCount is 0 to MAX_QUADS; the quads must stay valid until the renderer has drawn the command.
    void init(float globalOrder, uint32_t textureID, GLProgramState* shader, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, uint32_t textureID, GLProgramState* shader, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv);

    // The shared index array and its length in indices (-1 before any quad command was initialised).
    static const unsigned short* getSharedIndices() { return __indices; }
    static int getSharedIndexCapacity() { return __indexCapacity; }

protected:
    // Grows the shared array to indicesCount when it is shorter (logging the growth), then rewrites it.
    void reIndex(int indicesCount);

    int _indexSize = -1;  // the largest index count this command asked the shared array for
    std::vector<unsigned short*> _ownedIndices;

    static int __indexCapacity;
    static unsigned short* __indices;
};

}  // namespace tern
