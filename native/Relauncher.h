#pragma once
// Starting the program again after it quits: a detached child waits a moment, then runs the program's
// own executable (/proc/self/exe) with the arguments this process was started with. No shell takes
// part, so no argument is ever read as a command.
#include <chrono>
#include <string>
#include <vector>

class Relauncher {
public:
    // The arguments of this process (argument 0 included), from /proc/self/cmdline.
    static std::vector<std::string> ownArguments();
    // Runs `path` with `arguments` after `delay`, in a grandchild that outlives this process and is
    // never waited for; it inherits no descriptor beyond standard input, output and error. False when
    // no child could be made.
    static bool spawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds delay);
    // The program again, about 0.33 s from now.
    static bool relaunchSelf();
};
