#include "tern/base/WorkCounters.h"

namespace tern {

std::atomic<uint64_t> WorkCounters::s_totals[KIND_COUNT] = {};

const char* WorkCounters::name(Kind kind) {
    static constexpr const char* kNames[KIND_COUNT] = {"textures", "texture_bytes", "links",     "targets",
                                                       "images",   "sounds",        "log_lines", "pool_drained"};
    return kind >= 0 && kind < KIND_COUNT ? kNames[kind] : "?";
}

}  // namespace tern
