/*
 * Checks a resources folder against its manifest and puts what is missing or damaged into one
 * sentence. Each listed name is located on disk, pictures and fonts are read through, and sprite
 * sheets and tile maps add the pictures they name to a second list. That list is checked
 * afterwards, skipping names already seen and following no further names. One tally runs through
 * both passes and keeps the counts with the first missing and first damaged name.
 */
#include "native/platform/InstallCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "tern/base/Value.h"
#include "tern/platform/Plist.h"

namespace InstallCheck {
namespace {

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool endsWith(const std::string& text, const char* end) {
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A file that cannot be opened reads as empty, which the PNG, JPEG and font checks each report as
// a problem.
std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each byte goes through uint8_t first, since a signed char of 0x89 would otherwise widen with its
// upper bits set. The caller makes sure that four bytes are there.
uint32_t bigEndian32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// Every chunk up to IEND, each within the file and with its checksum right.
std::string pngProblem(const std::string& bytes) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, 8, kSignature, 8) != 0) return "it is no PNG picture";
    size_t at = 8;
    // Twelve bytes are the least a chunk takes: four each for its length, type and checksum.
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian32(bytes, at);
        // The loop's condition keeps this subtraction from going below zero, and the test keeps
        // the checksum's reads inside the file.
        if (length > bytes.size() - at - 12) return "it ends inside a chunk";
        const auto* typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes from at + 4. With 13 bytes of data it covers 17, and the stored value is at at +
        // 21.
        if (crc32(0, typeAndData, length + 4) != bigEndian32(bytes, at + 8 + length)) return "a chunk is damaged";
        if (bytes.compare(at + 4, 4, "IEND") == 0) return "";
        at += 12 + length;
    }
    return "it ends before its last chunk";
}

std::string jpegProblem(const std::string& bytes) {
    if (bytes.size() < 4 || bytes.compare(0, 2, "\xff\xd8") != 0) return "it is no JPEG picture";
    // The end marker may be followed by padding, never by picture data.
    const size_t end = bytes.rfind("\xff\xd9");
    // The explicit length makes a set of one zero byte; a plain "\0" literal would make an empty
    // set, and any padding would then count as data.
    if (end == std::string::npos || bytes.find_first_not_of(std::string("\0", 1), end + 2) != std::string::npos)
        return "it ends before its last marker";
    return "";
}

// Every table of the font's directory within the file, and FreeType draws every printable ASCII
// character from it.
std::string fontProblem(const std::string& bytes) {
    if (bytes.size() < 12) return "it is too short to be a font";
    // The table count is a big-endian 16-bit number at byte 4, and a 16-byte record for each table
    // follows the 12-byte header: three tables need 60 bytes.
    const uint32_t tables = uint32_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
    if (tables == 0 || 12 + size_t(tables) * 16 > bytes.size()) return "it ends inside its table directory";
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t record = 12 + size_t(i) * 16;
        // Offset and length are added in 64 bits, since two large 32-bit values could wrap round
        // to a small end that passes the test.
        const uint64_t end = uint64_t(bigEndian32(bytes, record + 8)) + bigEndian32(bytes, record + 12);
        if (end > bytes.size()) return "it ends before its table " + bytes.substr(record, 4);
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "";  // nothing to tell with
    std::string problem;
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so bytes must outlive the face.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face) !=
        0) {
        problem = "FreeType cannot open it";
    } else if (FT_Set_Pixel_Sizes(face, 0, 32) != 0) {
        problem = "FreeType cannot size it";
    } else {
        for (FT_ULong c = 0x20; c < 0x7f && problem.empty(); ++c) {
            // FT_LOAD_RENDER has the glyph rasterised as well as loaded, so a failure in either
            // step is reported; the loop stops at the first.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                problem = std::string("its '") + char(c) + "' cannot be drawn";
        }
    }
    // The face goes before the library that owns it; it is still null when opening failed.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return problem;
}

// Why the picture or font at path is not whole; empty when it is (or is of no kind checked here).
std::string damage(const std::string& name, const std::string& path) {
    if (endsWith(name, ".png")) return pngProblem(readAll(path));
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return jpegProblem(readAll(path));
    if (endsWith(name, ".ttf") || endsWith(name, ".otf")) return fontProblem(readAll(path));
    return "";
}

