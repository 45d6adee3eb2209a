#pragma once
// The clock that paces frames and measures their length: a monotonic count of microseconds and the
// sleep of the run loop. A wall-clock step (the user setting the date, a time sync) never reaches
// either, so it can neither freeze the loop nor make a frame jump.
//
// Both go through replaceable functions so that tests drive time without sleeping. Main thread only.
#include <cstdint>
#include <functional>

namespace tern {
namespace FrameClock {

// Writes microseconds since an arbitrary fixed start; false (output untouched) when the clock
// cannot be read.
using NowFunction = std::function<bool(int64_t* microseconds)>;
// Sleeps for the given microseconds (always above 0).
using SleepFunction = std::function<void(int64_t microseconds)>;

[[nodiscard]] bool now(int64_t* microseconds);
// Returns at once for values not above 0.
void sleep(int64_t microseconds);

// An empty function restores the system's monotonic clock, or its sleep.
void setNowFunction(NowFunction function);
void setSleepFunction(SleepFunction function);

}  // namespace FrameClock
}  // namespace tern
