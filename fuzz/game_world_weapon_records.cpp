// Element records of the weapons' kinds as a peer sends them: any bytes must give a refusal, or an
// element that enters the world, lives a few frames and leaves without an assertion.
#include <cstdint>
#include <string_view>

#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "game/net/WireJson.h"
#include "game/world/ElementFactory.h"
#include "tern/base/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static game::test::WeaponsTestWorld* world = new game::test::WeaponsTestWorld();
    static ElementFactory* factory = [] {
        ElementFactory* made = ElementFactory::createWithWorld(world, nullptr);
        made->retain();
        return made;
    }();
    rapidjson::Document document;
    if (!wire::parse(document, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    ElementData* record = ElementData::fromDocument(document);
    if (record) {
        if (qvDefaultElement* element = factory->createElement(record)) {
            world->addElement(element, 0);
            for (int i = 0; i < 3; ++i) world->step(1.0f / 30.0f);
            (void)element->getElementData()->toString();
            world->removeElement(element);
        }
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
