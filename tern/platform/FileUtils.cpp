/*
 * Resolves resource names to full paths, then reads, writes, renames and removes what those paths
 * name. A lookup swaps the name through the filename dictionary, tries it under the search paths
 * and resolution folders in order, and remembers a hit in a cache that the list and dictionary
 * setters clear. Reads of whole files pass through getContents, which fills a string or a Data
 * through its ResizableBuffer adapter. Writes go either straight into the target or through
 * FileReplacement, which swaps in complete content by a rename. init must seed the lists before a
 * relative name can be found.
 */
#include "tern/platform/FileUtils.h"

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Value.h"
#include "tern/platform/FileReplacement.h"
#include "tern/platform/Plist.h"

#include <minizip/unzip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tern {

// Owned here: destroyInstance and setDelegate delete the object it points to, so a delegate must
// come from new and must not be deleted by its maker.
FileUtils* FileUtils::s_sharedFileUtils = nullptr;

// Not a member: the particle system switches it off around a probe through any instance.
static bool s_popupNotify = true;

namespace {

// Archives can claim any size for an entry; this bounds what one entry may allocate.
constexpr uint64_t kMaxZipEntrySize = 256ull * 1024 * 1024;
// Deflate cannot expand beyond about 1032:1, so a larger claim is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr size_t kMaxResourceNameLength = 1024;

// The directory keeps its slash, so directory + file is the input again: "ui/icons/a.png" gives
// "ui/icons/" and "a.png", while "a.png" gives an empty directory.
void splitAtLastSlash(const std::string& path, std::string& directory, std::string& file) {
    size_t pos = path.find_last_of('/');
    if (pos == std::string::npos) {
        directory.clear();
        file = path;
    } else {
        directory = path.substr(0, pos + 1);
        file = path.substr(pos + 1);
    }
}

}  // namespace

// ResizableBuffer adapters.

bool ResizableBufferAdapter<std::string>::resize(size_t size) {
    // Callers of the ResizableBuffer interface expect false, not an exception, when memory runs
    // out; getContents then closes its descriptor and returns CannotOpen.
    try {
        _target->resize(size);
    } catch (const std::exception&) {  // bad_alloc or length_error from a size the memory cannot hold
        return false;
    }
    return true;
}

void* ResizableBufferAdapter<std::string>::buffer() const { return _target->data(); }

// Takes the block out of the Data, resizes it and hands it back, so bytes up to the smaller of the
// two sizes survive. Bytes added by growth are uninitialised until the caller fills them.
bool ResizableBufferAdapter<Data>::resize(size_t size) {
    // Data counts in int64_t; a larger size would turn negative in the cast below.
    if (size > static_cast<size_t>(INT64_MAX)) return false;
    const int64_t wanted = static_cast<int64_t>(size);
    const int64_t current = _target->getSize();
    if (wanted == current) return true;
    int64_t held = 0;
    unsigned char* bytes = _target->takeBuffer(&held);
    // Shrinking only lowers the recorded size and keeps the block, so it cannot fail. A size of 0
    // ends here or at the equality test above and does not reach realloc, whose result for 0 bytes
    // may be null.
    if (wanted < current) {
        _target->fastSet(bytes, wanted);
        return true;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(bytes, size));
    // A failed realloc leaves the old block valid. It goes back with its old size, else it would
    // leak and the Data would have lost its content.
    if (!grown) {
        _target->fastSet(bytes, held);
        return false;
    }
    _target->fastSet(grown, wanted);
    return true;
}

void* ResizableBufferAdapter<Data>::buffer() const { return _target->getBytes(); }

// Shared instance.

void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

// Takes ownership of the delegate and deletes the former instance. Setting the current instance
// again must not delete it, hence the comparison; null leaves no instance.
void FileUtils::setDelegate(FileUtils* delegate) {
    if (s_sharedFileUtils != delegate) delete s_sharedFileUtils;
    s_sharedFileUtils = delegate;
}

FileUtils::~FileUtils() = default;

// One entry in each list is the least a lookup needs, since its nested loops try nothing when
// either list is empty. _defaultResourceRootPath must have its value before this runs, because it
// is copied here.
bool FileUtils::init() {
    _searchPaths.push_back(_defaultResourceRootPath);
    _searchResolutionsOrder.push_back("");
    return true;
}

