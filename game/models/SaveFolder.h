#pragma once
// The game's data folder as the global model reads and writes it. One folder, one writer: the first
// game on a folder holds its lock (the file ".lock" in it) while it runs and writes it; a game that
// finds the lock held reads the files and plays, but writes nothing, so it can never lose the
// other's write. The writer clears at its start what killed writes of the files left.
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

namespace tern {
class FileLock;
}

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
    bool isWriter() const { return _lock != nullptr; }

    // The top dictionary of the file at `path`; false for an absent file, one that cannot be read
    // (named and held) and a damaged one (set aside).
    bool load(const std::string& path, tern::ValueMap* out);
    // A file whose record a reader refused: renamed to "<name>.damaged-1", or held when it cannot be
    // moved. Logged with the reason.
    void setAsideDamaged(const std::string& path, const std::string& why);
    // Writes {"root": record} to `path`, with what the file held beside the record when read. False
    // with the reason in `why`: another game writes the folder, the file is held, or the system's
    // error.
    [[nodiscard]] bool save(const tern::Value& record, const std::string& path, std::string* why);

private:
    std::shared_ptr<tern::FileLock> _lock;  // shared by every SaveFolder of this process on the folder
    std::set<std::string> _heldFiles;       // full paths
    std::map<std::string, tern::ValueMap> _asRead;
};
