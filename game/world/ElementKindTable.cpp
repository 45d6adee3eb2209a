// The table of element kinds: for each GameElementType its creator from a record, its creator for a
// new element on the host, the check of the record keys it reads, and whether its records carry a
// UID. A kind without a record creator is refused when a record of it arrives.
#include <iterator>

#include "game/elements/StaticPieces.h"
#include "game/net/ElementData.h"
#include "game/world/ElementFactory.h"
#include "game/world/ElementRecordCheck.h"

namespace {

using namespace ElementRecordCheck;

// Sizes in whole points; a box of 0 or less (or of a map's size and more) cannot be built.
constexpr int kMaxPieceSize = 100000;

bool checkSized(ElementData* data, std::string& why) {
    return requireRange(data, "w", 1, kMaxPieceSize, why) && requireRange(data, "h", 1, kMaxPieceSize, why);
}

qvDefaultElement* wallFromRecord(ElementFactory&, ElementData* data) {
    return WallElement::createWallWithPredefinedData(data);
}

qvDefaultElement* invisibleFromRecord(ElementFactory&, ElementData* data) {
    return InvisibleElementLayer::createInvisibleElementWithPredefinedData(data);
}

qvDefaultElement* sensorFromRecord(ElementFactory&, ElementData* data) {
    return SensorElement::createSensorWithPredefinedData(data);
}

qvDefaultElement* sensorFresh(ElementFactory&, const CreateData& create) {
    return SensorElement::createSensorWithType(create.pos, GameElementType(create.type));
}

qvDefaultElement* teleportFromRecord(ElementFactory&, ElementData* data) {
    return TeleportElementLayer::createTeleportWithPredefinedData(data);
}

qvDefaultElement* teleportFresh(ElementFactory&, const CreateData& create) {
    return TeleportElementLayer::createTeleport(create.pos);
}

constexpr ElementKindEntry kSensor{.fromRecord = sensorFromRecord, .fresh = sensorFresh, .needsUID = false};

// Indexed by GameElementType.
const ElementKindEntry kKinds[] = {
    /* 0 no kind */ {},
    /* 1 ELEMENT_WALL */ {.fromRecord = wallFromRecord, .check = checkSized, .needsUID = false},
    /* 2 ELEMENT_INVISIBLE */ {.fromRecord = invisibleFromRecord, .check = checkSized, .needsUID = false},
    /* 3 ELEMENT_BULLET */ {},
    /* 4 ELEMENT_EXPLOSIVE_BULLET */ {},
    /* 5 ELEMENT_AREAWIDE_EXPLOSION_BULLET */ {},
    /* 6 ELEMENT_MINE */ {},
    /* 7 ELEMENT_LASER_HOLE */ {},
    /* 8 ELEMENT_DYNAMITE */ {},
    /* 9 ELEMENT_PLAYER_TANK */ {},
    /* 10 ELEMENT_NPC_TANK */ {},
    /* 11 ELEMENT_BOSS_NPC */ {},
    /* 12 ELEMENT_PLAYER_CHAR */ {},
    /* 13 ELEMENT_NPC_SOLDIER */ {},
    /* 14 ELEMENT_SENSOR_NPC_SPAWN */ kSensor,
    /* 15 ELEMENT_SENSOR_SPAWN_TEAM0 */ kSensor,
    /* 16 ELEMENT_SENSOR_SPAWN_TEAM1 */ kSensor,
    /* 17 ELEMENT_SENSOR_BALL_SPAWN */ kSensor,
    /* 18 ELEMENT_SENSOR_EXPLODABLE_DROP */ kSensor,
    /* 19 ELEMENT_SENSOR_TANK_SPAWN */ kSensor,
    /* 20 ELEMENT_SENSOR_GOAL_TEAM0 */ kSensor,
    /* 21 ELEMENT_SENSOR_GOAL_TEAM1 */ kSensor,
    /* 22 ELEMENT_SENSOR_DOORMAT_TEAM0 */ kSensor,
    /* 23 ELEMENT_SENSOR_DOORMAT_TEAM1 */ kSensor,
    /* 24 ELEMENT_DECORATION */ {},
    /* 25 ELEMENT_EXPLOSION */ {},
    /* 26 ELEMENT_COLLECTABLE */ {},
    /* 27 ELEMENT_TELEPORT */ {.fromRecord = teleportFromRecord, .fresh = teleportFresh, .needsUID = false},
    /* 28 ELEMENT_EXPLODABLE */ {},
    /* 29 ELEMENT_CHECKPOINT */ {},
    /* 30 ELEMENT_DEBRIS */ {},
    /* 31 ELEMENT_DOOR */ {},
    /* 32 ELEMENT_AMMO_BOX */ {},
    /* 33 ELEMENT_STATIONARY_GUN */ {},
    /* 34 ELEMENT_MOBILE_GUN */ {},
    /* 35 ELEMENT_SOCCER_BALL */ {},
};
static_assert(std::size(kKinds) == ELEMENT_SOCCER_BALL + 1, "one row per kind");

} // namespace

const ElementKindEntry* elementKindEntry(int type) {
    if (type <= 0 || type >= int(std::size(kKinds))) return nullptr;
    return &kKinds[type];
}
