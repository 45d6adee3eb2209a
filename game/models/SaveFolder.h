#pragma once
// The game's data folder as the global model reads and writes it. One folder, one writer: the first
// game on a folder holds its lock while it runs and writes it; a game that finds the lock held reads
// the files and plays, but writes nothing, so it can never lose the other's write. The lock is the
// folder's own, which a game can take whatever lies in the folder, and ".lock" in it as well, the one
// older games take. Where the file system keeps no locks at all the game saves and says that a second
// game would save too. The writer clears at its start what killed writes of the files left.
//
// A file that cannot be read (a folder, a FIFO, no permission, a dangling link) is named once and
// held: nothing is written over it while this object lives. A damaged one is set aside as
// "<name>.damaged-1" before anything takes its place. What a file held when read is kept, so that a
// save writes back the keys the game does not know as they were. Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tern/base/Value.h"

class SaveFolder {
public:
    // Creates the folder and claims it; the writer then clears the leftovers of `files`.
    SaveFolder(const std::string& folder, const std::vector<std::string>& files);
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // The lock file's name in the folder.
    static constexpr const char* kLockFileName = ".lock";
    // Copies of damaged files kept beside each file.
    static constexpr int kDamagedCopies = 3;

    // False when another game holds the folder: nothing is written then.
    bool isWriter() const { return _claim != nullptr; }
    // Why this game writes without knowing that it is the only one (no lock can be had on the
    // folder, the system's reasons); empty when it holds the lock, or does not write.
    const std::string& getUnlockedReason() const { return _unlockedReason; }

    // The top dictionary of the file at `path`; false for an absent file, one that cannot be read
    // (named and held) and a damaged one (set aside).
    bool load(const std::string& path, tern::ValueMap* out);
    // A file whose record a reader refused: renamed to "<name>.damaged-1", or held when it cannot be
    // moved. Logged with the reason.
    void setAsideDamaged(const std::string& path, const std::string& why);
    // Writes {"root": record} to `path`, with what the file held beside the record when read. False
    // with the reason in `why`: another game writes the folder, the folder cannot be created, the
    // file is held, or the system's error.
    [[nodiscard]] bool save(const tern::Value& record, const std::string& path, std::string* why);

private:
    struct Claim;
    static std::shared_ptr<Claim> claim(const std::string& folder, std::string* unlockedReason);

    std::shared_ptr<Claim> _claim;  // shared by every SaveFolder of this process on the folder
    std::string _unlockedReason;
    std::string _noFolderReason;       // why the folder cannot be created; empty when it is there
    std::set<std::string> _heldFiles;  // full paths
    std::map<std::string, tern::ValueMap> _asRead;
};
