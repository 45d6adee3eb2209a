/*
 * Claims a uniquely named directory on construction and deletes its whole tree on destruction;
 * path() stays empty when the directory could not be made.
 */
#pragma once
// A fresh folder below the temporary directory, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tern::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-test-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real name only after
        // success.
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

}  // namespace tern::test
