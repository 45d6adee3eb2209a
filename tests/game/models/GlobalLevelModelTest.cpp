// Headless: the global game-state model, its persisted files and its events.
#include "game/models/GlobalLevelModel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/NumberUtils.h"
#include "game/models/ModelTestSupport.h"
#include "game/models/PersistedFiles.h"
#include "game/models/SaveFolder.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/FileLock.h"
#include "tern/platform/FileReplacement.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventListenerCustom.h"

using game::test::EventRecorder;
using game::test::readRoot;
using game::test::rootPlist;
using game::test::TempFolder;
namespace Files = PersistedFiles;

namespace {

// Most tests write files into the save folder, run one or more Start objects over them and then
// read the files back, so they check what is on disk as well as what the model says.
class GlobalLevelModelTest : public testing::Test {
protected:
    void SetUp() override { game::test::headlessDirector(); }
    // Stores level results as a previous run left them.
    void storeLevels(const tern::ValueVector& levels) {
        // Tests call this before their first Start, when no model has made the save folder yet, so
        // it has to be created here. The ASSERT leaves this helper alone; the calling test goes on
        // after a failed save.
        tern::FileUtils::getInstance()->createDirectory(GlobalLevelModel::getFileInWriteableFolder(""));
        ASSERT_TRUE(
            Files::save(tern::Value(levels), GlobalLevelModel::getFileInWriteableFolder(Files::UNLOCKED_LEVELS)));
    }

    // One start of the program: a model that does the start-up work, released again.
    struct Start {
        // Constructing the model does the reading, counting and writing of a start. Two of these
        // in separate scopes, one after the other, therefore stand for two runs of the program on
        // the same files.
        Start() : model(new GlobalLevelModel()) {}
        ~Start() { model->release(); }
        GlobalLevelModel* operator->() { return model; }
        GlobalLevelModel* model;
    };
    void writeFile(const std::string& name, const std::string& text) { folder.write("grubbleton/" + name, text); }
    // The arguments run score, level, mode, the order in which storedLevels returns them.
    // unlockLevel takes them the other way round, as mode, level, score, so unlockLevel(1, 3, 900)
    // is found again as {900, 3, 1}.
    tern::ValueMap level(int score, int lvl, int mode) {
        tern::ValueMap entry;
        entry["score"] = tern::Value(score);
        entry["level"] = tern::Value(lvl);
        entry["mode"] = tern::Value(mode);
        return entry;
    }
    // Reads the file and not the model, so it shows what the next start would find. A root that is
    // not an array gives an empty list, which no expectation here matches, so a missing file shows
    // up as a plain mismatch.
    std::vector<std::vector<int>> storedLevels() {
        std::vector<std::vector<int>> result;
        const tern::Value root = readRoot(Files::UNLOCKED_LEVELS);
        if (root.getType() != tern::Value::Type::VECTOR) return result;
        for (const auto& v : root.asValueVector()) {
            const auto& m = v.asValueMap();
            result.push_back({m.at("score").asInt(), m.at("level").asInt(), m.at("mode").asInt()});
        }
        return result;
    }

    TempFolder folder;
};

}  // namespace

TEST_F(GlobalLevelModelTest, FirstAndSecondStartWriteUserDataAndTheDefaultLevel) {
    int userId = 0;
    {
        // The inner scope ends the first run before the second begins; only the id is carried out
        // of it, to show that the second run reads the stored one and does not make another.
        Start first;
        EXPECT_TRUE(folder.exists("grubbleton"));
        tern::ValueMap user = readRoot(Files::USER_DATA).asValueMap();
        userId = user["userid"].asInt();
        EXPECT_EQ(user["startupCnt"].asInt(), 1);
        EXPECT_EQ(first->getUserID(), userId);
        EXPECT_EQ(first->getStartupCnt(), 1);
        // Score 0 on level 0 in mode 1 is the default result that a start stores when there is
        // none.
        EXPECT_EQ(storedLevels(), (std::vector<std::vector<int>>{{0, 0, 1}}));
        // 100 is the balance when no coins file exists, and reading it does not create the file.
        EXPECT_EQ(first->getSavedCoins(), 100);
        EXPECT_FALSE(folder.exists("grubbleton/ravtok_coins.txt"));
        // -1 means that no setting is stored, which callers can tell from 0, a stored window mode.
        EXPECT_EQ(first->isInFullscreen(), -1);
    }
    Start second;
    tern::ValueMap user = readRoot(Files::USER_DATA).asValueMap();
    EXPECT_EQ(user["userid"].asInt(), userId);
    EXPECT_EQ(user["startupCnt"].asInt(), 2);
    EXPECT_EQ(second->getStartupCnt(), 2);
}

// A missing counter in an otherwise whole file is not the same as a missing file: this start
// writes 0 where a first start writes 1, and the id 77 is kept. The start after it counts on to 1.
TEST_F(GlobalLevelModelTest, UserDataWithoutCounterCountsFromZero) {
    writeFile(Files::USER_DATA, rootPlist("<dict><key>userid</key><integer>77</integer></dict>"));
    {
        Start start;
        EXPECT_EQ(start->getStartupCnt(), 0);
        EXPECT_EQ(readRoot(Files::USER_DATA).asValueMap().at("startupCnt").asInt(), 0);
    }
    Start next;
    EXPECT_EQ(next->getStartupCnt(), 1);
    EXPECT_EQ(next->getUserID(), 77);
}

