// A file's lock: one holder at a time, whoever asks, until it lets go or ends.
#include "tern/platform/FileLock.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace tern;
using tern::test::TempDir;

TEST(FileLock, OneHolderAtATimeUntilItLetsGo) {
    TempDir tmp;
    const std::string path = tmp / ".lock";
    FileLock first;
    FileLock second;
    std::string why;
    ASSERT_EQ(first.tryLock(path, &why), FileLock::Result::Held) << why;
    EXPECT_EQ(second.tryLock(path, &why), FileLock::Result::HeldByAnother);
    EXPECT_FALSE(second.isHeld());

    // Another program is refused too, and a held lock ends with its holder.
    const pid_t child = ::fork();
    if (child == 0) {
        FileLock other;
        std::string reason;
        ::_exit(other.tryLock(path, &reason) == FileLock::Result::HeldByAnother ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.unlock();
    EXPECT_EQ(second.tryLock(path, &why), FileLock::Result::Held);
    EXPECT_EQ(first.tryLock(tmp / "missing/.lock", &why), FileLock::Result::Failed);
    EXPECT_EQ(why, "No such file or directory");
}
