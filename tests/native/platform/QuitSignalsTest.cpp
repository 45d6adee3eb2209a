// A quit signal closes the game as its window does: the first is noted, those that come with it are
// the same request, a later one ends the process by its own action, and one the program was started
// ignoring stays ignored. A write to a gone reader fails and the program goes on. Each case runs in a
// child process of its own, which the signals may end; the child sets each signal's default first, as
// the suite may run under nohup (SIGHUP ignored) or as a background job (SIGINT ignored).
#include "native/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    int noted = -1;       // what received() said after the first signal; -1: the child never said
    int endedBy = 0;      // the signal that ended the child; 0 when it exited
    int exitStatus = -1;  // its exit status when it ended by itself
    int writeError = 0;   // the errno of its write to a gone reader
};

struct Child {
    pid_t pid = -1;
    int report = -1;
};

// What a child does: each quit signal at its default, `ignored` (when not 0) set to SIG_IGN, install,
// then `first` raised, and `second` (when not 0) `gapMilliseconds` after it; then, when asked, a write
// to a pipe whose reader is closed.
struct Sequence {
    int first;
    int second = 0;
    int gapMilliseconds = 0;
    int ignored = 0;
    bool writeToGoneReader = false;
};

Child start(const Sequence& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) std::signal(number, SIG_DFL);
        if (run.ignored != 0) std::signal(run.ignored, SIG_IGN);
        QuitSignals::install();
        raise(run.first);
        const int noted = QuitSignals::received();
        if (write(pipeEnds[1], &noted, sizeof noted) != ssize_t(sizeof noted)) _exit(3);
        if (run.second != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(run.gapMilliseconds));
            raise(run.second);
        }
        int writeError = 0;
        if (run.writeToGoneReader) {
            int gone[2];
            if (pipe(gone) != 0) _exit(3);
            close(gone[0]);
            if (write(gone[1], "x", 1) < 0) writeError = errno;
        }
        if (write(pipeEnds[1], &writeError, sizeof writeError) != ssize_t(sizeof writeError)) _exit(3);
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
    // What was noted of the first, and then, unless the second ended the child, the write's error.
    int said[2] = {};
    size_t got = 0;
    ssize_t n;
    while (got < sizeof said && (n = read(child.report, reinterpret_cast<char*>(said) + got, sizeof said - got)) > 0)
        got += size_t(n);
    if (got >= sizeof(int)) outcome.noted = said[0];
    if (got == sizeof said) outcome.writeError = said[1];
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

// A game whose output went to `| tee game.log` died of SIGPIPE (status 141) at the first line it
// logged after the reader went, before its goodbyes and saves. The write fails now, and it goes on.
TEST(QuitSignals, AWriteToAGoneReaderFailsAndTheProgramGoesOn) {
    Sequence run{SIGTERM};
    run.writeToGoneReader = true;
    const Outcome outcome = finish(start(run));
    EXPECT_EQ(outcome.endedBy, 0);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.writeError, EPIPE);
}
