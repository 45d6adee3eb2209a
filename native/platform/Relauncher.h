#pragma once
// Starting the program again: once the program has shut down as it does for quitting, the process
// replaces itself with its own executable (/proc/self/exe) and the arguments it was started with.
// The process id stays, so a terminal, a script or a launcher that started the game still follows
// it and gets its exit code. No shell takes part, so no argument is ever read as a command.
#include <string>
#include <vector>

class Relauncher {
public:
    // The arguments of this process (argument 0 included), from /proc/self/cmdline.
    static std::vector<std::string> ownArguments();
    // Asks for a restart at the end of the program (restartIfRequested). Main thread only.
    static void requestRestart();
    static bool isRestartRequested();
    // Runs `path` with `arguments` in place of this process; descriptors beyond standard input,
    // output and error are closed on the way. Returns (false, with a log line) only when that failed.
    static bool replaceProcess(const std::string& path, const std::vector<std::string>& arguments);
    // The program again in this process when a restart was asked for; call it after the shut-down.
    // Returns false when none was asked for or the program could not be started.
    static bool restartIfRequested();
};
