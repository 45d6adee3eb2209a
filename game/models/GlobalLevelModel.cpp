/*
 * Loads the saved level results, user data and coins when the model is built, changes them in
 * memory and writes the affected file again. Reads go through the SaveFolder and then a
 * PersistedFiles check; a file that fails the check is set aside and defaults take its place.
 * Writes go through saveFile, which turns a failed save of progress into a warning event.
 * Temporary coins gather in memory until saveTempCoins moves them into the balance, and a change
 * of the balance is saved before its event goes out.
 */
#include "game/models/GlobalLevelModel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/NumberUtils.h"
#include "game/models/PersistedFiles.h"
#include "game/models/SaveFolder.h"
#include "tern/base/Random.h"
#include "tern/platform/FileUtils.h"

namespace {
GlobalLevelModel* s_sharedInstance = nullptr;

constexpr const char* kAnotherGameWarning = "ANOTHER DRIBBLEMARK RUNS ON THIS DATA FOLDER: THIS ONE SAVES NOTHING";
constexpr const char* kProgressNotSavedWarning = "PROGRESS NOT SAVED: ";
constexpr const char* kUnlockedWarning = "DATA FOLDER NOT LOCKED: A SECOND DRIBBLEMARK ON IT WOULD SAVE TOO (";

// a + b, kept between lowest and the largest int.
int clampedSum(int a, int64_t b, int lowest) { return int(std::clamp<int64_t>(int64_t(a) + b, lowest, INT_MAX)); }
}  // namespace

GlobalLevelModel* GlobalLevelModel::sharedInstance() {
    if (!s_sharedInstance) s_sharedInstance = new GlobalLevelModel();
    return s_sharedInstance;
}

// Drops the reference taken by new in sharedInstance and clears the pointer, so the next
// sharedInstance call runs the constructor, and with it the file reading, again.
void GlobalLevelModel::forgetSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

GlobalLevelModel::GlobalLevelModel() {
    gameLogLifecycle("GlobalLevelModel", "constructor");
    // Done before the files are touched, because unlockLevel below can already dispatch
    // SAVE_WARNING when its save fails.
    initWithTarget(this);
    _folder = std::make_unique<SaveFolder>(
        getFileInWriteableFolder(""),
        std::vector<std::string>{PersistedFiles::USER_DATA, PersistedFiles::UNLOCKED_LEVELS, PersistedFiles::COINS,
                                 PersistedFiles::WINDOW_SETTINGS, kScreenPictureFileName});
    // These warnings are stored directly, without an event: nobody can listen to a model still
    // under construction, so the screen has to ask getSaveWarning once by itself.
    if (!_folder->isWriter()) _saveWarning = kAnotherGameWarning;
    if (!_folder->getUnlockedReason().empty())
        _saveWarning = std::string(kUnlockedWarning) + _folder->getUnlockedReason() + ")";
    readUnlockedLevelsFile();
    // Must follow the read: run on a still empty list, it would write a file holding just this
    // default over the stored results. A stored score above 0 for mode 1, level 0 makes it return
    // without writing.
    unlockLevel(1, 0, 0);
    readUserDataFile();
    readCoinsFile();
}

GlobalLevelModel::~GlobalLevelModel() { gameLogLifecycle("GlobalLevelModel", "destructor"); }

std::string GlobalLevelModel::getFileInWriteableFolder(const std::string& fileName) {
    return tern::FileUtils::getInstance()->getWritablePath() + "grubbleton/" + fileName;
}

std::string GlobalLevelModel::getUnlockedLevelsFile() const {
    return getFileInWriteableFolder(PersistedFiles::UNLOCKED_LEVELS);
}

std::string GlobalLevelModel::getCoinsFile() const { return getFileInWriteableFolder(PersistedFiles::COINS); }

bool GlobalLevelModel::isSaving() const { return _folder->isWriter(); }

// Does not create the model: before the first sharedInstance call the answer is false.
bool GlobalLevelModel::isReadingOnly() { return s_sharedInstance && !s_sharedInstance->isSaving(); }

