#pragma once
// Small helpers shared across the engine: numbers and clocks (any thread). The node searches,
// bounding boxes and screen and node capture are in tern/scene/SceneUtils.h.
#include <cstdint>
#include <string>

namespace tern {

// The smallest power of two not below x; 0 for x <= 0.
int tnNextPOT(int x);

namespace utils {
// Decimal text to double with at most seven digits after the point (an exponent that follows
// is kept). Null gives 0; unreadable text gives 0.
double atof(const char* str);
// Wall-clock seconds since 1970 with microsecond resolution.
double gettime();
// Wall-clock milliseconds since 1970.
int64_t getTimeInMilliseconds();
}  // namespace utils

}  // namespace tern
