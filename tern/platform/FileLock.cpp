#include "tern/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tern {

FileLock::~FileLock() { unlock(); }

FileLock::Result FileLock::tryLock(const std::string& path, std::string* why) {
    unlock();
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    // What may be read but not written is locked all the same: only the creation needs the writing.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR || errno == ETXTBSY)) {
        const int creation = errno;
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
        // Nothing there to read: the reason is why it could not be made (a read-only folder).
        if (fd < 0 && errno == ENOENT) errno = creation;
    }
    if (fd < 0) {
        *why = std::strerror(errno);
        return Result::Failed;
    }
    return lockOpened(fd, why);
}

FileLock::Result FileLock::tryLockFolder(const std::string& folder, std::string* why) {
    unlock();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return Result::Failed;
    }
    return lockOpened(fd, why);
}

FileLock::Result FileLock::lockOpened(int fd, std::string* why) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::HeldByAnother;
        *why = std::strerror(error);
        return Result::Failed;
    }
    _fd = fd;
    return Result::Held;
}

void FileLock::unlock() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

}  // namespace tern
