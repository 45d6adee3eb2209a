#pragma once
// A short message to the user with one "OK" button, and the script log line.
//
// On Linux the message always goes to standard error as one line. When a display exists, nobody
// reads standard error (it is not a terminal) and dialogs are not switched off (the variables CI or
// TERN_NO_DIALOGS, set for tests), it is also shown with zenity, else xmessage, started with an
// argument vector. While no window exists the call waits for the user's "OK"; with a window it
// returns at once. Main thread only.

namespace tern {

// Either text may be null (shown empty).
void MessageBox(const char* msg, const char* title);
// Writes the text and a line feed to standard output.
void LuaLog(const char* logContent);

}  // namespace tern