// Accepts relative names that stay below the folder they are joined to: "ui/a.png" passes, while
// "/a.png", "ui//a.png", "./a.png" and "ui/../a.png" are refused. It looks at the text alone and
// does not touch the disk.
bool FileUtils::isSafeResourceName(const std::string& name) {
    if (name.empty() || name.size() > kMaxResourceNameLength || name.front() == '/') return false;
    for (char c : name) {
        if (isAsciiControl(c) || c == '\\') return false;
    }
    size_t start = 0;
    // The test is <= so that a trailing slash yields one last, empty segment: for "ui/" start
    // becomes 3, equal to the size, and the name is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view segment(name.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

// Lists and settings.

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    // Cached paths were found through the old list and could name files the new one would not
    // choose.
    _fullPathCache.clear();
    _searchPaths.clear();
    bool rootSeen = false;
    for (const auto& entry : searchPaths) {
        // Relative entries are taken from the default root. With the root "/app/", the list {"hd"}
        // becomes "/app/hd/", "/app/"; the list {"", "hd"} becomes "/app/", "/app/hd/" with
        // nothing appended, because the empty entry is the root itself.
        std::string path = isAbsolutePath(entry) ? entry : _defaultResourceRootPath + entry;
        if (!path.empty() && path.back() != '/') path += '/';
        if (!rootSeen && path == _defaultResourceRootPath) rootSeen = true;
        _searchPaths.push_back(std::move(path));
    }
    // The default root is always searched: last, unless the list placed it earlier.
    if (!rootSeen) _searchPaths.push_back(_defaultResourceRootPath);
}

// Normalises the path as setSearchPaths does, with the root in front of a relative one and a slash
// at the end. Order is priority: a path put in front is searched before those already there.
void FileUtils::addSearchPath(const std::string& searchpath, bool front) {
    std::string path = isAbsolutePath(searchpath) ? searchpath : _defaultResourceRootPath + searchpath;
    if (!path.empty() && path.back() != '/') path += '/';
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), std::move(path));
    } else {
        _searchPaths.push_back(std::move(path));
    }
}

// Entries are folder names placed inside a search path, so no root is put before them. {"hd"}
// becomes "hd/", "": the hd variant is preferred and the plain file is the fallback.
void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    _fullPathCache.clear();
    _searchResolutionsOrder.clear();
    bool emptySeen = false;
    for (const auto& entry : orders) {
        std::string order = entry;
        if (order.empty()) {
            emptySeen = true;
        } else if (order.back() != '/') {
            order += '/';
        }
        _searchResolutionsOrder.push_back(std::move(order));
    }
    // The name's own folder is always tried: last, unless the list placed it earlier.
    if (!emptySeen) _searchResolutionsOrder.push_back("");
}

// The slash matters because getPathForFilename puts the entry directly before the file name. An
// empty order stays empty and means the name's own folder.
void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string entry = order;
    if (!entry.empty() && entry.back() != '/') entry += '/';
    if (front) {
        _searchResolutionsOrder.insert(_searchResolutionsOrder.begin(), std::move(entry));
    } else {
        _searchResolutionsOrder.push_back(std::move(entry));
    }
}

// The flag decides whether fullPathForFilename logs a missing file; what the lookup returns is the
// same either way.
void FileUtils::setPopupNotify(bool notify) { s_popupNotify = notify; }

bool FileUtils::isPopupNotify() const { return s_popupNotify; }

// Lookup dictionary.

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) {
    // Cached paths are keyed by the requested name but were found through the old dictionary, so
    // they would hide the new mapping.
    _fullPathCache.clear();
    if (dictionary.empty()) {
        _filenameLookupDictionary.reset();
    } else {
        _filenameLookupDictionary = std::make_unique<ValueMap>(dictionary);
    }
}

