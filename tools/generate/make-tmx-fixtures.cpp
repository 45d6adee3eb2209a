// Writes the TMX maps the tile-map tests read: a tileset picture, a map that uses every tile-data
// encoding and every kind of record, maps to draw (one of 100,000 tiles), maps with damaged or hostile
// content, and maps the engine refuses (an infinite one, one whose tileset picture is a GIF).
//
//   tern-make-tmx-fixtures OUTPUT_FOLDER      (the committed copy lives in tests/tilemap/data/)
//
// The output is deterministic: tools/checks/check-resources.sh regenerates it and compares.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tern/platform/Image.h"
#include "tools/support/TmxWriter.h"

using tern::tmxwriter::Encoding;

namespace {

constexpr uint32_t H = 0x80000000u;  // flipped left to right
constexpr uint32_t V = 0x40000000u;  // flipped top to bottom
constexpr uint32_t D = 0x20000000u;  // flipped across the diagonal

constexpr int kTile = 8;
constexpr int kColumns = 4;
constexpr int kRows = 2;

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::fprintf(stderr, "tern-make-tmx-fixtures: could not write %s\n", path.c_str());
    return bool(out);
}

// tiles.png: 4 x 2 tiles of 8 x 8 pixels, GIDs 1 to 8 from the top-left, each one opaque colour with a
// white 4 x 4 square in its top-left corner, so that a flip shows where that corner went.
bool writeTileset(const std::string& folder) {
    const unsigned char colours[kColumns * kRows][3] = {{220, 30, 30},  {30, 200, 30},  {40, 60, 220},
                                                        {230, 210, 20}, {20, 200, 210}, {200, 40, 200},
                                                        {240, 130, 20}, {120, 120, 120}};
    const int width = kColumns * kTile;
    const int height = kRows * kTile;
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int tile = (y / kTile) * kColumns + x / kTile;
            const bool marker = x % kTile < kTile / 2 && y % kTile < kTile / 2;
            unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) p[c] = marker ? 255 : colours[tile][c];
            p[3] = 255;
        }
    }
    auto* image = new tern::Image();
    const bool ok = image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8) &&
                    image->saveToFile(folder + "tiles.png", false);
    image->release();
    if (!ok) std::fprintf(stderr, "tern-make-tmx-fixtures: could not write %stiles.png\n", folder.c_str());
    return ok;
}

std::string mapStart(int width, int height) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"8\" tileheight=\"8\">\n";
}

const std::string kTilesImage = "  <image source=\"tiles.png\" width=\"32\" height=\"16\"/>\n";

std::string tileset(const std::string& name, int firstGid, const std::string& body = "") {
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name +
           "\" tilewidth=\"8\" tileheight=\"8\" spacing=\"0\" margin=\"0\">\n" + kTilesImage + body + " </tileset>\n";
}

// Sizes as text, so that a map can carry sizes no editor writes.
std::string layer(const std::string& name, const std::string& width, const std::string& height, const std::string& body,
                  const std::string& extra = "") {
    return " <layer name=\"" + name + "\" width=\"" + width + "\" height=\"" + height + "\"" + extra + ">\n" + body +
           " </layer>\n";
}

std::string layer(const std::string& name, int width, int height, const std::string& body,
                  const std::string& extra = "") {
    return layer(name, std::to_string(width), std::to_string(height), body, extra);
}

std::string property(const std::string& indent, const std::string& name, const std::string& value) {
    return indent + "<properties><property name=\"" + name + "\" value=\"" + value + "\"/></properties>\n";
}

// The GIDs of every layer of everything.tmx: 4 x 3, flags on some, two tiles of the external tileset.
const std::vector<uint32_t> kEverythingGids = {1,     2,      3 | H,     4,  //
                                               5 | V, 6 | D,  7 | H | V, 8,  //
                                               9,     10 | H, 0,         2 | H | V | D};

