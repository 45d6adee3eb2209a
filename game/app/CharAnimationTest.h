#pragma once
// A layer for developers to look at the debris animations: fifty debris elements in a row, each
// turned a little further. Nothing creates it. It keeps the map world its elements' bodies live in
// until it is destroyed.
#include "tern/scene/Layer.h"

class MapLayer;

class CharAnimationTest : public tern::Layer {
public:
    static constexpr int kDebrisCount = 50;
    static constexpr const char* kMapName = "battlearena_level_7.tmx";

    // Autoreleased, or null when the map cannot be loaded.
    static CharAnimationTest* create();
    CharAnimationTest();
    ~CharAnimationTest() override;

    // False (with a log line) when the map cannot be loaded.
    bool init() override;
    MapLayer* getMapLayer() const { return _map; }

private:
    MapLayer* _map = nullptr;  // retained: the debris bodies live in its physics world
};
