#include "native/platform/NativeLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<NativeLogSink> logSink{nullptr};
}  // namespace

void nativeLog(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (NativeLogSink sink = logSink.load()) {
        sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

void setNativeLogSink(NativeLogSink sink) { logSink.store(sink); }
