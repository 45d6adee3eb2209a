/*
 * Lists the entries of a zip archive and reads them whole through minizip, from a file or through
 * callbacks over bytes in memory. Opening ends in setFilter, which walks the archive's directory
 * and fills the list that lookups and reads depend on. For a read, openEntry finds the listed
 * record, weighs its claimed size and leaves the entry open; the caller then gets memory, and
 * readOpenEntry fills it and closes the entry. Listing, reads and the name walk share minizip's
 * one current entry, so a read or new filter between two getNextFilename calls changes where the
 * walk goes on.
 */
#include "tern/platform/ZipFile.h"

#include "tern/base/Log.h"
#include "tern/platform/FileUtils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace tern {

namespace {
const std::string emptyFilename;

// Longest entry name kept in the list; longer names are cut.
constexpr unsigned kMaxListedNameLength = 256;
// Longest name getCurrentFileInfo reports.
constexpr unsigned kMaxReportedNameLength = 1024;
// unzReadCurrentFile counts in 32 bits; entries are read in pieces of this size.
constexpr uint64_t kReadPiece = uint64_t(1) << 30;
// Deflate cannot expand data by more than about 1032 times.
constexpr uint64_t kMaxDeflateRatio = 1032;

// A read-only set of minizip file functions over bytes in memory. The opaque pointer is the
// archive; each open gives a cursor of its own.
struct MemoryArchive {
    const unsigned char* data = nullptr;
    uint64_t size = 0;
};

// Made by memoryOpen and freed by memoryClose; it borrows the archive, which must stay in place
// while the cursor is open.
struct MemoryCursor {
    const MemoryArchive* archive;
    uint64_t position;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void* /*filename*/, int mode) {
    // Only a plain read mode is accepted, since memoryWrite stores nothing.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return new MemoryCursor{static_cast<const MemoryArchive*>(opaque), 0};
}

uLong ZCALLBACK memoryRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    auto* cursor = static_cast<MemoryCursor*>(stream);
    const MemoryArchive* archive = cursor->archive;
    if (cursor->position >= archive->size) return 0;
    // A read past the end is cut short: with 100 bytes and the position at 90, a request for 20
    // copies 10, and the next one returns 0.
    const uint64_t n = std::min<uint64_t>(size, archive->size - cursor->position);
    std::memcpy(buf, archive->data + cursor->position, size_t(n));
    cursor->position += n;
    return uLong(n);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memoryTell(voidpf /*opaque*/, voidpf stream) { return static_cast<MemoryCursor*>(stream)->position; }

long ZCALLBACK memorySeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* cursor = static_cast<MemoryCursor*>(stream);
    uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = cursor->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = cursor->archive->size;
        break;
    default:
        return -1;
    }
    // Unsigned arithmetic lets a relative seek go backwards; anything outside the bytes fails.
    const uint64_t target = base + offset;
    // With 100 bytes, an offset of -22 from the end wraps round to 78 and is accepted, while -101
    // wraps to a huge number and fails. The end itself is a valid target; reading there gives 0
    // bytes.
    if (target > cursor->archive->size) return -1;
    cursor->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf /*opaque*/, voidpf stream) {
    delete static_cast<MemoryCursor*>(stream);
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf) { return 0; }
}  // namespace

// What the archive's directory said about an entry when it was listed. The position lets openEntry
// jump straight to it; the sizes are only claims until openEntry has weighed them.
struct ZipEntryInfo {
    unz64_file_pos pos;
    uint64_t uncompressed_size;
    uint64_t compressed_size;
    unsigned long compression_method;
};

// The address of memory is handed to minizip as the callbacks' opaque pointer, so this record must
// not move or go away while zipFile is open.
struct ZipFilePrivate {
    unzFile zipFile = nullptr;
    std::unordered_map<std::string, ZipEntryInfo> fileList;
    MemoryArchive memory;  // the bytes of an archive opened with createWithBuffer
};

ZipFile::ZipFile() : _data(new ZipFilePrivate) { _data->fileList.max_load_factor(1.0f); }

ZipFile::ZipFile(const std::string& zipFile, const std::string& filter) : ZipFile() {
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string path = fileUtils ? fileUtils->getSuitableFOpen(zipFile) : zipFile;
    _data->zipFile = unzOpen64(path.c_str());
    // When the open failed, this returns false at once and the list stays empty, so every later
    // lookup misses.
    setFilter(filter);
}

