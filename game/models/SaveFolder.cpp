#include "game/models/SaveFolder.h"

#include "game/base/GameLog.h"
#include "game/models/PersistedFiles.h"
#include "tern/platform/FileLock.h"
#include "tern/platform/FileUtils.h"

namespace {

// The process's lock of each folder: every model of one process (tests make several) is one game.
std::shared_ptr<tern::FileLock> claim(const std::string& folder) {
    static std::map<std::string, std::weak_ptr<tern::FileLock>> locks;
    if (auto held = locks[folder].lock()) return held;
    auto lock = std::make_shared<tern::FileLock>();
    std::string why;
    switch (lock->tryLock(folder + SaveFolder::kLockFileName, &why)) {
    case tern::FileLock::Result::Held:
        locks[folder] = lock;
        return lock;
    case tern::FileLock::Result::HeldByAnother:
        gameLog("SaveFolder: another game is running on %s; this one reads it and plays, and saves nothing",
                folder.c_str());
        return nullptr;
    case tern::FileLock::Result::Failed:
        break;
    }
    // No lock can be made where nothing can be written either: each write then names its own reason.
    gameLog("SaveFolder: %s%s cannot be locked (%s); saving as the only game on it", folder.c_str(),
            SaveFolder::kLockFileName, why.c_str());
    return std::make_shared<tern::FileLock>();
}

}  // namespace

SaveFolder::SaveFolder(const std::string& folder, const std::vector<std::string>& files) {
    tern::FileUtils::getInstance()->createDirectory(folder);
    _lock = claim(folder);
    if (!_lock) return;
    for (const std::string& name : files) tern::FileUtils::removeStaleTemporaryFiles(folder + name);
}

SaveFolder::~SaveFolder() = default;

bool SaveFolder::load(const std::string& path, tern::ValueMap* out) {
    std::string why;
    switch (PersistedFiles::load(path, out, &why)) {
    case PersistedFiles::Found::Read:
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
    if (_heldFiles.insert(path).second)
        gameLog(
            "SaveFolder: %s cannot be read (%s); left as it is, defaults used and nothing written to it "
            "until the next start",
            path.c_str(), why.c_str());
    return false;
}

void SaveFolder::setAsideDamaged(const std::string& path, const std::string& why) {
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
    if (_heldFiles.count(path)) {
        *why = "it could not be read at its last use";
        return false;
    }
    auto read = _asRead.find(path);
    if (!PersistedFiles::save(record, path, why, read == _asRead.end() ? nullptr : &read->second)) return false;
    _asRead[path] = PersistedFiles::withRecord(read == _asRead.end() ? nullptr : &read->second, record);
    return true;
}
