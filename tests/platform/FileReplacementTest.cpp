// Replacing a file through a temporary beside it: names nobody else gives a file, a clean-up that
// leaves a running write alone, links written through, and refusals that say why.
#include "tern/platform/FileReplacement.h"

#include "FileTestSupport.h"
#include "support/RefusedLocks.h"
#include "support/RefusedModes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace tern;
using tern::test::readFile;
using tern::test::TempDir;
using tern::test::writeFile;

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string loggedWhile(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(FileReplacement, OnlyItsOwnTemporariesCountAsLeftovers) {
    TempDir tmp;
    const std::string target = tmp / "userdata.txt";
    FileReplacement replacement;
    std::string why;
    ASSERT_TRUE(replacement.open(target, &why)) << why;
    const std::vector<std::string> during = namesIn(tmp.path());
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(FileReplacement::isTemporaryName("userdata.txt", during[0])) << during[0];

    struct Case {
        const char* entry;
        bool temporary;
    };
    for (const Case& c : std::vector<Case>{
             {".userdata.txt.tern-partial-QHsBtT", true},
             // What a player keeps beside the file, and what earlier versions of the game left.
             {"userdata.txt.backup", false},
             {"userdata.txt.old123", false},
             {"userdata.txt.2024v1", false},
             {"userdata.txt.QHsBtT", false},
             {"userdata.txt.bak", false},
             {"userdata.txt.damaged-1", false},
             {".userdata.txt.tern-partial-QHsBt", false},
             {".userdata.txt.tern-partial-QHsBtTx", false},
             {".userdata.txt.tern-partial-QH-BtT", false},
             {".notes.txt.tern-partial-QHsBtT", false},
         }) {
        EXPECT_EQ(FileReplacement::isTemporaryName("userdata.txt", c.entry), c.temporary) << c.entry;
    }
}

TEST(FileReplacement, TheCleanUpLeavesAWriteInProgressAloneAndRemovesAKilledOne) {
    TempDir tmp;
    const std::string target = tmp / "userdata.txt";
    writeFile(target, "old");
    writeFile(tmp / ".userdata.txt.tern-partial-k1lled", "half");  // a write killed mid-way
    writeFile(tmp / "userdata.txt.backup", "mine");

    FileReplacement running;  // another game's write, still going
    std::string why;
    ASSERT_TRUE(running.open(target, &why)) << why;
    ASSERT_TRUE(running.write("new", 3, &why)) << why;
    std::string log;
    log = loggedWhile([&] { EXPECT_EQ(FileReplacement::removeLeftovers(target), 1); });
    EXPECT_EQ(log,
              "tern: removed " + tmp / ".userdata.txt.tern-partial-k1lled" + ", left by a write that did not finish\n");
    ASSERT_TRUE(running.commit(&why)) << why;
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"userdata.txt", "userdata.txt.backup"}));
}

TEST(FileReplacement, ALinkIsWrittenThroughToTheFileItNames) {
    TempDir tmp;
    writeFile(tmp / "elsewhere/userdata.txt", "old");
    std::filesystem::create_symlink(tmp / "elsewhere/userdata.txt", tmp / "userdata.txt");
    FileReplacement replacement;
    std::string why;
    ASSERT_TRUE(replacement.open(tmp / "userdata.txt", &why)) << why;
    EXPECT_EQ(replacement.getTarget(), tmp / "elsewhere/userdata.txt");
    ASSERT_TRUE(replacement.write("new", 3, &why));
    ASSERT_TRUE(replacement.commit(&why)) << why;
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "userdata.txt"));
    EXPECT_EQ(readFile(tmp / "elsewhere/userdata.txt"), "new");
    EXPECT_EQ(namesIn(tmp / "elsewhere"), std::vector<std::string>{"userdata.txt"});

    // A killed write through the link is cleared beside the file it names.
    writeFile(tmp / "elsewhere/.userdata.txt.tern-partial-k1lled", "half");
    loggedWhile([&] { EXPECT_EQ(FileReplacement::removeLeftovers(tmp / "userdata.txt"), 1); });
}

