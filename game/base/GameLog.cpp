/*
 * Puts game lines through two admission checks, formats those that pass and hands them to
 * tern::log behind a clock prefix. Ordinary and detail lines share one writer, which shortens a
 * line and adds notes on what was held back when a peer or a host command is in scope.
 */
#include "game/base/GameLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "game/base/HostCommandLogScope.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "tern/base/Log.h"

namespace {

// Relaxed access is enough, since the flag guards no other data.
std::atomic<bool> detailLines{false};

void writeGameLine(const char* format, va_list args, bool detail) {
    uint64_t heldLike = 0;
    // Gets the unformatted text, so refused lines cost no formatting; a line refused here never
    // reaches the peer check.
    if (!HostCommandLogScope::admit(format, &heldLike, detail)) return;
    uint64_t leftOut = 0;
    if (!PeerLogScope::admit(&leftOut)) return;
    char text[16384];
    // Longer text is cut to 16383 bytes plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    const std::string* peer = PeerLogScope::current();
    if (!peer && !HostCommandLogScope::active()) {
        // The finished text goes in as an argument, so a percent sign in it is not read as a
        // format.
        tern::log("%s%s", gameLogPrefix().c_str(), text);
        return;
    }
    // Lines a peer or a host's command caused: cut short, and saying what was held back.
    std::string notes;
    if (heldLike > 0) notes += " (" + std::to_string(heldLike) + " more like it held back)";
    if (peer && leftOut > 0) {
        notes +=
            " (" + std::to_string(leftOut) + " more lines about " + peer->substr(0, 64) + " left out since the last)";
    }
    tern::log("%s%.*s%s", gameLogPrefix().c_str(), int(PeerLogScope::kMaxLineBytes), text, notes.c_str());
}

}  // namespace

std::string gameLogPrefix() {
    int64_t ms = TimeUtil::msNowLocal();
    time_t seconds = time_t(ms / 1000);
    int millis = int(ms % 1000);
    if (millis < 0) millis += 1000;
    struct tm local = {};
    // Fills the caller's own struct, where localtime would share one buffer between threads.
    localtime_r(&seconds, &local);
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d:%03d | ", local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

void gameLog(const char* format, ...) {
    if (!tern::isLogEnabled()) return;  // no clock, no formatting
    va_list args;
    va_start(args, format);
    writeGameLine(format, args, false);
    va_end(args);
}

void setGameDetailLog(bool on) { detailLines.store(on, std::memory_order_relaxed); }

bool isGameDetailLog() { return detailLines.load(std::memory_order_relaxed); }

void gameDetailLog(const char* format, ...) {
    if (!isGameDetailLog() || !tern::isLogEnabled()) return;
    va_list args;
    va_start(args, format);
    writeGameLine(format, args, true);
    va_end(args);
}

void gameLogLifecycle(const char* className, const char* what) { gameDetailLog("%s - %s", className, what); }
