// The settings store: values of every kind through a restart of the store, a damaged file, and the
// one-time move of the older XML file. XDG_CONFIG_HOME and XDG_CACHE_HOME point into a temporary folder.
#include "tern/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/FileTestSupport.h"
#include "support/LogCapture.h"

using namespace tern;

namespace {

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
        std::filesystem::create_directories(_cache);
        ::setenv("XDG_CONFIG_HOME", _config.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", _cache.c_str(), 1);
        UserDefault::destroyInstance();
    }
    void TearDown() override { UserDefault::destroyInstance(); }

    // A restart: the store goes (writing what changed) and a new one reads the file.
    UserDefault* restart() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    std::string _config;
    std::string _cache;
};

TEST_F(UserDefaultTest, EveryKindSurvivesARestart) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(UserDefault::getStoreFilePath(), _config + "/tern/UserDefault.plist");
    const unsigned char bytes[] = {0, 1, 2, 250, 255};
    Data data;
    data.copy(bytes, sizeof(bytes));
    store->setBoolForKey("bool", true);
    store->setIntegerForKey("int", -123456789);
    store->setFloatForKey("float", 0.1f);
    store->setDoubleForKey("double", 1.0 / 3.0);
    store->setStringForKey("string", "caf\xc3\xa9 & <tags>");
    store->setDataForKey("data", data);
    store->setStringForKey("empty", "");

    store = restart();
    EXPECT_TRUE(store->getBoolForKey("bool"));
    EXPECT_EQ(store->getIntegerForKey("int"), -123456789);
    EXPECT_EQ(store->getFloatForKey("float"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("double"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("string"), "caf\xc3\xa9 & <tags>");
    Data back = store->getDataForKey("data");
    ASSERT_EQ(back.getSize(), int64_t(sizeof(bytes)));
    EXPECT_EQ(std::memcmp(back.getBytes(), bytes, sizeof(bytes)), 0);
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");

    // Missing keys give the defaults.
    EXPECT_EQ(store->getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(store->getStringForKey("missing", "x"), "x");
    EXPECT_TRUE(store->getDataForKey("missing").isNull());

    // A deletion is written at once.
    store->deleteValueForKey("int");
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("int", -1), -1);
    EXPECT_TRUE(store->getBoolForKey("bool"));
    test::LogCapture capture;
    store->deleteValueForKey(nullptr);
    EXPECT_TRUE(capture.contains("the key is invalid"));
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
        UserDefault::destroyInstance();
        test::writeFile(UserDefault::getStoreFilePath(), c.content);
        test::LogCapture capture;
        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(capture.contains("UserDefault: " + UserDefault::getStoreFilePath())) << c.what;
        EXPECT_EQ(store->getIntegerForKey("a", 5), 5) << c.what;
        // Usable all the same: the next flush replaces the damaged file.
        store->setIntegerForKey("a", 9);
        store = restart();
        EXPECT_EQ(store->getIntegerForKey("a"), 9) << c.what;
    }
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
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_TRUE(std::filesystem::exists(UserDefault::getStoreFilePath()));
    EXPECT_TRUE(store->getBoolForKey("sound"));
    EXPECT_EQ(store->getIntegerForKey("level"), 12);
    EXPECT_EQ(store->getFloatForKey("volume"), 0.5f);
    EXPECT_EQ(store->getDoubleForKey("volume"), 0.5);
    EXPECT_EQ(store->getStringForKey("name"), "Ann");
    Data blob = store->getDataForKey("blob");
    ASSERT_EQ(blob.getSize(), 3);
    EXPECT_EQ(blob.getBytes()[2], 0xff);
    EXPECT_EQ(store->getStringForKey("nothing", "none"), "none");

    // A newer value, then an XML file that turns up again: the store has its file, so nothing moves.
    store->setIntegerForKey("level", 13);
    UserDefault::destroyInstance();
    test::writeFile(UserDefault::getXMLFilePath(), "<r><level>1</level><extra>x</extra></r>");
    store = UserDefault::getInstance();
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
    EXPECT_TRUE(UserDefault::isXMLFileExist());
}

}  // namespace