TEST(FileReplacement, WhatMayNotBeReplacedIsRefusedWithItsReason) {
    TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(tmp / "folder");
    std::filesystem::create_symlink(tmp / "gone", tmp / "dangling");
    std::filesystem::create_symlink("/dev/null", tmp / "device");
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {"pipe", "it is not a regular file"},
             {"device", "it is not a regular file"},
             {"folder", "it is a folder"},
             {"dangling", "it is a link to nothing"},
             {"missing/file", "No such file or directory"},
         }) {
        FileReplacement replacement;
        std::string why;
        EXPECT_FALSE(replacement.open(tmp / c.name, &why)) << c.name;
        EXPECT_EQ(why, c.reason) << c.name;
    }
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"dangling", "device", "folder", "pipe"}));
    struct stat st;
    ASSERT_EQ(::stat((tmp / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileReplacement, AnUncommittedReplacementLeavesTheFileAsItWas) {
    TempDir tmp;
    writeFile(tmp / "state.txt", "old");
    {
        FileReplacement replacement;
        std::string why;
        ASSERT_TRUE(replacement.open(tmp / "state.txt", &why));
        FILE* stream = replacement.stream(&why);
        ASSERT_NE(stream, nullptr) << why;
        std::fputs("half of the new", stream);
    }
    EXPECT_EQ(readFile(tmp / "state.txt"), "old");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"state.txt"});
}

// A file system that refuses locks (a network share whose lock service does not answer) once left
// eight empty temporaries a write and saved nothing. The write now goes through unlocked, and the
// clean-up tells a killed write's temporary by its age: one unchanged for an hour goes, a fresh one
// (a write in progress) stays.
TEST(FileReplacement, WhereLocksAreRefusedWritesGoThroughAndOnlyOldLeftoversGo) {
    TempDir tmp;
    const std::string target = tmp / "userdata.txt";
    writeFile(target, "old");
    writeFile(tmp / ".userdata.txt.tern-partial-k1lled", "half");
    writeFile(tmp / ".userdata.txt.tern-partial-runn1n", "a write in progress");
    const struct timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / ".userdata.txt.tern-partial-k1lled").c_str(), anHourAgo, 0), 0);

    tern::test::RefusedLocks refused;
    const int refusedBefore = tern::test::RefusedLocks::refusedCalls();
    std::string log = loggedWhile([&] { EXPECT_EQ(FileReplacement::removeLeftovers(target), 1); });
    EXPECT_NE(log.find("tern-partial-k1lled, left by a write that did not finish"), std::string::npos) << log;
    for (const char* bytes : {"new", "newer"}) {
        FileReplacement replacement;
        std::string why;
        ASSERT_TRUE(replacement.open(target, &why)) << why;
        ASSERT_TRUE(replacement.write(bytes, std::strlen(bytes), &why)) << why;
        ASSERT_TRUE(replacement.commit(&why)) << why;
        EXPECT_EQ(readFile(target), bytes);
    }
    EXPECT_GT(tern::test::RefusedLocks::refusedCalls(), refusedBefore);  // the locks were asked for
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{".userdata.txt.tern-partial-runn1n", "userdata.txt"}));
}

// On FAT through FUSE fchmod answers ENOSYS, and every replacement was abandoned: "not saved:
// Function not implemented", and a first start wrote no file at all. Where the file system keeps no
// permissions (ENOSYS, ENOTSUP, EPERM) the file now takes those it gives, and the save goes on; any
// other failure still fails it with its reason, the old content kept.
TEST(FileReplacement, AFileSystemThatKeepsNoPermissionsStillTakesTheFile) {
    struct Case {
        int error;
        bool saved;
    };
    for (const Case& c : std::vector<Case>{{ENOSYS, true}, {ENOTSUP, true}, {EPERM, true}, {EIO, false}}) {
        SCOPED_TRACE(std::strerror(c.error));
        TempDir tmp;
        writeFile(tmp / "userdata.txt", "old");
        for (const char* name : {"userdata.txt", "coins.txt"}) {  // replaced, and new
            tern::test::RefusedModes refused(c.error);
            const int refusedBefore = tern::test::RefusedModes::refusedCalls();
            FileReplacement replacement;
            std::string why;
            ASSERT_TRUE(replacement.open(tmp / name, &why)) << why;
            ASSERT_TRUE(replacement.write("new", 3, &why)) << why;
            EXPECT_EQ(replacement.commit(&why), c.saved) << why;
            EXPECT_GT(tern::test::RefusedModes::refusedCalls(), refusedBefore);  // the mode was asked for
            if (!c.saved) {
                EXPECT_EQ(why, std::strerror(c.error));
            }
        }
        EXPECT_EQ(readFile(tmp / "userdata.txt"), c.saved ? "new" : "old");
        EXPECT_EQ(namesIn(tmp.path()), c.saved ? (std::vector<std::string>{"coins.txt", "userdata.txt"})
                                               : std::vector<std::string>{"userdata.txt"});
        if (c.saved) {
            EXPECT_EQ(readFile(tmp / "coins.txt"), "new");
        }
    }
}
