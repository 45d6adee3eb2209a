// The settings store: values of every kind through a restart of the store, a damaged file, and the
// one-time move of the older XML file. XDG_CONFIG_HOME and XDG_CACHE_HOME point into a temporary folder.
#include "tern/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/FileTestSupport.h"
#include "support/LogCapture.h"

using namespace tern;

namespace {

// Gives each test a store that starts from empty folders, and lets it drop and reopen that store
// to see what really reached the disk.
class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        // One pair of folders per process: the XML file's path is fixed the first time it is asked for.
        static test::TempDir root;
        _config = root / "config";
        _cache = root / "cache";
        std::error_code ec;
        std::filesystem::remove_all(_config, ec);
        std::filesystem::remove_all(_cache, ec);
        // The cache folder is made here, while the folder for the settings is left to be created
        // when something is first written there.
        std::filesystem::create_directories(_cache);
        ::setenv("XDG_CONFIG_HOME", _config.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", _cache.c_str(), 1);
        // Drops any store that is still alive, so that the test's first getInstance() reads from
        // the emptied folders instead of returning old values.
        UserDefault::destroyInstance();
    }
    // Whatever the test changed is written now, while the environment still points into the
    // temporary folder; the next SetUp() wipes it.
    void TearDown() override { UserDefault::destroyInstance(); }

    // A restart: the store goes (writing what changed) and a new one reads the file.
    UserDefault* restart() {
        // Pointers to the previous store are dead after this, which is why the tests take over the
        // returned one.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    std::string _config;
    std::string _cache;
};

TEST_F(UserDefaultTest, EveryKindSurvivesARestart) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(UserDefault::getStoreFilePath(), _config + "/tern/UserDefault.plist");
    // Starts with a zero byte and goes up to 255, so handling the data as a C string or as plain
    // text would lose some of it.
    const unsigned char bytes[] = {0, 1, 2, 250, 255};
    Data data;
    data.copy(bytes, sizeof(bytes));
    store->setBoolForKey("bool", true);
    store->setIntegerForKey("int", -123456789);
    store->setFloatForKey("float", 0.1f);
    store->setDoubleForKey("double", 1.0 / 3.0);
    // The two-byte UTF-8 letter, the ampersand and the angle brackets have to be encoded properly
    // in the XML file to come back unchanged.
    store->setStringForKey("string", "caf\xc3\xa9 & <tags>");
    store->setDataForKey("data", data);
    store->setStringForKey("empty", "");

