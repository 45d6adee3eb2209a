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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        *why = std::strerror(errno);
        return Result::Failed;
    }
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
