#pragma once
// Running totals of the kinds of work that can make one frame slow (a texture upload, a shader
// link, a new render target, a decoded image or sound, a log line, objects drained from the autorelease
// pool). A log of slow frames reads them before and after a frame and shows what that frame did.
// Any thread may add; the totals only grow.
#include <atomic>
#include <cstdint>

namespace tern {

class WorkCounters {
public:
    enum Kind {
        TEXTURE_UPLOADS,
        TEXTURE_BYTES,  // as RGBA8888
        PROGRAM_LINKS,
        RENDER_TARGETS,
        IMAGE_DECODES,
        SOUND_LOADS,
        LOG_LINES,
        POOL_DRAINED,  // objects released by an autorelease pool's clear
        KIND_COUNT
    };

    static void add(Kind kind, uint64_t amount = 1) { s_totals[kind].fetch_add(amount, std::memory_order_relaxed); }
    static uint64_t get(Kind kind) { return s_totals[kind].load(std::memory_order_relaxed); }
    // A short name for logs: "textures", "texture_bytes", "links", ...
    static const char* name(Kind kind);

private:
    static std::atomic<uint64_t> s_totals[KIND_COUNT];
};

}  // namespace tern
