// What every part of the generator shares: the output folders, the list of names the game asks for,
// and the sprite-sheet writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Picture.h"

namespace resources {

// One line of manifest.txt per name the game asks for:
//   file NAME            a file opened through the search paths
//   frame NAME SHEET     a sprite frame that the sheet SHEET holds
//   layer NAME MAP       a tile layer of a map
//   marker ID MAP        an element id placed on the map's "elements" layer
//   key NAME FILE        a key of a property list's top dictionary
class Manifest {
public:
    void add(const std::string& kind, const std::string& name, const std::string& where = "");
    bool write(const std::string& path) const;

private:
    std::vector<std::string> _lines;
};

struct Output {
    std::string root;    // ends with '/'
    std::string common;  // root + "common/": maps, sheets, world images, sounds, fonts, lists
    std::string gui;     // root + "ipadhd/": menu and heads-up display images
    Manifest manifest;
    bool ok = true;

    // Writes a picture under `folder` and lists it as a file the game opens by that name.
    void picture(const std::string& folder, const std::string& name, const Picture& p);
    void text(const std::string& path, const std::string& contents);
    void fail(const std::string& what);
};

// Frames packed row by row into one texture; written as NAME.png and the format-2 list NAME.plist.
class SheetBuilder {
public:
    explicit SheetBuilder(std::string name) : _name(std::move(name)) {}
    void add(const std::string& frameName, Picture picture);
    // Writes both files to out.common and lists the sheet and every frame in the manifest.
    void write(Output& out) const;

private:
    std::string _name;
    std::vector<std::pair<std::string, Picture>> _frames;
};

bool createFolder(const std::string& path);

// The parts of the generator, each writing its share of the resources.
void writeCharacters(Output& out);
void writeWorld(Output& out);
void writeMaps(Output& out);
void writeMenus(Output& out);
void writeSounds(Output& out);
void writeLists(Output& out);  // speeches, particles and fonts
void writeDemo(Output& out);   // the engine demo's ball and sheet
// The sound rows' levels in the mix, read from the files below `root`; 0 when every file was read.
int printLevels(const std::string& root);

}  // namespace resources
