#pragma once
// Helpers for file tests: a temporary folder that is removed afterwards, small file writers, and a
// shared FileUtils pointed at a temporary resource root and writable path (never the real home).
#include "tern/platform/FileUtils.h"
#include "tern/platform/linux/FileUtilsLinux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tern::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-files-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        _path = pattern + "/";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending with "/".
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

// Writes the bytes, creating the folders above the file.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh shared FileUtils whose resource root is <temp>/res/ and writable path <temp>/home/.
class SharedFileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        ASSERT_NE(files, nullptr);
        std::filesystem::create_directories(tmp / "res");
        std::filesystem::create_directories(tmp / "home");
        files->setResourceRoot(tmp / "res");
        files->setWritablePath(tmp / "home/");
    }
    void TearDown() override {
        if (files) files->setPopupNotify(true);
        FileUtils::destroyInstance();
    }

    std::string res(const std::string& name) const { return tmp / ("res/" + name); }

    TempDir tmp;
    FileUtilsLinux* files = nullptr;
};

}  // namespace tern::test
