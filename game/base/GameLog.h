#pragma once
// The game's log lines: every line starts with the local time, "hh:mm:ss:mmm | ", read from
// TimeUtil's local clock, then the text ("ScreenFlow::enterCheckpoint").
#include <string>

// "%02d:%02d:%02d:%03d | " for the local clock now.
std::string gameLogPrefix();

// One line through tern::log: the prefix, then the formatted text; nothing at all while logging is off.
void gameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The detail lines: what sounds play, animations, computer players' moves, constructors and
// destructors, the network's per-message chatter. Off by default, so that a steady match logs only
// what a player or an operator needs (connections, errors, the match's events); the setting
// GRUBBLETON_DETAIL_LOG=1 turns them on. Set on the main thread before other threads log.
void setGameDetailLog(bool on);
bool isGameDetailLog();

// A gameLog line that is written only while detail lines are on; nothing is formatted otherwise.
void gameDetailLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "<prefix><className> - <what>", the detail line of constructors ("constructor") and destructors.
void gameLogLifecycle(const char* className, const char* what);
