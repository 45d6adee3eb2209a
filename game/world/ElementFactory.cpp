/*
 * Makes elements by finding the row of a kind and calling one of its two creators, depending on
 * whether a record is given. The value overload and the record overload of createElement both fill
 * a CreateData and end in the overload that takes one; records are checked before that step. Map
 * tiles are first translated into a kind and a position, except that soldiers and invisible
 * elements are created directly, as their rows have no creator for new elements.
 */
#include "game/world/ElementFactory.h"

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/elements/Characters.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/net/ElementData.h"
#include "game/world/ElementRecordCheck.h"
#include "tern/base/Create.h"

namespace {

// Map tile ids that make a sensor, and its kind.
struct SensorTile {
    int tileId;
    GameElementType kind;
};
// Ids 41 and 42 both give the team 0 doormat. No id here may also appear in the if chain of
// createElementByTmxMapID, or the chain would replace the sensor already made.
constexpr SensorTile kSensorTiles[] = {
    {11, ELEMENT_SENSOR_NPC_SPAWN},       {12, ELEMENT_SENSOR_GOAL_TEAM0},    {13, ELEMENT_SENSOR_GOAL_TEAM1},
    {14, ELEMENT_SENSOR_BALL_SPAWN},      {16, ELEMENT_SENSOR_SPAWN_TEAM0},   {17, ELEMENT_SENSOR_SPAWN_TEAM1},
    {19, ELEMENT_SENSOR_EXPLODABLE_DROP}, {20, ELEMENT_SENSOR_TANK_SPAWN},    {41, ELEMENT_SENSOR_DOORMAT_TEAM0},
    {42, ELEMENT_SENSOR_DOORMAT_TEAM0},   {43, ELEMENT_SENSOR_DOORMAT_TEAM1},
};

int intProperty(const tern::ValueMap& properties, const char* key, int fallback) {
    auto it = properties.find(key);
    // The comparison relies on the enum's order: VECTOR and the types after it are not converted
    // to a number and give the fallback, as a missing key does.
    if (it == properties.end() || it->second.getType() == tern::Value::Type::NONE ||
        it->second.getType() >= tern::Value::Type::VECTOR) {
        return fallback;
    }
    return it->second.asInt();
}

}  // namespace

ElementFactory::ElementFactory() { gameLogLifecycle("ElementFactory", "constructor"); }
ElementFactory::~ElementFactory() { gameLogLifecycle("ElementFactory", "destructor"); }

ElementFactory* ElementFactory::createWithWorld(qvGameWorld* world, qvPlayerExistance* players) {
    auto* factory = new ElementFactory();
    factory->_world = world;
    factory->_playerExistance = players;
    return tern::autoreleasedOrNull(factory, true);
}

qvDefaultElement* ElementFactory::placed(qvDefaultElement* element, const tern::Vec2& pos) {
    // The cast yields null for a null element and for one that is not a layer, so both are
    // returned as they came.
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) layer->setPosition(pos);
    return element;
}

qvDefaultElement* ElementFactory::createElement(CreateData& create) {
    const ElementKindEntry* entry = elementKindEntry(create.type);
    auto creatorMissing = [&create](const char* how) -> qvDefaultElement* {
        gameRefusalLog("ElementFactory::createElement unknown type %i (%s)", create.type, how);
        return nullptr;
    };
    qvDefaultElement* element = nullptr;
    if (create.data) {
        if (!entry || !entry->fromRecord) return creatorMissing("from a record");
        element = entry->fromRecord(*this, create.data);
    } else {
        // A null row means an unknown number, a null creator a kind that exists but cannot be made
        // this way: ELEMENT_NPC_SOLDIER has a record creator but none for fresh values, so it is
        // refused here.
        if (!entry || !entry->fresh) return creatorMissing("without a record");
        element = entry->fresh(*this, create);
    }
    if (!element) {
        gameRefusalLog("ElementFactory::createElement type %i uid %i could not be made", create.type, create.uid);
        return nullptr;
    }
    // Many creators for new elements, such as playerFresh, take no position, so it is applied here
    // for all of them.
    return placed(element, create.pos);
}