bool GlobalLevelModel::saveFile(const tern::Value& record, const std::string& path, bool progress) {
    std::string why;
    if (_folder->save(record, path, &why)) return true;
    gameLog("GlobalLevelModel: %s not saved: %s", path.c_str(), why.c_str());
    // Without write access each save is refused, and the warning set in the constructor already
    // says why; isSaving keeps that text from being replaced by a less useful one.
    if (progress && isSaving()) setSaveWarning(std::string(kProgressNotSavedWarning) + why);
    return false;
}

void GlobalLevelModel::setSaveWarning(const std::string& warning) {
    // Repeated failures with the same reason post one event, not one per save.
    if (warning == _saveWarning) return;
    _saveWarning = warning;
    dispatchEvent(EventNames::SAVE_WARNING, _saveWarning);
}

void GlobalLevelModel::readUnlockedLevelsFile() {
    const std::string path = getUnlockedLevelsFile();
    tern::ValueMap file;
    if (!_folder->load(path, &file)) return;
    std::string why;
    // A damaged file is moved out of the way here, before the constructor's unlockLevel writes a
    // new one to the same path.
    if (!PersistedFiles::readUnlockedLevels(file, &_unlockedLevels, &why)) _folder->setAsideDamaged(path, why);
}

void GlobalLevelModel::readUserDataFile() {
    const std::string path = getFileInWriteableFolder(PersistedFiles::USER_DATA);
    tern::ValueMap file;
    PersistedFiles::UserData data;
    std::string why;
    bool read = _folder->load(path, &file);
    // A record that loads but fails the check ends up on the same path as no file at all: a new
    // random user id and a start count of 1. With a good file the id is kept and a stored count of
    // 4 becomes 5.
    if (read && !PersistedFiles::readUserData(file, &data, &why)) {
        _folder->setAsideDamaged(path, why);
        read = false;
    }
    if (read) {
        _userId = data.userId;
        // A counter already at the largest int stays there.
        _startupCnt = !data.hasStartupCnt ? 0 : data.startupCnt < INT_MAX ? data.startupCnt + 1 : INT_MAX;
    } else {
        _userId = tern::random(0, 2147483647);
        _startupCnt = 1;
    }
    // Written back at each start, since the count has changed even when the id has not. A failure
    // is logged but raises no warning, as this is not progress.
    tern::ValueMap record;
    record["userid"] = tern::Value(_userId);
    record["startupCnt"] = tern::Value(_startupCnt);
    (void)saveFile(tern::Value(std::move(record)), path, false);
}

void GlobalLevelModel::readCoinsFile() {
    const std::string path = getCoinsFile();
    // Set before the load, so a missing, unreadable or damaged file leaves a starting balance of
    // 100. Nothing is written here; the file appears with the first saved change.
    _savedCoins = 100;
    tern::ValueMap file;
    if (!_folder->load(path, &file)) return;
    std::string why;
    int coins = 0;
    if (PersistedFiles::readSavedCoins(file, &coins, &why)) {
        _savedCoins = coins;
    } else {
        _folder->setAsideDamaged(path, why);
    }
}

int GlobalLevelModel::isInFullscreen() {
    const std::string path = getFileInWriteableFolder(PersistedFiles::WINDOW_SETTINGS);
    tern::ValueMap file;
    if (!_folder->load(path, &file)) return -1;
    std::string why;
    int value = 0;
    if (!PersistedFiles::readFullscreen(file, &value, &why)) {
        _folder->setAsideDamaged(path, why);
        return -1;
    }
    // Any stored value other than 1 that passes the check counts as windowed.
    return value == 1 ? 1 : 0;
}

bool GlobalLevelModel::setFullscreen(bool fullscreen) {
    tern::ValueMap record;
    record["isFullscreen"] = tern::Value(fullscreen ? 1 : 0);
    return saveFile(tern::Value(std::move(record)), getFileInWriteableFolder(PersistedFiles::WINDOW_SETTINGS), false);
}

// The lower limit is INT_MIN, not 0, so the temporary sum may go negative; the floor is applied
// when saveTempCoins adds it to the balance. A balance of 100 and a sum of -130 give 0.
void GlobalLevelModel::addTempCoins(int coins) { _tempCoins = clampedSum(_tempCoins, coins, INT_MIN); }

