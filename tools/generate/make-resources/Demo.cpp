// The engine demo's resources (demo/): a ball and a small sheet with one rotated, trimmed frame.
#include <string>

#include "Output.h"
#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"

namespace resources {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 220, 0, 255}, kOrange{255, 160, 0, 255}, kBrown{128, 80, 0, 255};

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

std::string pairText(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// One entry of a format-2 sheet. `trim` is the kept part of the source picture, from its top-left
// corner; the offset is the kept part's centre from the picture's centre, y up.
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

// Copies `source` turned a quarter turn clockwise, as sprite sheets store rotated frames.
void placeTurned(Picture& target, const Picture& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) target.set(x + source.height() - 1 - sy, y + sx, source.at(sx, sy));
}

// ball.png: a yellow disc with a red centre on a clear 64 x 64 square.
void writeBall(Output& out, const std::string& folder) {
    Picture ball(64, 64);
    ball.disc(32, 32, 30, kYellow);
    ball.disc(32, 32, 12, kRed);
    if (!ball.savePng(folder + "ball.png")) out.ok = false;
}

// sheet.png and sheet.plist:
//  "arrow.png"  a 64 x 64 picture trimmed to its 40 x 48 middle (12 px clear at the sides, 6 above, 10
//               below) whose quarters are red, green (top) and blue, white (bottom); stored rotated.
//  "cell.png"   a 16 x 16 orange square with a brown border; stored as it is.
void writeSheet(Output& out, const std::string& folder) {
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
    placeTurned(sheet, arrow, 0, 0);  // 48 x 40 once turned
    sheet.place(cell, 48, 0);
    if (!sheet.savePng(folder + "sheet.png")) out.ok = false;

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
    if (!tern::FileUtils::getInstance()->writeValueMapToFile(plist, folder + "sheet.plist"))
        out.fail("could not write " + folder + "sheet.plist");
}

}  // namespace

void writeDemo(Output& out) {
    const std::string folder = out.root + "demo/";
    if (!createFolder(folder)) {
        out.ok = false;
        return;
    }
    writeBall(out, folder);
    writeSheet(out, folder);
}

}  // namespace resources
