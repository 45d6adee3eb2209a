/*
 * Writes pictures, texts and sprite sheets to disk and records the names the game looks up. Output
 * gathers those names in its manifest and turns `ok` false when a write fails, so the remaining
 * work still runs and the failure is remembered. SheetBuilder only stores frames until write()
 * lays them out, draws them and saves the image and its list. Manifest::write has to come after
 * all of this, since names added later would not be in its file.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"

namespace resources {
namespace {

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

std::string pairText(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

constexpr int kMaxSheetWidth = 1024;

}  // namespace

void Manifest::add(const std::string& kind, const std::string& name, const std::string& where) {
    _lines.push_back(kind + " " + name + (where.empty() ? "" : " " + where));
}

// Prints nothing on failure, so the caller has to act on a false result.
bool Manifest::write(const std::string& path) const {
    std::string text =
        "# Every resource name the game asks for, one per line: KIND NAME [CONTAINER].\n"
        "# Written by tools/generate/make-resources; "
        "tests/resources resolves each line with the game's search paths.\n";
    for (const std::string& line : _lines) text += line + "\n";
    return tern::FileUtils::getInstance()->writeStringToFile(text, path);
}

void Output::picture(const std::string& folder, const std::string& name, const Picture& p) {
    const std::string path = folder + name;
    // The name alone picks the format: a lower-case ".jpg" after at least one character gives a
    // JPEG, anything else a PNG.
    const bool jpg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    // Picture::save has already printed the reason, so only the flag is set here.
    if (!(jpg ? p.saveJpg(path) : p.savePng(path))) ok = false;
    manifest.add("file", name);
}

void Output::text(const std::string& path, const std::string& contents) {
    if (!tern::FileUtils::getInstance()->writeStringToFile(contents, path)) fail("could not write " + path);
}

void Output::fail(const std::string& what) {
    std::fprintf(stderr, "tern-make-resources: %s\n", what.c_str());
    ok = false;
}

void SheetBuilder::add(const std::string& frameName, Picture picture) {
    _frames.emplace_back(frameName, std::move(picture));
}

void SheetBuilder::write(Output& out) const {
    // Shelf packing in the order of arrival: frames of one row of a sheet share a shelf.
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots;
    int x = 0, y = 0, shelf = 0, width = 0;
    for (const auto& [name, p] : _frames) {
        // A frame that would pass the limit opens a new shelf below the tallest frame of the
        // current one: after a width of 600, one of 500 would reach 1100, so it goes to x = 0. The
        // `x > 0` test lets a frame wider than the limit stand alone on its shelf and widen the
        // sheet.
        if (x > 0 && x + p.width() > kMaxSheetWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        spots.push_back({x, y});
        x += p.width();
        shelf = std::max(shelf, p.height());
        width = std::max(width, x);
    }
    // The last shelf is still open, so its height has not been added to y yet.
    const int height = y + shelf;

    Picture sheet(width, height);
    tern::ValueMap frames;
    for (size_t i = 0; i < _frames.size(); ++i) {
        const auto& [name, p] = _frames[i];
        sheet.place(p, spots[i].x, spots[i].y);
        tern::ValueMap entry;
        entry["frame"] = rectText(spots[i].x, spots[i].y, p.width(), p.height());
        // Frames are stored untrimmed and upright, hence the zero offset and a source size equal
        // to the frame's.
        entry["offset"] = pairText(0, 0);
        entry["rotated"] = false;
        entry["sourceColorRect"] = rectText(0, 0, p.width(), p.height());
        entry["sourceSize"] = pairText(p.width(), p.height());
        frames[name] = entry;
    }
    tern::ValueMap metadata;
    metadata["format"] = 2;
    metadata["size"] = pairText(width, height);
    metadata["textureFileName"] = _name + ".png";
    tern::ValueMap plist;
    plist["frames"] = frames;
    plist["metadata"] = metadata;

    if (!sheet.savePng(out.common + _name + ".png")) out.ok = false;
    if (!tern::FileUtils::getInstance()->writeValueMapToFile(plist, out.common + _name + ".plist"))
        out.fail("could not write " + out.common + _name + ".plist");
    out.manifest.add("file", _name + ".plist");
    for (const auto& [name, p] : _frames) out.manifest.add("frame", name, _name + ".plist");
}

// Reports a failure but has no Output to mark, so the caller must clear `ok` itself, as
// writeSounds does.
bool createFolder(const std::string& path) {
    if (tern::FileUtils::getInstance()->createDirectory(path)) return true;
    std::fprintf(stderr, "tern-make-resources: could not create %s\n", path.c_str());
    return false;
}

}  // namespace resources
