// The match maps: 64-point tiles, four tile layers ("ground1", "ground2", "elements", "upperlayer")
// and one object group of wall rectangles. Team 0 plays from the bottom (it faces up at kick-off and
// defends the bottom goal), team 1 from the top. Element ids on the "elements" layer count from its
// top-left tile, which holds element tile 0.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Output.h"
#include "Palette.h"

namespace resources {
namespace {

// Edge of a tile in points and in sheet pixels. tmx() spells the same 64, and the first ids below,
// out in its text, so a change here needs one there too.
constexpr int kTile = 64;
// Plans hold terrain as local ids and csv() adds this on output, so grass (0) becomes 1 and 0
// stays free for an empty tile.
constexpr int kTerrainFirstGid = 1;
constexpr int kElementsFirstGid = 33;  // after the 32 terrain tiles

// Terrain tiles (local ids).
enum Terrain {
    // 0 also marks an empty cell on ground2 and the upper layer, so grass can be drawn only on
    // ground1.
    kGrass = 0,
    kGrassDark = 1,
    kWallTile = 2,
    kGoalFloor = 3,
    kCentreSpot = 4,
    kNet = 5,
    kPillarCap = 6,
    kBush = 7,
    kLineBase = 8,  // 8 + mask, mask bits: 1 up, 2 right, 4 down, 8 left
    // The 16 masks take ids 8 to 23, so 24 is the first id after them.
    kPillarBase = 24,
};
// Which sides of a tile the line reaches from its centre. A level line sets right and left, 2 + 8
// = 10, and so uses tile 18.
enum LineBit { kUp = 1, kRight = 2, kDown = 4, kLeft = 8 };

// Element ids the match reads from the "elements" layer (the factory's table of tile ids).
enum ElementId {
    kOrigin = 0,
    kBooster = 18,
    kGoalTeam0 = 12,   // sensor 20: the goal team 0 defends
    kGoalTeam1 = 13,   // sensor 21
    kBallSpot = 14,    // sensor 17, also the referee's reference
    kSpawnTeam0 = 16,  // sensor 15
    kSpawnTeam1 = 17,  // sensor 16
    kBarrelDrop = 19,  // sensor 18
    kTankSpawn = 20,   // sensor 19
    kBarrel = 40,
    kDoormatTeam0 = 41,  // sensor 22
    kDoormatTeam1 = 43,  // sensor 23
    kRubble = 44,
    kBlocker = 46,
    kWeaponMine = 51,  // collectable weapon of type 2
    kWeaponGun = 52,   // collectable weapon of type 3
};

struct Rect {
    int col, row, cols, rows;
};

// One map being drawn up in tile coordinates, each layer stored row by row. `ground1`, `ground2`
// and `upper` hold local terrain ids, but `elements` holds global ids. `lines` holds LineBit masks
// and is not written itself: plan() turns it into ground2 tiles.
class MapPlan {
public:
    MapPlan(int columnCount, int rowCount)
        : cols(columnCount),
          rows(rowCount),
          ground1(size_t(columnCount) * size_t(rowCount)),
          ground2(size_t(columnCount) * size_t(rowCount)),
          elements(size_t(columnCount) * size_t(rowCount)),
          upper(size_t(columnCount) * size_t(rowCount)),
          lines(size_t(columnCount) * size_t(rowCount)) {}

    int cols, rows;
    std::vector<int> ground1, ground2, elements, upper, lines;
    std::vector<Rect> walls;
    std::vector<int> placed;  // element ids, for the manifest
    // Set by element() and reported by writeMaps(); planning carries on regardless.
    bool clash = false;

    int& cell(std::vector<int>& layer, int col, int row) { return layer[size_t(row) * cols + col]; }

