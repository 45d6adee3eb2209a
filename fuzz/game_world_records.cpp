// Element records as peers send them: any text must be refused or give a record; any record must
// be refused by the check or built into an element whose own record can be written again. No input
// may reach an assertion.
#include <cstdint>
#include <string_view>

#include "fuzz/MutedLog.h"
#include "game/net/ElementData.h"
#include "game/net/WireJson.h"
#include "game/world/ElementFactory.h"
#include "support/game/EmptyWorld.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Director.h"

namespace {

ElementFactory* factory() {
    static ElementFactory* instance = [] {
        tern::Director::getInstance();
        // The factory only hands the world to computer-controlled kinds.
        static game::test::EmptyWorld world;
        ElementFactory* f = ElementFactory::createWithWorld(&world, nullptr);
        f->retain();
        return f;
    }();
    return instance;
}

}  // namespace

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
