#pragma once
// Running main-thread frames while a network thread works.
#include <chrono>
#include <functional>
#include <thread>

#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern::test {

// Runs scheduler updates (which deliver what other threads handed in) until the condition holds,
// for at most about ten seconds; answers the condition.
inline bool frameUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) {
        Director::getInstance()->getScheduler()->update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// A few frames, for work that is expected not to happen.
inline void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->getScheduler()->update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace tern::test
