/*
 * Formats each log line into its own heap buffer, then passes it to standard output, the forwarder
 * and the console sink, in that order. The enabled flag is tested before any formatting, and the
 * shared settings are atomics, so no lock is taken. StringUtils::format uses the same malloc and
 * vsnprintf approach but returns the text as a string.
 */
#include "tern/base/Log.h"

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tern/base/WorkCounters.h"

namespace tern {
namespace {

constexpr size_t kLogBufferSize = 16384;
constexpr size_t kFormatBufferSize = 100 * 1024;

std::atomic<LogForwarder> s_forwarder{nullptr};
std::atomic<LogForwarder> s_consoleSink{nullptr};
std::atomic<bool> s_enabled{true};

void _log(const char* format, va_list args) {
    size_t size = kLogBufferSize;
    char* buf = nullptr;
    for (;;) {
        buf = static_cast<char*>(std::malloc(size));
        if (!buf) return;
        va_list copy;
        // Each attempt consumes its argument list, so a retry needs a fresh copy.
        va_copy(copy, args);
        // Text that is too long still gives a result of 0 or more, so it is cut rather than
        // retried; only a formatting error reaches the doubling below.
        int written = std::vsnprintf(buf, size - 3, format, copy);
        va_end(copy);
        if (written >= 0) break;
        std::free(buf);
        buf = nullptr;
        // Stops before size can outgrow an int: the last buffer tried is 2^30 bytes.
        if (size > INT_MAX / 2) return;
        size *= 2;
    }
    // The text is at most size - 4 characters; room remains for the line feed and the terminator.
    size_t len = 0;
    while (buf[len]) ++len;
    buf[len] = '\n';
    buf[len + 1] = '\0';
    WorkCounters::add(WorkCounters::LOG_LINES);
    std::fprintf(stdout, "%s", buf);
    std::fflush(stdout);
    // Loaded once into a local, so a concurrent reset cannot turn the pointer null between test
    // and call. The line is freed below, so a receiver that needs it later must copy it.
    if (LogForwarder forward = s_forwarder.load(std::memory_order_acquire)) forward(buf);
    if (LogForwarder sink = s_consoleSink.load(std::memory_order_acquire)) sink(buf);
    std::free(buf);
}

}  // namespace

void log(const char* format, ...) {
    if (!s_enabled.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void TNLog(const char* format, ...) {
    if (!s_enabled.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void setLogForwarder(LogForwarder forwarder) { s_forwarder.store(forwarder, std::memory_order_release); }

void setConsoleLogSink(LogForwarder sink) { s_consoleSink.store(sink, std::memory_order_release); }

void setLogEnabled(bool enabled) { s_enabled.store(enabled, std::memory_order_relaxed); }

bool isLogEnabled() { return s_enabled.load(std::memory_order_relaxed); }

namespace StringUtils {
std::string format(const char* format, ...) {
    std::string ret;
    char* buf = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (!buf) return ret;
    buf[0] = '\0';
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(buf, kFormatBufferSize, format, args) < 0) buf[0] = '\0';
    va_end(args);
    // Copies up to the first zero byte, so a %c given 0 ends the result there.
    ret = buf;
    std::free(buf);
    return ret;
}
}  // namespace StringUtils

}  // namespace tern
