// The resources check before the window opens: a missing, empty or partial folder is named, and so
// is a texture a sheet names that is not there and a picture or font that is not whole; a whole one
// passes.
#include "native/platform/InstallCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds small resources folders in a temporary place and checks the text findProblem gives for
// them, where an empty text means no problem. Each test gets a folder of its own, write() puts
// files into it, and writeWholeInstall() fills it with a set that passes, from which one file at a
// time is then removed or damaged. Fonts, pictures and the sheet are copied from the shipped
// resources because their contents matter to the check, while the manifest and the map are written
// by hand. The last test runs the same check on the shipped folder itself.
std::string shipped(const std::string& name) {
    std::ifstream in(std::string(TERN_RESOURCES_DIR) + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InstallCheckTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tern-install-XXXXXX").string();
        // mkdtemp writes the made name over the X's, so `pattern` holds the real folder
        // afterwards. A failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern + "/";
    }
    void TearDown() override {
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(_folder, ec);
    }
    // Makes the parent folders as needed and replaces a file already there; an empty text leaves
    // an empty file. The stream is a temporary, so the file is closed before the next statement
    // checks it.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(_folder + name).parent_path());
        std::ofstream(_folder + name, std::ios::binary) << text;
    }
    // A small install: one font, one sheet and its texture, one map and its tileset's picture, one
    // picture listed alone.
    void writeWholeInstall() {
        // The check counts six files here: the four `file` lines, the texture ball1.png that the
        // sheet names, and pitch_tiles.png that the map names. The `frame` line adds none.
        write("Resources/manifest.txt",
              "file fonts/Poster.ttf\nfile ball1.plist\nframe ball1_0_0001.png ball1.plist\nfile ammo_icon.png\n"
              "file pitch.tmx\n");
        write("Resources/common/pitch.tmx",
              "<?xml version=\"1.0\"?><map><tileset firstgid=\"1\"><image source=\"pitch_tiles.png\"/></tileset>"
              "</map>");
        write("Resources/common/pitch_tiles.png", shipped("common/pitch_tiles.png"));
        write("Resources/common/fonts/Poster.ttf", shipped("common/fonts/Poster.ttf"));
        write("Resources/common/ball1.plist", shipped("common/ball1.plist"));
        write("Resources/common/ball1.png", shipped("common/ball1.png"));
        write("Resources/common/ammo_icon.png", shipped("common/ammo_icon.png"));
    }
    std::string _folder;
};

TEST_F(InstallCheckTest, NamesTheFolderAndWhatIsMissingFromIt) {
    const std::string root = _folder + "Resources/";
    EXPECT_EQ(InstallCheck::findProblem(root),
              "the game's resources folder " + root + " does not exist (it belongs beside the program)");
    // Writing any file brings the folder into being, which moves the problem on from a missing
    // folder to a missing manifest. The next call leaves out the closing slash, yet the message
    // has it.
    write("Resources/.keep", "");
    EXPECT_EQ(InstallCheck::findProblem(_folder + "Resources"),
              "the game's resources folder " + root + " is incomplete: it holds no readable manifest.txt");
    // A `frame` line alone does not count as a listed file.
    write("Resources/manifest.txt", "# comment\nframe a.png sheet.plist\n");
    EXPECT_NE(InstallCheck::findProblem(root).find("its manifest.txt lists no file"), std::string::npos);

    // Three files are listed and only the font is written, so two are missing; the first is named
    // in the manifest's order, sheet.plist before map.tmx.
    write("Resources/manifest.txt", "file fonts/Poster.ttf\nfile sheet.plist\nframe a.png sheet.plist\nfile map.tmx\n");
    write("Resources/common/fonts/Poster.ttf", shipped("common/fonts/Poster.ttf"));
    EXPECT_EQ(InstallCheck::findProblem(root), "the game's resources folder " + root +
                                                   " is incomplete: 2 of 3 files are missing (the first: sheet.plist)");
    // A file under ipadhd counts as present just as one under common does, so only the map is
    // still missing.
    write("Resources/ipadhd/sheet.plist", "<plist/>");
    std::filesystem::create_directories(root + "common/map.tmx");  // a folder is no file
    EXPECT_NE(InstallCheck::findProblem(root).find("1 of 3 files are missing (the first: map.tmx)"), std::string::npos);
    // The folder has to go first, since a file cannot be written where a folder of that name
    // stands.
    std::filesystem::remove(root + "common/map.tmx");
    write("Resources/common/map.tmx", "<map/>");
    EXPECT_EQ(InstallCheck::findProblem(root), "");
}

