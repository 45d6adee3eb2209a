// Name resolution: search paths, resolution directories, the lookup dictionary and the cache.
#include "FileTestSupport.h"

#include "tern/base/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tern;
using tern::test::SharedFileUtilsTest;
using tern::test::TempDir;
using tern::test::writeFile;

namespace {

using Strings = std::vector<std::string>;

// Records every probe the lookup makes, as "directory|file".
class ProbingFileUtils : public FileUtilsLinux {
public:
    mutable Strings probes;

protected:
    // Notes the probe before handing it to the Linux version, so misses are recorded as well as
    // hits and the search runs as usual. Probes pile up until a test clears them.
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override {
        probes.push_back(directory + "|" + filename);
        return FileUtilsLinux::getFullPathForDirectoryAndFilename(directory, filename);
    }
};

// Returns what body prints to stdout. GoogleTest allows one stdout capture at a time, so calls
// must not be nested. A failed expectation inside body prints to stdout too, so its message lands
// in the returned text.
std::string captureLog(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

const char* kNotFound = "tern: fullPathForFilename: No file found at %s. Possible missing file.";

// The whole line is built, newline included, because tests compare it with all the captured text:
// a second log line would fail them as well.
std::string notFoundLine(const std::string& name) {
    std::string line = kNotFound;
    line.replace(line.find("%s"), 2, name);
    return line + "\n";
}

}  // namespace

using FileUtilsLookup = SharedFileUtilsTest;

TEST_F(FileUtilsLookup, SearchPathListsKeepTheDefaultRootAndEndWithSlash) {
    struct Case {
        std::string root;
        Strings given;
        Strings stored;
    };
    // Entries get a final slash, and relative ones are put behind the root: with root "r/", "a" is
    // stored as "r/a/". The root is appended only if no stored entry equals it. So {"a", ""} gains
    // nothing, because "" has become "r/", while {"/abs"} gains "r/". Order and duplicates are
    // kept, as {"a/", "", "a"} shows.
    const Case cases[] = {
        {"", {}, {""}},
        {"", {"ipadhd", "common"}, {"ipadhd/", "common/", ""}},
        {"", {"/opt/res"}, {"/opt/res/", ""}},
        {"", {"a/", "", "a"}, {"a/", "", "a/"}},
        {"r/", {"a", ""}, {"r/a/", "r/"}},
        {"r/", {"/abs"}, {"/abs/", "r/"}},
    };
    for (const auto& c : cases) {
        ProbingFileUtils fu;
        ASSERT_TRUE(fu.init());
        EXPECT_EQ(fu.getSearchPaths(), Strings{""});
        fu.setDefaultResourceRootPath(c.root);
        fu.setSearchPaths(c.given);
        EXPECT_EQ(fu.getSearchPaths(), c.stored) << "root " << c.root;
    }
}

TEST_F(FileUtilsLookup, ResolutionOrdersAlwaysEndUpWithTheNamesOwnFolder) {
    struct Case {
        Strings given;
        Strings stored;
    };
    const Case cases[] = {
        {{}, {""}},
        {{"hd"}, {"hd/", ""}},
        {{"hd", ""}, {"hd/", ""}},
        {{"", "hd/"}, {"", "hd/"}},
    };
    for (const auto& c : cases) {
        files->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(files->getSearchResolutionsOrder(), c.stored);
    }
    // The last row left {"", "hd/"} in place. With true the new entry goes to the front, giving
    // {"sd/", "", "hd/"}; with false it goes to the end. Adding does not look for an equal entry,
    // so "" ends up there twice.
    files->addSearchResolutionsOrder("sd", true);
    files->addSearchResolutionsOrder("", false);
    EXPECT_EQ(files->getSearchResolutionsOrder(), (Strings{"sd/", "", "hd/", ""}));
}

TEST_F(FileUtilsLookup, ProbesEveryResolutionOfASearchPathBeforeTheNextSearchPath) {
    ProbingFileUtils fu;
    ASSERT_TRUE(fu.init());
    fu.setResourceRoot(tmp / "res");
    fu.setSearchResolutionsOrder({"hd"});
    fu.setSearchPaths({"a", "b"});
    fu.setPopupNotify(false);
    EXPECT_EQ(fu.fullPathForFilename("x.png"), "");
    // The stored lists are {"a/", "b/", ""} and {"hd/", ""}, so a name found nowhere costs 3 x 2 =
    // 6 probes. The resource root is not part of a recorded directory; it shows only in the path
    // returned for a hit.
    EXPECT_EQ(fu.probes, (Strings{"a/hd/|x.png", "a/|x.png", "b/hd/|x.png", "b/|x.png", "hd/|x.png", "|x.png"}));

    // A name with folders: the resolution directory goes between the name's folder and the file.
    fu.probes.clear();
    writeFile(res("b/fonts/title.ttf"), "font");
    EXPECT_EQ(fu.fullPathForFilename("fonts/title.ttf"), res("b/fonts/title.ttf"));
    // The search stops at the first hit: the file in b/fonts/ is the fourth probe, and the two for
    // the root entry are not made.
    EXPECT_EQ(fu.probes,
              (Strings{"a/fonts/hd/|title.ttf", "a/fonts/|title.ttf", "b/fonts/hd/|title.ttf", "b/fonts/|title.ttf"}));
    fu.setPopupNotify(true);
}

TEST_F(FileUtilsLookup, GameSearchPathsFindTheFirstCopy) {
    writeFile(res("common/fonts/title.ttf"), "common");
    writeFile(res("fonts/title.ttf"), "root");
    files->setSearchPaths({"ipadhd", "common"});
    EXPECT_EQ(files->fullPathForFilename("fonts/title.ttf"), res("common/fonts/title.ttf"));
    writeFile(res("ipadhd/fonts/title.ttf"), "ipadhd");
    // Setting the list, even to the same entries, drops the cached answers. Without this call the
    // lookup would still return the common copy.
    files->setSearchPaths({"ipadhd", "common"});
    EXPECT_EQ(files->fullPathForFilename("fonts/title.ttf"), res("ipadhd/fonts/title.ttf"));
}

TEST_F(FileUtilsLookup, CacheKeepsTheFirstAnswerUntilPurged) {
    writeFile(res("b/x.png"), "b");
    writeFile(res("a/x.png"), "a");
    files->setSearchPaths({"b"});
    EXPECT_EQ(files->fullPathForFilename("x.png"), res("b/x.png"));
    EXPECT_EQ(files->getFullPathCache().at("x.png"), res("b/x.png"));

    // Unlike setSearchPaths, adding a path leaves the cache alone: a/ is now searched first, yet
    // x.png keeps its answer from b/ until the purge.
    files->addSearchPath("a", true);
    EXPECT_EQ(files->getSearchPaths().front(), "a/");
    EXPECT_EQ(files->fullPathForFilename("x.png"), res("b/x.png"));
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("x.png"), res("a/x.png"));

