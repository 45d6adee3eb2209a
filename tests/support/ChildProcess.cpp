/*
 * Starts this executable again, filtered to the running test, and reduces the child's end to one
 * number. The start step yields a pid or -1, which the wait step accepts as it is, so running a
 * test needs no check in between.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace tern::test {

pid_t startCurrentTestInChild(const Environment& environment) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return -1;
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited entries whose name is given anew are left out, so the child never sees two
        // values for it.
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& given : environment) replaced = replaced || given.first == name;
        if (!replaced) envText.push_back(entry);
    }
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // These pointers refer into envText, so they are taken only after its last push_back; growing
    // the vector could move the strings.
    for (std::string& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return child;
}

int waitForChild(pid_t child, std::chrono::milliseconds patience) {
    // To waitpid and kill, zero and negative values mean groups of processes, not one child.
    if (child <= 0) return -1;
    // Polled: waitpid has no timeout of its own. A hang, never a measure.
    const auto end = std::chrono::steady_clock::now() + patience;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waited == 0) {
        ADD_FAILURE() << "the child " << child << " still ran after " << patience.count() << " ms; killed";
        kill(child, SIGKILL);
        // Collects the killed child so that no zombie remains.
        waitpid(child, &status, 0);
        return -1;
    }
    if (waited != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int runCurrentTestInChild(const Environment& environment, std::chrono::milliseconds patience) {
    return waitForChild(startCurrentTestInChild(environment), patience);
}

}  // namespace tern::test
