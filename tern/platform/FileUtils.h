#pragma once
// File access for the whole engine: resource names are resolved through search paths and
// resolution directories (with a cache of full paths), then read whole into memory; files and
// property lists are written to full paths, usually below the writable path.
//
// Main thread only: the const lookups fill the full-path cache. getSuitableFOpen and
// getFileExtension read no shared state and are safe on any thread.
#include "tern/base/Data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tern {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A growable output buffer that one read routine fills without knowing the target's kind.
class ResizableBuffer {
public:
    virtual ~ResizableBuffer() = default;
    // Makes the buffer hold exactly size bytes, keeping the leading ones. False (and the buffer
    // unchanged) when the memory cannot be had.
    virtual bool resize(size_t size) = 0;
    // The first byte; null for an empty Data.
    virtual void* buffer() const = 0;
};

// Fills a target it does not own. Instances exist for std::string and Data.
template <typename T>
class ResizableBufferAdapter;

template <>
class ResizableBufferAdapter<std::string> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(std::string* target) : _target(target) {}
    bool resize(size_t size) override;  // new characters are zero bytes
    void* buffer() const override;

private:
    std::string* _target;
};

template <>
class ResizableBufferAdapter<Data> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(Data* target) : _target(target) {}
    // Grows by reallocation; shrinking only lowers the size, the block stays.
    bool resize(size_t size) override;
    void* buffer() const override;

private:
    Data* _target;
};

class FileUtils {
public:
    enum class Status {
        Success = 0,     // the whole file was read
        NotFound = 1,    // empty name, or no file found for it
        CannotOpen = 2,  // found, but not a regular file, not readable, or too large for memory
        ShortRead = 3,   // fewer bytes than the file's size; the buffer holds what was read
    };

    // The shared instance (FileUtilsLinux), created and initialised on first use; null when
    // initialisation fails (the next call tries again).
    static FileUtils* getInstance();
    static void destroyInstance();
    // Deletes the current shared instance (unless it is the one given) and installs the given one.
    static void setDelegate(FileUtils* delegate);

    // True for a relative resource name that cannot leave the resource folders: not empty, no
    // leading "/", no "\", no control characters, and no empty, "." or ".." segment. Use it on
    // every file name that arrives from a peer before it is resolved.
    static bool isSafeResourceName(const std::string& name);

    virtual ~FileUtils();