    // A cached path is not tested again.
    std::filesystem::remove(res("a/x.png"));
    // A returned path is therefore no proof that the file still exists. Code that deletes or moves
    // a resource has to purge before it looks the name up again.
    EXPECT_EQ(files->fullPathForFilename("x.png"), res("a/x.png"));
}

TEST_F(FileUtilsLookup, AbsoluteSearchPathsAndNamesNeedNoResourceRoot) {
    TempDir other;
    writeFile(other / "sheet.plist", "x");
    files->setSearchPaths({other.path()});
    EXPECT_EQ(files->fullPathForFilename("sheet.plist"), other / "sheet.plist");

    // An absolute name comes back unchanged, found or not, and is never cached.
    const std::string missing = other / "missing.png";
    EXPECT_EQ(files->fullPathForFilename(missing), missing);
    EXPECT_EQ(files->getFullPathCache().count(missing), 0u);
}

TEST_F(FileUtilsLookup, MissingNamesLogWhileNotificationIsOnAndAreNotCached) {
    EXPECT_EQ(captureLog([&] { EXPECT_EQ(files->fullPathForFilename(""), ""); }), "");
    // Asked twice because a cached miss would make the second lookup silent.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(captureLog([&] { EXPECT_EQ(files->fullPathForFilename("nope.png"), ""); }), notFoundLine("nope.png"));
    }
    EXPECT_TRUE(files->getFullPathCache().empty());
    EXPECT_EQ(captureLog([&] { EXPECT_FALSE(files->isFileExist("nope.png")); }), notFoundLine("nope.png"));

    // The flag is process-wide: set through one instance, seen by another.
    ProbingFileUtils other;
    // This instance needs no init for the purpose, as the flag is not held per object. TearDown
    // turns it on again for the tests that follow.
    other.setPopupNotify(false);
    EXPECT_FALSE(files->isPopupNotify());
    EXPECT_EQ(captureLog([&] { EXPECT_EQ(files->fullPathForFilename("nope.png"), ""); }), "");
}

