/*
 * Formats each diagnostic line into a local buffer and passes it to the installed sink, or to
 * standard error without one.
 */
#include "native/platform/NativeLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "game/base/GameLog.h"

namespace {

std::atomic<NativeLogSink> logSink{nullptr};

void writeNativeLine(const char* format, va_list args) {
    char text[4096];
    // vsnprintf stays within the buffer, so a line longer than 4095 bytes is cut.
    std::vsnprintf(text, sizeof(text), format, args);
    // One load serves both the test and the call, so a sink changed meanwhile cannot turn null in
    // between.
    if (NativeLogSink sink = logSink.load()) {
        sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

}  // namespace

void nativeLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeNativeLine(format, args);
    va_end(args);
}

void nativeDetailLog(const char* format, ...) {
    if (!isGameDetailLog()) return;
    va_list args;
    va_start(args, format);
    writeNativeLine(format, args);
    va_end(args);
}

void setNativeLogSink(NativeLogSink sink) { logSink.store(sink); }
