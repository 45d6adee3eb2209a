// Element records of the weapons' kinds as a peer could send them: any record must give a refusal,
// or an element that enters the world, lives a few frames, writes its record and leaves, without an
// assertion. The bytes are read as a record directly (the wire's JSON reader has a target of its
// own): each 5-byte group is one key of the kinds' keys and a 32-bit value; a group whose key byte
// is 255 starts the record's first nested record, which takes the groups after it.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "fuzz/MutedLog.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"
#include "game/world/ElementFactory.h"
#include "tern/base/AutoreleasePool.h"

namespace {

constexpr const char* kKeys[] = {"uid",
                                 "type",
                                 "x",
                                 "y",
                                 "z",
                                 "angle",
                                 "ttl",
                                 "gfx",
                                 "explosionSize",
                                 "operatorElementUID",
                                 "force_x",
                                 "force_y",
                                 "totalSmallExpl",
                                 "operator1ElementUID",
                                 "operator2ElementUID",
                                 "debrisType",
                                 "debrisForce_x",
                                 "debrisForce_y",
                                 "hp",
                                 "maxHp",
                                 "shield",
                                 "weapon",
                                 "ammo",
                                 "teamIndex",
                                 "speed",
                                 "lastAvailableElementUID",
                                 "owner",
                                 "decoSubtype",
                                 "doorOpen",
                                 "collectableType",
                                 "subelementID",
                                 "explSubtype",
                                 "w",
                                 "h",
                                 "charAnimationStyle",
                                 "baseSpeedSlow",
                                 "baseSpeedNormal",
                                 "baseSpeedFast",
                                 "behaviorIndex",
                                 "hasBombAttached",
                                 "isPlayersElement"};
constexpr uint8_t kNested = 255;

ElementData* readRecord(const uint8_t*& data, const uint8_t* end, int depth) {
    ElementData* record = ElementData::create();
    while (end - data >= 5) {
        uint8_t key = data[0];
        int32_t value;
        std::memcpy(&value, data + 1, sizeof(value));
        data += 5;
        if (key == kNested) {
            if (depth < 3) record->addPayload(readRecord(data, end, depth + 1));
            continue;
        }
        const char* name = kKeys[key % std::size(kKeys)];
        if (!record->hasValue(name)) record->addElementValue(name, value);
    }
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static game::test::WeaponsTestWorld* world = new game::test::WeaponsTestWorld();
    static ElementFactory* factory = [] {
        ElementFactory* made = ElementFactory::createWithWorld(world, nullptr);
        made->retain();
        return made;
    }();
    const uint8_t* cursor = data;
    ElementData* record = readRecord(cursor, data + size, 0);
    if (qvDefaultElement* element = factory->createElement(record)) {
        world->addElement(element, 0);
        for (int i = 0; i < 3; ++i) world->step(1.0f / 30.0f);
        (void)element->getElementData()->toString();
        world->removeElement(element);
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
