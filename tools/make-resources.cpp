// Writes the project's generated resources: placeholder pictures and sheets that carry every name,
// frame and property the code reads, so that the program runs without the real art.
//
//   tern-make-resources OUTPUT_FOLDER      (the committed copy lives in resources/)
//
// The output is deterministic: tools/check-resources.sh regenerates it and compares.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"

namespace {

struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};

// A picture whose rows run from the top, as image files store them.
class Picture {
public:
    Picture(int width, int height) : _width(width), _height(height), _pixels(size_t(width) * height) {}

    int width() const { return _width; }
    int height() const { return _height; }
    Rgba& at(int x, int y) { return _pixels[size_t(y) * _width + x]; }
    const Rgba& at(int x, int y) const { return _pixels[size_t(y) * _width + x]; }

    void fill(int x, int y, int w, int h, Rgba colour) {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) at(col, row) = colour;
    }

    void disc(float cx, float cy, float radius, Rgba colour) {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius) at(x, y) = colour;
    }

    // Copies `source` here with its top-left corner at (x, y); turned a quarter turn clockwise when
    // `rotated`, as sprite sheets store rotated frames.
    void place(const Picture& source, int x, int y, bool rotated) {
        for (int sy = 0; sy < source.height(); ++sy) {
            for (int sx = 0; sx < source.width(); ++sx) {
                if (rotated) {
                    at(x + source.height() - 1 - sy, y + sx) = source.at(sx, sy);
                } else {
                    at(x + sx, y + sy) = source.at(sx, sy);
                }
            }
        }
    }

    bool save(const std::string& path) const {
        std::vector<unsigned char> bytes;
        bytes.reserve(_pixels.size() * 4);
        for (const Rgba& p : _pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        auto* image = new tern::Image();
        const bool ok = image->initWithRawData(bytes.data(), ssize_t(bytes.size()), _width, _height, 8) &&
                        image->saveToFile(path, false);
        image->release();
        if (!ok) std::fprintf(stderr, "tern-make-resources: could not write %s\n", path.c_str());
        return ok;
    }

private:
    int _width;
    int _height;
    std::vector<Rgba> _pixels;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kYellow{255, 220, 0, 255}, kOrange{255, 160, 0, 255}, kBrown{128, 80, 0, 255};

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

std::string pairText(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// One entry of a format-2 sheet. `trim` is the kept part of the `source` x `source` picture, from its
// top-left corner; the offset is the kept part's centre from the picture's centre, y up.
tern::ValueMap sheetFrame(int x, int y, int sourceW, int sourceH, int trimX, int trimY, int trimW, int trimH,
                          bool rotated) {
    const float offsetX = trimX + trimW / 2.0f - sourceW / 2.0f;
    const float offsetY = sourceH / 2.0f - (trimY + trimH / 2.0f);
    tern::ValueMap entry;
    entry["frame"] = rectText(x, y, trimW, trimH);
    entry["offset"] = pairText(int(offsetX), int(offsetY));
    entry["rotated"] = rotated;
    entry["sourceColorRect"] = rectText(trimX, trimY, trimW, trimH);
    entry["sourceSize"] = pairText(sourceW, sourceH);
    return entry;
}

// demo/ball.png: a yellow disc with a red centre on a clear 64 x 64 square.
bool writeBall(const std::string& folder) {
    Picture ball(64, 64);
    ball.disc(32, 32, 30, kYellow);
    ball.disc(32, 32, 12, kRed);
    return ball.save(folder + "ball.png");
}

// demo/sheet.png and demo/sheet.plist:
//  "arrow.png"  a 64 x 64 picture trimmed to its 40 x 48 middle (12 px clear at the sides, 6 above, 10
//               below) whose quarters are red, green (top) and blue, white (bottom); stored rotated.
//  "cell.png"   a 16 x 16 orange square with a brown border; stored as it is.
bool writeSheet(const std::string& folder) {
    constexpr int kTrimX = 12, kTrimY = 6, kTrimW = 40, kTrimH = 48;
    Picture arrow(kTrimW, kTrimH);
    arrow.fill(0, 0, kTrimW / 2, kTrimH / 2, kRed);
    arrow.fill(kTrimW / 2, 0, kTrimW / 2, kTrimH / 2, kGreen);
    arrow.fill(0, kTrimH / 2, kTrimW / 2, kTrimH / 2, kBlue);
    arrow.fill(kTrimW / 2, kTrimH / 2, kTrimW / 2, kTrimH / 2, kWhite);

    Picture cell(16, 16);
    cell.fill(0, 0, 16, 16, kBrown);
    cell.fill(1, 1, 14, 14, kOrange);

    Picture sheet(64, 64);
    sheet.place(arrow, 0, 0, true);  // 48 x 40 once turned
    sheet.place(cell, 48, 0, false);
    if (!sheet.save(folder + "sheet.png")) return false;

    tern::ValueMap frames;
    frames["arrow.png"] = sheetFrame(0, 0, 64, 64, kTrimX, kTrimY, kTrimW, kTrimH, true);
    frames["cell.png"] = sheetFrame(48, 0, 16, 16, 0, 0, 16, 16, false);
    tern::ValueMap metadata;
    metadata["format"] = 2;
    metadata["size"] = pairText(64, 64);
    metadata["textureFileName"] = "sheet.png";
    tern::ValueMap plist;
    plist["frames"] = frames;
    plist["metadata"] = metadata;
    if (!tern::FileUtils::getInstance()->writeValueMapToFile(plist, folder + "sheet.plist")) {
        std::fprintf(stderr, "tern-make-resources: could not write %ssheet.plist\n", folder.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tern-make-resources OUTPUT_FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    const std::string demo = root + "demo/";
    if (!tern::FileUtils::getInstance()->createDirectory(demo)) {
        std::fprintf(stderr, "tern-make-resources: could not create %s\n", demo.c_str());
        return 1;
    }
    const bool ok = writeBall(demo) && writeSheet(demo);
    return ok ? 0 : 1;
}