ZipFile::~ZipFile() {
    // The archive closes before _data is deleted, because its callbacks and cursor point into
    // _data->memory.
    if (_data && _data->zipFile) unzClose(_data->zipFile);
    delete _data;
}

ZipFile* ZipFile::createWithBuffer(const void* buffer, uint64_t size) {
    auto* zip = new ZipFile();
    if (zip && zip->initWithBuffer(buffer, size)) return zip;
    delete zip;
    return nullptr;
}

bool ZipFile::initWithBuffer(const void* buffer, uint64_t size) {
    if (!buffer || size == 0) return false;
    // The bytes must be set before unzOpen2_64, which already reads the archive through the
    // callbacks.
    _data->memory.data = static_cast<const unsigned char*>(buffer);
    _data->memory.size = size;
    zlib_filefunc64_def functions{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                                  memorySeek, memoryClose, memoryError, &_data->memory};
    // minizip copies the function set; the name only reaches memoryOpen, which ignores it.
    _data->zipFile = unzOpen2_64("memory", &functions);
    if (!_data->zipFile) return false;
    setFilter(emptyFilename);
    return true;
}

// Names are listed by their first 256 bytes, so a longer one is found only under its cut form.
// When two entries end up with the same name, the later one replaces the earlier. An error partway
// ends the walk and keeps what was listed so far, still returning true.
bool ZipFile::setFilter(const std::string& filter) {
    if (!_data->zipFile) return false;
    _data->fileList.clear();
    char name[kMaxListedNameLength + 1] = {};
    unz_file_info64 info;
    auto currentInfo = [&] {
        return unzGetCurrentFileInfo64(_data->zipFile, &info, name, kMaxListedNameLength, nullptr, 0, nullptr, 0);
    };
    int err = unzGoToFirstFile(_data->zipFile);
    if (err == UNZ_OK) err = currentInfo();
    while (err == UNZ_OK) {
        unz64_file_pos pos;
        if (unzGetFilePos64(_data->zipFile, &pos) == UNZ_OK) {
            // minizip terminates only names shorter than the buffer; the last byte stays zero.
            const std::string entryName(name);
            if (filter.empty() || entryName.compare(0, filter.size(), filter) == 0)
                _data->fileList[entryName] =
                    ZipEntryInfo{pos, info.uncompressed_size, info.compressed_size, info.compression_method};
        }
        err = unzGoToNextFile(_data->zipFile);
        if (err == UNZ_OK) err = currentInfo();
    }
    return true;
}

bool ZipFile::fileExists(const std::string& fileName) const {
    return _data->fileList.find(fileName) != _data->fileList.end();
}

bool ZipFile::openEntry(const std::string& fileName, uint64_t* size) {
    if (!_data->zipFile || fileName.empty()) return false;
    const auto it = _data->fileList.find(fileName);
    if (it == _data->fileList.end()) return false;
    const ZipEntryInfo& entry = it->second;
    // The claimed size sizes an allocation: it must be within the limit and within what the
    // compressed bytes can hold.
    const uint64_t claimed = entry.uncompressed_size;
    // A stored entry (method 0) must have equal sizes. For the others, the first 1024 bytes are
    // granted free, which also keeps the subtraction from wrapping below zero: a claim of 104224
    // bytes needs at least (104224 - 1024) / 1032 = 100 compressed bytes.
    const bool plausible = claimed <= kMaxEntrySize &&
                           (entry.compression_method == 0
                                ? claimed == entry.compressed_size
                                : claimed <= 1024 || entry.compressed_size >= (claimed - 1024) / kMaxDeflateRatio);
    if (!plausible) {
        log("tern: ZipFile: %s claims %llu bytes from %llu compressed bytes; entry dropped", fileName.c_str(),
            static_cast<unsigned long long>(claimed), static_cast<unsigned long long>(entry.compressed_size));
        return false;
    }
    if (unzGoToFilePos64(_data->zipFile, &entry.pos) != UNZ_OK) return false;
    // From here the entry stays open, and each caller must close it, either through readOpenEntry
    // or by itself when it gets no memory.
    if (unzOpenCurrentFile(_data->zipFile) != UNZ_OK) return false;
    *size = entry.uncompressed_size;
    return true;
}

