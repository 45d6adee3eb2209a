// A quit signal closes the game as its window does: the first of each kind is noted, a second one
// ends the process by its own action, and one the program was started ignoring stays ignored. Each
// case runs in a child process of its own, which the signals may end; the child sets each signal's
// default first, as the suite may run under nohup (SIGHUP ignored) or as a background job (SIGINT
// ignored).
#include "native/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

struct Outcome {
    int noted = -1;        // what received() said after the first signal; -1: the child never said
    bool endedBy = false;  // the child ended by the signal itself
    int exitStatus = -1;   // its exit status when it ended by itself
};

// In a child: `ignored` set to SIG_IGN before install, then `number` raised twice.
Outcome raiseTwice(int number, int ignored) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        for (const int each : {SIGTERM, SIGINT, SIGHUP}) std::signal(each, SIG_DFL);
        if (ignored != 0) std::signal(ignored, SIG_IGN);
        QuitSignals::install();
        raise(number);
        const int noted = QuitSignals::received();
        if (write(pipeEnds[1], &noted, sizeof noted) != ssize_t(sizeof noted)) _exit(3);
        raise(number);
        _exit(0);
    }
    close(pipeEnds[1]);
    Outcome outcome;
    int noted = 0;
    if (read(pipeEnds[0], &noted, sizeof noted) == ssize_t(sizeof noted)) outcome.noted = noted;
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return outcome;
    outcome.endedBy = WIFSIGNALED(status) && WTERMSIG(status) == number;
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    return outcome;
}

}  // namespace

TEST(QuitSignals, TheFirstIsNotedAndASecondEndsTheGameAtOnce) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(QuitSignals::name(number));
        const Outcome outcome = raiseTwice(number, 0);
        EXPECT_EQ(outcome.noted, number) << "the first one ended the game without its close";
        EXPECT_TRUE(outcome.endedBy);
    }
}

TEST(QuitSignals, OneIgnoredAtTheStartStaysIgnored) {
    const Outcome outcome = raiseTwice(SIGHUP, SIGHUP);
    EXPECT_EQ(outcome.noted, 0);
    EXPECT_FALSE(outcome.endedBy);
    EXPECT_EQ(outcome.exitStatus, 0);
}
