#include "tern/platform/FileReplacement.h"

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace tern {

namespace {

constexpr const char* kPartialMark = ".tern-partial-";
constexpr size_t kRandomLetters = 6;  // mkostemp's XXXXXX

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string errorText(int error) { return std::strerror(error); }

// The process's file-creation mask, read without changing it (umask() would, for a moment, for
// every thread).
mode_t fileCreationMask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof(line), status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

// The file that replacing `path` replaces: the path itself, or the end of the links it starts.
// False with the reason when that is neither absent nor a regular file.
bool resolveTarget(const std::string& path, std::string* target, struct stat* st, bool* exists, std::string* why) {
    *target = path;
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            *why = errorText(errno);
            return false;
        }
        *exists = false;
        return true;
    }
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            *why = errno == ENOENT ? "it is a link to nothing" : "its link cannot be followed: " + errorText(errno);
            return false;
        }
        *target = resolved;
        std::free(resolved);
        if (::stat(target->c_str(), st) != 0) {
            *why = errorText(errno);
            return false;
        }
    } else {
        *st = link;
    }
    *exists = true;
    if (!S_ISREG(st->st_mode)) {
        *why = S_ISDIR(st->st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    return true;
}

// Where the file system keeps no locks, a leftover is told by its age: a write takes seconds at most
// from the last bytes it puts in the temporary to its rename. Ten minutes leave room for a slow disk
// and for clocks of a network share that differ a little; a write held up longer than that loses its
// temporary, and its rename then fails and says so, the target keeping its old content.
constexpr time_t kUnlockedLeftoverAge = 10 * 60;

// What fchmod answers on a file system that keeps no permissions: FAT through FUSE (fusefat) ENOSYS,
// others ENOTSUP or EPERM. The file keeps the mode that file system gives every file.
bool keepsNoModes(int error) { return error == ENOSYS || error == ENOTSUP || error == EPERM; }

bool olderThanAWrite(const struct stat& st) { return std::time(nullptr) - st.st_mtime > kUnlockedLeftoverAge; }

// Removes one leftover unless a write still holds it. The lock is taken on what was opened and the
// name checked to still be that file, so a temporary renamed meanwhile is never the one removed.
// Opened for writing where it may be: a network share locks only what is open so.
bool removeIfAbandoned(const std::string& path) {
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | kFlags);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return false;
    struct stat opened;
    struct stat named;
    bool abandoned = false;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && olderThanAWrite(opened));
    }
    bool removed = false;
    if (abandoned && ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    if (removed) log("tern: removed %s, left by a write that did not finish", path.c_str());
    return removed;
}

int removeLeftoversIn(const std::string& folder, const std::string& fileName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    std::set<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (FileReplacement::isTemporaryName(fileName, entry->d_name)) candidates.insert(entry->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : candidates) removed += removeIfAbandoned(folder + name) ? 1 : 0;
    return removed;
}

}  // namespace

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
    if (_stream) std::fclose(_stream);
    _stream = nullptr;
    if (_fd >= 0) {
        ::unlink(_tempPath.c_str());
        ::close(_fd);
    }
    _fd = -1;
}

bool FileReplacement::open(const std::string& fullPath, std::string* why) {
    discard();
    if (fullPath.empty() || fullPath.back() == '/') {
        *why = "no file name";
        return false;
    }
    struct stat st {};
    bool exists = false;
    if (!resolveTarget(fullPath, &_target, &st, &exists, why)) return false;
    // A mode that keeps its owner out (a file once set to 000) is not carried onto the new file.
    const bool keepMode = exists && (st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    _mode = keepMode ? (st.st_mode & 07777) : (0666 & ~fileCreationMask());
    // A clean-up elsewhere may take the lock in the moment between creation and locking and remove
    // the file: the name is checked to still be ours, else another one is made. Where the file
    // system refuses locks the temporary is written unlocked: its name is still one nobody else
    // picks, and the clean-up tells it from a killed write's by its age.
    for (int attempt = 0; attempt < 8; ++attempt) {
        _tempPath = folderOf(_target) + "." + nameOf(_target) + kPartialMark + "XXXXXX";
        const int fd = ::mkostemp(_tempPath.data(), O_CLOEXEC);
        if (fd < 0) {
            *why = errorText(errno);
            return false;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && ::lstat(_tempPath.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev) {
            _fd = fd;
            return true;
        }
        ::close(fd);
    }
    *why = "its temporary file kept being removed";
    return false;
}

bool FileReplacement::write(const void* bytes, size_t size, std::string* why) {
    if (_fd < 0) {
        *why = "not open";
        return false;
    }
    const auto* data = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(_fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? errorText(errno) : "nothing could be written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

FILE* FileReplacement::stream(std::string* why) {
    if (_stream) return _stream;
    if (_fd < 0) {
        *why = "not open";
        return nullptr;
    }
    // A descriptor of its own: closing the stream must not end the lock before the rename.
    const int copy = ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0 || !(_stream = ::fdopen(copy, "wb"))) {
        *why = errorText(errno);
        if (copy >= 0) ::close(copy);
        return nullptr;
    }
    return _stream;
}

bool FileReplacement::commit(std::string* why) {
    if (_fd < 0) {
        *why = "not open";
        return false;
    }
    bool ok = true;
    if (_stream) {
        const bool clean = std::fflush(_stream) == 0 && std::ferror(_stream) == 0;
        const int error = errno;
        const bool closed = std::fclose(_stream) == 0;
        _stream = nullptr;
        if (!(clean && closed)) {
            *why = errorText(clean ? errno : error);
            ok = false;
        }
    }
    if (ok && ::fchmod(_fd, _mode) != 0 && !keepsNoModes(errno)) {
        *why = errorText(errno);
        ok = false;
    }
    if (ok && ::fsync(_fd) != 0) {
        *why = errorText(errno);
        ok = false;
    }
    // Renamed while still locked, so no clean-up can come between.
    if (ok && ::rename(_tempPath.c_str(), _target.c_str()) != 0) {
        *why = errorText(errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    ::close(_fd);
    _fd = -1;
    // Make the rename itself durable; a failure here leaves the new content in place all the same.
    const std::string folder = folderOf(_target);
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileReplacement::isTemporaryName(const std::string& fileName, const std::string& entry) {
    const std::string prefix = "." + fileName + kPartialMark;
    if (entry.size() != prefix.size() + kRandomLetters || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), isAsciiAlnum);
}

int FileReplacement::removeLeftovers(const std::string& fullPath) {
    if (fullPath.empty() || fullPath.back() == '/') return 0;
    int removed = removeLeftoversIn(folderOf(fullPath), nameOf(fullPath));
    struct stat link;
    if (::lstat(fullPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(fullPath.c_str(), nullptr)) {
            const std::string target = resolved;
            std::free(resolved);
            if (target != fullPath) removed += removeLeftoversIn(folderOf(target), nameOf(target));
        }
    }
    return removed;
}

}  // namespace tern