// everything.tmx and external.tsx: each encoding, flips, an external tileset, object groups with a
// rectangle, a polygon and a polyline, and properties on the map, a layer, a tileset, a tile and an
// object.
bool writeEverything(const std::string& folder) {
    std::string map = mapStart(4, 3);
    map += property(" ", "title", "Everything");
    // A property directly inside a tileset goes to the map: no tile has come yet.
    map += tileset(
        "tiles", 1,
        property("  ", "terrain", "grass") + "  <tile id=\"3\">\n" + property("   ", "solid", "true") + "  </tile>\n");
    map += " <tileset firstgid=\"9\" source=\"external.tsx\"/>\n";
    const std::pair<const char*, Encoding> encodings[] = {{"zlib", Encoding::Base64Zlib},
                                                          {"gzip", Encoding::Base64Gzip},
                                                          {"base64", Encoding::Base64},
                                                          {"csv", Encoding::Csv},
                                                          {"xml", Encoding::Xml}};
    for (const auto& [name, encoding] : encodings) {
        std::string body = tern::tmxwriter::dataElement(kEverythingGids, 4, encoding, "  ");
        if (encoding == Encoding::Base64Zlib) body = property("  ", "depth", "1") + body;
        if (encoding == Encoding::Csv) body += property("  ", "after", "data");
        map += layer(name, 4, 3, body);
    }
    map += layer("hidden", 4, 3, tern::tmxwriter::dataElement(std::vector<uint32_t>(12, 1), 4, Encoding::Csv, "  "),
                 " visible=\"0\" opacity=\"0.5\" x=\"1\" y=\"2\"");
    map += " <objectgroup name=\"walls\" x=\"1\" y=\"0\">\n" + property("  ", "kind", "wall") +
           "  <object id=\"1\" name=\"box\" type=\"crate\" x=\"8\" y=\"0\" width=\"16\" height=\"8\">\n" +
           property("   ", "hp", "3") + "  </object>\n" +
           "  <object id=\"2\" name=\"tri\" x=\"0\" y=\"8\">\n   <polygon points=\"0,0 8,0 8,8\"/>\n  </object>\n" +
           "  <object id=\"3\" name=\"path\" x=\"4\" y=\"4\">\n   <polyline points=\"0,0 4,4\"/>\n  </object>\n" +
           " </objectgroup>\n</map>\n";

    const std::string external =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset firstgid=\"1\" name=\"external\" tilewidth=\"8\" tileheight=\"8\">\n" +
        kTilesImage + " <tile id=\"1\">\n" + property("  ", "door", "yes") + " </tile>\n" + "</tileset>\n";
    return writeText(folder + "everything.tmx", map) && writeText(folder + "external.tsx", external);
}

// draw.tmx: 8 x 8 tiles. Row 0 holds GIDs 1 to 8; row 1 holds GID 1 with each combination of flags;
// the rest is empty.
bool writeDraw(const std::string& folder) {
    std::vector<uint32_t> gids(64, 0);
    const uint32_t flags[8] = {0, H, V, H | V, D, D | H, D | V, D | H | V};
    for (int i = 0; i < 8; ++i) {
        gids[size_t(i)] = uint32_t(i + 1);
        gids[size_t(8 + i)] = 1 | flags[i];
    }
    const std::string map = mapStart(8, 8) + tileset("tiles", 1) +
                            layer("ground", 8, 8, tern::tmxwriter::dataElement(gids, 8, Encoding::Csv, "  ")) +
                            "</map>\n";
    return writeText(folder + "draw.tmx", map);
}

