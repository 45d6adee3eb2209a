// Headless: the data folder's one-writer rule where its lock is hard to have (locks refused, a lock
// file the game cannot open, another user's), and a folder that cannot be created. Games of other
// processes are forked children; where the test runs as root they run as the user nobody, so that a
// file of root's is another user's to them.
#include "game/models/SaveFolder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/models/GlobalLevelModel.h"
#include "game/models/ModelTestSupport.h"
#include "game/models/PersistedFiles.h"
#include "support/LogCapture.h"
#include "support/RefusedLocks.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/TempFolder.h"

using game::test::readRoot;
using game::test::TempFolder;
namespace Files = PersistedFiles;

namespace {

constexpr uid_t kNobody = 65534;

bool runsAsRoot() { return ::geteuid() == 0; }

// Hands everything below `path` to the user the children run as, but what `keep` names.
void giveToChildren(const std::string& path, const std::string& keep) {
    if (!runsAsRoot()) return;
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.path().string() == keep) continue;
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
}

// A game started in a child process: it makes its model, runs `then` on it, reports whether it
// saves and what its screen says about saving, and holds the folder until this object goes.
class ChildGame {
public:
    explicit ChildGame(const std::function<void(GlobalLevelModel*)>& then = nullptr) {
        int report[2];
        int hold[2];
        if (::pipe(report) != 0 || ::pipe(hold) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            if (runsAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(3);
            auto* model = new GlobalLevelModel();
            if (then) then(model);
            const std::string said = (model->isSaving() ? "1" : "0") + model->getSaveWarning();
            if (::write(report[1], said.data(), said.size()) != ssize_t(said.size())) ::_exit(4);
            ::close(report[1]);
            char byte;
            while (::read(hold[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        _hold = hold[1];
        char buffer[512];
        ssize_t n;
        while ((n = ::read(report[0], buffer, sizeof(buffer))) > 0) _said.append(buffer, size_t(n));
        ::close(report[0]);
    }
    ~ChildGame() {
        if (_hold >= 0) ::close(_hold);
        int status = 0;
        if (_pid > 0) ::waitpid(_pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    bool saves() const { return !_said.empty() && _said[0] == '1'; }
    std::string warning() const { return _said.empty() ? "" : _said.substr(1); }

private:
    pid_t _pid = -1;
    int _hold = -1;
    std::string _said;
};

class SaveFolderTest : public testing::Test {
protected:
    void SetUp() override { game::test::headlessDirector(); }
    std::string dataFolder() const { return folder.path() + "grubbleton/"; }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dataFolder())) {
            const std::string name = e.path().filename().string();
            if (name.find(".tern-partial-") != std::string::npos) found.push_back(name);
        }
        return found;
    }

    TempFolder folder;
};

}  // namespace

// Where the file system refuses locks (an NFS home whose lock service does not answer), a start once
// saved nothing and left sixteen empty temporaries. Now every save goes through, no temporary stays,
// and the screen says once that a second game on the folder would save too: two games at once are
// both told.
TEST_F(SaveFolderTest, WhereLocksAreRefusedStartsSaveAndSayTheFolderIsNotLocked) {
    folder.write("grubbleton/keep", "");
    tern::test::RefusedLocks refused;
    tern::test::LogCapture log;
    for (int start = 1; start <= 2; ++start) {
        GlobalLevelModel* model = new GlobalLevelModel();
        EXPECT_TRUE(model->isSaving());
        EXPECT_EQ(model->getStartupCnt(), start);
        EXPECT_EQ(model->getSaveWarning(),
                  "DATA FOLDER NOT LOCKED: A SECOND DRIBBLEMARK ON IT WOULD SAVE TOO (No locks available)");
        model->unlockLevel(1, 2, 100 * start);
        model->increaseSavedCoins(5);
        EXPECT_EQ(model->getSaveWarning().rfind("DATA FOLDER NOT LOCKED", 0), 0u) << model->getSaveWarning();
        model->release();
    }
    ASSERT_EQ(readRoot(Files::USER_DATA).getType(), tern::Value::Type::MAP);
    EXPECT_EQ(readRoot(Files::USER_DATA).asValueMap().at("startupCnt").asInt(), 2);
    ASSERT_EQ(readRoot(Files::COINS).getType(), tern::Value::Type::MAP);
    EXPECT_EQ(readRoot(Files::COINS).asValueMap().at("savedCoins").asInt(), 110);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(log.count("nor " + dataFolder() + ".lock can be locked (No locks available)"), 2) << log.text();
    EXPECT_EQ(log.count("not saved"), 0) << log.text();
}

// The lock file was opened for writing and created: one the game could not open so (another user's,
// mode 000, a folder, a link) left two games started together both saving, told only in the log.
// The folder's own lock now keeps the second one reading, and its screen says so.
TEST_F(SaveFolderTest, WhateverStandsAtTheLockFileOneGameSavesAndTheOtherIsTold) {
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> plant;
    };
    const std::vector<Case> cases = {
        {"another user's lock file",
         [](const std::string& lock) {
             std::ofstream(lock).flush();
             // Root's where the children are nobody; else one this user may not write.
             ASSERT_EQ(::chmod(lock.c_str(), runsAsRoot() ? 0644 : 0444), 0);
         }},
        {"a lock file of mode 000",
         [](const std::string& lock) {
             std::ofstream(lock).flush();
             ASSERT_EQ(::chmod(lock.c_str(), 0), 0);
         }},
        {"a folder", [](const std::string& lock) { std::filesystem::create_directory(lock); }},
        {"a dangling link", [](const std::string& lock) { std::filesystem::create_symlink(lock + "-gone", lock); }},
        {"a link to a file",
         [this](const std::string& lock) {
             folder.write("elsewhere.lock", "");
             std::filesystem::create_symlink(folder.path() + "elsewhere.lock", lock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataFolder());
        folder.write("grubbleton/keep", "");
        const std::string lock = dataFolder() + SaveFolder::kLockFileName;
        c.plant(lock);
        giveToChildren(folder.path(), lock);
        struct stat before;
        ASSERT_EQ(::lstat(lock.c_str(), &before), 0);
        {
            ChildGame first;
            ChildGame second;
            EXPECT_TRUE(first.saves());
            EXPECT_EQ(first.warning(), "");
            EXPECT_FALSE(second.saves());
            EXPECT_EQ(second.warning().rfind("ANOTHER DRIBBLEMARK RUNS ON THIS DATA FOLDER", 0), 0u)
                << second.warning();
        }
        struct stat after;
        ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

// A data folder that cannot be created (a read-only home, here one the game may not write) was
// reported as "No such file or directory", the reason of the lock and of each save that followed.
// The reason told now is the creation's own.
TEST_F(SaveFolderTest, AFolderThatCannotBeCreatedIsToldWithItsOwnReason) {
    giveToChildren(folder.path(), "");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    {
        ChildGame game([](GlobalLevelModel* model) { model->unlockLevel(1, 2, 900); });
        EXPECT_TRUE(game.saves());
        EXPECT_EQ(game.warning(), "PROGRESS NOT SAVED: its folder cannot be created (Permission denied)");
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}