    // Lists and settings.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);  // empties the cache
    void addSearchPath(const std::string& path, bool front = false);           // keeps the cache
    virtual const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);  // empties the cache
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const { return _searchResolutionsOrder; }
    // Prefix put before relative entries by later setSearchPaths/addSearchPath calls; empty or ending "/".
    void setDefaultResourceRootPath(const std::string& path) { _defaultResourceRootPath = path; }
    virtual void setWritablePath(const std::string& path) { _writablePath = path; }
    // The folder the program may write to; ends with "/" unless a path without one was set.
    virtual std::string getWritablePath() const = 0;
    // Whether a failed lookup is logged; one flag for the whole process.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // Lookup dictionary: name as asked -> name to search instead. Setting it empties the cache.
    virtual void setFilenameLookupDictionary(const ValueMap& dictionary);
    // Reads the dictionary from a property list ("metadata" with "version" 1, and "filenames").
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);

    // Resolution. An empty result means "not found".
    virtual std::string fullPathForFilename(const std::string& filename) const;
    // The folder of relativeFile (up to its last "/") followed by the filename; no search.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    // Asserts on an empty path.
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual void purgeCachedEntries();
    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }

    // Reading. Only regular files are read; names are resolved first.
    virtual Status getContents(const std::string& filename, ResizableBuffer* buffer);
    template <typename T>
    requires(!std::is_base_of_v<ResizableBuffer, T>) Status getContents(const std::string& filename, T* target) {
        ResizableBufferAdapter<T> adapter(target);
        return getContents(filename, &adapter);
    }
    // The file's text, cut at its first zero byte; empty when it cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    // The file's bytes; empty when it cannot be read, the bytes read after a short read.
    virtual Data getDataFromFile(const std::string& filename);
    // The whole file in a malloc'ed block the caller frees; null (size 0) on any failure. The mode
    // is ignored: files are read as binary.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, int64_t* size);
    // One entry of a zip archive (the archive path is not searched), in a malloc'ed block the
    // caller frees; null (size 0) on any failure, a damaged or oversized entry included.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              int64_t* size);

    // Property lists (XML plist 1.0). Readers give an empty result for anything malformed.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* data, int size);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);
    // Same as writeValueMapToFile.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    // Atomic: the target holds its old content or the whole new document. False for a tree holding
    // a none value or an int-keyed map, and for a folder that does not exist.
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);

    // Writing. Paths are full paths, used unchanged. True only when every byte reached the file.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the target,
    // so the target holds either its old content or all of the new bytes (FileReplacement). A link
    // is written through to the file it names. Keeps the target's permissions while its owner may
    // read and write it; otherwise, and for a new file, 0666 less the umask. Missing folders are not
    // created. A failure is logged with its reason.
    bool writeFileAtomically(const std::string& bytes, const std::string& fullPath);
    // The same, with the reason of a failure (the system's error, or what stands in the way) in
    // `why` instead of the log.
    [[nodiscard]] bool writeFileAtomically(const std::string& bytes, const std::string& fullPath, std::string* why);

    // What stands at a full path, found without reading it and without blocking on a FIFO.
    enum class FileState {
        Absent,      // nothing there
        Readable,    // a regular file that opens for reading
        Unreadable,  // anything else: the reason (strerror, "a directory", "a link to nothing"...) in `why`
    };
    static FileState probeFile(const std::string& fullPath, std::string* why);
    // Moves a file that could not be used out of the way, keeping its bytes: the file becomes
    // fullPath + ".damaged-1", earlier copies move up to ".damaged-<keep>" and the oldest beyond
    // that goes. False (the file left in place) when it cannot be renamed. A link stays where it is
    // and its file's bytes are copied to "-1" (unless "-1" holds them already), so that the next
    // write goes through the link.
    static bool setAsideDamagedFile(const std::string& fullPath, int keep, std::string* keptAs);
    // Removes what writeFileAtomically leaves behind when a process dies mid-write: the temporaries
    // of fullPath (".NAME.tern-partial-" and six letters or digits, beside it or beside the file a
    // link at it names) that no running write still holds. Returns how many went.
    static int removeStaleTemporaryFiles(const std::string& fullPath);

    // Directories and file information.
    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const { return filenameUtf8; }
    // From the last "." of the path to its end, lower-cased; empty without a ".".
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool createDirectory(const std::string& dirPath);
    // The same, the reason of a failure (the system's error, or a file in the way) in `why` instead
    // of the log.
    [[nodiscard]] virtual bool createDirectory(const std::string& dirPath, std::string* why);
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    // Renames folder+oldName to folder+newName (joined without a separator).
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    // Size in bytes; 0 when a relative name is not found, -1 when the path cannot be queried.
    virtual int64_t getFileSize(const std::string& filepath);

    // Adds the default resource root as search path and the empty resolution directory.
    virtual bool init();

protected:
    FileUtils() = default;

    // The lookup dictionary's replacement for the name, or the name itself.
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& path) const = 0;
    // The file-status call on the path (relative to the current directory) reports a directory.
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    // One probe: searchPath + the name's folder + resolutionDirectory, then the file part.
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    // directory joined with filename when the result exists, else empty.
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;

    static FileUtils* s_sharedFileUtils;

    std::unique_ptr<ValueMap> _filenameLookupDictionary;  // null while empty; keeps Value out of this header
    std::vector<std::string> _searchResolutionsOrder;
    std::vector<std::string> _searchPaths;
    std::string _defaultResourceRootPath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;
};

}  // namespace tern