// short_layers.tmx: 4 x 3 layers whose data is short, long, missing, damaged or of impossible size.
bool writeShortLayers(const std::string& folder) {
    using tern::tmxwriter::base64Text;
    using tern::tmxwriter::dataElement;
    std::vector<uint32_t> twenty(20);
    for (uint32_t i = 0; i < 20; ++i) twenty[i] = i + 1;
    std::string map = mapStart(4, 3) + tileset("tiles", 1);
    map += layer("csv_short", 4, 3, "  <data encoding=\"csv\">1,2,3,4,5</data>\n");
    map += layer("base64_short", 4, 3, dataElement({1, 2, 3}, 4, Encoding::Base64, "  "));
    map += layer("xml_short", 4, 3, dataElement({1, 2}, 4, Encoding::Xml, "  "));
    map += layer("zlib_short", 4, 3, dataElement({1, 2, 3, 4, 5, 6}, 4, Encoding::Base64Zlib, "  "));
    map += layer("gzip_long", 4, 3, dataElement(twenty, 4, Encoding::Base64Gzip, "  "));
    map += layer("no_data", 4, 3, "");
    map += layer("bad_compression", 4, 3, "  <data encoding=\"base64\" compression=\"bzip2\">AQAAAAIAAAA=</data>\n");
    map += layer("bad_base64", 4, 3, "  <data encoding=\"base64\">@@@@</data>\n");
    map += layer("bad_zlib", 4, 3,
                 "  <data encoding=\"base64\" compression=\"zlib\">" + base64Text("not a zlib stream") + "</data>\n");
    map += layer("huge", 5000, 5000, "  <data encoding=\"csv\">1,2</data>\n");
    map += layer("zero_zlib", 0, 3, dataElement({1, 2, 3}, 1, Encoding::Base64Zlib, "  "));
    map += layer("fraction", "2.5", "2", "  <data encoding=\"csv\">1,2,3,4,5</data>\n");
    map += "</map>\n";
    return writeText(folder + "short_layers.tmx", map);
}

// orphans.tmx: elements before the element they belong in.
bool writeOrphans(const std::string& folder) {
    const std::string map = mapStart(2, 2) + " <tile id=\"4\">\n" + property("  ", "lost", "1") + " </tile>\n" +
                            kTilesImage + " <object name=\"stray\" x=\"0\" y=\"0\">\n" + property("  ", "stray", "1") +
                            " </object>\n" + " <polygon points=\"0,0 1,1\"/>\n <polyline points=\"0,0 1,1\"/>\n" +
                            " <data encoding=\"csv\">1,2,3,4</data>\n" + tileset("tiles", 1) +
                            layer("ground", 2, 2, "  <tile gid=\"3\"/>\n  <data encoding=\"csv\">1,2,3,4</data>\n") +
                            "</map>\n";
    return writeText(folder + "orphans.tmx", map);
}

// Tileset files that name themselves or each other, and a map without any tileset.
bool writeLoops(const std::string& folder) {
    const std::string ground =
        layer("ground", 2, 2, tern::tmxwriter::dataElement({1, 2, 3, 4}, 2, Encoding::Csv, "  "));
    const std::string self = mapStart(2, 2) + " <tileset firstgid=\"1\" source=\"self.tsx\"/>\n" + ground + "</map>\n";
    const std::string selfTileset =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset firstgid=\"1\" source=\"self.tsx\"/>\n";
    const std::string cycle =
        mapStart(2, 2) + " <tileset firstgid=\"1\" source=\"cycle_a.tsx\"/>\n" + ground + "</map>\n";
    const std::string cycleA =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset name=\"a\" tilewidth=\"8\" tileheight=\"8\">\n" +
        kTilesImage + " <tileset firstgid=\"50\" source=\"cycle_b.tsx\"/>\n</tileset>\n";
    const std::string cycleB =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset name=\"b\" tilewidth=\"8\" tileheight=\"8\">\n" +
        kTilesImage + " <tileset firstgid=\"90\" source=\"cycle_a.tsx\"/>\n</tileset>\n";
    const std::string noTileset = mapStart(2, 2) + ground + "</map>\n";
    return writeText(folder + "self.tmx", self) && writeText(folder + "self.tsx", selfTileset) &&
           writeText(folder + "cycle.tmx", cycle) && writeText(folder + "cycle_a.tsx", cycleA) &&
           writeText(folder + "cycle_b.tsx", cycleB) && writeText(folder + "no_tileset.tmx", noTileset);
}

