// Writing files, renaming and removing them, folders and file information.
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

using namespace tern;
using tern::test::readFile;
using tern::test::SharedFileUtilsTest;
using tern::test::TempDir;
using tern::test::writeFile;

namespace {

std::string captureLog(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

// Counts the folder's direct entries, hidden ones included, so a leftover temporary file would
// show up.
size_t entriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

using FileUtilsWrite = SharedFileUtilsTest;

TEST_F(FileUtilsWrite, WritesEveryByteOfStringsAndData) {
    const std::string text("a\0b\nc", 5);
    ASSERT_TRUE(files->writeStringToFile(text, tmp / "text.bin"));
    EXPECT_EQ(readFile(tmp / "text.bin"), text);

    Data d;
    d.copy(reinterpret_cast<const unsigned char*>("xyz"), 3);
    ASSERT_TRUE(files->writeDataToFile(d, tmp / "text.bin"));  // truncates the longer file
    EXPECT_EQ(readFile(tmp / "text.bin"), "xyz");
}

TEST_F(FileUtilsWrite, FailedWritesReportFailure) {
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>("xyz"), 3);
    // A folder that does not exist: nothing is created.
    EXPECT_FALSE(files->writeDataToFile(d, tmp / "missing/file.bin"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "missing"));
    // The file opens, but the bytes never reach it. Without the device, "wb" would create a file.
    struct stat full;
    if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode)) GTEST_SKIP() << "no /dev/full";
    // This device opens but fails every write for lack of space. Three bytes fit in a stdio
    // buffer, so the error can come as late as the flush or close, and success may be reported
    // only after that.
    const std::string out = captureLog([&] { EXPECT_FALSE(files->writeDataToFile(d, "/dev/full")); });
    EXPECT_NE(out.find("writeDataToFile: writing /dev/full failed"), std::string::npos);
    EXPECT_FALSE(files->writeStringToFile("text", "/dev/full"));
}

TEST_F(FileUtilsWrite, AtomicWritesReplaceTheTargetWholeAndKeepItsPermissions) {
    const std::string target = tmp / "home/state.txt";
    ASSERT_TRUE(files->writeFileAtomically("first", target));
    EXPECT_EQ(readFile(target), "first");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(files->writeFileAtomically("second, longer", target));
    EXPECT_EQ(readFile(target), "second, longer");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // A new file takes the target's place, so the mode has to be carried over: under umask 022 a
    // new file would get 0644 and not 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesIn(tmp / "home"), 1u);  // no temporary file left behind

    // A refusal names its reason.
    EXPECT_EQ(captureLog([&] { EXPECT_FALSE(files->writeFileAtomically("x", tmp / "missing/state.txt")); }),
              "tern: writing " + tmp / "missing/state.txt" +
                  " failed: No such file or directory; the file keeps its old content\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "missing"));
    // A path that ends in "/" names the folder itself, so there is no file to replace.
    captureLog([&] { EXPECT_FALSE(files->writeFileAtomically("x", tmp / "home/")); });
    // Special files are never swapped for plain ones.
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(captureLog([&] { EXPECT_FALSE(files->writeFileAtomically("x", tmp / "pipe")); }),
              "tern: writing " + tmp / "pipe" + " failed: it is not a regular file; the file keeps its old content\n");
    struct stat pipeStat;
    ASSERT_EQ(::stat((tmp / "pipe").c_str(), &pipeStat), 0);
    EXPECT_TRUE(S_ISFIFO(pipeStat.st_mode));
    std::filesystem::create_directories(tmp / "folder");
    captureLog([&] { EXPECT_FALSE(files->writeFileAtomically("x", tmp / "folder")); });
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "folder"));
}

TEST_F(FileUtilsWrite, AnAtomicWriteGivesAFileItsOwnerCannotUseTheFoldersUsualMode) {
    const std::string target = tmp / "home/state.txt";
    // The umask can be read only by setting it, so the old value is taken here and put back at
    // once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // In each of these modes the owner lacks the right to read, to write or both. The test above
    // uses 0640, which gives the owner both, and there the mode is kept.
    for (const mode_t broken : {mode_t(0), mode_t(0200), mode_t(0444)}) {
        writeFile(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), broken), 0);
        ASSERT_TRUE(files->writeFileAtomically("new", target)) << std::oct << broken;
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // With umask 022 this is 0644. The wider mask 07777 takes in the set-id and sticky bits,
        // which must be clear too.
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << broken;
    }
}

