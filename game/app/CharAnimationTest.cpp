/*
 * Fills a layer with debris elements whose bodies live in the physics world of a map the layer
 * loads. init loads the map first, because each element is handed its world, and the destructor
 * takes things down in the opposite order. The map is not added as a child, so the layer's own
 * retain is what keeps it.
 */
#include "game/app/CharAnimationTest.h"

#include "game/base/GameLog.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/world/MapLayer.h"
#include "tern/base/Create.h"
#include "tern/scene/LayerColor.h"

CharAnimationTest* CharAnimationTest::create() {
    auto* layer = new CharAnimationTest();
    return tern::autoreleasedOrNull(layer, layer->init());
}

CharAnimationTest::CharAnimationTest() { gameLogLifecycle("CharAnimationTest", "constructor"); }

CharAnimationTest::~CharAnimationTest() {
    gameLogLifecycle("CharAnimationTest", "destructor");
    // The debris bodies go before the world that holds them.
    removeAllChildren();
    // _map is null when init failed before or at loading.
    if (_map) {
        _map->removeAll();
        _map->release();
    }
}

bool CharAnimationTest::init() {
    if (!tern::Layer::init()) return false;
    AnimationCacheLoader::sharedInstance();
    tern::LayerColor::create(tern::Color4B(255, 255, 255, 255), 2000.0f, 1000.0f);
    _map = MapLayer::create(kMapName, false);
    if (!_map) {
        gameLog("CharAnimationTest::init cannot load %s", kMapName);
        return false;
    }
    _map->retain();
    for (int i = 0; i < kDebrisCount; ++i) {
        DebrisElementLayer* debris =
            DebrisElementLayer::createDebris(1, tern::Vec2::ZERO, DebrisElementLayer::BARREL_SCRAP);
        // A skipped element leaves a gap, since angle and position come from i: the last, i = 49,
        // is turned 980 degrees and stands at x = 690.
        if (!debris) continue;
        debris->setWorld4Element(_map->getWorld(), nullptr);
        addChild(debris);
        debris->setRotation(20.0f * float(i));
        debris->setPosition(tern::Vec2(200.0f + 10.0f * float(i), 200.0f));
    }
    return true;
}