    store = restart();
    EXPECT_TRUE(store->getBoolForKey("bool"));
    EXPECT_EQ(store->getIntegerForKey("int"), -123456789);
    // Compared exactly: neither the float nor the double may lose a digit on its way through the
    // file.
    EXPECT_EQ(store->getFloatForKey("float"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("double"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("string"), "caf\xc3\xa9 & <tags>");
    Data back = store->getDataForKey("data");
    ASSERT_EQ(back.getSize(), int64_t(sizeof(bytes)));
    EXPECT_EQ(std::memcmp(back.getBytes(), bytes, sizeof(bytes)), 0);
    // A stored empty string counts as a value, so the default is not used.
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");

    // Missing keys give the defaults.
    EXPECT_EQ(store->getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(store->getStringForKey("missing", "x"), "x");
    EXPECT_TRUE(store->getDataForKey("missing").isNull());

    // A deletion is written at once.
    store->deleteValueForKey("int");
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("int", -1), -1);
    // The deletion must not take the other keys along.
    EXPECT_TRUE(store->getBoolForKey("bool"));
    test::LogCapture capture;
    // A null key is reported in the log and otherwise ignored.
    store->deleteValueForKey(nullptr);
    EXPECT_TRUE(capture.contains("the key is invalid"));
}

// Text values (what the older file held) and stored numbers, read by each typed getter; nullopt: the
// getter's default (7, 1.5f, 2.5, true).
TEST_F(UserDefaultTest, TypedGettersReadWholeNumbersInRangeElseTheDefault) {
    const struct {
        const char* text;
        std::optional<int> integer;
        std::optional<float> single;
        std::optional<double> real;
        std::optional<bool> flag;
    } cases[] = {
        {"12", 12, 12.0f, 12.0, std::nullopt},
        {" -42\n", -42, -42.0f, -42.0, std::nullopt},
        {"+3", 3, 3.0f, 3.0, std::nullopt},
        {"2147483647", INT_MAX, 2147483647.0f, 2147483647.0, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0f, 2147483648.0, std::nullopt},
        {"-2147483649", std::nullopt, -2147483649.0f, -2147483649.0, std::nullopt},
        {"99999999999999999999999", std::nullopt, 1e23f, 1e23, std::nullopt},
        {"0.5", std::nullopt, 0.5f, 0.5, std::nullopt},
        {"1e39", std::nullopt, std::nullopt, 1e39, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt, true},
        {"false", std::nullopt, std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    UserDefault* store = UserDefault::getInstance();
    // The whole text must be a number, with surrounding space and a sign allowed, and it must fit
    // the type asked for. 2147483648 is one above INT_MAX, so the integer getter falls back to 7
    // while float and double accept it; 1e39 is too big for a float, 1e400 for a double too. For
    // the flag the default is true, so "false" is the row that proves the text is read.
    for (const auto& c : cases) {
        // The same key is overwritten in each round, so no value from an earlier row can answer
        // for a later one.
        store->setStringForKey("k", c.text);
        EXPECT_EQ(store->getIntegerForKey("k", 7), c.integer.value_or(7)) << c.text;
        EXPECT_EQ(store->getFloatForKey("k", 1.5f), c.single.value_or(1.5f)) << c.text;
        EXPECT_EQ(store->getDoubleForKey("k", 2.5), c.real.value_or(2.5)) << c.text;
        EXPECT_EQ(store->getBoolForKey("k", true), c.flag.value_or(true)) << c.text;
    }

    // Stored numbers: an integer keeps what fits, truncated; a float what its range holds.
    const struct {
        double stored;
        std::optional<int> integer;
        std::optional<float> single;
    } numbers[] = {
        {-2.7, -2, -2.7f},           {2147483647.9, INT_MAX, 2147483648.0f}, {3e9, std::nullopt, 3e9f},
        {-3e9, std::nullopt, -3e9f}, {1e39, std::nullopt, std::nullopt},
    };
    // The fraction is dropped toward zero before the range counts: -2.7 gives -2, and 2147483647.9
    // still fits as INT_MAX, while 3e9 falls back to the default.
    for (const auto& n : numbers) {
        store->setDoubleForKey("n", n.stored);
        EXPECT_EQ(store->getIntegerForKey("n", 7), n.integer.value_or(7)) << n.stored;
        EXPECT_EQ(store->getFloatForKey("n", 1.5f), n.single.value_or(1.5f)) << n.stored;
    }
    // NaN has no integer value and must end at the default too.
    store->setDoubleForKey("n", std::nan(""));
    EXPECT_EQ(store->getIntegerForKey("n", 7), 7);
}

TEST_F(UserDefaultTest, ADamagedFileIsLoggedAndTakenAsEmpty) {
    const struct {
        const char* what;
        const char* content;
    } cases[] = {
        {"not XML", "\x01\x02 garbage"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1"},
        {"an array at the top",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
    };
    for (const auto& c : cases) {
        // The old store has to go before the file is written: while it lives, getInstance() would
        // not read the file, and its own late write could replace the damaged content.
        UserDefault::destroyInstance();
        test::writeFile(UserDefault::getStoreFilePath(), c.content);
        test::LogCapture capture;
        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(capture.contains("UserDefault: " + UserDefault::getStoreFilePath())) << c.what;
        // The cut-off file already contains key "a" with the digit 1. Getting the default 5 shows
        // that nothing is kept from a file that fails to parse.
        EXPECT_EQ(store->getIntegerForKey("a", 5), 5) << c.what;
        // Usable all the same: the next flush replaces the damaged file.
        store->setIntegerForKey("a", 9);
        store = restart();
        EXPECT_EQ(store->getIntegerForKey("a"), 9) << c.what;
    }
}

// A store path that holds no regular file is not read (a pipe would stall the start) and is no
// reason to take the older file over.
TEST_F(UserDefaultTest, AStoreThatIsNoRegularFileIsLoggedAndLeftAlone) {
    // Has to run before getXMLFilePath() is used for the file written below.
    UserDefault::initXMLFilePath();
    const std::string path = UserDefault::getStoreFilePath();
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a folder", false}, {"a pipe", true}};
    for (const auto& c : cases) {
        UserDefault::destroyInstance();
        // Clears what the previous round left at the path, as mkfifo fails on a name that already
        // exists. The parent folder must be there as well.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << c.what;
        } else {
            std::filesystem::create_directory(path);
        }
        // An older file lies ready with level 1. Were it taken over, the level would read 1
        // instead of the default 5, and the file would be gone.
        test::writeFile(UserDefault::getXMLFilePath(), "<r><level>1</level></r>");
        test::LogCapture capture;
        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(capture.contains("cannot be read; starting empty")) << c.what;
        EXPECT_EQ(store->getIntegerForKey("level", 5), 5) << c.what;
        EXPECT_TRUE(UserDefault::isXMLFileExist()) << c.what;
    }
    UserDefault::destroyInstance();
    std::filesystem::remove_all(path);
}

TEST_F(UserDefaultTest, TheOldXMLFileIsTakenOverOnce) {
    UserDefault::initXMLFilePath();
    ASSERT_EQ(UserDefault::getXMLFilePath(), _cache + "/UserDefault.xml");
    test::writeFile(UserDefault::getXMLFilePath(),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>"
                    "<sound>true</sound><level>12</level><volume>0.5</volume><name>Ann</name>"
                    "<blob>AAH/</blob><nothing></nothing></userDefaultRoot>");
    ASSERT_TRUE(UserDefault::isXMLFileExist());

    UserDefault* store = UserDefault::getInstance();
    // Creating the store already does the whole move: the older file is gone and the new one is on
    // disk before any value is asked for.
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_TRUE(std::filesystem::exists(UserDefault::getStoreFilePath()));
    EXPECT_TRUE(store->getBoolForKey("sound"));
    EXPECT_EQ(store->getIntegerForKey("level"), 12);
    // One text serves both getters, and 0.5 is exact in binary, so no rounding can blur the
    // comparison.
    EXPECT_EQ(store->getFloatForKey("volume"), 0.5f);
    EXPECT_EQ(store->getDoubleForKey("volume"), 0.5);
    EXPECT_EQ(store->getStringForKey("name"), "Ann");
    Data blob = store->getDataForKey("blob");
    // The text is turned back into bytes here: four characters give three bytes.
    ASSERT_EQ(blob.getSize(), 3);
    EXPECT_EQ(blob.getBytes()[2], 0xff);
    // An empty element in the older file counts as missing and gives the default, unlike an empty
    // string set through the store.
    EXPECT_EQ(store->getStringForKey("nothing", "none"), "none");

    // A newer value, then an XML file that turns up again: the store has its file, so nothing moves.
    store->setIntegerForKey("level", 13);
    // Writes the 13 to the store's file first; the older file is put back only after that, so the
    // next start finds both.
    UserDefault::destroyInstance();
    test::writeFile(UserDefault::getXMLFilePath(), "<r><level>1</level><extra>x</extra></r>");
    store = UserDefault::getInstance();
    // A second takeover would bring back level 1 and add the extra key.
    EXPECT_EQ(store->getIntegerForKey("level"), 13);
    EXPECT_EQ(store->getStringForKey("extra", "absent"), "absent");
    EXPECT_TRUE(UserDefault::isXMLFileExist());
}

TEST_F(UserDefaultTest, AnUnreadableXMLFileIsLoggedAndLeftAlone) {
    UserDefault::initXMLFilePath();
    test::writeFile(UserDefault::getXMLFilePath(), "no markup at all");
    test::LogCapture capture;
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(capture.contains("read root node error"));
    EXPECT_EQ(store->getStringForKey("anything", "d"), "d");
    // The file stays where it is when it cannot be parsed, so its content is not lost.
    EXPECT_TRUE(UserDefault::isXMLFileExist());
}

}  // namespace
