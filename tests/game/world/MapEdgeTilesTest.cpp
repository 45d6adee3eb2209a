// The match maps' outer ring of tiles, as their pictures draw it: the camera keeps the view on the
// map, so at the map's edge the window's outermost row or column shows the outermost texels of those
// tiles. None of them may be as dark as the clear colour, or the player sees what looks like the
// black of nothing drawn there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"

namespace {

constexpr int kTile = 64;

// The gids of a layer's CSV data, row by row from the top; empty when the layer is missing.
std::vector<std::vector<int>> layerTiles(const std::string& tmx, const std::string& name) {
    std::vector<std::vector<int>> rows;
    const size_t layer = tmx.find("<layer name=\"" + name + "\"");
    if (layer == std::string::npos) return rows;
    const size_t start = tmx.find('>', tmx.find("<data", layer)) + 1;
    std::istringstream data(tmx.substr(start, tmx.find("</data>", start) - start));
    std::string line;
    while (std::getline(data, line)) {
        std::vector<int> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            if (cell.find_first_of("0123456789") != std::string::npos) row.push_back(std::stoi(cell));
        }
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

TEST(MapEdgeTiles, NoTexelAlongAMatchMapsOuterEdgeIsAsDarkAsTheClearColour) {
    const std::string folder = std::string(TERN_RESOURCES_DIR) + "common/";
    tern::Image tiles;
    ASSERT_TRUE(tiles.initWithImageFileThreadSafe(folder + "pitch_tiles.png"));
    ASSERT_EQ(tiles.getBitPerPixel(), 32);
    const int columns = tiles.getWidth() / kTile;
    const auto dark = [&](int gid, int x, int y) {
        const int id = gid - 1;
        const unsigned char* p =
            tiles.getData() + (size_t((id / columns) * kTile + y) * tiles.getWidth() + (id % columns) * kTile + x) * 4;
        return p[3] > 0 && p[0] <= 8 && p[1] <= 8 && p[2] <= 8;
    };
    for (const char* map : {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx", "battlearena_level_7.tmx"}) {
        SCOPED_TRACE(map);
        const std::string tmx = tern::FileUtils::getInstance()->getStringFromFile(folder + map);
        ASSERT_FALSE(tmx.empty());
        int edges = 0, darkTexels = 0;
        for (const char* name : {"ground1", "ground2"}) {
            const std::vector<std::vector<int>> rows = layerTiles(tmx, name);
            if (rows.empty()) continue;
            const size_t last = rows.size() - 1;
            const auto edge = [&](int gid, bool alongX, int at) {
                if (gid <= 0 || gid > columns * (tiles.getHeight() / kTile)) return;  // none, or another set
                ++edges;
                for (int i = 0; i < kTile; ++i) darkTexels += alongX ? dark(gid, i, at) : dark(gid, at, i);
            };
            for (size_t x = 0; x < rows[0].size(); ++x) {
                edge(rows[0][x], true, 0);
                edge(rows[last][x], true, kTile - 1);
            }
            for (const std::vector<int>& row : rows) {
                edge(row.front(), false, 0);
                edge(row.back(), false, kTile - 1);
            }
        }
        EXPECT_GT(edges, 0);
        EXPECT_EQ(darkTexels, 0);
    }
}

}  // namespace
