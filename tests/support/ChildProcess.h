#pragma once
// Runs the current test again in a new process of this executable: a program of its own, which
// inherits none of this process's threads, and so no lock one of them held (a forked child can find
// such a lock taken for good). Its descriptors without close-on-exec it inherits. The child's test
// body tells by the environment given here that it is the child.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tern::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The child's pid, or -1 when it could not be started.
pid_t startCurrentTestInChild(const Environment& environment);
// Waits at most `patience` for the child to exit, then kills it. Its exit status; -1 when it did not
// exit by itself (killed, ended by a signal) or was never started.
int waitForChild(pid_t child, std::chrono::milliseconds patience);
// Both: the exit status of the child, given as long as a sanitized run of a test may take.
int runCurrentTestInChild(const Environment& environment, std::chrono::milliseconds patience = std::chrono::minutes(6));

}  // namespace tern::test