TEST_F(FileUtilsWrite, DamagedFilesAreSetAsideWithTheNewestCopyFirst) {
    const std::string target = tmp / "home/state.txt";
    std::string keptAs;
    // With no file to set aside, the call returns false and logs something.
    EXPECT_FALSE(captureLog([&] { EXPECT_FALSE(FileUtils::setAsideDamagedFile(target, 2, &keptAs)); }).empty());
    // At most two copies are kept. After "two", damaged-1 holds "two" and damaged-2 holds "one";
    // after "three" both shift by one and "one" is dropped.
    for (const char* bytes : {"one", "two", "three"}) {
        writeFile(target, bytes);
        ASSERT_TRUE(FileUtils::setAsideDamagedFile(target, 2, &keptAs));
        EXPECT_EQ(keptAs, target + ".damaged-1");
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    EXPECT_EQ(readFile(target + ".damaged-1"), "three");
    EXPECT_EQ(readFile(target + ".damaged-2"), "two");
    EXPECT_FALSE(std::filesystem::exists(target + ".damaged-3"));
}

// A damaged file reached through a link once had the link moved aside: later writes made a file of
// their own in its place and never reached the player's file again. The link stays, its file's bytes
// are copied, once, and the next write goes through it.
TEST_F(FileUtilsWrite, ADamagedLinkStaysALinkAndItsBytesAreCopied) {
    const std::string target = tmp / "home/state.txt";
    const std::string players = tmp / "mine/state.txt";
    std::filesystem::create_directories(tmp / "home");
    // The link points at nothing until the first writeFile below creates the folder and the file.
    std::filesystem::create_symlink(players, target);
    std::string keptAs;
    for (const char* bytes : {"one", "two", "two"}) {
        writeFile(players, bytes);
        // The limit of three leaves room for another copy, so a missing damaged-3 is due to the
        // repeated bytes and not to the limit.
        ASSERT_TRUE(FileUtils::setAsideDamagedFile(target, 3, &keptAs)) << bytes;
        // Filled in even when no new copy is made: it then names the one that already holds these
        // bytes.
        EXPECT_EQ(keptAs, target + ".damaged-1");
        EXPECT_TRUE(std::filesystem::is_symlink(target));
        EXPECT_EQ(readFile(players), bytes);
        EXPECT_FALSE(std::filesystem::is_symlink(keptAs));
    }
    EXPECT_EQ(readFile(target + ".damaged-1"), "two");
    EXPECT_EQ(readFile(target + ".damaged-2"), "one");
    EXPECT_FALSE(std::filesystem::exists(target + ".damaged-3"));  // the same bytes a second time: no copy
    ASSERT_TRUE(files->writeFileAtomically("new", target));
    // Renaming a temporary file straight onto the link's name would have put a plain file in its
    // place, so the write has to go to the file behind the link.
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readFile(players), "new");
}

