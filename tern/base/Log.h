#pragma once
// tern::log writes one printf-style line to standard output, flushed, and forwards it to the
// director's debug console when there is one. Safe from any thread; each call has its own buffer.
// A program whose lines nobody reads (a fuzz target) turns logging off, and pays nothing per line.
#include <string>

namespace tern {

// Writes the formatted text (cut after 16380 characters) and one line feed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Identical to log; kept as a second entry point.
void TNLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every logged line, line feed included. The director installs its console's queue here
// and removes it when it is destroyed, so a line logged after that only reaches standard output.
using LogForwarder = void (*)(const char* line);
void setLogForwarder(LogForwarder forwarder);
// A second receiver of every line, apart from the forwarder above so that neither replaces the other:
// the debug console's queue.
void setConsoleLogSink(LogForwarder sink);

// On at start. Off, log and TNLog return at once: nothing is formatted, written or forwarded.
void setLogEnabled(bool enabled);
bool isLogEnabled();

namespace StringUtils {
// printf-style formatting into a string; at most 102399 characters.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace StringUtils

}  // namespace tern