    void wall(Rect r) { walls.push_back(r); }
    void element(int col, int row, int id) {
        int& c = cell(elements, col, row);
        if (c != 0 || col < 0 || row < 0 || col >= cols || row >= rows) clash = true;
        // Stored as a global id, which keeps element 0 apart from an empty cell: the origin is 33,
        // the booster 51.
        c = kElementsFirstGid + id;
        placed.push_back(id);
    }
    // A horizontal or vertical line through the centres of the tiles from one to the other.
    void line(int c0, int r0, int c1, int r1) {
        // Each step marks both tiles it joins, so columns 1 to 3 give right, left and right, left.
        // The bits are OR-ed in, which lets crossing lines share a tile. The two ends must share a
        // row or a column.
        for (int c = std::min(c0, c1); c < std::max(c0, c1); ++c) {
            cell(lines, c, r0) |= kRight;
            cell(lines, c + 1, r0) |= kLeft;
        }
        for (int r = std::min(r0, r1); r < std::max(r0, r1); ++r) {
            cell(lines, c0, r) |= kDown;
            cell(lines, c0, r + 1) |= kUp;
        }
    }
    // Corners collect a bit from two lines: the top left one gets right and down, 2 + 4 = 6, tile
    // 14.
    void box(int c0, int r0, int c1, int r1) {
        line(c0, r0, c1, r0);
        line(c0, r1, c1, r1);
        line(c0, r0, c0, r1);
        line(c1, r0, c1, r1);
    }
};

struct MapStyle {
    const char* file;
    int cols, rows;
    bool pillars;
    bool verticalStripes;
};

// The order matters: walls come first because the ground is painted from them, all lines are drawn
// before their masks become tiles, and the spot and pillars then overwrite those tiles.
MapPlan plan(const MapStyle& style) {
    MapPlan m(style.cols, style.rows);
    // `gc` and `cr` are the middle column and row. The sizes in use are odd, so the middle is a
    // real tile: 41 x 35 gives 20 and 17.
    const int c = m.cols, r = m.rows, gc = c / 2, cr = r / 2;

    // Walls: a border one tile thick, two tiles deep beside each goal mouth of five tiles.
    m.wall({0, 0, c, 1});
    // With 41 columns this covers 0 to 17 and the next one 23 to 40, which leaves 18 to 22 open as
    // the mouth.
    m.wall({0, 1, gc - 2, 2});
    m.wall({gc + 3, 1, c - gc - 3, 2});
    m.wall({0, r - 1, c, 1});
    m.wall({0, r - 3, gc - 2, 2});
    m.wall({gc + 3, r - 3, c - gc - 3, 2});
    // The sides start below the upper corner blocks and stop above the lower ones, so no two of
    // these rectangles overlap.
    m.wall({0, 3, 1, r - 6});
    m.wall({c - 1, 3, 1, r - 6});
    if (style.pillars) {
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2) m.wall({gc + 9 * sx, cr + 5 * sy, 1, 1});
    }

    // Ground: grass in bands of two tiles, walls, the goal floors.
    for (int row = 0; row < r; ++row)
        for (int col = 0; col < c; ++col)
            m.cell(m.ground1, col, row) = (((style.verticalStripes ? col : row) / 2) % 2 == 0) ? kGrass : kGrassDark;
    // Painted from the same rectangles that tmx() writes as objects, so the wall seen and the wall
    // listed agree.
    for (const Rect& w : m.walls)
        for (int row = w.row; row < w.row + w.rows; ++row)
            for (int col = w.col; col < w.col + w.cols; ++col) m.cell(m.ground1, col, row) = kWallTile;
    for (int col = gc - 2; col <= gc + 2; ++col) {
        for (int row : {1, 2, r - 3, r - 2}) {
            m.cell(m.ground1, col, row) = kGoalFloor;
            m.cell(m.upper, col, row) = kNet;
        }
    }

    // Markings: touchlines, halfway line, penalty boxes, centre spot.
    m.box(1, 3, c - 2, r - 4);
    m.line(1, cr, c - 2, cr);
    // The box's top edge lies on the touchline's row, so their masks merge: its left corner gets 2
    // + 4 + 8 = 14, a T shape, tile 22.
    m.box(gc - 5, 3, gc + 5, 7);
    m.box(gc - 5, r - 8, gc + 5, r - 4);
    for (size_t i = 0; i < m.lines.size(); ++i)
        if (m.lines[i] != 0) m.ground2[i] = kLineBase + m.lines[i];
    // Replaces the halfway line's tile, so the spot tile carries its own piece of that line; it
    // must follow the loop above, which would overwrite it.
    m.cell(m.ground2, gc, cr) = kCentreSpot;
    if (style.pillars) {
        for (const Rect& w : m.walls) {
            if (w.cols != 1 || w.rows != 1) continue;
            m.cell(m.ground2, w.col, w.row) = kPillarBase;
            m.cell(m.upper, w.col, w.row) = kPillarCap;
        }
    }

