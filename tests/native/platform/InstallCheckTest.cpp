// The resources check before the window opens: a missing, empty or partial folder is named, a whole
// one passes.
#include "native/platform/InstallCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class InstallCheckTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-install-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern + "/";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(_folder + name).parent_path());
        std::ofstream(_folder + name) << text;
    }
    std::string _folder;
};

TEST_F(InstallCheckTest, NamesTheFolderAndWhatIsMissingFromIt) {
    const std::string root = _folder + "Resources/";
    EXPECT_EQ(InstallCheck::findProblem(root),
              "the game's resources folder " + root + " does not exist (it belongs beside the program)");
    write("Resources/.keep", "");
    EXPECT_EQ(InstallCheck::findProblem(_folder + "Resources"),
              "the game's resources folder " + root + " is incomplete: it holds no readable manifest.txt");
    write("Resources/manifest.txt", "# comment\nframe a.png sheet.plist\n");
    EXPECT_NE(InstallCheck::findProblem(root).find("its manifest.txt lists no file"), std::string::npos);

    write("Resources/manifest.txt", "file fonts/Poster.ttf\nfile sheet.plist\nframe a.png sheet.plist\nfile map.tmx\n");
    write("Resources/common/fonts/Poster.ttf", "font");
    EXPECT_EQ(InstallCheck::findProblem(root), "the game's resources folder " + root +
                                                   " is incomplete: 2 of 3 files are missing (the first: sheet.plist)");
    write("Resources/ipadhd/sheet.plist", "<plist/>");
    std::filesystem::create_directories(root + "common/map.tmx");  // a folder is no file
    EXPECT_NE(InstallCheck::findProblem(root).find("1 of 3 files are missing (the first: map.tmx)"), std::string::npos);
    std::filesystem::remove(root + "common/map.tmx");
    write("Resources/common/map.tmx", "<map/>");
    EXPECT_EQ(InstallCheck::findProblem(root), "");
}

TEST_F(InstallCheckTest, TheShippedResourcesAreWhole) { EXPECT_EQ(InstallCheck::findProblem(TERN_RESOURCES_DIR), ""); }

}  // namespace
