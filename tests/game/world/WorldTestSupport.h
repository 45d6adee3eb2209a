#pragma once
// Support for the world tests: headless pictures (a recording texture backend, so maps and sheets
// load without a display), the game's search paths, the test clock, and small maps written to a
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/base/TimeUtil.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/world/MapLayer.h"
#include "renderer/TextureTestSupport.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Scene.h"

namespace game::test {

// Textures go to a recording backend until the test ends; the game's resources are found through its
// two search paths.
inline void installHeadlessResources() {
    static tern::test::RecordingTextureBackend backend;
    headlessDirector();
    tern::TextureBackend::set(&backend);
    tern::Texture2D::setDefaultAlphaPixelFormat(tern::Texture2D::PixelFormat::RGBA8888);
    tern::FileUtils* files = tern::FileUtils::getInstance();
    files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
    files->setSearchPaths({"ipadhd", "common"});
}

// A map of columns x rows 64-point tiles with the pitch tile sets. `elements` holds one GID per tile
// of the "elements" layer, row 0 first (33 + element id; the top-left tile is the reference, 33).
// `walls` holds x, y, width, height per wall in TMX coordinates (y from the top). A layer named in
// `skip` is left out.
struct TinyMap {
    int columns = 10;
    int rows = 6;
    std::vector<int> elements;
    std::vector<std::vector<int>> walls;
    std::string skip;

    std::string tmx() const {
        auto layer = [this](const std::string& name, int gid, const std::vector<int>* gids, const std::string& props) {
            if (name == skip) return std::string();
            std::string text = "<layer name=\"" + name + "\" width=\"" + std::to_string(columns) + "\" height=\"" +
                               std::to_string(rows) + "\">" + props + "<data encoding=\"csv\">";
            for (int i = 0; i < columns * rows; ++i) {
                int value = gids ? (size_t(i) < gids->size() ? (*gids)[size_t(i)] : 0) : gid;
                text += (i ? "," : "") + std::to_string(value);
            }
            return text + "</data></layer>";
        };
        std::vector<int> elementGids = elements;
        if (elementGids.empty()) elementGids.push_back(33);
        std::string text = "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
                           std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
                           "\" tilewidth=\"64\" tileheight=\"64\">"
                           "<tileset firstgid=\"1\" name=\"pitch\" tilewidth=\"64\" tileheight=\"64\">"
                           "<image source=\"pitch_tiles.png\" width=\"512\" height=\"256\"/></tileset>"
                           "<tileset firstgid=\"33\" name=\"elements\" tilewidth=\"64\" tileheight=\"64\">"
                           "<image source=\"pitch_elements.png\" width=\"512\" height=\"512\"/></tileset>";
        text += layer("ground1", 1, nullptr, "");
        text += layer("ground2", 2, nullptr, "");
        text += layer("elements", 0, &elementGids,
                      "<properties><property name=\"elementMapID\" value=\"3\"/></properties>");
        text += layer("upperlayer", 3, nullptr, "");
        text += "<objectgroup name=\"walls\">";
        for (const std::vector<int>& w : walls) {
            text += "<object x=\"" + std::to_string(w[0]) + "\" y=\"" + std::to_string(w[1]) + "\" width=\"" +
                    std::to_string(w[2]) + "\" height=\"" + std::to_string(w[3]) + "\"/>";
        }
        return text + "</objectgroup></map>";
    }

    // Writes the map and its tile set pictures into the folder; the file's full path.
    std::string writeTo(const TempFolder& folder, const std::string& name) const {
        for (const char* picture : {"pitch_tiles.png", "pitch_elements.png"}) {
            std::filesystem::copy_file(std::string(TERN_RESOURCES_DIR) + "common/" + picture, folder.path() + picture,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        folder.write(name, tmx());
        return folder.path() + name;
    }
};

// Headless resources, the test clock and a clean match time.
class WorldTest : public testing::Test {
protected:
    void SetUp() override {
        installHeadlessResources();
        TimeUtil::setCurTime(0.0f);
    }
    void TearDown() override { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Puts the world's node tree into a running scene, so that its elements enter the stage.
    void stage(MapLayer* world) { runningScene()->addChild(world->getFullContainer()); }

    // The test's scene, running in the director from the first call on.
    tern::Scene* runningScene() {
        if (!scene) {
            application.emplace();
            scene = tern::Scene::create();
            tern::Director* director = tern::Director::getInstance();
            if (director->getRunningScene()) {
                director->replaceScene(scene);
            } else {
                director->runWithScene(scene);
            }
            clock.runFrames(1);
        }
        return scene;
    }

    std::optional<HeadlessApplication> application;  // the director's animation start asks it
    tern::Scene* scene = nullptr;
    GameClock clock;
    TempFolder folder{true};
};

}  // namespace game::test