    // Markers and pieces.
    m.element(0, 0, kOrigin);
    m.element(gc, r - 2, kGoalTeam0);
    m.element(gc, 1, kGoalTeam1);
    m.element(gc, cr, kBallSpot);
    // Each pair places a team 0 spot and its mirror image: with 35 rows, 9 gives rows 26 and 8,
    // both nine from the middle row 17.
    for (const auto& [dc, dr] : {std::pair{-6, 9}, {6, 9}, {-3, 12}, {3, 12}}) {
        m.element(gc + dc, r - dr, kSpawnTeam0);
        m.element(gc + dc, dr - 1, kSpawnTeam1);
    }
    // From here to the rubble, each piece has a twin turned half a turn about the centre, which
    // keeps the two halves even: (4, r - 7) pairs with (c - 5, 6).
    m.element(gc - 8, cr - 4, kBarrelDrop);
    m.element(gc + 8, cr + 4, kBarrelDrop);
    m.element(3, cr, kTankSpawn);
    m.element(c - 4, cr, kTankSpawn);
    m.element(4, r - 7, kDoormatTeam0);
    m.element(c - 5, 6, kDoormatTeam1);
    m.element(gc - 10, cr + 6, kBarrel);
    m.element(gc + 10, cr - 6, kBarrel);
    m.element(3, 5, kRubble);
    m.element(c - 4, r - 6, kRubble);
    m.element(gc - 4, cr, kWeaponGun);
    m.element(gc + 4, cr, kWeaponMine);
    m.element(gc, cr - 5, kBooster);
    if (style.pillars) {
        // Bushes block the way (invisible squares under the foliage) but not bullets.
        for (const auto& [col, row] : {std::pair{6, cr - 6}, {c - 7, cr + 6}}) {
            m.element(col, row, kBlocker);
            m.cell(m.upper, col, row) = kBush;
        }
    }
    return m;
}

// With `emptyIsZero` a 0 stays 0 and other values are shifted: line tile 18 becomes 19. Without it
// a 0 is shifted too, as ground1's grass needs. No comma follows the last number.
std::string csv(const std::vector<int>& layer, int cols, int firstGid, bool emptyIsZero) {
    std::string text = "\n";
    for (size_t i = 0; i < layer.size(); ++i) {
        const int gid = emptyIsZero && layer[i] == 0 ? 0 : layer[i] + firstGid;
        text += std::to_string(gid);
        if (i + 1 < layer.size()) text += ",";
        if ((i + 1) % size_t(cols) == 0) text += "\n";
    }
    return text;
}

std::string tmx(const MapPlan& m) {
    const std::string w = std::to_string(m.cols), h = std::to_string(m.rows);
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" + w + "\" height=\"" +
         h + "\" tilewidth=\"64\" tileheight=\"64\" nextobjectid=\"" + std::to_string(m.walls.size() + 1) + "\">\n";
    t += " <tileset firstgid=\"1\" name=\"pitch\" tilewidth=\"64\" tileheight=\"64\" spacing=\"0\" margin=\"0\" "
         "tilecount=\"32\" columns=\"8\">\n  <image source=\"pitch_tiles.png\" width=\"512\" height=\"256\"/>\n "
         "</tileset>\n";
    t += " <tileset firstgid=\"33\" name=\"elements\" tilewidth=\"64\" tileheight=\"64\" spacing=\"0\" margin=\"0\" "
         "tilecount=\"64\" columns=\"8\">\n  <image source=\"pitch_elements.png\" width=\"512\" height=\"512\"/>\n "
         "</tileset>\n";
    auto layer = [&](const char* name, const std::string& data, const std::string& properties) {
        t += std::string(" <layer name=\"") + name + "\" width=\"" + w + "\" height=\"" + h + "\">\n" + properties +
             "  <data encoding=\"csv\">" + data + "</data>\n </layer>\n";
    };
    // The ground layers draw every tile; "ground2", "elements" and "upperlayer" leave empty tiles at 0.
    layer("ground1", csv(m.ground1, m.cols, kTerrainFirstGid, false), "");
    layer("ground2", csv(m.ground2, m.cols, kTerrainFirstGid, true), "");
    // The element layer holds global ids already.
    layer("elements", csv(m.elements, m.cols, 0, false),
          "  <properties>\n   <property name=\"elementMapID\" value=\"0\"/>\n  </properties>\n");
    layer("upperlayer", csv(m.upper, m.cols, kTerrainFirstGid, true), "");
    t += " <objectgroup name=\"walls\">\n";
    // Object ids run from 1 upwards, hence nextobjectid above is the wall count plus one.
    int id = 1;
    // Tiles become points here: a wall at column 0, row 1, 18 by 2 tiles, is written as x 0, y 64,
    // 1152 by 128.
    for (const Rect& r : m.walls) {
        t += "  <object id=\"" + std::to_string(id++) + "\" name=\"wall\" x=\"" + std::to_string(r.col * kTile) +
             "\" y=\"" + std::to_string(r.row * kTile) + "\" width=\"" + std::to_string(r.cols * kTile) +
             "\" height=\"" + std::to_string(r.rows * kTile) + "\"/>\n";
    }
    t += " </objectgroup>\n</map>\n";
    return t;
}

Picture terrainTiles() {
    Picture p(512, 256);
    // The sheet is 8 tiles wide: id 24 lies at (0, 192).
    auto origin = [](int id) { return std::pair{(id % 8) * kTile, (id / 8) * kTile}; };
    auto grass = [&](int id, Rgba c) {
        const auto [x, y] = origin(id);
        p.fill(x, y, kTile, kTile, c);
        // Offsets stay within 2 to 61, so no 2 x 3 fleck crosses into the next tile; the pattern
        // is fixed, which keeps the output the same each run.
        for (int i = 0; i < 12; ++i) p.fill(x + (i * 23) % 60 + 2, y + (i * 37) % 60 + 2, 2, 3, shade(c, 0.85f));
    };
    grass(kGrass, kPalette.grass);
    grass(kGrassDark, kPalette.grassDark);
    {
        const auto [x, y] = origin(kWallTile);
        p.fill(x, y, kTile, kTile, kPalette.wall);
        for (int row = 0; row < 4; ++row) {
            p.fill(x, y + row * 16, kTile, 2, shade(kPalette.wall, 0.6f));
            for (int b = (row % 2) * 16; b < kTile; b += 32)
                p.fill(x + b, y + row * 16, 2, 16, shade(kPalette.wall, 0.6f));
        }
        // Its outline is mortar, not black: at the map's edge black would read as the clear colour.
        p.frame(x, y, kTile, kTile, 1, shade(kPalette.wall, 0.6f));
    }
    {
        const auto [x, y] = origin(kGoalFloor);
        p.fill(x, y, kTile, kTile, kPalette.sand);
    }
    // Each arm runs from its edge to 3 px past the centre, so arms meet in a full 6 x 6 square and
    // corners have no notch.
    auto lineTile = [&](int id, int mask) {
        const auto [x, y] = origin(id);
        const Rgba white = withAlpha(kWhite, 230);
        if (mask & kUp) p.fill(x + 29, y, 6, 35, white);
        if (mask & kDown) p.fill(x + 29, y + 29, 6, 35, white);
        if (mask & kLeft) p.fill(x, y + 29, 35, 6, white);
        if (mask & kRight) p.fill(x + 29, y + 29, 35, 6, white);
    };
    for (int mask = 1; mask < 16; ++mask) lineTile(kLineBase + mask, mask);
    lineTile(kCentreSpot, kLeft | kRight);
    p.disc(origin(kCentreSpot).first + 32.0f, origin(kCentreSpot).second + 32.0f, 10, kWhite);
    {
        const auto [x, y] = origin(kNet);
        // The last step, 64, is pulled back to 62 to keep that strand inside the tile.
        for (int i = 0; i <= kTile; i += 8) {
            p.fill(x + std::min(i, kTile - 2), y, 2, kTile, withAlpha(kWhite, 150));
            p.fill(x, y + std::min(i, kTile - 2), kTile, 2, withAlpha(kWhite, 150));
        }
    }
    {
        const auto [x, y] = origin(kPillarCap);
        p.outlinedDisc(x + 32.0f, y + 28.0f, 30, shade(kPalette.wall, 1.3f), kBlack, 3);
        p.disc(x + 24.0f, y + 20.0f, 8, withAlpha(kWhite, 120));
    }
    {
        const auto [x, y] = origin(kBush);
        p.outlinedDisc(x + 32.0f, y + 32.0f, 31, withAlpha(shade(kPalette.grassDark, 0.7f), 235), kBlack, 2);
        p.disc(x + 22.0f, y + 24.0f, 10, withAlpha(kPalette.grass, 200));
        p.disc(x + 42.0f, y + 38.0f, 9, withAlpha(kPalette.grass, 200));
    }
    {
        const auto [x, y] = origin(kPillarBase);
        p.fill(x, y, kTile, kTile, withAlpha(kBlack, 90));
    }
    return p;
}

struct ElementLabel {
    int id;
    const char* text;
    Rgba colour;
};

Picture elementTiles() {
    const Rgba sensor{40, 120, 200, 255}, piece{200, 120, 40, 255}, item{200, 60, 160, 255}, npc{160, 40, 40, 255};
    const ElementLabel labels[] = {
        {0, "ORIGIN", kBlack}, {10, "CHECK", piece}, {11, "NPC", sensor},   {12, "GOAL0", sensor},
        {13, "GOAL1", sensor}, {14, "BALL", sensor}, {16, "TEAM0", sensor}, {17, "TEAM1", sensor},
        {18, "BOOST", item},   {19, "DROP", sensor}, {20, "TANK", sensor},  {40, "BARREL", piece},
        {41, "MAT0", sensor},  {42, "MAT0", sensor}, {43, "MAT1", sensor},  {44, "RUBBLE", piece},
        {45, "RUBBLE", piece}, {46, "BLOCK", piece},
    };
    Picture p(512, 512);
    for (int id = 0; id < 64; ++id) {
        const int x = (id % 8) * kTile, y = (id / 8) * kTile;
        Rgba colour{90, 90, 90, 140};
        std::string text = "-";
        for (const ElementLabel& l : labels) {
            if (l.id == id) {
                colour = l.colour;
                text = l.text;
            }
        }
        // Runs after the table and wins over it. Ids 30 to 37 read NPC0 to NPC7 and 50 to 57 WPN1
        // to WPN8, so 51 is WPN2, matching its weapon type.
        if (id >= 30 && id <= 37) {
            colour = npc;
            text = "NPC" + std::to_string(id - 30);
        } else if (id >= 50 && id <= 57) {
            colour = item;
            text = "WPN" + std::to_string(id - 49);
        }
        p.roundedBox(x + 2, y + 2, kTile - 4, kTile - 4, 8, withAlpha(colour, 200), kBlack, 2);
        p.textCentred(x + 32.0f, y + 20.0f, std::to_string(id), 2, kWhite, kBlack);
        p.textCentred(x + 32.0f, y + 46.0f, text, 1, kWhite, kBlack);
    }
    return p;
}

}  // namespace

