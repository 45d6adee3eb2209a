/*
 * Gives a test its own folder on disk, with helpers that take names relative to it, and deletes it
 * on destruction.
 */
#include "support/game/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tern/platform/FileUtils.h"

namespace game::test {

TempFolder::TempFolder(bool asWritablePath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "game-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) std::abort();
    _path = pattern + "/";
    if (asWritablePath) tern::FileUtils::getInstance()->setWritablePath(_path);
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports failures without throwing a filesystem error out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

void TempFolder::write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = _path + name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(_path + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempFolder::exists(const std::string& name) const { return std::filesystem::exists(_path + name); }

}  // namespace game::test
