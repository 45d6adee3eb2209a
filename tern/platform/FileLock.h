#pragma once
// An exclusive advisory lock on a file (flock), held from a successful tryLock until the object goes
// or the process ends, however it ends. Another holder, in another program or through another
// FileLock of this one, is refused meanwhile. Programs started from this one do not inherit it.
#include <string>

namespace tern {

class FileLock {
public:
    enum class Result {
        Held,           // this object holds the lock now
        HeldByAnother,  // someone else does
        Failed,         // the file cannot be opened or created: the reason in `why`
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing (empty, 0666 less the umask) and takes its lock without waiting.
    Result tryLock(const std::string& path, std::string* why);
    bool isHeld() const { return _fd >= 0; }
    void unlock();

private:
    int _fd = -1;
};

}  // namespace tern
