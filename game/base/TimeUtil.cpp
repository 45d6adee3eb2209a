/*
 * Derives every reading of the wall clock from msNowLocal, so a replaced clock function and the
 * server offset reach seconds, server time and the past and future tests alike; the match time is
 * a separate stored number.
 */
#include "game/base/TimeUtil.h"

#include <chrono>
#include <utility>

namespace {

int64_t timeDifLocal2Server = 0;
float timeUtilCurTime = 0.0f;

TimeUtil::NowFunction& nowFunction() {
    static TimeUtil::NowFunction function;
    return function;
}

}  // namespace

int64_t TimeUtil::msNowLocal() {
    if (const auto& function = nowFunction()) return function();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count() / 1000;
}

int64_t TimeUtil::secondsNowLocal() { return msNowLocal() / 1000; }

int64_t TimeUtil::msNowServer() { return msNowLocal() + timeDifLocal2Server; }

// Each part is cut to whole seconds before the sum: 1900 ms local with an offset of 200 ms gives
// 1, while msNowServer() gives 2100.
int64_t TimeUtil::secondsNowServer() { return secondsNowLocal() + timeDifLocal2Server / 1000; }

void TimeUtil::setServerTimeDiff(int64_t ms) { timeDifLocal2Server = ms; }

int64_t TimeUtil::getServerTimeDiff() { return timeDifLocal2Server; }

bool TimeUtil::isPast(int64_t seconds) { return secondsNowServer() > seconds; }

bool TimeUtil::isFuture(int64_t seconds) { return secondsNowServer() < seconds; }

float TimeUtil::getCurTime() { return timeUtilCurTime; }

void TimeUtil::setCurTime(float seconds) { timeUtilCurTime = seconds; }

void TimeUtil::setNowFunction(NowFunction function) { nowFunction() = std::move(function); }