// The texture a sprite sheet names (its metadata's textureFileName, else the sheet's own name with
// ".png"), beside the sheet's name; empty for a property list that is no sheet.
std::string sheetTexture(const std::string& name, const std::string& path) {
    const std::string bytes = readAll(path);
    tern::Value document;
    if (!tern::plist::parse(bytes.data(), bytes.size(), document) || document.getType() != tern::Value::Type::MAP)
        return "";
    const tern::ValueMap& sheet = document.asValueMap();
    if (!sheet.count("frames")) return "";
    const size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    auto metadata = sheet.find("metadata");
    if (metadata != sheet.end() && metadata->second.getType() == tern::Value::Type::MAP) {
        auto texture = metadata->second.asValueMap().find("textureFileName");
        if (texture != metadata->second.asValueMap().end() && texture->second.getType() == tern::Value::Type::STRING &&
            !texture->second.asString().empty())
            return folder + texture->second.asString();
    }
    // Six is the length of ".plist", an ending check has tested before it calls this:
    // "ui/menu.plist" becomes "ui/menu.png".
    return name.substr(0, name.size() - 6) + ".png";
}

// The pictures a tile map draws from (its tilesets' and image layers' <image source>), beside the
// map's name.
void mapImages(const std::string& name, const std::string& path, std::vector<std::string>* images) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return;
    const size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // An explicit stack replaces recursion and reaches elements at any depth. The root may be
    // null, which the test after the pop handles.
    std::vector<const tinyxml2::XMLElement*> pending = {document.RootElement()};
    while (!pending.empty()) {
        const tinyxml2::XMLElement* element = pending.back();
        pending.pop_back();
        if (!element) continue;
        const char* source = element->Attribute("source");
        if (source && source[0] && std::string_view(element->Name()) == "image") images->push_back(folder + source);
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
}

// A name counts as missing or as damaged, never both, since check returns after either; files also
// counts the pictures that sheets and maps name.
struct Tally {
    int files = 0;
    int missing = 0;
    int damaged = 0;
    std::string firstMissing;
    std::string firstDamaged;
};

// Looks for the file below "ipadhd/", then "common/", as the game's search paths do.
void check(const std::string& root, const std::string& name, Tally* found, std::vector<std::string>* more) {
    ++found->files;
    std::string path;
    for (const char* folder : {"ipadhd/", "common/"}) {
        // The first folder that holds the name wins, so a copy in "ipadhd/" hides one in
        // "common/".
        if (path.empty() && isRegularFile(root + folder + name)) path = root + folder + name;
    }
    if (path.empty()) {
        // The count is tested before it grows, so only the first missing name is kept.
        if (found->missing++ == 0) found->firstMissing = name;
        return;
    }
    const std::string problem = damage(name, path);
    if (!problem.empty()) {
        if (found->damaged++ == 0) found->firstDamaged = name + ": " + problem;
        return;
    }
    // A null list on the second pass ends the search at the pictures themselves.
    if (more && endsWith(name, ".plist")) {
        const std::string texture = sheetTexture(name, path);
        if (!texture.empty()) more->push_back(texture);
    }
    if (more && endsWith(name, ".tmx")) mapImages(name, path, more);
}

std::string count(int n, int of, const char* what) {
    return std::to_string(n) + " of " + std::to_string(of) + " files are " + what;
}

}  // namespace

std::string findProblem(const std::string& resourceRoot) {
    std::string root = resourceRoot.empty() ? "./" : resourceRoot;
    if (root.back() != '/') root += '/';
    if (!isFolder(root))
        return "the game's resources folder " + root + " does not exist (it belongs beside the program)";
    std::ifstream manifest(root + "manifest.txt");
    if (!manifest) return "the game's resources folder " + root + " is incomplete: it holds no readable manifest.txt";

    Tally found;
    std::vector<std::string> listed;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string kind;
        std::string name;
        // Fields end at white space, so a listed name cannot hold a space, and anything after it
        // on the line is ignored.
        if ((fields >> kind >> name) && kind == "file") listed.push_back(name);
    }
    // Without this an empty manifest would pass as a whole folder, with nothing missing.
    if (listed.empty()) return "the game's resources folder " + root + " is incomplete: its manifest.txt lists no file";
    std::vector<std::string> named;  // the textures the sheets name, the pictures the maps draw from
    for (const std::string& name : listed) check(root, name, &found, &named);
    std::set<std::string> checked(listed.begin(), listed.end());
    for (const std::string& name : named) {
        // insert reports false for a name already in the set, so a texture that the manifest lists
        // too, or that two sheets share, is counted once.
        if (checked.insert(name).second) check(root, name, &found, nullptr);
    }
    if (found.missing == 0 && found.damaged == 0) return "";
    std::string problem = "the game's resources folder " + root + " is incomplete: ";
    // With both kinds the sentence ends like "2 of 40 files are missing (the first: a.png); 1 of
    // 40 files are damaged (the first: b.png: a chunk is damaged)".
    if (found.missing > 0)
        problem += count(found.missing, found.files, "missing") + " (the first: " + found.firstMissing + ")";
    if (found.missing > 0 && found.damaged > 0) problem += "; ";
    if (found.damaged > 0)
        problem += count(found.damaged, found.files, "damaged") + " (the first: " + found.firstDamaged + ")";
    return problem;
}

}  // namespace InstallCheck