TEST_F(InstallCheckTest, ASheetsTextureAndEveryFontAndPictureMustBeThereAndWhole) {
    const std::string root = _folder + "Resources/";
    writeWholeInstall();
    // The untouched set must pass, or the problems found below could not be put down to the damage
    // each case does.
    ASSERT_EQ(InstallCheck::findProblem(root), "");
    const std::string font = shipped("common/fonts/Poster.ttf");
    const std::string picture = shipped("common/ammo_icon.png");
    std::string flipped = picture;
    // Turning over every bit is sure to change the byte, and the length stays the same, so the
    // picture is damaged without being short.
    flipped[picture.size() / 2] = char(~flipped[picture.size() / 2]);
    struct Case {
        const char* what;
        const char* file;  // below Resources/common/; its bytes replaced, or removed without bytes
        std::string bytes;
        bool removed;
        const char* named;
    };
    // The cuts are chosen by format. A font has a 12-byte header and 16 bytes for each table
    // entry, so 40 bytes end inside the second entry. A PNG closes with a 12-byte chunk, so losing
    // 20 bytes also cuts into the chunk before it. The half font's expected text stops before the
    // table's name, which depends on the font.
    const std::vector<Case> cases = {
        {"the sheet's texture removed", "ball1.png", "", true, "1 of 6 files are missing (the first: ball1.png)"},
        {"the map's tileset picture removed", "pitch_tiles.png", "", true,
         "1 of 6 files are missing (the first: pitch_tiles.png)"},
        {"the font emptied", "fonts/Poster.ttf", "", false,
         "1 of 6 files are damaged (the first: fonts/Poster.ttf: it is too short to be a font)"},
        {"the font cut to 40 bytes", "fonts/Poster.ttf", font.substr(0, 40), false,
         "1 of 6 files are damaged (the first: fonts/Poster.ttf: it ends inside its table directory)"},
        {"the font cut in half", "fonts/Poster.ttf", font.substr(0, font.size() / 2), false,
         "(the first: fonts/Poster.ttf: it ends before its table "},
        {"a picture cut short", "ammo_icon.png", picture.substr(0, picture.size() - 20), false,
         "(the first: ammo_icon.png: it ends inside a chunk)"},
        {"a picture with a byte changed", "ammo_icon.png", flipped, false,
         "(the first: ammo_icon.png: a chunk is damaged)"},
        {"the sheet's texture emptied", "ball1.png", "", false, "(the first: ball1.png: it is no PNG picture)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes every file afresh, which undoes the case before, so exactly one file is wrong
        // each time.
        writeWholeInstall();
        const std::string path = root + "common/" + c.file;
        if (c.removed) {
            std::filesystem::remove(path);
        } else {
            write(std::string("Resources/common/") + c.file, c.bytes);
        }
        const std::string problem = InstallCheck::findProblem(root);
        // Finding the text at position 0 means the problem starts with it; damaged files are
        // reported under "incomplete" too.
        EXPECT_EQ(problem.rfind("the game's resources folder " + root + " is incomplete: ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    }
}

TEST_F(InstallCheckTest, TheShippedResourcesAreWhole) { EXPECT_EQ(InstallCheck::findProblem(TERN_RESOURCES_DIR), ""); }

}  // namespace
