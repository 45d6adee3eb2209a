// A quit signal closes the game as its window does: the first is noted, those that come with it are
// the same request, a later one ends the process by its own action, and one the program was started
// ignoring stays ignored. Each case runs in a child process of its own, which the signals may end; the
// child sets each signal's default first, as the suite may run under nohup (SIGHUP ignored) or as a
// background job (SIGINT ignored).
#include "native/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    int noted = -1;       // what received() said after the first signal; -1: the child never said
    int endedBy = 0;      // the signal that ended the child; 0 when it exited
    int exitStatus = -1;  // its exit status when it ended by itself
};

struct Child {
    pid_t pid = -1;
    int report = -1;
};

// What a child does: each quit signal at its default, `ignored` (when not 0) set to SIG_IGN, install,
// then `first` raised, and `second` (when not 0) `gapMilliseconds` after it.
struct Sequence {
    int first;
    int second = 0;
    int gapMilliseconds = 0;
    int ignored = 0;
};

Child start(const Sequence& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
        if (run.ignored != 0) std::signal(run.ignored, SIG_IGN);
        QuitSignals::install();
        raise(run.first);
        const int noted = QuitSignals::received();
        if (write(pipeEnds[1], &noted, sizeof noted) != ssize_t(sizeof noted)) _exit(3);
        if (run.second != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(run.gapMilliseconds));
            raise(run.second);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return {};
    }
    return {pid, pipeEnds[0]};
}

Outcome finish(const Child& child) {
    Outcome outcome;
    if (child.pid < 0) return outcome;
    int noted = 0;
    if (read(child.report, &noted, sizeof noted) == ssize_t(sizeof noted)) outcome.noted = noted;
    close(child.report);
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid) return outcome;
    if (WIFSIGNALED(status)) outcome.endedBy = WTERMSIG(status);
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    return outcome;
}

}  // namespace

// A logout's SIGTERM and SIGHUP a millisecond apart, or a closed terminal's two SIGHUPs, once ended a
// host at once (status 129), its clients told the connection was lost: they are one request, which
// ends the game in order. A second one a second later, as a player's second Ctrl-C, ends it at once.
TEST(QuitSignals, ThoseThatComeTogetherAreOneRequestALaterOneEndsTheGameAtOnce) {
    struct Case {
        const char* what;
        Sequence run;
        int endedBy;  // 0: the child exits by itself
    };
    const std::vector<Case> cases = {
        {"a logout", {SIGTERM, SIGHUP, 1}, 0},
        {"a closed terminal", {SIGHUP, SIGHUP, 0}, 0},
        {"Ctrl-C pressed twice at once", {SIGINT, SIGINT, 0}, 0},
        {"a second SIGTERM a second later", {SIGTERM, SIGTERM, 1000}, SIGTERM},
        {"a second Ctrl-C a second later", {SIGINT, SIGINT, 1000}, SIGINT},
        {"a second SIGHUP a second later", {SIGHUP, SIGHUP, 1000}, SIGHUP},
        {"Ctrl-C a second after a logout's SIGTERM", {SIGTERM, SIGINT, 1000}, SIGINT},
    };
    // The children wait their gaps side by side.
    std::vector<Child> children;
    for (const Case& c : cases) children.push_back(start(c.run));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const Outcome outcome = finish(children[i]);
        EXPECT_EQ(outcome.noted, c.run.first) << "the first one ended the game without its close";
        EXPECT_EQ(outcome.endedBy, c.endedBy);
        if (c.endedBy == 0) {
            EXPECT_EQ(outcome.exitStatus, 0);
        }
    }
}

// Raised twice, a second apart, so that the second would end the game were it caught.
TEST(QuitSignals, OneIgnoredAtTheStartStaysIgnored) {
    const std::vector<int> numbers = {SIGHUP, SIGINT};
    std::vector<Child> children;
    for (const int number : numbers) children.push_back(start({number, number, 1000, number}));
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(QuitSignals::name(numbers[i]));
        const Outcome outcome = finish(children[i]);
        EXPECT_EQ(outcome.noted, 0);
        EXPECT_EQ(outcome.endedBy, 0);
        EXPECT_EQ(outcome.exitStatus, 0);
    }
}