// The copy of a linked file the player keeps private is private too, whatever the umask would give
// a new file.
TEST_F(FileUtilsWrite, TheCopyOfADamagedLinkKeepsTheLinkedFilesPermissions) {
    const std::string target = tmp / "home/state.txt";
    const std::string players = tmp / "mine/state.txt";
    std::filesystem::create_directories(tmp / "home");
    std::filesystem::create_symlink(players, target);
    // Fixes what a new file would get, 0644, which differs from the mode expected in each row, so
    // a copy made with the default mode cannot pass.
    const mode_t oldMask = ::umask(022);
    struct Case {
        mode_t linked, copy;
    };
    // The copy has the linked file's mode plus read and write for the owner: 0400 becomes 0600,
    // and group and others gain nothing.
    for (const Case c : {Case{0600, 0600}, Case{0640, 0640}, Case{0400, 0600}}) {
        // The mode in the text makes the bytes differ from round to round. Equal bytes would make
        // no new copy, and the check would see the mode of the old one.
        writeFile(players, "damaged " + std::to_string(c.linked));
        ASSERT_EQ(::chmod(players.c_str(), c.linked), 0);
        std::string keptAs;
        ASSERT_TRUE(FileUtils::setAsideDamagedFile(target, 1, &keptAs));
        struct stat st;
        ASSERT_EQ(::stat(keptAs.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.copy) << std::oct << c.linked;
        ASSERT_EQ(::chmod(players.c_str(), 0600), 0);
    }
    ::umask(oldMask);
}

TEST_F(FileUtilsWrite, RenamesWithinAFolderAndLogsFailures) {
    writeFile(tmp / "old.txt", "content");
    EXPECT_TRUE(files->renameFile(tmp.path(), "old.txt", "new.txt"));
    EXPECT_EQ(readFile(tmp / "new.txt"), "content");
    EXPECT_FALSE(std::filesystem::exists(tmp / "old.txt"));

    const std::string out = captureLog([&] { EXPECT_FALSE(files->renameFile(tmp / "gone.txt", tmp / "x.txt")); });
    // The "/" binds tighter than "+", so each path is complete before the text around it is
    // joined.
    EXPECT_EQ(out, "Fail to rename file " + tmp / "gone.txt" + " to " + tmp / "x.txt" + " !Error code is -1\n");

    EXPECT_TRUE(files->removeFile(tmp / "new.txt"));
    EXPECT_FALSE(files->removeFile(tmp / "new.txt"));
}

TEST_F(FileUtilsWrite, FileSizeResolvesRelativeNames) {
    writeFile(res("seven.bin"), "1234567");
    files->setPopupNotify(false);
    EXPECT_EQ(files->getFileSize("seven.bin"), 7);
    EXPECT_EQ(files->getFileSize(res("seven.bin")), 7);
    // A relative name that is not found gives 0, the same as an empty file. An absolute name is
    // taken as it stands without a search, and gives -1 when missing.
    EXPECT_EQ(files->getFileSize("missing.bin"), 0);
    EXPECT_EQ(files->getFileSize(tmp / "missing.bin"), -1);
}

TEST(FileUtilsExtension, LowerCasesFromTheLastDot) {
    struct Case {
        const char* path;
        const char* ext;
    };
    // The last dot of the whole path counts and slashes are not looked at, so "dir.v2/README"
    // gives ".v2/readme". A leading dot counts as well, and a path without a dot gives "".
    const Case cases[] = {
        {"Image.PNG", ".png"},           {"archive.tar.gz", ".gz"},   {"README", ""},
        {"dir.v2/README", ".v2/readme"}, {"/a/b/.hidden", ".hidden"}, {"trailing.", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::getInstance()->getFileExtension(c.path), c.ext) << c.path;
}

TEST_F(FileUtilsWrite, GeneralCreateDirectoryMakesEveryMissingFolder) {
    // The portable form, not the one FileUtilsLinux replaces it with.
    EXPECT_TRUE(files->FileUtils::createDirectory(tmp / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/c"));
    writeFile(tmp / "a/keep.txt", "kept");
    EXPECT_TRUE(files->FileUtils::createDirectory(tmp / "a/b2/c2/"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b2/c2"));
    EXPECT_EQ(readFile(tmp / "a/keep.txt"), "kept");
    writeFile(tmp / "file", "x");
    EXPECT_FALSE(files->FileUtils::createDirectory(tmp / "file/sub"));
    // The general removeDirectory returns false even for an existing folder given with its final
    // slash; the removal tested further down is the Linux version's work.
    EXPECT_FALSE(files->FileUtils::removeDirectory(tmp / "a/"));
}

TEST_F(FileUtilsWrite, LinuxCreateDirectoryMakesEveryMissingFolder) {
    EXPECT_TRUE(files->createDirectory(tmp / "home/grubbleton/saves"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/grubbleton/saves"));
    // A folder that is already there counts as success, so a caller need not check first.
    EXPECT_TRUE(files->createDirectory(tmp / "home/grubbleton/"));
    EXPECT_TRUE(files->createDirectory(tmp / "home//double//slash/"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/double/slash"));

    writeFile(tmp / "file", "x");
    std::string out = captureLog([&] { EXPECT_FALSE(files->createDirectory(tmp / "file/sub")); });
    // Searching backwards from position 0 tests only whether the text starts this way; the reason
    // after the colon is left open.
    EXPECT_EQ(out.rfind("Fail to create directory \"" + tmp / "file/sub" + "\": ", 0), 0u) << out;
    out = captureLog([&] { EXPECT_FALSE(files->createDirectory(tmp / "file")); });
    EXPECT_NE(out.find("Fail to create directory"), std::string::npos);
}

TEST_F(FileUtilsWrite, RemoveDirectoryRemovesTheTreeWithoutFollowingLinks) {
    TempDir outside;
    writeFile(outside / "precious.txt", "keep me");
    writeFile(tmp / "tree/a/b/file.txt", "x");
    writeFile(tmp / "tree/top.txt", "y");
    std::filesystem::create_directory_symlink(outside.path(), tmp / "tree/a/link");

    // Without the final slash the call is refused before anything is touched. An empty path is
    // refused too, but without a log line.
    std::string out = captureLog([&] { EXPECT_FALSE(files->removeDirectory(tmp / "tree")); });
    EXPECT_EQ(out, "Fail to remove directory, path must terminate with '/': " + tmp / "tree" + "\n");
    EXPECT_TRUE(std::filesystem::exists(tmp / "tree/top.txt"));

    out = captureLog([&] { EXPECT_FALSE(files->removeDirectory("")); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(files->removeDirectory(tmp / "no-such-folder/"));

    EXPECT_TRUE(files->removeDirectory(tmp / "tree/"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "tree"));
    EXPECT_EQ(readFile(outside / "precious.txt"), "keep me");
}

TEST_F(FileUtilsWrite, WritablePathComesFromXdgDataHomeUnlessSet) {
    EXPECT_EQ(files->getWritablePath(), tmp / "home/");
    // Kept as given: unlike setResourceRoot, no slash is added, so a caller that joins names to it
    // must supply one.
    files->setWritablePath(tmp / "no-slash");
    EXPECT_EQ(files->getWritablePath(), tmp / "no-slash");

    // Environment only: nothing is created or written under these folders.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because the setenv calls below may make the pointers from getenv
    // invalid.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";
    // An empty path drops the override. The environment is then read on each call, as the changing
    // answers below show.
    files->setWritablePath("");
    ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), tmp / "xdg/");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    ::setenv("HOME", (tmp / "user").c_str(), 1);
    // A value that is not absolute counts as unset, and the path falls back to .local/share/ below
    // HOME.
    EXPECT_EQ(files->getWritablePath(), tmp / "user/.local/share/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(files->getWritablePath(), tmp / "user/.local/share/");
    // This variable needs no else, as it has just been unset. HOME was only overwritten, so it has
    // to be unset if it was missing before.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(FileUtilsWrite, RelativeNamesAreFoundBelowTheResourceRoot) {
    writeFile(res("top.png"), "x");
    writeFile(res("maps/one.tmx"), "x");
    EXPECT_TRUE(files->isFileExist("top.png"));
    EXPECT_EQ(files->fullPathForFilename("maps/one.tmx"), res("maps/one.tmx"));
    EXPECT_TRUE(files->isFileExist(res("maps")));  // an absolute folder counts as existing
    EXPECT_FALSE(files->isFileExist(res("maps/none.tmx")));

    TempDir other;
    writeFile(other / "top.png", "y");
    // Passes the folder without its final slash, to show that the setter adds one.
    files->setResourceRoot(other.path().substr(0, other.path().size() - 1));
    EXPECT_EQ(files->getResourceRoot(), other.path());
    // If the old entries stayed, top.png would still be answered with its path below the former
    // root.
    EXPECT_TRUE(files->getFullPathCache().empty());
    EXPECT_EQ(files->fullPathForFilename("top.png"), other / "top.png");

    // The default root is the Resources folder beside the executable.
    FileUtilsLinux fresh;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // The link leads to the running program. The cut keeps the text up to the last "/", so
    // "/x/bin/tests" gives "/x/bin/Resources/".
    EXPECT_EQ(fresh.getResourceRoot(), exe.substr(0, exe.rfind('/') + 1) + "Resources/");
}
