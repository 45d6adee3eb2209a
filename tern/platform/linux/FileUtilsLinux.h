#pragma once
// The file utilities the engine runs with on Linux. Relative names are found below the resource
// root, by default the "Resources/" folder beside the executable; the writable path is
// $XDG_DATA_HOME/ (else ~/.local/share/) unless one was set. Property lists are XML, read and
// written by tern::plist. Main thread only, like FileUtils.
#include "tern/platform/FileUtils.h"

namespace tern {

class FileUtilsLinux : public FileUtils {
public:
    FileUtilsLinux();
    ~FileUtilsLinux() override;

    // The folder that relative candidates are looked up in; "/" is appended when missing. An empty
    // root means the current directory. Empties the full-path cache.
    void setResourceRoot(const std::string& folder);
    const std::string& getResourceRoot() const { return _resourceRoot; }

    std::string getWritablePath() const override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* data, int size) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;

    // Creates the folder and every missing folder above it.
    bool createDirectory(const std::string& dirPath) override;
    [[nodiscard]] bool createDirectory(const std::string& dirPath, std::string* why) override;
    // Removes the folder and everything in it; the path must end with "/". Symbolic links are
    // removed, never followed.
    bool removeDirectory(const std::string& dirPath) override;

protected:
    bool isFileExistInternal(const std::string& path) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;

private:
    // The resource-root path of a relative candidate when something exists there, else empty.
    std::string lookupResource(const std::string& directory, const std::string& filename) const;
    // The document's top-level dictionary; empty (and one log line naming the source) otherwise.
    static ValueMap parseMap(const char* bytes, int64_t size, const char* name);

    std::string _resourceRoot;
};

}  // namespace tern
