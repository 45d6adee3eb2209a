#pragma once
// The platform side's diagnostics: one line per event on standard error (where a desktop session's
// log collects it), apart from the game's log. Any thread.

// Writes the formatted text and a line feed.
void nativeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same, only while the game's detail lines are on (game/base/GameLog.h): the per-message and
// per-frame chatter of the transports.
void nativeDetailLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line (without its line feed) instead of standard error; null restores standard
// error. Set it before the platform side's threads start.
using NativeLogSink = void (*)(const char* line);
void setNativeLogSink(NativeLogSink sink);
