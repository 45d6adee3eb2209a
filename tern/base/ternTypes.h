#pragma once
// Small constants shared across the engine.
#include <cstdint>

namespace tern {

// What index lookups return when they find nothing.
inline constexpr int64_t TN_INVALID_INDEX = -1;

} // namespace tern