void GlobalLevelModel::saveTempCoins() {
    // Floored like every other change: a negative balance saved would be refused at the next start.
    _savedCoins = clampedSum(_savedCoins, _tempCoins, 0);
    // Cleared whether or not the save below succeeds: the coins are in the balance by now, and
    // keeping them here would count them twice at the next call.
    _tempCoins = 0;
    saveSavedCoins();
}

bool GlobalLevelModel::saveSavedCoins() {
    tern::ValueMap record;
    record["savedCoins"] = tern::Value(_savedCoins);
    return saveFile(tern::Value(std::move(record)), getCoinsFile(), true);
}

void GlobalLevelModel::increaseSavedCoins(int coins) {
    _savedCoins = clampedSum(_savedCoins, coins, 0);
    saveSavedCoins();
    // Listeners get the address of the live balance, not a copy, so what they read through it
    // later is the balance at that moment. The event is posted even when the save failed.
    dispatchEvent(EventNames::LEVELMODEL_INCREASE_COINS, &_savedCoins);
}

void GlobalLevelModel::spendSavedCoins(int coins) {
    // Widened before the sign is turned, because negating INT_MIN as an int would overflow.
    // Spending more than there is empties the balance: 150 from 100 leaves 0.
    _savedCoins = clampedSum(_savedCoins, -int64_t(coins), 0);
    saveSavedCoins();
    dispatchEvent(EventNames::LEVELMODEL_SPEND_COINS, &_savedCoins);
}

void GlobalLevelModel::addCoin(tern::Vec2* position) {
    addTempCoins(1);
    // The position is dereferenced, so it must not be null. The coin is already in the temporary
    // sum when listeners run, but not in the saved balance.
    dispatchEvent(EventNames::LEVELMODEL_COLLECT_COIN, *position);
}

void GlobalLevelModel::unlockLevel(int mode, int level, int score) {
    for (auto it = _unlockedLevels.begin(); it != _unlockedLevels.end(); ++it) {
        const tern::ValueMap& entry = it->asValueMap();
        if (entry.at("level").asInt() != level || entry.at("mode").asInt() != mode) continue;
        // Only a strictly higher stored score wins. With 50 stored, a 40 returns here without
        // writing, while a 50 or 60 replaces the entry and rewrites the file.
        if (entry.at("score").asInt() > score) return;
        // erase invalidates the iterator, so the loop has to stop at once; one entry per mode and
        // level means there is no second match to look for.
        _unlockedLevels.erase(it);
        break;
    }
    tern::ValueMap entry;
    entry["score"] = tern::Value(score);
    entry["level"] = tern::Value(level);
    entry["mode"] = tern::Value(mode);
    _unlockedLevels.push_back(tern::Value(std::move(entry)));
    const std::string path = getUnlockedLevelsFile();
    gameLog("GlobalLevelModel::unlockLevel file %s", path.c_str());
    (void)saveFile(tern::Value(_unlockedLevels), path, true);
}

bool GlobalLevelModel::isLevelUnlocked(int /*level*/) const { return true; }

bool GlobalLevelModel::canPlayLevel(int level) const {
    // With getMaxLevels at 6, levels 0 to 5 are in range.
    return level >= 0 && level < getMaxLevels() && isLevelUnlocked(level);
}

std::string GlobalLevelModel::getMapNameByLevel(int /*level*/) const {
    const std::vector<std::string>& maps = GameMaps::matchMaps();
    // Drawn anew at each call, so two calls for the same match can name different maps; keep the
    // first answer. The match map list must hold at least two names.
    return NumberUtils::fRand_0_1() > 0.5f ? maps[0] : maps[1];
}

std::string GlobalLevelModel::getTeamNameByStyle(CharAnimationStyle style) {
    switch (style) {
    case STYLE_RAVTOK:
        return "TEAM RAVTOK";
    case STYLE_REICH:
        return "TEAM REICH";
    case STYLE_ALAKBA:
        return "TEAM ALAKBA";
    default:
        return "???";
    }
}