// A missing file or an empty map returns quietly; other refusals are logged. The dictionary is
// installed by the last statement, after the metadata, version and entries have passed, so an
// early return leaves the current one untouched.
void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty()) return;

    // The file is untrusted: check every kind before converting, and keep the dictionary in force
    // unless the whole file fits.
    auto metadata = dict.find("metadata");
    auto filenames = dict.find("filenames");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) {
        log("tern: ERROR: filenameLookup dictionary %s has no \"metadata\" dictionary; ignored", filename.c_str());
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    auto versionEntry = meta.find("version");
    // A missing version stays 0 and fails the test for 1 below.
    int version = 0;
    if (versionEntry != meta.end()) {
        const Value::Type type = versionEntry->second.getType();
        if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP) {
            // Container kinds have no number to convert; -1 sends them to the same version error
            // as a wrong number.
            version = -1;
        } else if (type == Value::Type::UNSIGNED && versionEntry->second.asUnsignedInt() > INT_MAX - 1) {
            version = -1;  // asInt refuses these; any such number is not version 1
        } else {
            version = versionEntry->second.asInt();
        }
    }
    if (version != 1) {
        log("tern: ERROR: Invalid filenameLookup dictionary version: %d. Filename: %s", version, filename.c_str());
        return;
    }
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP) {
        log("tern: ERROR: filenameLookup dictionary %s has no \"filenames\" dictionary; ignored", filename.c_str());
        return;
    }
    // Checked in a pass of its own before anything is installed, because getNewFilename later
    // calls asString on the entry it finds and a container is not a name.
    for (const auto& [key, value] : filenames->second.asValueMap()) {
        const Value::Type type = value.getType();
        if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP) {
            log("tern: ERROR: filenameLookup dictionary %s: entry %s is not a name; dictionary ignored",
                filename.c_str(), key.c_str());
            return;
        }
    }
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

// Matches the whole name and maps it once: with a to b and b to c, asking for a gives b. A name
// without an entry comes back unchanged.
std::string FileUtils::getNewFilename(const std::string& filename) const {
    if (!_filenameLookupDictionary) return filename;
    auto it = _filenameLookupDictionary->find(filename);
    if (it == _filenameLookupDictionary->end()) return filename;
    return it->second.asString();
}

// Resolution.

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // An empty result means not found, here and at the end of the search.
    if (filename.empty()) return "";
    // An absolute path is returned without the dictionary, the cache or a check that it exists.
    if (isAbsolutePath(filename)) return filename;

    // The key is the name as requested, before the dictionary changes it, so a hit also skips the
    // mapping. The cached file is not checked again on disk.
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    const std::string newFilename = getNewFilename(filename);
    // Every resolution directory of a search path is tried before the next search path.
    for (const auto& searchPath : _searchPaths) {
        // With search paths "A/", "B/" and orders "hd/", "", the name "ui/a.png" is tried as
        // A/ui/hd/a.png, A/ui/a.png, B/ui/hd/a.png and B/ui/a.png.
        for (const auto& resolution : _searchResolutionsOrder) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // Only hits are remembered; a name that was missing is searched again, so a file
                // created later is found.
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    if (isPopupNotify()) {
        log("tern: fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    }
    return "";
}

// The resolution folder goes between the name's own folder and the file: "/app/", "ui/a.png" and
// "hd/" give "/app/ui/hd/a.png".
std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
    std::string directory;
    std::string file;
    splitAtLastSlash(filename, directory, file);
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

// Returns the joined path only when the file exists; the empty string tells fullPathForFilename to
// go on to the next candidate.
std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += filename;
    return isFileExistInternal(path) ? path : "";
}

// Places the name in the folder of relativeFile without testing that it exists: "a.png" beside
// "/app/ui/menu.plist" gives "/app/ui/a.png". The filename dictionary applies first, and a
// relativeFile without a slash adds no folder.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) {
    const size_t pos = relativeFile.find_last_of('/');
    const std::string folder = pos == std::string::npos ? std::string() : relativeFile.substr(0, pos + 1);
    return folder + getNewFilename(filename);
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

// A relative name runs the full lookup, so a hit fills the cache and a miss may be logged.
bool FileUtils::isFileExist(const std::string& filename) const {
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    return !fullPathForFilename(filename).empty();
}

// stat follows links, so a link to a folder counts as a folder.
bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
    struct stat st;
    return ::stat(dirPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    TN_ASSERT(!dirPath.empty(), "Invalid path");
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);

    // Files and folders share the cache: a cached file path answers false without a search.
    auto cached = _fullPathCache.find(dirPath);
    // The cached path is tested on disk again, so a folder removed since it was cached answers
    // false.
    if (cached != _fullPathCache.end()) return isDirectoryExistInternal(cached->second);

    for (const auto& searchPath : _searchPaths) {
        for (const auto& resolution : _searchResolutionsOrder) {
            std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                _fullPathCache.emplace(dirPath, std::move(candidate));
                return true;
            }
        }
    }
    return false;
}