TEST_F(GlobalLevelModelTest, DamagedFilesAreLoggedAndReadAsAbsent) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
    };
    // The rows go from text that does not parse, over a missing or wrong root, to a right root
    // with a wrong value inside. Types are not converted: coins stored as the text 12 and a
    // full-screen flag stored as the real 1 both count as damage.
    const std::vector<Case> cases = {
        {"not a property list", Files::USER_DATA, "this is no plist"},
        {"no root", Files::USER_DATA, "<plist version=\"1.0\"><dict><key>x</key><integer>1</integer></dict></plist>"},
        {"root of another kind", Files::USER_DATA, rootPlist("<array/>")},
        {"user id as text", Files::USER_DATA, rootPlist("<dict><key>userid</key><string>abc</string></dict>")},
        {"level result not a dictionary", Files::UNLOCKED_LEVELS, rootPlist("<array><integer>3</integer></array>")},
        {"level result without mode", Files::UNLOCKED_LEVELS,
         rootPlist(
             "<array><dict><key>score</key><integer>5</integer><key>level</key><integer>0</integer></dict></array>")},
        {"levels root a dictionary", Files::UNLOCKED_LEVELS, rootPlist("<dict/>")},
        {"coins as text", Files::COINS, rootPlist("<dict><key>savedCoins</key><string>12</string></dict>")},
        {"coins missing", Files::COINS, rootPlist("<dict/>")},
        {"window setting as real", Files::WINDOW_SETTINGS,
         rootPlist("<dict><key>isFullscreen</key><real>1</real></dict>")},
        {"window setting truncated", Files::WINDOW_SETTINGS, "<plist><dict><key>root</key><dict><key>isFull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new TempFolder takes over as the writable folder for the model and for storedLevels,
        // so one case does not see the files of the case before.
        TempFolder fresh;
        fresh.write(std::string("grubbleton/") + c.file, c.text);
        tern::test::LogCapture log;
        Start start;
        // One file is damaged per case, yet all the values are checked: the damaged one must give
        // its default, and the others must not be affected by it.
        EXPECT_EQ(start->isInFullscreen(), -1);
        EXPECT_EQ(start->getSavedCoins(), 100);
        EXPECT_EQ(start->getStartupCnt(), 1);
        EXPECT_EQ(storedLevels(), (std::vector<std::vector<int>>{{0, 0, 1}}));
        // Exactly one report: neither the rest of the start nor the getters above repeat it.
        EXPECT_EQ(log.count("is damaged"), 1) << log.text();
    }
}

