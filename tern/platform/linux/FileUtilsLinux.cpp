/*
 * Resolves resource names, loads property lists and creates or removes folder trees through POSIX
 * calls. Relative names reach the disk through lookupResource, which joins them to _resourceRoot,
 * while absolute ones are tested as given. Both property list readers fetch bytes with
 * getDataFromFile, pass them to plist::parse and give an empty container on failure.
 */
#include "tern/platform/linux/FileUtilsLinux.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"

#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tern {

namespace {

// stat follows symbolic links, so a dangling link counts as missing; a folder counts as existing
// just like a file.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// "<folder of the executable>/Resources/", or "Resources/" below the current directory when the
// executable's path cannot be read.
std::string defaultResourceRoot() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return "Resources/";
    std::string exe(buffer, static_cast<size_t>(n));
    // The + 1 keeps the slash: "/opt/game/app" gives "/opt/game/Resources/".
    return exe.substr(0, exe.find_last_of('/') + 1) + "Resources/";
}

// $HOME counts only when absolute, then the password database is asked, then /tmp is used. The
// result is therefore never empty, which getWritablePath relies on when it looks at the last
// character.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    }
    return "/tmp";
}

// Callback for nftw in removeDirectory. std::remove deletes a folder only once it is empty, so the
// walk must deliver children first. A nonzero return ends the walk, leaving the entries not yet
// visited in place.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    if (std::remove(path) != 0) {
        log("Fail to remove: %s ", path);
        return -1;
    }
    return 0;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (s_sharedFileUtils) return s_sharedFileUtils;
    s_sharedFileUtils = new FileUtilsLinux();
    // When init fails the pointer goes back to null, so this call returns null and the next one
    // tries again.
    if (!s_sharedFileUtils || !s_sharedFileUtils->init()) {
        delete s_sharedFileUtils;
        s_sharedFileUtils = nullptr;
        log("ERROR: Could not init FileUtilsLinux");
    }
    return s_sharedFileUtils;
}

FileUtilsLinux::FileUtilsLinux() : _resourceRoot(defaultResourceRoot()) {}

FileUtilsLinux::~FileUtilsLinux() = default;

void FileUtilsLinux::setResourceRoot(const std::string& folder) {
    _resourceRoot = folder;
    // An empty root stays empty; adding "/" would turn the current directory into the root of the
    // file system.
    if (!_resourceRoot.empty() && _resourceRoot.back() != '/') _resourceRoot += '/';
    // Cached entries may have been resolved against the previous root.
    purgeCachedEntries();
}

std::string FileUtilsLinux::getWritablePath() const {
    // A path that was set is returned as it stands, with no slash added.
    if (!_writablePath.empty()) return _writablePath;
    // XDG: a relative $XDG_DATA_HOME is invalid and ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The fallback applies to the whole right-hand side: with no usable variable and HOME=/home/u
    // the result is "/home/u/.local/share/". The folder is not created here.
    std::string path = dataHome && dataHome[0] == '/' ? std::string(dataHome) : homeFolder() + "/.local/share";
    if (path.back() != '/') path += '/';
    return path;
}

std::string FileUtilsLinux::lookupResource(const std::string& directory, const std::string& filename) const {
    if (filename.empty()) return "";
    std::string path = _resourceRoot + directory;
    // With both root and directory empty, no slash is added, so the name stays relative to the
    // current directory.
    if (!path.empty() && path.back() != '/') path += '/';
    path += filename;
    return pathExists(path) ? path : "";
}

bool FileUtilsLinux::isFileExistInternal(const std::string& path) const {
    if (path.empty()) return false;
    if (path[0] == '/') return pathExists(path);
    // "fonts/a.ttf" is looked up as "fonts/" and "a.ttf". A relative name ending in "/" leaves an
    // empty file name, which lookupResource rejects, so relative folders written that way are
    // reported as absent.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return !lookupResource("", path).empty();
    return !lookupResource(path.substr(0, slash + 1), path.substr(slash + 1)).empty();
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const {
    // Directory and name are joined as they are, so an absolute directory must bring its own
    // trailing slash.
    if (!directory.empty() && directory[0] == '/') {
        std::string path = directory + filename;
        return pathExists(path) ? path : "";
    }
    return lookupResource(directory, filename);
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename) {
    const Data data = getDataFromFile(filename);
    if (data.isNull()) return ValueMap();
    return parseMap(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), filename.c_str());
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* data, int size) {
    if (!data || size <= 0) return ValueMap();
    return parseMap(data, size, "the document in memory");
}

ValueMap FileUtilsLinux::parseMap(const char* bytes, int64_t size, const char* name) {
    Value root;
    std::string error;
    if (!plist::parse(bytes, static_cast<size_t>(size), root, &error)) {
        log("tern: %s is not a usable property list (%s); ignored", name, error.c_str());
        return ValueMap();
    }
    // A well-formed list can still have an array or a single value on top, and asValueMap needs a
    // map.
    if (root.getType() != Value::Type::MAP) {
        log("tern: %s is not a usable property list (the top-level object is not a dictionary); ignored", name);
        return ValueMap();
    }
    return std::move(root.asValueMap());
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename) {
    // A name that resolves to nothing returns here before any read is tried.
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return ValueVector();
    const Data data = getDataFromFile(fullPath);
    if (data.isNull()) return ValueVector();
    Value root;
    std::string error;
    if (!plist::parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), root,
                      &error)) {
        log("tern: %s is not a usable property list (%s); ignored", filename.c_str(), error.c_str());
        return ValueVector();
    }
    // Unlike parseMap, a wrong top-level type gives the empty result without a log line.
    if (root.getType() != Value::Type::VECTOR) return ValueVector();
    return std::move(root.asValueVector());
}

bool FileUtilsLinux::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    return writeValueMapToFile(dict, fullPath);
}

bool FileUtilsLinux::createDirectory(const std::string& dirPath) {
    std::string why;
    if (createDirectory(dirPath, &why)) return true;
    log("Fail to create directory \"%s\": %s", dirPath.c_str(), why.c_str());
    return false;
}

bool FileUtilsLinux::createDirectory(const std::string& dirPath, std::string* why) {
    TN_ASSERT(!dirPath.empty(), "Invalid path");
    if (isDirectoryExist(dirPath)) return true;

    // mkdir -p: each missing folder from the top down; one made meanwhile by someone else is fine.
    std::string prefix;
    size_t start = 0;
    // Each pass cuts the path at the next slash. "/a//b/" yields "", "/a", "/a/" and "/a//b"; the
    // first and third are skipped, the others go to mkdir.
    while (start < dirPath.size()) {
        size_t slash = dirPath.find('/', start);
        if (slash == std::string::npos) slash = dirPath.size();
        prefix = dirPath.substr(0, slash);
        start = slash + 1;
        if (prefix.empty() || prefix.back() == '/') continue;  // the root, or "//"
        // EEXIST is also what mkdir reports when a plain file has the name, so it proves no
        // folder; the stat after the loop settles that for the full path.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            *why = std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = "a file of that name is in the way";
        return false;
    }
    return true;
}

bool FileUtilsLinux::removeDirectory(const std::string& dirPath) {
    if (!dirPath.empty() && dirPath.back() != '/') {
        log("Fail to remove directory, path must terminate with '/': %s", dirPath.c_str());
        return false;
    }
    // The empty path passes the slash check above and is refused here without a log line.
    if (dirPath.empty()) return false;
    // Children before their folder; symbolic links are removed, not followed.
    return ::nftw(dirPath.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

}  // namespace tern
