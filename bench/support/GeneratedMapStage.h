#pragma once
// The set-up of the benchmarks that run the game's world on the CPU: the generated resources,
// textures going to a backend that calls no GL, seed 1, and the generated match map on a stage of
// its own (so that its elements enter it and build their bodies).
#include "game/base/NumberUtils.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/world/MapLayer.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tools/support/NullTextureBackend.h"

namespace game::bench {

struct GeneratedMapStage {
    GeneratedMapStage() {
        tern::Director::getInstance();
        tern::TextureBackend::set(&backend);
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        NumberUtils::setSeed(1);
        AnimationCacheLoader::sharedInstance();
    }

    void stageMap() {
        world = MapLayer::create("dmk-map-1-regular.tmx", true);
        world->retain();
        scene = tern::Scene::create();
        scene->retain();
        scene->onEnter();
        scene->addChild(world->getFullContainer());
    }

    tern::tools::NullTextureBackend backend;
    MapLayer* world = nullptr;
    tern::Scene* scene = nullptr;
};

}  // namespace game::bench
