/*
 * Restarts the program in two steps: a request only sets a flag, and the end of the program acts
 * on it by replacing the process image with execv. The arguments are read back from the kernel at
 * that moment, so nothing has to be saved at start-up.
 */
#include "native/platform/Relauncher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "native/platform/NativeLog.h"

namespace {

bool s_restartRequested = false;

// The listening socket, the display connection and every other descriptor stay with the old program.
void closeDescriptorsOnExec() {
    // Marks the descriptors rather than closing them, so they stay usable here if execv fails.
    if (close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
    long maxDescriptor = sysconf(_SC_OPEN_MAX);
    // Bounds the loop: no limit (-1) and a limit of 1048576 both become 65536.
    if (maxDescriptor < 0 || maxDescriptor > 65536) maxDescriptor = 65536;
    for (long fd = 3; fd < maxDescriptor; ++fd) {
        const int flags = fcntl(int(fd), F_GETFD);
        if (flags >= 0) (void)fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

}  // namespace

std::vector<std::string> Relauncher::ownArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        // Steps over the NUL: "game\0--x\0" is 9 bytes, start goes 0, 5, 9 and the loop ends
        // without an extra empty argument, while an empty one in the middle is kept.
        start = end + 1;
    }
    return arguments;
}

void Relauncher::requestRestart() { s_restartRequested = true; }

bool Relauncher::isRestartRequested() { return s_restartRequested; }

bool Relauncher::replaceProcess(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // These pointers borrow from `arguments`, which must stay unchanged until execv.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Lines still buffered would be lost with the old program.
    std::fflush(nullptr);
    closeDescriptorsOnExec();
    execv(path.c_str(), argv.data());
    nativeLog("Relauncher: %s could not be started: errno %d", path.c_str(), errno);
    return false;
}

bool Relauncher::restartIfRequested() {
    if (!s_restartRequested) return false;
    // Cleared first, so a failed start is not tried again by a second call.
    s_restartRequested = false;
    return replaceProcess("/proc/self/exe", ownArguments());
}