// A failed picture or a clash marks `out` as failed, yet the remaining files are still written.
void writeMaps(Output& out) {
    if (!terrainTiles().savePng(out.common + "pitch_tiles.png")) out.ok = false;
    if (!elementTiles().savePng(out.common + "pitch_elements.png")) out.ok = false;
    const MapStyle styles[] = {
        {"dmk-map-1-regular.tmx", 41, 35, false, false},
        {"dmk-map-2-regular.tmx", 45, 31, true, true},
        {"battlearena_level_7.tmx", 33, 27, false, true},
    };
    for (const MapStyle& style : styles) {
        const MapPlan m = plan(style);
        if (m.clash) out.fail(std::string(style.file) + ": two elements on one tile or one off the map");
        out.text(out.common + style.file, tmx(m));
        out.manifest.add("file", style.file);
        for (const char* layer : {"ground1", "ground2", "elements", "upperlayer"})
            out.manifest.add("layer", layer, style.file);
        out.manifest.add("property", "elementMapID", style.file);
        // The plan lists an id once per piece; the manifest names it once per map, so the four
        // team 0 spots give a single marker 16.
        std::vector<int> listed;
        for (int id : m.placed) {
            if (id == kOrigin || std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
            listed.push_back(id);
            out.manifest.add("marker", std::to_string(id), style.file);
        }
    }
}

}  // namespace resources