qvDefaultElement* ElementFactory::createElement(int uid, GameElementType type, const tern::Vec2& pos, int subtype,
                                                int extra) {
    // data stays null, which selects the fresh creator.
    CreateData create;
    create.uid = uid;
    create.type = type;
    create.pos = pos;
    create.subtype = subtype;
    create.extra = extra;
    return createElement(create);
}

qvDefaultElement* ElementFactory::createElement(ElementData* data) {
    if (!ElementRecordCheck::checkAndLog(data)) return nullptr;
    return buildCheckedRecord(data);
}

// The caller must have had the record checked, alone or as the payload of a checked one. The uid
// copied here serves the log line, since record creators receive only the record itself.
qvDefaultElement* ElementFactory::buildCheckedRecord(ElementData* data) {
    CreateData create;
    create.uid = data->getValueOr("uid", 0);
    create.type = data->getType();
    create.pos = data->getPos();
    create.data = data;
    return createElement(create);
}

bool ElementFactory::hasProperty(const tern::ValueMap& properties, const std::string& key) {
    return properties.find(key) != properties.end();
}

qvDefaultElement* ElementFactory::createElementByTmxMapID(int uid, const tern::ValueMap& properties,
                                                          const tern::Size& tileSize, const tern::Size& mapSize,
                                                          const tern::Vec2& tileCoord, int tileId) {
    float scale = GameSettings::scaling();
    // Centre of the tile, with rows counted from the top turned into a y that grows upwards. For
    // tiles of 64 by 64, a map height of 640, a scale of 2 and tile (3, 2): x = 96 + 16 = 112 and
    // y = 256 - 16 = 240.
    tern::Vec2 pos(tileCoord.x * tileSize.width / scale + tileSize.width / 2.0f / scale,
                   (mapSize.height - tileCoord.y * tileSize.height) / scale - tileSize.height / 2.0f / scale);
    qvDefaultElement* element = nullptr;
    for (const SensorTile& sensor : kSensorTiles) {
        if (sensor.tileId == tileId) element = createElement(uid, sensor.kind, pos, 0, 0);
    }
    if (tileId == 10) {
        element = createElement(uid, ELEMENT_CHECKPOINT, pos, 0, 0);
    } else if (tileId == 18) {
        element = createElement(uid, ELEMENT_COLLECTABLE, pos, 5, 0);
    } else if (tileId >= 30 && tileId <= 37) {
        // One skill per id from 30 to 37, so tile 33 gives 30; the list and the range above must
        // change together.
        constexpr float kSkills[] = {1, 10, 20, 30, 50, 70, 80, 100};
        element = createSoldierBySkill(uid, kSkills[tileId - 30]);
    } else if (tileId == 40) {
        element = createElement(uid, ELEMENT_EXPLODABLE, pos, 1, 0);
    } else if (tileId == 44 || tileId == 45) {
        element = createElement(uid, ELEMENT_EXPLODABLE, pos, 2, 0);
    } else if (tileId == 46) {
        element = InvisibleElementLayer::createInvisibleElement(uid, pos);
    } else if (tileId >= 50 && tileId <= 57) {
        // Type 1 with a value of 1 to 8: tile 50 gives 1 and tile 57 gives 8.
        element = createElement(uid, ELEMENT_COLLECTABLE, pos, 1, tileId - 49);
    }
    if (!element) {
        gameLog("ElementFactory::createElementByTmxMapID invalid element %i at (%i, %i)", tileId, int(tileCoord.x),
                int(tileCoord.y));
        return nullptr;
    }
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
        layer->_elementMapID = intProperty(properties, "elementMapID", -1);
        // Soldiers made by skill get their position only here, as they bypass placed.
        layer->setPosition(pos);
    }
    return element;
}

qvDefaultElement* ElementFactory::createSoldierBySkill(int uid, float skill) {
    Soldier1Element* soldier = Soldier1Element::createSoldierBySkill(uid, _world, skill);
    if (soldier) soldier->setPlayerExistance(_playerExistance);
    return soldier;
}
