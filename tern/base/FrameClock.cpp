/*
 * Reads time and sleeps through two replaceable functions, falling back to the system's monotonic
 * clock and nanosleep while they are empty. The replacements are plain globals without a lock, so
 * set them on the thread that uses them.
 */
#include "tern/base/FrameClock.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace tern {
namespace FrameClock {
namespace {

FrameClock::NowFunction s_now;
FrameClock::SleepFunction s_sleep;

// Fractions of a microsecond are cut: 3 s and 5250999 ns give 3005250.
bool systemNow(int64_t* microseconds) {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
    *microseconds = int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    return true;
}

void systemSleep(int64_t microseconds) {
    // Splits the time into whole seconds and nanoseconds: 2500000 becomes 2 s and 500000000 ns.
    timespec ts{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    // A signal cuts the sleep short; sleep out the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace

bool now(int64_t* microseconds) { return s_now ? s_now(microseconds) : systemNow(microseconds); }

void sleep(int64_t microseconds) {
    if (microseconds <= 0) return;
    if (s_sleep) {
        s_sleep(microseconds);
    } else {
        systemSleep(microseconds);
    }
}

void setNowFunction(NowFunction function) { s_now = std::move(function); }

void setSleepFunction(SleepFunction function) { s_sleep = std::move(function); }

}  // namespace FrameClock
}  // namespace tern
