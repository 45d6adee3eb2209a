#include "game/base/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "game/base/TimeUtil.h"
#include "tern/base/Log.h"

std::string gameLogPrefix() {
    int64_t ms = TimeUtil::msNowLocal();
    time_t seconds = time_t(ms / 1000);
    int millis = int(ms % 1000);
    if (millis < 0) millis += 1000;
    struct tm local = {};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d:%03d | ", local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

void gameLog(const char* format, ...) {
    if (!tern::isLogEnabled()) return;  // no clock, no formatting
    char text[16384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    tern::log("%s%s", gameLogPrefix().c_str(), text);
}

void gameLogLifecycle(const char* className, const char* what) { gameLog("%s - %s", className, what); }