TEST_F(GlobalLevelModelTest, WindowSettingReadsOneAsFullScreenAndAnythingElseAsWindow) {
    Start start;
    struct Case {
        int stored;
        int expected;
    };
    // The same model sees each rewritten file, so isInFullscreen reads the setting from disk on
    // every call. A stored -1 gives 0 and not -1, since that result is kept for an absent setting.
    for (const Case& c : std::vector<Case>{{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
        writeFile(Files::WINDOW_SETTINGS,
                  rootPlist("<dict><key>isFullscreen</key><integer>" + std::to_string(c.stored) + "</integer></dict>"));
        EXPECT_EQ(start->isInFullscreen(), c.expected) << c.stored;
    }
    EXPECT_TRUE(start->setFullscreen(true));
    EXPECT_EQ(readRoot(Files::WINDOW_SETTINGS).asValueMap().at("isFullscreen").asInt(), 1);
    EXPECT_TRUE(start->setFullscreen(false));
    EXPECT_EQ(start->isInFullscreen(), 0);
}

// Both blocked paths are made after the start, so that the start itself runs on a usable folder
// and leaves no warning.
TEST_F(GlobalLevelModelTest, FailedWritesAreReportedWithTheirReasonAndKeepTheValuesInMemory) {
    Start start;
    EXPECT_EQ(start->getSaveWarning(), "");
    // A folder where the file should be: the file cannot be replaced.
    folder.write("grubbleton/ravtok_coins.txt/blocker", "");
    // The file inside makes the path a folder that is not empty.
    folder.write("grubbleton/ravtok_window_settings.txt/blocker", "");
    EventRecorder events({EventNames::SAVE_WARNING});
    tern::test::LogCapture log;
    start->increaseSavedCoins(5);
    // The coins are added in memory before the save is tried, so 100 + 5 stands although the write
    // failed.
    EXPECT_EQ(start->getSavedCoins(), 105);
    EXPECT_FALSE(start->saveSavedCoins());
    EXPECT_FALSE(start->setFullscreen(true));
    const std::string coins = folder.path() + "grubbleton/" + Files::COINS;
    // Two lines for the coins, because increaseSavedCoins saves by itself and saveSavedCoins tries
    // again. The window setting adds the third line counted below.
    EXPECT_EQ(log.count("GlobalLevelModel: " + coins + " not saved: it is a folder"), 2) << log.text();
    EXPECT_EQ(log.count(" not saved: "), 3) << "one line each" << log.text();
    // Lost coins are progress: the screen says so; a window setting is not.
    EXPECT_EQ(start->getSaveWarning(), "PROGRESS NOT SAVED: it is a folder");
    // The second coin failure has the same reason as the first and posts nothing more.
    EXPECT_EQ(events.count(EventNames::SAVE_WARNING), 1u);

    // A folder that went away: the system's own reason.
    std::filesystem::remove_all(folder.path() + "grubbleton");
    log.clear();
    // The parent folder is gone as well, so the write fails for a new reason, and the new warning
    // takes the place of the old one.
    start->unlockLevel(1, 2, 30);
    EXPECT_TRUE(log.contains(" not saved: No such file or directory")) << log.text();
    EXPECT_EQ(start->getSaveWarning(), "PROGRESS NOT SAVED: No such file or directory");
}

TEST_F(GlobalLevelModelTest, StoredLevelResultsFollowTheBestScoreRule) {
    struct Case {
        const char* what;
        std::vector<tern::ValueMap> stored;
        int mode, lvl, score;
        std::vector<std::vector<int>> after;
        bool written;
    };
    // In the first row 700 beats 500 and the file is left as it is. In the second an equal 500
    // replaces the stored entry, which is removed and appended, so level 3 moves to the front. In
    // the third the same level in mode 0 is a different record, so both stay.
    const std::vector<Case> cases = {
        {"higher stored score wins", {level(700, 2, 1)}, 1, 2, 500, {{700, 2, 1}}, false},
        {"equal score moves to the end", {level(500, 2, 1), level(1, 3, 1)}, 1, 2, 500, {{1, 3, 1}, {500, 2, 1}}, true},
        {"other mode appends", {level(700, 2, 0)}, 1, 2, 500, {{700, 2, 0}, {500, 2, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder fresh;
        // The default result of every start is stored with a score, so the start leaves the file alone.
        tern::ValueVector stored = {tern::Value(level(9, 0, 1))};
        for (const auto& entry : c.stored) stored.push_back(tern::Value(entry));
        storeLevels(stored);
        Start start;
        // Begins after the start, so that a line logged by the start cannot be taken for one from
        // unlockLevel.
        tern::test::LogCapture log;
        start->unlockLevel(c.mode, c.lvl, c.score);
        std::vector<std::vector<int>> expected = {{9, 0, 1}};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(storedLevels(), expected);
        // The contents cannot tell an untouched file from one rewritten with the same list; the
        // log line can.
        EXPECT_EQ(log.contains("GlobalLevelModel::unlockLevel file"), c.written);
    }
}

TEST_F(GlobalLevelModelTest, DefaultLevelResultIsRewrittenOnlyWithoutAScore) {
    // The stored default has score 0, so the start unlocks it again with 0. By the equal-score
    // rule it moves behind the result of level 1, and that change of order shows that the file was
    // rewritten.
    storeLevels({tern::Value(level(0, 0, 1)), tern::Value(level(4, 1, 1))});
    { Start start; }
    EXPECT_EQ(storedLevels(), (std::vector<std::vector<int>>{{4, 1, 1}, {0, 0, 1}}));
    storeLevels({tern::Value(level(300, 0, 1))});
    // Here the log must exist before the start, because the write that should not happen would
    // happen during it.
    tern::test::LogCapture log;
    Start again;
    EXPECT_FALSE(log.contains("unlockLevel file"));
    EXPECT_EQ(storedLevels(), (std::vector<std::vector<int>>{{300, 0, 1}}));
}

TEST_F(GlobalLevelModelTest, CoinsNeverDropBelowZeroAndAreSaved) {
    writeFile(Files::COINS, rootPlist("<dict><key>savedCoins</key><integer>250</integer></dict>"));
    Start start;
    EXPECT_EQ(start->getSavedCoins(), 250);
    EventRecorder events({EventNames::LEVELMODEL_SPEND_COINS, EventNames::LEVELMODEL_INCREASE_COINS,
                          EventNames::LEVELMODEL_COLLECT_COIN});
    // Spending more than there is takes what is left: 250 - 300 stops at 0, and the file is
    // updated at once without a separate save.
    start->spendSavedCoins(300);
    EXPECT_EQ(start->getSavedCoins(), 0);
    EXPECT_EQ(readRoot(Files::COINS).asValueMap().at("savedCoins").asInt(), 0);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SPEND_COINS), 1u);
    // The event points to the new balance, 0, and not to the 300 that were asked for.
    EXPECT_EQ(*static_cast<int*>(events.last(EventNames::LEVELMODEL_SPEND_COINS).ptrValue), 0);

    tern::Vec2 where(3, 4);
    // Collected coins are counted apart from the saved ones. They reach the balance and the file
    // when saveTempCoins is called, which also sets their count back to 0.
    start->addCoin(&where);
    start->addCoin(&where);
    EXPECT_EQ(start->getTempCoins(), 2);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_COLLECT_COIN).vecValue, where);
    EXPECT_EQ(start->getSavedCoins(), 0);
    start->saveTempCoins();
    EXPECT_EQ(start->getSavedCoins(), 2);
    EXPECT_EQ(start->getTempCoins(), 0);
    EXPECT_EQ(readRoot(Files::COINS).asValueMap().at("savedCoins").asInt(), 2);
    // A negative increase is held at zero like a spend: 2 - 5 gives 0.
    start->increaseSavedCoins(-5);
    EXPECT_EQ(start->getSavedCoins(), 0);
    // saveTempCoins and the negative increase together post a single increase event.
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_INCREASE_COINS), 1u);
}