// Needed after files are moved or removed behind the cache, since fullPathForFilename returns a
// cached path without looking at the disk.
void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

// Reading.

FileUtils::Status FileUtils::getContents(const std::string& filename, ResizableBuffer* buffer) {
    if (filename.empty()) return Status::NotFound;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return Status::NotFound;

    // Non-blocking so that a FIFO cannot stall the open; only regular files are read.
    const int fd = ::open(getSuitableFOpen(fullPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Status::CannotOpen;
    struct stat st;
    // Checked on the open descriptor rather than the name, so kind and size belong to the file
    // that is read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return Status::CannotOpen;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    if (!buffer->resize(size)) {
        ::close(fd);
        return Status::CannotOpen;
    }
    // Fetched after the resize, which may have moved the storage.
    auto* bytes = static_cast<char*>(buffer->buffer());
    size_t done = 0;
    // read may deliver less than asked, so the loop continues from what it has. An interrupted
    // call is repeated; an error, or an early end because the file shrank, leaves the loop. Bytes
    // added after fstat are not read.
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done < size) {
        // The buffer is cut to what was read: 60 bytes out of an expected 100 leave a size of 60
        // and ShortRead, not 40 bytes of filler.
        buffer->resize(done);
        return Status::ShortRead;
    }
    return Status::Success;
}

// The status is dropped: a file that cannot be opened gives an empty string, and a short read
// gives the part that arrived.
std::string FileUtils::getStringFromFile(const std::string& filename) {
    std::string s;
    getContents(filename, &s);
    // The text ends at its first zero byte, so a file holding "ab", a zero and "cd" gives "ab".
    // getDataFromFile keeps all the bytes.
    s.resize(std::strlen(s.c_str()));
    return s;
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    Data d;
    getContents(filename, &d);
    return d;
}

// Unlike getDataFromFile, a short read counts as failure and its partial bytes are dropped. On
// success the block leaves the Data and belongs to the caller. mode is only checked for null; the
// file is read as bytes whatever it says.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, int64_t* size) {
    TN_ASSERT(!filename.empty() && size != nullptr && mode != nullptr, "Invalid parameters.");
    Data d;
    if (getContents(filename, &d) != Status::Success) {
        *size = 0;
        return nullptr;
    }
    return d.takeBuffer(size);
}

