#pragma once
// An exclusive advisory lock on a file or a folder (flock), held from a successful try until the
// object goes or the process ends, however it ends. Another holder, in another program or through
// another FileLock of this one, is refused meanwhile. Programs started from this one do not inherit
// it.
#include <string>

namespace tern {

class FileLock {
public:
    enum class Result {
        Held,           // this object holds the lock now
        HeldByAnother,  // someone else does
        Failed,         // nothing to lock can be opened, or the file system keeps no locks: the reason in `why`
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing (empty, 0666 less the umask) and takes its lock without waiting.
    // A lock needs only a descriptor this process can read: a file it may not write (another user's,
    // a read-only one) or a folder of that name is locked read-only. A link is not followed.
    Result tryLock(const std::string& path, std::string* why);
    // The lock of the folder itself (a link to it is followed), which needs no file in it.
    Result tryLockFolder(const std::string& folder, std::string* why);
    bool isHeld() const { return _fd >= 0; }
    void unlock();

private:
    Result lockOpened(int fd, std::string* why);

    int _fd = -1;
};

}  // namespace tern