TEST_F(GlobalLevelModelTest, LevelsTeamsAndMaps) {
    Start start;
    // Levels 0 to 5 can be played; -1 and 6 test the values just outside both ends.
    for (int lvl : {-1, 0, 5, 6}) EXPECT_EQ(start->canPlayLevel(lvl), lvl >= 0 && lvl <= 5) << lvl;
    struct Style {
        CharAnimationStyle style;
        const char* name;
    };
    for (const Style& s : std::vector<Style>{{STYLE_RAVTOK, "TEAM RAVTOK"},
                                             {STYLE_REICH, "TEAM REICH"},
                                             {STYLE_ALAKBA, "TEAM ALAKBA"},
                                             {STYLE_REICH_B, "???"}}) {
        // A style without a team of its own gets the placeholder name.
        EXPECT_EQ(start->getTeamNameByStyle(s.style), s.name);
    }
    // The map is chosen at random. Seeding twice with the same number lets the test draw the
    // deciding value first and then have the model draw the same one, so this holds only while the
    // choice uses the first number after the seed.
    for (uint32_t seed = 1; seed < 20; ++seed) {
        NumberUtils::setSeed(seed);
        const bool first = NumberUtils::fRand_0_1() > 0.5f;
        NumberUtils::setSeed(seed);
        EXPECT_EQ(start->getMapNameByLevel(3), first ? "dmk-map-1-regular.tmx" : "dmk-map-2-regular.tmx");
    }
}

namespace {

// Serves as input and, in the test with a second game, as the exact text the file must still have
// afterwards.
std::string userFile(int id, int count) {
    return rootPlist("<dict><key>userid</key><integer>" + std::to_string(id) +
                     "</integer><key>startupCnt</key><integer>" + std::to_string(count) + "</integer></dict>");
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so two listings can be compared only once they are
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::string randomBytes(size_t size, uint32_t seed) {
    // mt19937 yields the same sequence for a seed on every platform, so a failing case can be
    // repeated with the same bytes.
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xff);
    return bytes;
}

}  // namespace

