// A file's lock: one holder at a time, whoever asks, until it lets go or ends.
#include "tern/platform/FileLock.h"

#include "FileTestSupport.h"
#include "support/RefusedLocks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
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

// A read-only data folder named its lock ".lock cannot be locked (No such file or directory)", the
// reason of the read-only open that followed the refused creation. The creation's reason is told now.
// Where the test runs as root, the lock is tried as the user nobody, to whom the folder is read-only.
TEST(FileLock, ALockFileThatCannotBeMadeInAReadOnlyFolderFailsWithTheCreationsReason) {
    TempDir tmp;
    const std::string folder = tmp / "data";
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    constexpr uid_t kNobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(tmp.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        FileLock lock;
        std::string why;
        const bool failed = lock.tryLock(folder + "/.lock", &why) == FileLock::Result::Failed;
        const std::string said = (failed ? "failed: " : "held: ") + why;
        ::_exit(::write(report[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 4);
    }
    ::close(report[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) said.append(buffer, size_t(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "failed: Permission denied");
    EXPECT_FALSE(std::filesystem::exists(folder + "/.lock"));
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
