#pragma once
// One frame's commands of one render group, filed into five lists by global order and 3D-ness, sorted
// once before drawing and visited group by group. The queue holds pointers only: it never owns, copies
// or frees a command. Copyable and movable, since the renderer keeps its queues by value.
// Main thread only.
#include <sys/types.h>

#include <vector>

namespace tern {

class RenderCommand;

class RenderQueue {
public:
    enum QUEUE_GROUP {
        // Global order below 0, 2D or 3D.
        GLOBAL_ORDER_NEGATIVE = 0,
        // 3D commands of global order 0 that are not transparent.
        OPAQUE_3D = 1,
        // 3D transparent commands of global order 0.
        TRANSPARENT_3D = 2,
        // 2D commands of global order 0.
        GLOBAL_ORDER_ZERO = 3,
        // Global order above 0, 2D or 3D.
        GLOBAL_ORDER_POSITIVE = 4,
        QUEUE_COUNT = 5,
    };

    // Appends the command to its group's list.
    void push_back(RenderCommand* command);
    // The number of commands in all groups together.
    ssize_t size() const;
    // Sorts the transparent 3D group far to near and the two non-zero global-order groups by order.
    void sort();
    // The command at that position counted across the groups in group order; asserts "invalid index".
    RenderCommand* operator[](ssize_t index) const;
    // Empties every list, keeping its capacity.
    void clear();
    // Replaces every list by an empty one with room for that many commands.
    void realloc(size_t reserveSize);
    std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) { return _commands[group]; }
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    ssize_t getSubQueueSize(QUEUE_GROUP group) const { return ssize_t(_commands[group].size()); }

    // Reads cull face, depth test and depth write from GL.
    void saveRenderState();
    // Puts the three saved states back in GL and in the shared default state block.
    void restoreRenderState();

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    // Written by saveRenderState before restoreRenderState reads them.
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    bool _isDepthWrite = false;
};

}  // namespace tern
