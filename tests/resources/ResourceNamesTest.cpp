// Every name of resources/manifest.txt, resolved the way the game resolves it: through FileUtils with
// the search paths "ipadhd" then "common" below the resource root. Files must decode, frames must lie
// inside their sheet's texture, and the match maps must hold what the world and the soccer rules read.
#include <ft2build.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include FT_FREETYPE_H
#include <tinyxml2.h>

#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"

namespace {

using tern::FileUtils;

struct Entry {
    std::string kind, name, where;
};

class ResourceNamesTest : public ::testing::Test {
protected:
    // Set up again at each repeat of a run: the list starts empty.
    static void SetUpTestSuite() {
        entries().clear();
        std::ifstream in(std::string(TERN_RESOURCES_DIR) + "manifest.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            Entry e;
            fields >> e.kind >> e.name >> e.where;
            entries().push_back(e);
        }
    }

    // The file utilities end with each test's engine.
    void SetUp() override {
        FileUtils* fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        fu->setSearchPaths({"ipadhd", "common"});
    }

    static std::vector<Entry>& entries() {
        static std::vector<Entry> list;
        return list;
    }

    static std::vector<Entry> ofKind(const std::string& kind) {
        std::vector<Entry> out;
        for (const Entry& e : entries())
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    static std::string resolve(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }
};

std::string extension(const std::string& name) { return name.substr(name.find_last_of('.') + 1); }

// A 16-bit PCM WAV whose data chunk holds what its header says.
bool isPcmWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        return uint32_t(static_cast<unsigned char>(b[at])) | uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
               uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
               uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return false;
    const bool pcm16 = b[20] == 1 && b[34] == 16;
    return pcm16 && b.compare(36, 4, "data") == 0 && u32(40) > 0 && u32(40) == b.size() - 44;
}

bool fontLoads(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && FT_Get_Char_Index(face, 'G') != 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

TEST_F(ResourceNamesTest, EveryFileResolvesAndDecodes) {
    ASSERT_GT(ofKind("file").size(), 200u);
    for (const Entry& e : ofKind("file")) {
        SCOPED_TRACE(e.name);
        const std::string path = resolve(e.name);
        ASSERT_FALSE(path.empty());
        const std::string ext = extension(e.name);
        if (ext == "png" || ext == "jpg") {
            tern::Image image;
            EXPECT_TRUE(image.initWithImageFile(e.name));
        } else if (ext == "plist" || ext == "xml") {
            EXPECT_FALSE(FileUtils::getInstance()->getValueMapFromFile(e.name).empty());
        } else if (ext == "wav") {
            EXPECT_TRUE(isPcmWav(path));
        } else if (ext == "ttf" || ext == "otf") {
            EXPECT_TRUE(fontLoads(path));
        } else if (ext == "tmx") {
            tinyxml2::XMLDocument doc;
            EXPECT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
        } else {
            ADD_FAILURE() << "unexpected kind of file";
        }
    }
}

// GUI images come from "ipadhd", everything else from "common": a name present in both would hide
// the second copy.
TEST_F(ResourceNamesTest, NoNameIsShadowedByTheOtherSearchPath) {
    for (const Entry& e : ofKind("file")) {
        const std::string gui = std::string(TERN_RESOURCES_DIR) + "ipadhd/" + e.name;
        const std::string common = std::string(TERN_RESOURCES_DIR) + "common/" + e.name;
        EXPECT_FALSE(std::ifstream(gui).good() && std::ifstream(common).good()) << e.name;
    }
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool parseRect(const std::string& text, Rect& r) {
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

TEST_F(ResourceNamesTest, EveryFrameLiesInsideItsSheetTexture) {
    // The sprite-frame cache keeps one frame per name: two sheets must not share one.
    std::map<std::string, std::vector<std::string>> framesBySheet;
    std::set<std::string> names;
    for (const Entry& e : ofKind("frame")) {
        framesBySheet[e.where].push_back(e.name);
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " is in two sheets";
    }
    ASSERT_GT(framesBySheet.size(), 60u);
    FileUtils* fu = FileUtils::getInstance();
    for (const auto& [sheet, frameNames] : framesBySheet) {
        SCOPED_TRACE(sheet);
        const std::string plistPath = resolve(sheet);
        ASSERT_FALSE(plistPath.empty());
        const tern::ValueMap plist = fu->getValueMapFromFile(plistPath);
        ASSERT_EQ(plist.count("frames"), 1u);
        const tern::ValueMap& frames = plist.at("frames").asValueMap();
        const std::string textureName = plist.at("metadata").asValueMap().at("textureFileName").asString();
        tern::Image texture;
        ASSERT_TRUE(texture.initWithImageFile(fu->fullPathFromRelativeFile(textureName, plistPath)));
        for (const std::string& name : frameNames) {
            SCOPED_TRACE(name);
            ASSERT_EQ(frames.count(name), 1u);
            Rect r;
            ASSERT_TRUE(parseRect(frames.at(name).asValueMap().at("frame").asString(), r));
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= texture.getWidth() &&
                        r.y + r.h <= texture.getHeight());
        }
    }
}

// The animation loader builds these names; each registered look and action needs all eight
// directions, and the tank parts likewise.
TEST_F(ResourceNamesTest, EveryCharacterAndTankAnimationHasEightDirections) {
    std::set<std::string> frames;
    for (const Entry& e : ofKind("frame")) frames.insert(e.name);
    auto hasDirection = [&](const std::string& prefix, int d) {
        const std::string stem = prefix + std::to_string(d) + "_";
        return frames.count(stem + ".png") > 0 || frames.count(stem + "0001.png") > 0;
    };
    std::vector<std::string> prefixes;
    for (const char* action : {"_whistle", "_whistleCard", "_explosion", "_shotStomach", "_hitBack", "_idle", "_run",
                               "_standUp", "_ranOverBack"})
        prefixes.push_back(std::string("referee") + action);
    for (const char* look : {"nazi", "isis", "russian1"}) {
        for (const char* action : {"_win", "_drive", "_explosion", "_shotStomach", "_foul", "_hitBack", "_idle", "_run",
                                   "_mineRun", "_gunRun", "_standUp", "_ranOverBack", "_granadeRun"})
            prefixes.push_back(std::string(look) + action);
    }
    for (const char* part : {"tank1_Body", "tank1_Cabin", "tank1_Crushed"}) prefixes.push_back(part);
    for (const std::string& prefix : prefixes)
        for (int d = 0; d < 8; ++d) EXPECT_TRUE(hasDirection(prefix, d)) << prefix << " direction " << d;
    // The ball rolls in every direction; the weapon update throws the mine's second frame.
    for (int d = 0; d < 8; ++d) EXPECT_EQ(frames.count("ball1_" + std::to_string(d) + "_0001.png"), 1u);
    EXPECT_EQ(frames.count("mine0_0002.png"), 1u);
}

TEST_F(ResourceNamesTest, EveryListedKeyIsInItsPropertyList) {
    ASSERT_FALSE(ofKind("key").empty());
    for (const Entry& e : ofKind("key")) {
        const tern::ValueMap map = FileUtils::getInstance()->getValueMapFromFile(e.where);
        EXPECT_EQ(map.count(e.name), 1u) << e.name << " in " << e.where;
    }
}

// One map as the world reads it: layers of CSV tile ids, and wall rectangles with y counted down.
struct Map {
    int cols = 0, rows = 0;
    std::map<std::string, std::vector<unsigned>> layers;
    std::map<std::string, std::map<std::string, std::string>> layerProperties;
    std::vector<unsigned> firstGids;
    std::vector<std::string> images;  // tileset pictures, relative to the map's folder
    std::vector<Rect> walls;
};

Map loadMap(const std::string& path) {
    Map m;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return m;
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    m.cols = map->IntAttribute("width");
    m.rows = map->IntAttribute("height");
    for (auto* t = map->FirstChildElement("tileset"); t; t = t->NextSiblingElement("tileset")) {
        m.firstGids.push_back(t->UnsignedAttribute("firstgid"));
        m.images.push_back(t->FirstChildElement("image")->Attribute("source"));
    }
    for (auto* l = map->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer")) {
        const std::string name = l->Attribute("name");
        std::vector<unsigned>& gids = m.layers[name];
        std::stringstream csv(l->FirstChildElement("data")->GetText());
        for (std::string field; std::getline(csv, field, ',');) gids.push_back(unsigned(std::stoul(field)));
        if (auto* props = l->FirstChildElement("properties")) {
            for (auto* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property"))
                m.layerProperties[name][p->Attribute("name")] = p->Attribute("value");
        }
    }
    for (auto* g = map->FirstChildElement("objectgroup"); g; g = g->NextSiblingElement("objectgroup")) {
        for (auto* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object"))
            m.walls.push_back(
                {o->IntAttribute("x"), o->IntAttribute("y"), o->IntAttribute("width"), o->IntAttribute("height")});
    }
    return m;
}

bool onOpenGround(const Map& m, int x, int y) {
    for (const Rect& w : m.walls)
        if (x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h) return false;
    return x > 0 && y > 0 && x < m.cols * 64 && y < m.rows * 64;
}

TEST_F(ResourceNamesTest, MapsHoldTheLayersMarkersAndPiecesTheMatchReads) {
    // The element factory's tile ids; any other id on the layer stops the host.
    std::set<int> known = {10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 40, 41, 42, 43, 44, 45, 46};
    for (int id = 30; id <= 37; ++id) known.insert(id);
    for (int id = 50; id <= 57; ++id) known.insert(id);
    // Goals, ball spot, team spawns, barrel drops, tank spots and doormats: the soccer rules need them.
    const std::set<int> needed = {12, 13, 14, 16, 17, 19, 20, 41, 43};

    std::set<std::string> maps = {"battlearena_level_7.tmx"};
    for (const Entry& e : ofKind("layer")) maps.insert(e.where);
    ASSERT_TRUE(maps.count("dmk-map-1-regular.tmx") && maps.count("dmk-map-2-regular.tmx"));
    for (const std::string& name : maps) {
        SCOPED_TRACE(name);
        const std::string path = resolve(name);
        const Map m = loadMap(path);
        ASSERT_GT(m.cols * m.rows, 0);
        for (const std::string& image : m.images) {
            tern::Image picture;
            EXPECT_TRUE(picture.initWithImageFile(FileUtils::getInstance()->fullPathFromRelativeFile(image, path)))
                << image;
        }
        for (const char* layer : {"ground1", "ground2", "elements", "upperlayer"}) {
            ASSERT_EQ(m.layers.count(layer), 1u) << layer;
            const std::vector<unsigned>& gids = m.layers.at(layer);
            ASSERT_EQ(gids.size(), size_t(m.cols) * m.rows) << layer;
            // A layer draws from one tileset, and one without tiles gets no node at all.
            std::set<unsigned> tilesets;
            for (unsigned gid : gids) {
                if (gid == 0) continue;
                tilesets.insert(*std::prev(std::upper_bound(m.firstGids.begin(), m.firstGids.end(), gid)));
            }
            EXPECT_EQ(tilesets.size(), 1u) << layer;
        }
        EXPECT_EQ(m.layerProperties.at("elements").count("elementMapID"), 1u);

        const std::vector<unsigned>& elements = m.layers.at("elements");
        const unsigned base = elements[0];
        std::multiset<int> placed;
        int ballX = -1, ballY = -1;
        for (size_t i = 1; i < elements.size(); ++i) {
            if (elements[i] == 0 || elements[i] == base) continue;
            const int id = int(elements[i] - base);
            const int x = int(i % m.cols) * 64 + 32, y = int(i / m.cols) * 64 + 32;
            EXPECT_TRUE(known.count(id)) << "element id " << id;
            EXPECT_TRUE(onOpenGround(m, x, y)) << "element id " << id << " at tile " << i;
            placed.insert(id);
            if (id == 14) ballX = x, ballY = y;
        }
        for (int id : needed) EXPECT_TRUE(placed.count(id)) << "no element id " << id;
        EXPECT_EQ(placed.count(14), 1u);
        // The referee starts 300 points left of the ball spot; dropped items fall at least 1000 points
        // from either side, so the pitch is wider than 2000.
        EXPECT_TRUE(onOpenGround(m, ballX - 300, ballY));
        EXPECT_GT(m.cols * 64, 2000);
    }
}

}  // namespace