TEST_F(FileUtilsLookup, LookupDictionaryReplacesNamesButCachesUnderTheNameAsked) {
    writeFile(res("real.png"), "png");
    writeFile(res("other.png"), "png");
    // Fills the cache, so that finding it empty after the next call proves that a new dictionary
    // purges it.
    EXPECT_EQ(files->fullPathForFilename("real.png"), res("real.png"));

    files->setFilenameLookupDictionary({{"alias.png", Value("real.png")}});
    EXPECT_TRUE(files->getFullPathCache().empty());
    EXPECT_EQ(files->fullPathForFilename("alias.png"), res("real.png"));
    EXPECT_EQ(files->getFullPathCache().count("alias.png"), 1u);
    EXPECT_EQ(files->getFullPathCache().count("real.png"), 0u);

    // Also applied to names found next to another file.
    EXPECT_EQ(files->fullPathFromRelativeFile("alias.png", "sheets/a.plist"), "sheets/real.png");
    files->setFilenameLookupDictionary({});
    EXPECT_EQ(files->fullPathForFilename("alias.png"), "");
}

TEST_F(FileUtilsLookup, LookupDictionaryFileIsCheckedBeforeItReplacesTheOneInForce) {
    auto document = [](const std::string& metadata, const std::string& filenames) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + metadata + filenames + "</dict></plist>";
    };
    const std::string good = "<key>filenames</key><dict><key>a.png</key><string>real.png</string></dict>";
    writeFile(res("real.png"), "png");
    writeFile(res("v1.plist"),
              document("<key>metadata</key><dict><key>version</key><integer>1</integer></dict>", good));
    writeFile(res("v2.plist"),
              document("<key>metadata</key><dict><key>version</key><integer>2</integer></dict>", good));
    writeFile(res("nometa.plist"), document("", good));
    // The version is right here, but one replacement is an array where a string belongs, and that
    // is enough to refuse the whole file.
    writeFile(res("container.plist"), document("<key>metadata</key><dict><key>version</key><integer>1</integer></dict>",
                                               "<key>filenames</key><dict><key>a.png</key><array/></dict>"));
    writeFile(res("vecversion.plist"), document("<key>metadata</key><dict><key>version</key><array/></dict>", good));

    files->loadFilenameLookupDictionaryFromFile("v1.plist");
    // This lookup also puts a.png in the cache, which the loop further down relies on to see that
    // refused files do not purge it.
    EXPECT_EQ(files->fullPathForFilename("a.png"), res("real.png"));

    const std::string v2Log = captureLog([&] { files->loadFilenameLookupDictionaryFromFile("v2.plist"); });
    EXPECT_NE(v2Log.find("tern: ERROR: Invalid filenameLookup dictionary version: 2. Filename: v2.plist"),
              std::string::npos);
    for (const char* name : {"nometa.plist", "container.plist", "vecversion.plist"}) {
        const std::string out = captureLog([&] { files->loadFilenameLookupDictionaryFromFile(name); });
        EXPECT_NE(out.find("tern: ERROR:"), std::string::npos) << name;
        // The dictionary from v1 is still in force, and the cache was not emptied.
        EXPECT_EQ(files->getFullPathCache().count("a.png"), 1u) << name;
    }
    // Forces a new search. There is no file named a.png, so real.png can only come from the v1
    // dictionary.
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("a.png"), res("real.png"));

    // A missing file changes nothing.
    files->setPopupNotify(false);
    files->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(files->fullPathForFilename("a.png"), res("real.png"));
}

