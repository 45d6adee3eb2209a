#pragma once
// Reading entries of a zip archive, opened from a file or from bytes in memory. Entry names and
// sizes come from the archive and are not trusted: an entry that claims more than kMaxEntrySize
// bytes or more than its compressed bytes can hold, or whose data does not match its size or
// checksum, is refused with a log line.
// One thread at a time.
#include <cstdint>
#include <string>

typedef struct unz_file_info_s unz_file_info;

namespace tern {

class ResizableBuffer;
struct ZipFilePrivate;

class ZipFile {
public:
    // Largest entry that is read (256 MiB).
    static constexpr uint64_t kMaxEntrySize = uint64_t(256) << 20;

    // Opens the archive at the path getSuitableFOpen gives and lists the entries whose names begin
    // with filter. An archive that cannot be opened leaves an object that lists and reads nothing.
    explicit ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    virtual ~ZipFile();

    // An archive held in memory; the bytes must outlive the object. Null (no log) when the bytes
    // are not an archive. The caller deletes the object.
    static ZipFile* createWithBuffer(const void* buffer, uint64_t size);

    // Rebuilds the list of entries whose names begin with filter (the empty filter lists all);
    // false when no archive is open.
    bool setFilter(const std::string& filter);
    // True when the name is in the list (exact match).
    bool fileExists(const std::string& fileName) const;

    // The whole entry in a new malloc'ed buffer (the caller frees it), its length in *size (when
    // given). Null with *size 0 when the entry is not listed or cannot be read. An empty entry
    // gives a non-null buffer with *size 0.
    unsigned char* getFileData(const std::string& fileName, int64_t* size);
    // Resizes buffer to the entry's size and reads the entry into it; true only when all of it was read.
    bool getFileData(const std::string& fileName, ResizableBuffer* buffer);

    // Walk over every entry of the archive (not only the listed ones); they move the archive's
    // current entry, as getFileData does. The empty name at the end or without an archive.
    std::string getFirstFilename();
    std::string getNextFilename();
    // minizip's status for the current entry; its name (at most 1024 characters, empty on failure).
    int getCurrentFileInfo(std::string* filename, unz_file_info* info);

private:
    ZipFile();
    bool initWithBuffer(const void* buffer, uint64_t size);
    // Opens the entry at its listed position; its size, or false with a log line.
    bool openEntry(const std::string& fileName, uint64_t* size);
    // Reads the opened entry's size bytes and closes it; false with a log line when it holds less,
    // more, or fails its checksum.
    bool readOpenEntry(const std::string& fileName, unsigned char* dest, uint64_t size);

    ZipFilePrivate* _data = nullptr;
};

}  // namespace tern