// large_layer.tmx: one layer of 400 x 250 = 100,000 tiles, more than 16-bit indices reach; the tile
// at (x, y) has GID (x + y) % 8 + 1, so a quad drawn in another tile's place shows the wrong colour.
bool writeLargeLayer(const std::string& folder) {
    constexpr int width = 400;
    constexpr int height = 250;
    std::vector<uint32_t> gids(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) gids[size_t(y) * size_t(width) + size_t(x)] = uint32_t((x + y) % 8 + 1);
    }
    const std::string map =
        mapStart(width, height) + tileset("tiles", 1) +
        layer("large", width, height, tern::tmxwriter::dataElement(gids, width, Encoding::Base64Zlib, "  ")) +
        "</map>\n";
    return writeText(folder + "large_layer.tmx", map);
}

// infinite.tmx: an infinite map as the editor writes one, its layer in two chunks of 4 x 4 tiles,
// each chunk its own zlib stream.
bool writeInfinite(const std::string& folder) {
    using tern::tmxwriter::base64Text;
    using tern::tmxwriter::deflateBytes;
    using tern::tmxwriter::gidBytes;
    auto chunk = [](int x, uint32_t gid) {
        return "   <chunk x=\"" + std::to_string(x) + "\" y=\"0\" width=\"4\" height=\"4\">" +
               base64Text(deflateBytes(gidBytes(std::vector<uint32_t>(16, gid)), false)) + "</chunk>\n";
    };
    std::string map = mapStart(8, 4);
    map.insert(map.find(" tilewidth="), " infinite=\"1\"");
    map += tileset("tiles", 1) +
           layer("ground", 8, 4,
                 "  <data encoding=\"base64\" compression=\"zlib\">\n" + chunk(0, 1) + chunk(4, 2) + "  </data>\n") +
           "</map>\n";
    return writeText(folder + "infinite.tmx", map);
}

// tiles.gif: a picture of the tileset's size in a format the engine does not decode (GIF, one grey
// colour), and gif_tileset.tmx, whose only tileset uses it.
bool writeGifTileset(const std::string& folder) {
    const int width = kColumns * kTile;
    const int height = kRows * kTile;
    std::string gif = "GIF89a";
    auto put16 = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char(value >> 8);
    };
    put16(width);
    put16(height);
    gif += '\x80';                                // a global table of two colours
    gif += std::string(2, '\0');                  // background colour, aspect
    gif += std::string("\x80\x80\x80\0\0\0", 6);  // grey, black
    gif += ',';
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif += '\0';
    // LZW with 2-bit literals: a clear code before every pixel keeps every code 3 bits wide.
    std::string codes;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](uint32_t value) {
        bits |= value << count;
        count += 3;
        while (count >= 8) {
            codes += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        code(4);
        code(0);
    }
    code(5);
    if (count > 0) codes += char(bits & 0xFF);
    gif += '\x02';
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += '\0';
    gif += ';';
    const std::string map = mapStart(2, 2) +
                            " <tileset firstgid=\"1\" name=\"grey\" tilewidth=\"8\" tileheight=\"8\">\n"
                            "  <image source=\"tiles.gif\" width=\"32\" height=\"16\"/>\n </tileset>\n" +
                            layer("ground", 2, 2, tern::tmxwriter::dataElement({1, 2, 3, 4}, 2, Encoding::Csv, "  ")) +
                            "</map>\n";
    return writeText(folder + "tiles.gif", gif) && writeText(folder + "gif_tileset.tmx", map);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    const bool ok = writeTileset(folder) && writeEverything(folder) && writeDraw(folder) && writeShortLayers(folder) &&
                    writeOrphans(folder) && writeLoops(folder) && writeInfinite(folder) && writeGifTileset(folder) &&
                    writeLargeLayer(folder);
    return ok ? 0 : 1;
}