TEST_F(FileUtilsLookup, FullPathFromRelativeFileTakesTheFolderOfTheOtherFile) {
    struct Case {
        const char* name;
        const char* relative;
        const char* expected;
    };
    // Everything up to the last "/" of the second name counts as the folder: "sheets/a.plist"
    // gives "sheets/", "a.plist" gives nothing and "x/y/" gives itself. The files are not created,
    // so the result is text work alone.
    const Case cases[] = {
        {"b.png", "sheets/a.plist", "sheets/b.png"},
        {"b.png", "a.plist", "b.png"},
        {"b.png", "/abs/dir/a.plist", "/abs/dir/b.png"},
        {"sub/b.png", "x/y/", "x/y/sub/b.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(files->fullPathFromRelativeFile(c.name, c.relative), c.expected);
}

TEST_F(FileUtilsLookup, DirectoriesShareTheCacheWithFiles) {
    std::filesystem::create_directories(res("maps"));
    writeFile(res("tiles.png"), "png");
    // Relative folders are tested against the current directory, as the file-status call sees them.
    TempDir cwd;
    // The current directory belongs to the whole process, so it is saved here and put back before
    // cwd deletes its folder. The checks in between are EXPECTs, which do not leave the test
    // early.
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    std::filesystem::create_directories(cwd / "common/maps");
    files->setSearchPaths({"common"});

    EXPECT_TRUE(files->isDirectoryExist("maps"));
    // Cached as a relative path under the key a file lookup would use, which is why
    // fullPathForFilename then returns a folder for "maps".
    EXPECT_EQ(files->getFullPathCache().at("maps"), "common/maps");
    EXPECT_EQ(files->fullPathForFilename("maps"), "common/maps");
    EXPECT_FALSE(files->isDirectoryExist("nothing"));
    EXPECT_EQ(files->getFullPathCache().count("nothing"), 0u);

    // A name cached as a file answers false without a search.
    EXPECT_EQ(files->fullPathForFilename("tiles.png"), res("tiles.png"));
    // A matching folder now exists, but the cache already ties tiles.png to a regular file, and
    // that answer wins.
    std::filesystem::create_directories(cwd / "common/tiles.png");
    EXPECT_FALSE(files->isDirectoryExist("tiles.png"));

    EXPECT_TRUE(files->isDirectoryExist(res("maps")));
    EXPECT_FALSE(files->isDirectoryExist(res("tiles.png")));
    std::filesystem::current_path(oldCwd);
}

TEST_F(FileUtilsLookup, AbsolutePathTestNeedsALeadingSlash) {
    EXPECT_FALSE(files->isAbsolutePath(""));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath("~/a"));
    EXPECT_TRUE(files->isAbsolutePath("/a"));
}

TEST(FileUtilsDeathTest, EmptyDirectoryPathIsACallerError) {
    // The threadsafe style starts the test program anew for the child instead of only forking,
    // which matters when other threads are running. GoogleTest restores its flags after the test.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // EXPECT_DEATH matches its pattern against stderr, so the assertion has to report there and
    // not on stdout like the other logs.
    EXPECT_DEATH(FileUtils::getInstance()->isDirectoryExist(""), "assertion failed: .*Invalid path");
}

TEST(FileUtilsSafeName, AcceptsOnlyPlainRelativeResourceNames) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Names are judged part by part: "..foo" passes because only a part that is exactly ".." is
    // refused, while "a//b.png" and "maps/" fail for an empty part. Backslashes are refused
    // although Linux takes them as ordinary characters. The name with a zero byte is built with
    // its length, or it would end at "a".
    const Case cases[] = {
        {"dmk-map-1-regular.tmx", true},
        {"maps/dmk-map-1-regular.tmx", true},
        {"a/b/c.png", true},
        {"..foo", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"maps/../../secret", false},
        {"maps/..", false},
        {"./a.png", false},
        {"a//b.png", false},
        {"maps/", false},
        {"..\\secret", false},
        {"maps\\a.png", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {std::string(1025, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::isSafeResourceName(c.name), c.safe) << c.name;
}

TEST(FileUtilsSharedInstance, DestroyAndSetDelegateReplaceTheInstance) {
    FileUtils::destroyInstance();
    FileUtils* first = FileUtils::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FileUtils::getInstance(), first);
    EXPECT_EQ(first->getSearchPaths(), Strings{""});
    EXPECT_EQ(first->getSearchResolutionsOrder(), Strings{""});

    // Installing the instance already in place must not delete it.
    FileUtils::setDelegate(first);
    EXPECT_EQ(FileUtils::getInstance(), first);
    first->setSearchPaths({"x"});

    // Not deleted by the test: setDelegate hands the object over to FileUtils. The pointer first
    // must not be used once it has been replaced.
    auto* replacement = new ProbingFileUtils();
    ASSERT_TRUE(replacement->init());
    FileUtils::setDelegate(replacement);
    EXPECT_EQ(FileUtils::getInstance(), replacement);
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), Strings{""});
    FileUtils::destroyInstance();
}
