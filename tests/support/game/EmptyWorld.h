#pragma once
// A world that holds nothing: no collisions, no paths, nothing added, removed or found, 10000 points
// square. For tests and fuzz targets that need a world only to hand to the factory or the elements;
// derive from it to give the world what a test needs.
#include <vector>

#include "game/elements/qvGameWorld.h"

namespace game::test {

class EmptyWorld : public qvGameWorld {
public:
    bool hasCollision(tern::Vec2&) override { return false; }
    std::vector<tern::Vec2> calculatePath(tern::Vec2, tern::Vec2) override { return {}; }
    int getNextHostElementUIDSeed() override { return 1; }
    void addChild(tern::Node*, int) override {}
    tern::Node* findChildByName(const std::string&) override { return nullptr; }
    void removeChildWithDelay(tern::Node*, float) override {}
    qvDefaultElement* addExistingElement(ElementData*) override { return nullptr; }
    tern::Vector<StaticElement*> getStaticElementListByType(GameElementType, GameElementType, GameElementType,
                                                            GameElementType, GameElementType) override {
        return {};
    }
    tern::Vector<DefaultElementLayer*> getElementLayerListByType(GameElementType, GameElementType, GameElementType,
                                                                 GameElementType, GameElementType) override {
        return {};
    }
    DefaultElementLayer* getElementLayerByUID(int) override { return nullptr; }
    void addStaticElement(StaticElement*) override {}
    void addElementLayer(DefaultElementLayer*) override {}
    void addElementLayerWithDelay(float, DefaultElementLayer*) override {}
    void removeElementLayer(DefaultElementLayer*) override {}
    void removeStaticElement(StaticElement*) override {}
    tern::Size getSize() override { return tern::Size(10000, 10000); }
    size_t countHeldNodes() override { return 0; }
};

}  // namespace game::test
