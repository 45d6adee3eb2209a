#pragma once
// The game's log lines: every line starts with the local time, "hh:mm:ss:mmm | ", read from
// TimeUtil's local clock, then the text ("GlobalLevelModel::enterCheckpoint").
#include <string>

// "%02d:%02d:%02d:%03d | " for the local clock now.
std::string gameLogPrefix();

// One line through tern::log: the prefix, then the formatted text; nothing at all while logging is off.
void gameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "<prefix><className> - <what>", the line of constructors ("constructor") and destructors.
void gameLogLifecycle(const char* className, const char* what);