// Returns a malloc block the caller must free, or null with a size of 0. Nothing is handed over
// until the entry has been read whole and verified.
unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             int64_t* size) {
    *size = 0;
    if (zipFilePath.empty()) return nullptr;
    const std::string path = getSuitableFOpen(zipFilePath);
    struct stat st;
    // Tested before unzOpen, whose ordinary open would wait on a FIFO.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;

    unzFile zip = unzOpen(path.c_str());
    if (!zip) return nullptr;
    unsigned char* result = nullptr;
    // A loop that runs once: each failure breaks out to the single unzClose below, with result
    // still null.
    do {
        // The 1 asks minizip for a case-sensitive match.
        if (unzLocateFile(zip, filename.c_str(), 1) != UNZ_OK) break;
        char entryName[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) != UNZ_OK) break;
        const uint64_t claimed = info.uncompressed_size;
        // Decided before any memory is reserved. A stored entry must have equal sizes; a
        // compressed one of 10 bytes may claim up to 10 * 1032 + 1024 = 11344 bytes.
        const bool plausible =
            claimed <= kMaxZipEntrySize &&
            (info.compression_method == 0 ? claimed == info.compressed_size
                                          : claimed <= info.compressed_size * kMaxDeflateRatio + 1024);
        if (!plausible) {
            log("tern: getFileDataFromZip: %s in %s claims %llu bytes; entry skipped", filename.c_str(),
                zipFilePath.c_str(), static_cast<unsigned long long>(claimed));
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;

        const size_t entrySize = static_cast<size_t>(claimed);
        // malloc(0) may return null, which would look like a failure; at least one byte lets an
        // empty entry succeed with a non-null block and size 0.
        auto* bytes = static_cast<unsigned char*>(std::malloc(entrySize > 0 ? entrySize : 1));
        size_t done = 0;
        bool exact = bytes != nullptr;
        while (exact && done < entrySize) {
            // Pieces of at most 1 MiB fit both the unsigned length minizip takes and the int count
            // it returns.
            const unsigned chunk = static_cast<unsigned>(std::min<size_t>(entrySize - done, 1u << 20));
            const int n = unzReadCurrentFile(zip, bytes + done, chunk);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // The entry must end exactly where it claims to and pass its CRC check.
        unsigned char probe;
        // Reading one byte more must give 0, the end of the entry; 1 would mean it holds more than
        // it claimed, and a negative value is an error.
        exact = exact && done == entrySize && unzReadCurrentFile(zip, &probe, 1) == 0;
        // minizip reports a CRC mismatch from this call, so its result is needed before the bytes
        // may be accepted.
        const int closeResult = unzCloseCurrentFile(zip);
        if (!exact || closeResult != UNZ_OK) {
            if (bytes)
                log("tern: getFileDataFromZip: %s in %s: the file size is wrong", filename.c_str(),
                    zipFilePath.c_str());
            std::free(bytes);
            break;
        }
        result = bytes;
        *size = static_cast<int64_t>(entrySize);
    } while (false);
    unzClose(zip);
    return result;
}

// Writing.

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) {
    Data borrowed;
    // Lends the string's bytes to the Data without a copy; writeDataToFile only reads them, which
    // is what makes the const_cast acceptable. dataStr must not be empty, as that function asserts
    // a size above 0.
    borrowed.fastSet(reinterpret_cast<unsigned char*>(const_cast<char*>(dataStr.data())),
                     static_cast<int64_t>(dataStr.size()));
    const bool ok = writeDataToFile(borrowed, fullPath);
    borrowed.fastSet(nullptr, 0);  // the bytes belong to the string
    return ok;
}

