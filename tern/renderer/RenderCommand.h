#pragma once
// The unit of drawing a node hands to the renderer during a frame: which kind of drawing it asks for,
// where it sorts (global order, 3D, transparency, depth) and whether it may join a batch. Nodes own their
// commands and refill them in draw; the renderer keeps pointers only until its render pass ends.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace tern {

class Mat4;

class RenderCommand {
public:
    // Stored and compared, so the values are fixed; 1 is not used.
    enum class Type : uint32_t {
        UNKNOWN_COMMAND = 0,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    // The scene graph's visit flag that marks a node rendered as 3D.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 8;

    virtual ~RenderCommand() = default;

    // Stores the global order. With FLAGS_RENDER_AS_3D the command becomes 3D and, when a camera is
    // visiting, takes the depth of the transform in front of it (else keeps its depth); without it the
    // command becomes 2D with depth 0.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    float getDepth() const { return _depth; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _isSkipBatching; }
    void setSkipBatching(bool isSkipBatching) { _isSkipBatching = isSkipBatching; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }

    // Debugging aid: prints "Command Depth: %f" with the global order.
    void printID();

protected:
    RenderCommand() = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0;
    // Only 3D commands read it: true files them in the transparent 3D group.
    bool _isTransparent = true;
    bool _isSkipBatching = false;
    bool _is3D = false;
    // Distance in front of the camera that visited at init; sorts the transparent 3D group.
    float _depth = 0;
};

// Debugging aid: prints the buffer's bits as 0 and 1, last byte first, bit 7 first within a byte.
void printBits(ssize_t size, void const* const ptr);

}  // namespace tern
