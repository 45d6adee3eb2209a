/*
 * Keeps one count for the process under a mutex: a Pending raises it while it lives, and the one
 * that brings it back to zero wakes the waiters.
 */
#include "native/net/Goodbyes.h"

#include <condition_variable>
#include <mutex>

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable changed;
    int pending = 0;
};

Count& count() {
    static Count held;
    return held;
}

}  // namespace

Goodbyes::Pending::Pending() {
    std::lock_guard<std::mutex> lock(count().mutex);
    ++count().pending;
}

Goodbyes::Pending::~Pending() {
    std::lock_guard<std::mutex> lock(count().mutex);
    if (--count().pending == 0) count().changed.notify_all();
}

int Goodbyes::pending() {
    std::lock_guard<std::mutex> lock(count().mutex);
    return count().pending;
}

bool Goodbyes::waitUntilSaid(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(count().mutex);
    // A count already at zero returns true without sleeping; while asleep the mutex is free for
    // destructors.
    return count().changed.wait_for(lock, bound, [] { return count().pending == 0; });
}
