// A file's lock: one holder at a time, whoever asks, until it lets go or ends.
#include "tern/platform/FileLock.h"

#include "FileTestSupport.h"
#include "support/RefusedLocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace tern;
using tern::test::RefusedLocks;
using tern::test::TempDir;

namespace {

// An empty file of that mode.
void writeFileMode(const std::string& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

}  // namespace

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

// A lock needs only a descriptor that can be read: a lock file this program may not write, or a
// folder of its name, is locked all the same, and so is a folder itself, whatever link leads to it.
TEST(FileLock, WhatCanOnlyBeReadIsLockedAndSoIsAFolder) {
    TempDir tmp;
    std::filesystem::create_directory(tmp / "dir.lock");
    writeFileMode(tmp / "readonly.lock", 0444);
    std::filesystem::create_directory(tmp / "data");
    std::filesystem::create_directory_symlink(tmp / "data", tmp / "linked");
    struct Case {
        const char* what;
        std::function<FileLock::Result(FileLock&, std::string*)> lock;
        std::function<FileLock::Result(FileLock&, std::string*)> again;
    };
    const std::vector<Case> cases = {
        {"a folder where the lock file goes",
         [&](FileLock& l, std::string* w) { return l.tryLock(tmp / "dir.lock", w); },
         [&](FileLock& l, std::string* w) { return l.tryLock(tmp / "dir.lock", w); }},
        {"a read-only lock file", [&](FileLock& l, std::string* w) { return l.tryLock(tmp / "readonly.lock", w); },
         [&](FileLock& l, std::string* w) { return l.tryLock(tmp / "readonly.lock", w); }},
        {"a folder and a link to it", [&](FileLock& l, std::string* w) { return l.tryLockFolder(tmp / "data/", w); },
         [&](FileLock& l, std::string* w) { return l.tryLockFolder(tmp / "linked", w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileLock first;
        FileLock second;
        std::string why;
        ASSERT_EQ(c.lock(first, &why), FileLock::Result::Held) << why;
        EXPECT_EQ(c.again(second, &why), FileLock::Result::HeldByAnother);
        first.unlock();
        EXPECT_EQ(c.again(second, &why), FileLock::Result::Held) << why;
    }
    EXPECT_EQ(std::filesystem::file_size(tmp / "readonly.lock"), 0u);
}

// Where the file system keeps no locks, the reason is said.
TEST(FileLock, RefusedLocksFailWithTheirReason) {
    TempDir tmp;
    RefusedLocks refused;
    FileLock lock;
    std::string why;
    EXPECT_EQ(lock.tryLock(tmp / ".lock", &why), FileLock::Result::Failed);
    EXPECT_EQ(why, "No locks available");
    why.clear();
    EXPECT_EQ(lock.tryLockFolder(tmp.path(), &why), FileLock::Result::Failed);
    EXPECT_EQ(why, "No locks available");
    EXPECT_FALSE(lock.isHeld());
}