// Writes into the target itself: opening with "wb" empties it, so a failure later leaves it
// incomplete. writeFileAtomically keeps the old content in that case.
bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    TN_ASSERT(!fullPath.empty() && data.getSize() > 0 && data.getBytes() != nullptr, "Invalid parameters.");
    FILE* fp = std::fopen(getSuitableFOpen(fullPath).c_str(), "wb");
    if (!fp) return false;
    const size_t size = static_cast<size_t>(data.getSize());
    const bool written = std::fwrite(data.getBytes(), 1, size, fp) == size;
    // fwrite may only have filled the stream's buffer, so a full disk can first show up in the
    // flush or the close. All three results are gathered before the test so that the stream is
    // closed on failure too.
    const bool flushed = std::fflush(fp) == 0;
    const bool closed = std::fclose(fp) == 0;
    if (!(written && flushed && closed)) {
        log("tern: writeDataToFile: writing %s failed: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& bytes, const std::string& fullPath) {
    std::string why;
    if (writeFileAtomically(bytes, fullPath, &why)) return true;
    log("tern: writing %s failed: %s; the file keeps its old content", fullPath.c_str(), why.c_str());
    return false;
}

// The chain stops at the first step that fails, and that step has filled why. The replacement's
// destructor then removes an uncommitted temporary. Empty bytes are allowed and make an empty
// file.
bool FileUtils::writeFileAtomically(const std::string& bytes, const std::string& fullPath, std::string* why) {
    FileReplacement replacement;
    return replacement.open(getSuitableFOpen(fullPath), why) && replacement.write(bytes.data(), bytes.size(), why) &&
           replacement.commit(why);
}

FileUtils::FileState FileUtils::probeFile(const std::string& fullPath, std::string* why) {
    struct stat st;
    // lstat looks at the name itself, so a link whose target is gone is not Absent: it goes on to
    // the open and ends as Unreadable.
    if (::lstat(fullPath.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileState::Absent;
        *why = std::strerror(errno);
        return FileState::Unreadable;
    }
    // Non-blocking, so that a FIFO answers at once.
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *why = S_ISLNK(st.st_mode) && errno == ENOENT ? "a link to nothing" : std::strerror(errno);
        return FileState::Unreadable;
    }
    const bool statted = ::fstat(fd, &st) == 0;
    // Saved before close, which may change errno.
    const int statErrno = errno;
    ::close(fd);
    if (!statted) {
        *why = std::strerror(statErrno);
        return FileState::Unreadable;
    }
    if (S_ISREG(st.st_mode)) return FileState::Readable;
    *why = S_ISDIR(st.st_mode) ? "a directory" : S_ISFIFO(st.st_mode) ? "a FIFO" : "not a regular file";
    return FileState::Unreadable;
}

// Keeps up to keep numbered copies, "-1" the newest. An ordinary file is renamed, so its name
// becomes free; a link is copied from. keptAs is set only on success.
bool FileUtils::setAsideDamagedFile(const std::string& fullPath, int keep, std::string* keptAs) {
    auto copy = [&](int n) { return fullPath + ".damaged-" + std::to_string(n); };
    if (keep < 1) keep = 1;
    // A link stays, so that later writes still reach the file it names: that file's bytes are
    // copied instead. Bytes kept so at an earlier start are not copied again.
    struct stat st;
    const bool link = ::lstat(fullPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    std::string bytes;
    if (link) {
        // Read before the older copies are shifted, so an unreadable file costs none of them.
        if (getInstance()->getContents(fullPath, &bytes) != Status::Success) {
            log("tern: %s could not be read to be kept as %s", fullPath.c_str(), copy(1).c_str());
            return false;
        }
        std::string kept;
        if (getInstance()->getContents(copy(1), &kept) == Status::Success && kept == bytes) {
            *keptAs = copy(1);
            return true;
        }
    }
    // Make room at "-1": the oldest copy is overwritten by the one below it.
    for (int n = keep - 1; n >= 1; --n) {
        // Runs from the top down so that no copy is overwritten before it has moved. With keep 3,
        // "-2" becomes "-3", then "-1" becomes "-2", and the new copy takes "-1". With keep 1 the
        // loop does not run and "-1" is replaced directly.
        if (::lstat(copy(n).c_str(), &st) == 0) ::rename(copy(n).c_str(), copy(n + 1).c_str());
    }
    if (link) {
        FileReplacement replacement;
        std::string why;
        if (!replacement.open(copy(1), &why)) {
            log("tern: %s could not be kept as %s: %s", fullPath.c_str(), copy(1).c_str(), why.c_str());
            return false;
        }
        // The copy holds the linked file's bytes, so it gets that file's permissions (and always
        // its owner's reading and writing, for the game to manage it).
        struct stat linked;
        // stat follows the link, so this is the mode of the file it names. It must come before
        // commit, which applies the mode to the temporary.
        if (::stat(fullPath.c_str(), &linked) == 0) replacement.setMode(linked.st_mode | S_IRUSR | S_IWUSR);
        if (!replacement.write(bytes.data(), bytes.size(), &why) || !replacement.commit(&why)) {
            log("tern: %s could not be kept as %s: %s", fullPath.c_str(), copy(1).c_str(), why.c_str());
            return false;
        }
    } else if (::rename(fullPath.c_str(), copy(1).c_str()) != 0) {
        log("tern: %s could not be set aside as %s: %s", fullPath.c_str(), copy(1).c_str(), std::strerror(errno));
        return false;
    }
    *keptAs = copy(1);
    return true;
}

int FileUtils::removeStaleTemporaryFiles(const std::string& fullPath) {
    return FileReplacement::removeLeftovers(fullPath);
}

// The general form; FileUtilsLinux creates folders with its own.
bool FileUtils::createDirectory(const std::string& path) {
    TN_ASSERT(!path.empty(), "Invalid path");
    if (isDirectoryExist(path)) return true;

    // Components end with their separator; a leading separator is a component of its own.
    std::vector<std::string> components;
    // "a/b/c" splits into "a/", "b/" and "c", so the prefixes tried below are "a/", "a/b/" and
    // "a/b/c", parents first as mkdir requires.
    size_t start = 0;
    while (start < path.size()) {
        const size_t sep = path.find_first_of("/\\", start);
        if (sep == std::string::npos) {
            components.push_back(path.substr(start));
            break;
        }
        components.push_back(path.substr(start, sep - start + 1));
        start = sep + 1;
    }
    std::string prefix;
    for (const auto& component : components) {
        prefix += component;
        if (DIR* dir = ::opendir(prefix.c_str())) {
            ::closedir(dir);
            continue;
        }
        // EEXIST is no failure: another process may have made the folder since opendir, or it
        // exists but may not be listed. Folders made before a failure stay.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool FileUtils::createDirectory(const std::string& dirPath, std::string* why) {
    // The qualified name runs the general form above even in a derived class. Its false return
    // follows a failed mkdir, so errno is read at once for the reason.
    if (FileUtils::createDirectory(dirPath)) return true;
    *why = std::strerror(errno);
    return false;
}

bool FileUtils::removeDirectory(const std::string& /*dirPath*/) { return false; }

// Takes the path as given, without a lookup. remove also deletes an empty folder.
bool FileUtils::removeFile(const std::string& filepath) { return std::remove(filepath.c_str()) == 0; }

// The parts are joined as they are, so path must end with its slash: "/save" and "a" would name
// "/savea".
bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    TN_ASSERT(!path.empty(), "Invalid path");
    return renameFile(path + oldname, path + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) {
    TN_ASSERT(!oldfullpath.empty(), "Invalid path");
    TN_ASSERT(!newfullpath.empty(), "Invalid path");
    // An existing file at the new path is replaced. The two paths must be on one file system, or
    // rename fails.
    const int err = std::rename(oldfullpath.c_str(), newfullpath.c_str());
    if (err != 0) {
        log("Fail to rename file %s to %s !Error code is %d", oldfullpath.c_str(), newfullpath.c_str(), err);
        return false;
    }
    return true;
}

// A relative name that no search path holds gives 0, while a path that stat cannot reach, such as
// a missing absolute one, gives -1.
int64_t FileUtils::getFileSize(const std::string& filepath) {
    TN_ASSERT(!filepath.empty(), "Invalid path");
    std::string path = filepath;
    if (!isAbsolutePath(path)) {
        path = fullPathForFilename(path);
        if (path.empty()) return 0;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// The result keeps its dot and is lower case: "Photo.PNG" gives ".png", "a.tar.gz" gives ".gz",
// and a name without a dot gives an empty string.
std::string FileUtils::getFileExtension(const std::string& filePath) const {
    const size_t pos = filePath.find_last_of('.');
    if (pos == std::string::npos) return "";
    std::string ext = filePath.substr(pos);
    // ASCII only, as tolower in the "C" locale, whatever locale the process runs in.
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

// Property lists: the platform class supplies the readers and writeToFile.

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) {
    std::string document;
    std::string error;
    // The whole document is built in memory first, so a map that cannot be serialised leaves the
    // existing file untouched.
    if (!plist::serialize(dict, document, &error)) {
        log("tern: writeValueMapToFile: %s: %s; nothing written", fullPath.c_str(), error.c_str());
        return false;
    }
    return writeFileAtomically(document, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath) {
    std::string document;
    std::string error;
    if (!plist::serialize(vecData, document, &error)) {
        log("tern: writeValueVectorToFile: %s: %s; nothing written", fullPath.c_str(), error.c_str());
        return false;
    }
    return writeFileAtomically(document, fullPath);
}

// The general readers answer with empty containers, which loadFilenameLookupDictionaryFromFile
// takes as nothing to load.
ValueMap FileUtils::getValueMapFromFile(const std::string& /*filename*/) { return ValueMap(); }

ValueMap FileUtils::getValueMapFromData(const char* /*data*/, int /*size*/) { return ValueMap(); }

ValueVector FileUtils::getValueVectorFromFile(const std::string& /*filename*/) { return ValueVector(); }

bool FileUtils::writeToFile(const ValueMap& /*dict*/, const std::string& /*fullPath*/) { return false; }

}  // namespace tern
