#include "game/base/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "game/base/PeerLogScope.h"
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
    uint64_t leftOut = 0;
    if (!PeerLogScope::admit(&leftOut)) return;
    char text[16384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const std::string* peer = PeerLogScope::current();
    if (!peer) {
        tern::log("%s%s", gameLogPrefix().c_str(), text);
    } else if (leftOut == 0) {
        tern::log("%s%.*s", gameLogPrefix().c_str(), int(PeerLogScope::kMaxLineBytes), text);
    } else {
        tern::log("%s%.*s (%llu more lines about %.64s left out since the last)", gameLogPrefix().c_str(),
                  int(PeerLogScope::kMaxLineBytes), text, static_cast<unsigned long long>(leftOut), peer->c_str());
    }
}

void gameLogLifecycle(const char* className, const char* what) { gameLog("%s - %s", className, what); }