TEST_F(GlobalLevelModelTest, ADamagedFileIsKeptBesideTheNewOneBeforeAnythingReplacesIt) {
    const std::string levels = rootPlist(
        "<array><dict><key>score</key><integer>500</integer><key>level</key><integer>2</integer><key>mode</key>"
        "<integer>1</integer></dict></array>");
    // Sixteen bytes in the middle are overwritten and the length stays the same, so the damage
    // cannot be noticed by size or by a missing end.
    std::string corrupted = userFile(4242, 9);
    corrupted.replace(corrupted.size() / 2, 16, std::string(16, '\x7f'));
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
    };
    // An empty file counts as damaged and not as absent: it too is set aside, as an empty copy.
    // The large random file checks that a copy is complete beyond a small size.
    const std::vector<Case> cases = {
        {"user data truncated", Files::USER_DATA, userFile(4242, 9).substr(0, 60)},
        {"user data corrupted in its middle", Files::USER_DATA, corrupted},
        {"user data empty", Files::USER_DATA, ""},
        {"user data random", Files::USER_DATA, randomBytes(256 * 1024, 59)},
        {"levels truncated", Files::UNLOCKED_LEVELS, levels.substr(0, levels.size() - 30)},
        {"levels random", Files::UNLOCKED_LEVELS, randomBytes(4096, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder fresh;
        const std::string name = std::string("grubbleton/") + c.file;
        fresh.write(name, c.bytes);
        tern::test::LogCapture log;
        Start start;
        // Compared byte for byte, because the copy is all that is left of the player's data once
        // the new file is written.
        EXPECT_EQ(fresh.read(name + ".damaged-1"), c.bytes);
        EXPECT_TRUE(log.contains("kept as " + fresh.path() + name + ".damaged-1")) << log.text();
        // The new file is whole and read at the next start.
        EXPECT_NE(readRoot(c.file).getType(), tern::Value::Type::NONE);
    }
}

TEST_F(GlobalLevelModelTest, OnlyTheLastThreeDamagedCopiesAreKept) {
    const std::string name = std::string("grubbleton/") + Files::USER_DATA;
    // Every start finds new damage, since the one before left a whole file that is overwritten
    // here. The newest copy takes number 1 and the older ones move up, so after five starts 5, 4
    // and 3 are left and 1 and 2 are gone.
    for (int start = 1; start <= 5; ++start) {
        writeFile(Files::USER_DATA, "damage " + std::to_string(start));
        Start again;
    }
    EXPECT_EQ(folder.read(name + ".damaged-1"), "damage 5");
    EXPECT_EQ(folder.read(name + ".damaged-2"), "damage 4");
    EXPECT_EQ(folder.read(name + ".damaged-3"), "damage 3");
    EXPECT_FALSE(folder.exists(name + ".damaged-4"));
}

// This is not the same as damage. The content could not be looked at, so it may well be good, and
// the path must be neither replaced nor moved aside. The model plays on with values in memory.
TEST_F(GlobalLevelModelTest, AFileThatCannotBeReadIsNamedWithItsReasonAndNeverWrittenOver) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    // Opening a FIFO for reading in the usual way waits for a writer, so a start that did not look
    // at the kind of file first would hang in the second case. The last case holds valid user data
    // that just cannot be opened.
    const std::vector<Case> cases = {
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "a directory"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a dangling link", [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); },
         "a link to nothing"},
        {"mode 000",
         [](const std::string& p) {
             std::ofstream(p) << userFile(4242, 9);
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        for (const char* file : {Files::USER_DATA, Files::UNLOCKED_LEVELS}) {
            SCOPED_TRACE(std::string(c.what) + " as " + file);
            // Permission bits do not stop the superuser from reading, so the file would open and
            // the expected reason would not appear.
            if (std::string(c.what) == "mode 000" && ::geteuid() == 0) {
                std::cout << "mode 000 not tried: the superuser reads any file\n";
                continue;
            }
            TempFolder fresh;
            // Written for its folder: the cases create their entry directly at the path and need
            // the parent to exist.
            fresh.write("grubbleton/keep", "");
            const std::string path = fresh.path() + "grubbleton/" + file;
            c.make(path);
            // lstat describes the link itself. stat would follow it and fail on the dangling one.
            struct stat before;
            ASSERT_EQ(::lstat(path.c_str(), &before), 0);
            tern::test::LogCapture log;
            {
                Start start;
                // Makes the model want to write the level results after the start as well, so the
                // refusal is tested beyond start-up. The report still has to come once per file.
                start->unlockLevel(1, 3, 900);
                EXPECT_EQ(log.count(path + " cannot be read (" + c.reason + ")"), 1) << log.text();
                EXPECT_GT(start->getStartupCnt(), 0);
            }
            struct stat after;
            ASSERT_EQ(::lstat(path.c_str(), &after), 0);
            // The same inode means that no new file was renamed over the path; the same mode means
            // that its kind and permissions were left alone.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_FALSE(fresh.exists(std::string("grubbleton/") + file + ".damaged-1"));
        }
    }
}

TEST_F(GlobalLevelModelTest, TemporaryFilesOfAKilledWriteGoAtTheNextStartAndNothingElse) {
    // A temporary's name is a dot, the name of a file the game writes, ".tern-partial-" and six
    // letters or digits. All of these parts must match before a file is deleted.
    const std::vector<std::string> stale = {
        "grubbleton/.userdata.txt.tern-partial-QHsBtT", "grubbleton/.userdata.txt.tern-partial-kvSK0d",
        "grubbleton/.ravtok_unlockedLevels.txt.tern-partial-a1B2c3", "grubbleton/.ravtok_coins.txt.tern-partial-ZZZZZZ",
        // a still picture's write, killed while the leave question opened
        "grubbleton/.GrubbletonScreen.png.tern-partial-Xy12Z9"};
    // Most of these names miss the pattern by one detail, such as the length, a sign, an unknown
    // file name or the wrong folder. They guard against a looser match that would delete the
    // player's own files.
    const std::vector<std::string> kept = {
        // The player's own copies.
        "grubbleton/userdata.txt.backup",
        "grubbleton/ravtok_coins.txt.old123",
        "grubbleton/ravtok_unlockedLevels.txt.2024v1",
        "grubbleton/ravtok_coins.txt.bak",
        "grubbleton/userdata.txt.QHsBtT",  // six letters or digits, as the game's temporaries once were
        "grubbleton/userdata.txt.damaged-1",
        "grubbleton/.userdata.txt.tern-partial-QHsBt",   // five characters
        "grubbleton/.userdata.txt.tern-partial-QH-BtT",  // a sign
        "grubbleton/.notes.txt.tern-partial-QHsBtT",
        ".userdata.txt.tern-partial-QHsBtT",                    // another name, folder
        "grubbleton/.userdata.txt.tern-partial-ABCDEF/inside",  // a folder of that name
    };
    for (const auto& name : stale) folder.write(name, "<plist");
    for (const auto& name : kept) folder.write(name, "mine");
    tern::test::LogCapture log;
    Start start;
    for (const auto& name : stale) EXPECT_FALSE(folder.exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(folder.exists(name)) << name;
    // One line per file removed, so five for the five stale names.
    EXPECT_EQ(log.count("left by a write that did not finish"), 5) << log.text();
}

// What the game could not write back as it read it is damaged: set aside byte for byte, read as
// absent, and later saves go through again.
TEST_F(GlobalLevelModelTest, AFileTheGameCouldNotWriteBackIsSetAsideAndSavesGoOn) {
    // The dictionary is left open on purpose: the cases add a key of their own and then close it.
    const std::string levelEntry =
        "<dict><key>score</key><integer>5</integer><key>level</key><integer>0</integer><key>mode</key><integer>1"
        "</integer>";
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* reason;
    };
    // These files parse, but saving them would lose or change something: dates and data have no
    // written form here, and integers must fit in 32 bits. -2147483649 is one below the smallest
    // such value, and it counts even under a key the game does not use. Negative ids, counts and
    // coins are refused as well.
    const std::vector<Case> cases = {
        {"a level result with a date", Files::UNLOCKED_LEVELS,
         rootPlist("<array>" + levelEntry + "<key>when</key><date>2024-01-01T00:00:00Z</date></dict></array>"),
         "<date>, which cannot be written back"},
        {"a level result with data", Files::UNLOCKED_LEVELS,
         rootPlist("<array>" + levelEntry + "<key>blob</key><data>AAEC</data></dict></array>"),
         "<data>, which cannot be written back"},
        {"a user id of 10^20", Files::USER_DATA,
         rootPlist("<dict><key>userid</key><integer>100000000000000000000</integer></dict>"),
         "<integer> 100000000000000000000 does not fit in 32 bits"},
        {"a key the game does not know beyond 32 bits", Files::USER_DATA,
         rootPlist("<dict><key>userid</key><integer>7</integer><key>big</key><integer>-2147483649</integer></dict>"),
         "does not fit in 32 bits"},
        {"a negative user id", Files::USER_DATA, rootPlist("<dict><key>userid</key><integer>-4</integer></dict>"),
         "\"userid\" is -4, below 0"},
        {"a negative start count", Files::USER_DATA,
         rootPlist("<dict><key>userid</key><integer>4</integer><key>startupCnt</key><integer>-1</integer></dict>"),
         "\"startupCnt\" is -1, below 0"},
        {"coins of -1000", Files::COINS, rootPlist("<dict><key>savedCoins</key><integer>-1000</integer></dict>"),
         "\"savedCoins\" is -1000, below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder fresh;
        const std::string name = std::string("grubbleton/") + c.file;
        fresh.write(name, c.text);
        tern::test::LogCapture log;
        {
            Start start;
            EXPECT_EQ(log.count("is damaged ("), 1) << log.text();
            EXPECT_TRUE(log.contains(c.reason)) << log.text();
            EXPECT_EQ(fresh.read(name + ".damaged-1"), c.text);
            // 2147483647 is what 10^20 would become if it were cut down to the largest int and not
            // rejected.
            EXPECT_NE(start->getUserID(), 2147483647);
            EXPECT_EQ(start->getSavedCoins(), 100);
            // A save after the damage has to go through without a warning. The default result
            // written by the start and this one then make up the two entries checked below.
            start->unlockLevel(1, 3, 900);
            EXPECT_FALSE(log.contains("not saved")) << log.text();
            EXPECT_EQ(start->getSaveWarning(), "");
        }
        EXPECT_EQ(storedLevels(), (std::vector<std::vector<int>>{{0, 0, 1}, {900, 3, 1}}));
    }
}

// Keys the game does not know, beside the record and inside it, are written back as they were.
TEST_F(GlobalLevelModelTest, KeysTheGameDoesNotKnowAreKeptThroughItsWrites) {
    // One plain value and one nested dictionary, so that the keeping of unknown keys is tested at
    // more than one depth.
    const std::string extra =
        "<key>nickname</key><string>Ann</string><key>prefs</key><dict><key>volume</key><real>0.5</real></dict>";
    // Written out in full because it needs a key beside the root, "saved by", which rootPlist has
    // no place for.
    folder.write("grubbleton/userdata.txt",
                 "<plist version=\"1.0\"><dict><key>root</key><dict><key>userid</key><integer>77</integer><key>"
                 "startupCnt</key><integer>2</integer>" +
                     extra + "</dict><key>saved by</key><string>a tool</string></dict></plist>");
    writeFile(Files::COINS, rootPlist("<dict><key>savedCoins</key><integer>40</integer>" + extra + "</dict>"));
    writeFile(Files::UNLOCKED_LEVELS,
              rootPlist("<array><dict><key>score</key><integer>5</integer><key>level</key><integer>0</integer>"
                        "<key>mode</key><integer>1</integer><key>stars</key><integer>3</integer></dict></array>"));
    Start start;
    // The start has already rewritten the user data with its new count. This call and the next
    // make the model rewrite the other two files, so all three have been through a read and a
    // write.
    start->increaseSavedCoins(2);
    start->unlockLevel(1, 4, 10);
    const auto expectExtra = [](const tern::ValueMap& root) {
        ASSERT_EQ(root.count("nickname"), 1u);
        EXPECT_EQ(root.at("nickname").asString(), "Ann");
        ASSERT_EQ(root.count("prefs"), 1u);
        EXPECT_EQ(root.at("prefs").asValueMap().at("volume").asDouble(), 0.5);
    };
    const tern::ValueMap user = readRoot(Files::USER_DATA).asValueMap();
    EXPECT_EQ(user.at("startupCnt").asInt(), 3);
    EXPECT_EQ(user.at("userid").asInt(), 77);
    expectExtra(user);
    // readRoot gives what is under the root key, so the key beside it has to be read from the
    // whole file.
    tern::ValueMap top = tern::FileUtils::getInstance()->getValueMapFromFile(
        GlobalLevelModel::getFileInWriteableFolder(Files::USER_DATA));
    EXPECT_EQ(top["saved by"].asString(), "a tool");
    const tern::ValueMap coins = readRoot(Files::COINS).asValueMap();
    EXPECT_EQ(coins.at("savedCoins").asInt(), 42);
    expectExtra(coins);
    const tern::ValueVector levels = readRoot(Files::UNLOCKED_LEVELS).asValueVector();
    ASSERT_EQ(levels.size(), 2u);
    // The stored result of level 0 has a score, so the start leaves it in first place with its
    // extra key, and level 4 is appended after it.
    EXPECT_EQ(levels[0].asValueMap().at("stars").asInt(), 3);
}

// A save file that is a link is written through: the link stays and the file it names is updated.
TEST_F(GlobalLevelModelTest, ALinkedSaveFileIsWrittenThroughToItsTarget) {
    // With false this folder does not become the writable one. The model goes on working in the
    // fixture's folder, and the link leads from there to here.
    TempFolder elsewhere(false);
    elsewhere.write("mine.txt", userFile(4242, 9));
    folder.write("grubbleton/keep", "");
    const std::string link = folder.path() + "grubbleton/" + Files::USER_DATA;
    std::filesystem::create_symlink(elsewhere.path() + "mine.txt", link);
    {
        Start start;
        EXPECT_EQ(start->getUserID(), 4242);
    }
    Start again;
    // The stored 9 becomes 10 in the first start and 11 in this one, which is possible only if the
    // first write reached the file that is read through the link.
    EXPECT_EQ(again->getStartupCnt(), 11);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Read by its own path, without the link, to show that the target itself was updated.
    tern::ValueMap file = tern::FileUtils::getInstance()->getValueMapFromFile(elsewhere.path() + "mine.txt");
    EXPECT_EQ(file["root"].asValueMap().at("startupCnt").asInt(), 11);
}

// A damaged save that is a link once had the link moved aside and a file of the game's own put in its
// place, so that no later save reached the player's file. The link stays: the damaged bytes are kept
// as a copy beside it, and the new file is written through it.
TEST_F(GlobalLevelModelTest, ADamagedLinkedSaveFileStaysALinkAndIsWrittenThrough) {
    TempFolder elsewhere(false);
    elsewhere.write("mine.txt", "<plist> garbage");
    folder.write("grubbleton/keep", "");
    const std::string link = folder.path() + "grubbleton/" + Files::USER_DATA;
    std::filesystem::create_symlink(elsewhere.path() + "mine.txt", link);
    for (int start = 1; start <= 2; ++start) {
        Start model;
        // The first start takes the damaged file as absent and counts 1. The second reads the file
        // written through the link and counts 2; it would count 1 again if that write had gone
        // elsewhere.
        EXPECT_EQ(model->getStartupCnt(), start);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        tern::ValueMap file = tern::FileUtils::getInstance()->getValueMapFromFile(elsewhere.path() + "mine.txt");
        // Must come before the map is read: if the garbage is still there, the test stops here
        // with a clear message.
        ASSERT_EQ(file["root"].getType(), tern::Value::Type::MAP) << "the player's file was not written";
        EXPECT_EQ(file["root"].asValueMap().at("startupCnt").asInt(), start);
    }
    EXPECT_EQ(folder.read(std::string("grubbleton/") + Files::USER_DATA + ".damaged-1"), "<plist> garbage");
    // The copy is a file of its own. If it were the link moved aside, it would lead to the target
    // and show the new content in place of the damaged bytes.
    EXPECT_FALSE(std::filesystem::is_symlink(link + ".damaged-1"));
    // The second start found nothing damaged, so it made no further copy.
    EXPECT_FALSE(folder.exists(std::string("grubbleton/") + Files::USER_DATA + ".damaged-2"));
}

TEST_F(GlobalLevelModelTest, CoinsAddUpWithoutOverflowing) {
    writeFile(Files::COINS, rootPlist("<dict><key>savedCoins</key><integer>2147483640</integer></dict>"));
    Start start;
    // The exact sum would be 93 above INT_MAX; the balance stops at the top and does not wrap to a
    // negative number.
    start->increaseSavedCoins(100);
    EXPECT_EQ(start->getSavedCoins(), INT_MAX);
    start->addTempCoins(INT_MAX);
    tern::Vec2 where;
    // One more coin on a full count changes nothing, and moving that full count onto a full
    // balance below is held at the top in the same way.
    start->addCoin(&where);
    EXPECT_EQ(start->getTempCoins(), INT_MAX);
    start->saveTempCoins();
    EXPECT_EQ(start->getSavedCoins(), INT_MAX);
    EXPECT_EQ(readRoot(Files::COINS).asValueMap().at("savedCoins").asInt(), INT_MAX);
    // INT_MIN has no positive counterpart in an int, so simply negating the amount would overflow.
    start->spendSavedCoins(INT_MIN);  // a spend of a negative amount is a gain, and stops at the top
    EXPECT_EQ(start->getSavedCoins(), INT_MAX);
    start->spendSavedCoins(INT_MAX);
    EXPECT_EQ(start->getSavedCoins(), 0);
    // Negative collected coins must not pull the saved balance below zero.
    start->addTempCoins(-5);
    start->saveTempCoins();
    EXPECT_EQ(start->getSavedCoins(), 0);
}

// A second game on the folder reads it and plays, and writes nothing at all: no save, no clean-up,
// no damaged file moved. The first game's write in progress goes through.
TEST_F(GlobalLevelModelTest, ASecondGameOnTheFolderReadsAndWritesNothing) {
    folder.write("grubbleton/userdata.txt", userFile(4242, 9));
    folder.write("grubbleton/ravtok_coins.txt", "damaged");
    // "k1lled" has the six letters or digits of a real temporary, so a start that is allowed to
    // write would delete this file, as the third one does below.
    folder.write("grubbleton/.ravtok_window_settings.txt.tern-partial-k1lled", "a killed write");
    const std::string folderPath = folder.path() + "grubbleton/";
    tern::FileLock firstGame;
    std::string why;
    // Takes the lock file that the model itself uses, in this same process. The lock must
    // therefore also exclude a second holder within one process.
    ASSERT_EQ(firstGame.tryLock(folderPath + SaveFolder::kLockFileName, &why), tern::FileLock::Result::Held);
    tern::FileReplacement firstGamesWrite;
    // An open replacement has its temporary file in the folder. Listing the names after this puts
    // that file into the comparison too.
    ASSERT_TRUE(firstGamesWrite.open(folderPath + Files::UNLOCKED_LEVELS, &why)) << why;
    const std::vector<std::string> namesBefore = namesIn(folderPath);

    tern::test::LogCapture log;
    EventRecorder events({EventNames::SAVE_WARNING});
    {
        Start second;
        EXPECT_TRUE(log.contains("another game is running on " + folderPath)) << log.text();
        EXPECT_FALSE(second->isSaving());
        EXPECT_EQ(second->getUserID(), 4242);
        // The count goes from 9 to 10 in memory only; the file is checked below to hold 9 still.
        EXPECT_EQ(second->getStartupCnt(), 10);
        // The damaged coins read as absent, but unlike in a normal start no copy is made and the
        // file stays in place.
        EXPECT_EQ(second->getSavedCoins(), 100);
        EXPECT_NE(second->getSaveWarning().find("ANOTHER DRIBBLEMARK"), std::string::npos);
        second->unlockLevel(1, 3, 900);
        EXPECT_FALSE(second->setFullscreen(true));
        EXPECT_TRUE(log.contains("not saved: another game is running on this data folder")) << log.text();
    }
    // Equal listings show that nothing was added, removed or renamed; the two reads after it show
    // that the contents are unchanged too.
    EXPECT_EQ(namesIn(folderPath), namesBefore);
    EXPECT_EQ(folder.read("grubbleton/userdata.txt"), userFile(4242, 9));
    EXPECT_EQ(folder.read("grubbleton/ravtok_coins.txt"), "damaged");
    const std::string levels = rootPlist("<array/>");
    // The write is finished after the second game has come and gone, which works only if its
    // temporary file was left alone.
    ASSERT_TRUE(firstGamesWrite.write(levels.data(), levels.size(), &why));
    EXPECT_TRUE(firstGamesWrite.commit(&why)) << why;

    // Once the first game has ended, the next start writes again.
    firstGame.unlock();
    Start third;
    EXPECT_TRUE(third->isSaving());
    // Again 10 and not 11, because the second game's count was never stored. This time it reaches
    // the file.
    EXPECT_EQ(third->getStartupCnt(), 10);
    EXPECT_EQ(readRoot(Files::USER_DATA).asValueMap().at("startupCnt").asInt(), 10);
    EXPECT_FALSE(folder.exists("grubbleton/.ravtok_window_settings.txt.tern-partial-k1lled"));
}

// Another game's write in progress survives this game's start and its clean-up.
TEST_F(GlobalLevelModelTest, AStartLeavesAnotherGamesWriteInProgressAlone) {
    folder.write("grubbleton/keep", "");
    const std::string path = folder.path() + "grubbleton/" + Files::COINS;
    tern::FileReplacement otherWrite;
    std::string why;
    ASSERT_TRUE(otherWrite.open(path, &why)) << why;
    const std::string coins = rootPlist("<dict><key>savedCoins</key><integer>250</integer></dict>");
    // The data is written but not yet committed, so while the next start runs the coins exist only
    // in the temporary file.
    ASSERT_TRUE(otherWrite.write(coins.data(), coins.size(), &why));
    { Start start; }
    EXPECT_TRUE(otherWrite.commit(&why)) << why;
    Start next;
    // 250 can come only from the committed file; without it the balance would be the default of
    // 100.
    EXPECT_EQ(next->getSavedCoins(), 250);
}
