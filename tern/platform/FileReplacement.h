#pragma once
// The new content of a file, written beside it under a temporary name nobody would give a file of
// their own (".NAME.tern-partial-XXXXXX") and put in its place by one rename: the file holds either
// its old content or all of the new. A symbolic link is written through: the file it names is
// replaced, the link stays. The target must be absent or a regular file; a FIFO, a device or a
// folder is never opened nor replaced.
//
// While open, the temporary is locked (flock), so that a clean-up of killed writes, by this program
// or another on the same folder, leaves a write in progress alone. Where the file system refuses
// locks (a network share whose lock service does not answer), the write goes on unlocked and the
// clean-up takes only temporaries unchanged for ten minutes. Any thread; one object per thread.
#include <cstddef>
#include <cstdio>
#include <string>

namespace tern {

class FileReplacement {
public:
    FileReplacement() = default;
    // An uncommitted temporary is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates and locks the temporary for fullPath. False, with the reason (the system's error, or
    // what stands in the way) in `why`, when the target may not be replaced or nothing can be
    // created beside it.
    [[nodiscard]] bool open(const std::string& fullPath, std::string* why);
    // Appends the bytes; false with the system's error.
    [[nodiscard]] bool write(const void* bytes, size_t size, std::string* why);
    // A stream on the temporary for writers that want one (image encoders); owned by this object,
    // closed by commit. Null with the system's error when it cannot be made.
    FILE* stream(std::string* why);
    // Flushes everything to the disk and renames the temporary over the target, which keeps its
    // permissions while its owner may read and write it (else, and for a new file, 0666 less the
    // umask). A file system that keeps no permissions (FAT) gives it those it gives every file. False
    // with the reason; the target keeps its old content then.
    [[nodiscard]] bool commit(std::string* why);
    // The permissions the committed file gets in place of those open chose: a copy of another file
    // takes that file's, so that what its owner kept private stays so.
    void setMode(unsigned mode) { _mode = mode & 07777; }

    // The file a commit replaces: fullPath, or the file a link at fullPath names.
    const std::string& getTarget() const { return _target; }

    // Whether `entry` is a temporary name this class gives files replacing `fileName` (both bare
    // names, no folder).
    static bool isTemporaryName(const std::string& fileName, const std::string& entry);
    // Removes the temporaries killed writes of fullPath left, beside it and beside the file a link
    // at fullPath names; a temporary whose write is still running (its lock held, or where locks
    // are refused, changed in the last ten minutes) stays. Each removal is logged. Returns how many
    // went.
    static int removeLeftovers(const std::string& fullPath);

private:
    void discard();

    std::string _target;
    std::string _tempPath;
    int _fd = -1;
    FILE* _stream = nullptr;
    unsigned _mode = 0;
};

}  // namespace tern
