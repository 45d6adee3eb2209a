/*
 * Decides once whether this process may write a data folder, then loads and saves files in it
 * under that decision. The constructor gets its right from claim(), and save() tests that right
 * first, then the folder's reason, then the held files. load() prepares save(): what it read is
 * remembered per path and goes back into the file at the next write. A path that cannot be read
 * joins a set that nothing empties. Paths serve as keys exactly as given, so a file has to be
 * loaded and saved under one spelling.
 */
#include "game/models/SaveFolder.h"

#include "game/base/GameLog.h"
#include "game/models/PersistedFiles.h"
#include "tern/platform/FileLock.h"
#include "tern/platform/FileUtils.h"

// What a writer holds: the folder's own lock, and ".lock" for older games that know only that one.
struct SaveFolder::Claim {
    tern::FileLock folder;
    tern::FileLock file;
};

// The process's claim of each folder: every model of one process (tests make several) is one game.
std::shared_ptr<SaveFolder::Claim> SaveFolder::claim(const std::string& folder, std::string* unlockedReason) {
    // Weak entries let a Claim go with the last SaveFolder that shares it; strong ones would keep
    // it until the process ends. An expired entry gives null here, and the folder is claimed
    // afresh.
    static std::map<std::string, std::weak_ptr<Claim>> claims;
    if (auto held = claims[folder].lock()) return held;
    auto made = std::make_shared<Claim>();
    std::string folderWhy;
    std::string fileWhy;
    const std::string lockFile = folder + kLockFileName;
    // The folder first: a game that finds it held touches nothing in it, not even ".lock".
    const tern::FileLock::Result ownLock = made->folder.tryLockFolder(folder, &folderWhy);
    const tern::FileLock::Result fileLock =
        ownLock == tern::FileLock::Result::HeldByAnother ? ownLock : made->file.tryLock(lockFile, &fileWhy);
    // One refusal is enough. When only ".lock" is taken, `made` goes at the return, and with it
    // the claim on the folder itself.
    if (ownLock == tern::FileLock::Result::HeldByAnother || fileLock == tern::FileLock::Result::HeldByAnother) {
        gameLog("SaveFolder: another game is running on %s; this one reads it and plays, and saves nothing",
                folder.c_str());
        return nullptr;
    }
    if (made->folder.isHeld() || made->file.isHeld()) {
        if (!made->file.isHeld())
            gameLog(
                "SaveFolder: %s cannot be locked (%s); the folder itself is, which keeps out every game but older ones",
                lockFile.c_str(), fileWhy.c_str());
        // Recorded only with at least one lock held. An unlocked claim stays out of the map, so
        // the next SaveFolder on the folder tries again and gets a reason of its own.
        claims[folder] = made;
        return made;
    }
    *unlockedReason = folderWhy == fileWhy ? folderWhy : folderWhy + "; " + fileWhy;
    gameLog("SaveFolder: neither %s nor %s can be locked (%s); saving, and a second game on it would save too",
            folder.c_str(), lockFile.c_str(), unlockedReason->c_str());
    return made;
}

SaveFolder::SaveFolder(const std::string& folder, const std::vector<std::string>& files) {
    if (!tern::FileUtils::getInstance()->createDirectory(folder, &_noFolderReason)) {
        // Nothing can be locked or written there: each save names this reason.
        gameLog("SaveFolder: %s cannot be created (%s); nothing is saved", folder.c_str(), _noFolderReason.c_str());
        // An empty Claim keeps isWriter() true, so that save() passes its first test and reports
        // the folder's reason, not another game.
        _claim = std::make_shared<Claim>();
        return;
    }
    // save() takes any text here as a folder that could not be created, so nothing may remain
    // after a success.
    _noFolderReason.clear();
    _claim = claim(folder, &_unlockedReason);
    // A reader stops here: a temporary file it finds may be a write the other game has under way.
    if (!_claim) return;
    for (const std::string& name : files) tern::FileUtils::removeStaleTemporaryFiles(folder + name);
}

SaveFolder::~SaveFolder() = default;

bool SaveFolder::load(const std::string& path, tern::ValueMap* out) {
    std::string why;
    switch (PersistedFiles::load(path, out, &why)) {
    case PersistedFiles::Found::Read:
        // The whole dictionary is copied, not just the record, because save() needs the keys
        // beside it.
        _asRead[path] = *out;
        return true;
    case PersistedFiles::Found::Absent:
        _asRead.erase(path);
        return false;
    case PersistedFiles::Found::Damaged:
        setAsideDamaged(path, why);
        return false;
    case PersistedFiles::Found::Unreadable:
        break;
    }
    // insert() tells whether the path is new, so repeated loads of one unreadable file log once.
    if (_heldFiles.insert(path).second)
        gameLog(
            "SaveFolder: %s cannot be read (%s); left as it is, defaults used and nothing written to it "
            "until the next start",
            path.c_str(), why.c_str());
    return false;
}

void SaveFolder::setAsideDamaged(const std::string& path, const std::string& why) {
    // Forgotten first, on every way out: a later save must not bring back keys from before the
    // damage.
    _asRead.erase(path);
    if (!isWriter()) {
        // Another game owns the folder: the file is left to it.
        _heldFiles.insert(path);
        gameLog("SaveFolder: %s is damaged (%s); read as absent and left to the game that saves here", path.c_str(),
                why.c_str());
        return;
    }
    std::string keptAs;
    if (tern::FileUtils::setAsideDamagedFile(path, kDamagedCopies, &keptAs)) {
        gameLog("SaveFolder: %s is damaged (%s); kept as %s, read as absent", path.c_str(), why.c_str(),
                keptAs.c_str());
        return;
    }
    // What cannot be moved away is not written over either.
    _heldFiles.insert(path);
    gameLog(
        "SaveFolder: %s is damaged (%s) and cannot be set aside; read as absent, nothing written to it "
        "until the next start",
        path.c_str(), why.c_str());
}

bool SaveFolder::save(const tern::Value& record, const std::string& path, std::string* why) {
    if (!isWriter()) {
        *why = "another game is running on this data folder and saves to it";
        return false;
    }
    if (!_noFolderReason.empty()) {
        *why = "its folder cannot be created (" + _noFolderReason + ")";
        return false;
    }
    if (_heldFiles.count(path)) {
        *why = "it could not be read at its last use";
        return false;
    }
    auto read = _asRead.find(path);
    // A file never read, or last found absent or damaged, has nothing to carry over and is written
    // from the record alone. A failed write leaves _asRead as it was.
    if (!PersistedFiles::save(record, path, why, read == _asRead.end() ? nullptr : &read->second)) return false;
    // Follows the write, so that a second save without a load between starts from what the file
    // now holds.
    _asRead[path] = PersistedFiles::withRecord(read == _asRead.end() ? nullptr : &read->second, record);
    return true;
}