bool ZipFile::readOpenEntry(const std::string& fileName, unsigned char* dest, uint64_t size) {
    uint64_t done = 0;
    while (done < size) {
        // A piece of at most 1 GiB also keeps the count within the int that minizip returns.
        const unsigned piece = static_cast<unsigned>(std::min(size - done, kReadPiece));
        const int n = unzReadCurrentFile(_data->zipFile, dest + done, piece);
        // Zero means the data ended early and a negative number is an error; both leave done short
        // of size, which is refused below.
        if (n <= 0) break;
        done += uint64_t(n);
    }
    // Closing checks the checksum once the whole entry was read.
    const int closeErr = unzCloseCurrentFile(_data->zipFile);
    // Tested after the close, so a short read does not leave the entry open. An empty entry skips
    // the loop and passes here with 0 equal to 0.
    if (done != size) {
        log("the file size is wrong");
        return false;
    }
    if (closeErr == UNZ_CRCERROR) {
        log("tern: ZipFile: %s: checksum mismatch; entry dropped", fileName.c_str());
        return false;
    }
    return true;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, int64_t* size) {
    // Cleared first so that each failing return below reports 0.
    if (size) *size = 0;
    uint64_t entrySize = 0;
    if (!openEntry(fileName, &entrySize)) return nullptr;
    // At least one byte is asked for, because malloc(0) may return null and an empty entry would
    // then look like a lack of memory.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(std::max<uint64_t>(entrySize, 1))));
    if (!buffer) {
        log("tern: ZipFile: %s: out of memory for %llu bytes", fileName.c_str(),
            static_cast<unsigned long long>(entrySize));
        // readOpenEntry, which normally closes the entry, is not reached on this path.
        unzCloseCurrentFile(_data->zipFile);
        return nullptr;
    }
    if (!readOpenEntry(fileName, buffer, entrySize)) {
        std::free(buffer);
        return nullptr;
    }
    if (size) *size = int64_t(entrySize);
    return buffer;
}

bool ZipFile::getFileData(const std::string& fileName, ResizableBuffer* buffer) {
    uint64_t entrySize = 0;
    // The buffer is tested before openEntry runs, so a null one leaves no entry open.
    if (!buffer || !openEntry(fileName, &entrySize)) return false;
    if (!buffer->resize(size_t(entrySize))) {
        log("tern: ZipFile: %s: out of memory for %llu bytes", fileName.c_str(),
            static_cast<unsigned long long>(entrySize));
        unzCloseCurrentFile(_data->zipFile);
        return false;
    }
    // When this fails, the buffer may already be resized and partly overwritten; its contents
    // count only after true.
    return readOpenEntry(fileName, static_cast<unsigned char*>(buffer->buffer()), entrySize);
}

std::string ZipFile::getFirstFilename() {
    if (!_data->zipFile || unzGoToFirstFile(_data->zipFile) != UNZ_OK) return emptyFilename;
    std::string name;
    getCurrentFileInfo(&name, nullptr);
    return name;
}

std::string ZipFile::getNextFilename() {
    // Steps on from minizip's current entry, so getFirstFilename has to start the walk.
    if (!_data->zipFile || unzGoToNextFile(_data->zipFile) != UNZ_OK) return emptyFilename;
    std::string name;
    getCurrentFileInfo(&name, nullptr);
    return name;
}

int ZipFile::getCurrentFileInfo(std::string* filename, unz_file_info* info) {
    if (filename) filename->clear();
    if (!_data->zipFile) return UNZ_PARAMERROR;
    // One zeroed byte more than minizip may fill, so a name of 1024 bytes or longer is cut but
    // still terminated.
    char name[kMaxReportedNameLength + 1] = {};
    unz_file_info scratch;  // minizip writes the information whether it is wanted or not
    const int ret = unzGetCurrentFileInfo(_data->zipFile, info ? info : &scratch, name, kMaxReportedNameLength, nullptr,
                                          0, nullptr, 0);
    if (ret == UNZ_OK && filename) *filename = name;
    return ret;
}

}  // namespace tern
