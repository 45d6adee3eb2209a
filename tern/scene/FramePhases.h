#pragma once
// Where one frame of the director went, in frame-clock microseconds, for logs that explain a slow
// frame. `total` runs from the frame's start to the next frame's start, so it holds the run loop's
// sleep too; the steps below need not add up to it. `work` counts what the frame did, by kind.
#include <cstdint>

#include "tern/base/WorkCounters.h"

namespace tern {

struct FramePhases {
    int64_t events = 0;  // requests of other threads, window and input events
    int64_t update = 0;  // the scheduler: timers, actions, game logic
    int64_t scene = 0;   // physics, and camera by camera the visit and the execution of its render commands
    int64_t render = 0;  // the commands filed after the scene (notification node, statistics)
    int64_t swap = 0;    // the buffer swap, where a software rasteriser finishes the frame
    int64_t pool = 0;    // draining the autorelease pool
    int64_t total = 0;
    uint64_t work[WorkCounters::KIND_COUNT] = {};
};

}  // namespace tern
