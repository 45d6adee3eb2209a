// Element records as peers send them: any text must be refused or give a record; any record must
// be refused by the check or built into an element whose own record can be written again. No input
// may reach an assertion.
#include <cstdint>
#include <string_view>

#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "game/net/WireJson.h"
#include "game/world/ElementFactory.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Director.h"

namespace {

// A world that holds nothing: the factory only hands it to computer-controlled kinds.
class EmptyWorld : public qvGameWorld {
public:
    bool hasCollision(tern::Vec2&) override { return false; }
    std::vector<tern::Vec2> calculatePath(tern::Vec2, tern::Vec2) override { return {}; }
    int getNextHostElementUIDSeed() override { return 1; }
    void addChild(tern::Node*, int) override {}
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
};

ElementFactory* factory() {
    static ElementFactory* instance = [] {
        tern::Director::getInstance();
        static EmptyWorld world;
        ElementFactory* f = ElementFactory::createWithWorld(&world, nullptr);
        f->retain();
        return f;
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ElementFactory* f = factory();
    rapidjson::Document document;
    if (wire::parse(document, std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (ElementData* record = ElementData::fromDocument(document)) {
            if (qvDefaultElement* element = f->createElement(record)) {
                std::string written = element->getElementData()->toString();
                (void)written;
                (void)element->getElementPosition();
                (void)element->getElementSize();
            }
        }
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
