#include "native/Relauncher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <iterator>

#include "native/NativeLog.h"

std::vector<std::string> Relauncher::ownArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

bool Relauncher::spawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds delay) {
    // Everything the children use is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    timespec pause{time_t(delay.count() / 1000), long(delay.count() % 1000) * 1000000L};
    long maxDescriptor = sysconf(_SC_OPEN_MAX);
    if (maxDescriptor < 0 || maxDescriptor > 65536) maxDescriptor = 65536;

    pid_t child = fork();
    if (child < 0) {
        nativeLog("Relauncher: fork failed: errno %d", errno);
        return false;
    }
    if (child == 0) {
        // The grandchild is adopted by init when the child leaves, so nobody has to wait for it.
        if (fork() != 0) _exit(0);
        // The listening socket and every other descriptor stay with the old program.
        if (close_range(3, UINT_MAX, 0) != 0) {
            for (long fd = 3; fd < maxDescriptor; ++fd) close(int(fd));
        }
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool Relauncher::relaunchSelf() {
    return spawnDetached("/proc/self/exe", ownArguments(), std::chrono::milliseconds(330));
}
