// The table of element kinds: for each GameElementType its creator from a record, its creator for a
// new element on the host, the check of the record keys it reads, and whether its records carry a
// UID. A kind without a record creator is refused when a record of it arrives.
#include <iterator>

#include "game/base/GameLog.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/Characters.h"
#include "game/elements/SoccerBallElementLayer.h"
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

// Checks of the keys each kind reads from a record.

constexpr int kMaxWeaponType = WEAPON_DYNAMITE_LAYER;

// The projectile block of an element with UID U is U + 1 to U + 99; the counter starts at U + 1.
bool checkUIDBlock(ElementData* data, std::string& why) {
    int uid = data->getValueOr("uid", 0);
    return requireRange(data, "lastAvailableElementUID", uid, uid + 99, why);
}

bool checkMoveable(ElementData* data, std::string& why) {
    return requireInts(data, {"teamIndex", "hp", "maxHp", "ammo"}, why) &&
           requireRange(data, "weapon", WEAPON_NONE, kMaxWeaponType, why) &&
           requireFixedRange(data, "speed", 0.0f, kMaxSpeed, why) && checkUIDBlock(data, why);
}

bool checkCharacter(ElementData* data, std::string& why) {
    if (!checkMoveable(data, why)) return false;
    if (!requireInts(data, {"charAnimationStyle"}, why)) return false;
    if (!isRegisteredStyle(data->getValue("charAnimationStyle"))) {
        why = "unregistered style " + std::to_string(data->getValue("charAnimationStyle"));
        return false;
    }
    // The multipliers divide the body speed back into a relative speed: none may be 0.
    return requireFixedRange(data, "baseSpeedSlow", 0.0f, kMaxSpeed, why) &&
           requireFixedRange(data, "baseSpeedNormal", 0.0001f, kMaxSpeed, why) &&
           requireFixedRange(data, "baseSpeedFast", 0.0001f, kMaxSpeed, why);
}

bool checkPlayerCharacter(ElementData* data, std::string& why) {
    // A person's character plays for team 0 or team 1.
    return checkCharacter(data, why) && requireRange(data, "teamIndex", 0, 1, why);
}

bool checkSoldier(ElementData* data, std::string& why) {
    return checkCharacter(data, why) && requireRange(data, "behaviorIndex", BEHAVIOR_IDLE, BEHAVIOR_REFEREE, why) &&
           requireInts(data, {"hasBombAttached", "isPlayersElement"}, why);
}

bool checkOperator(ElementData* data, std::string& why) { return requireInts(data, {"operatorElementUID"}, why); }

bool checkBullet(ElementData* data, std::string& why) {
    return checkOperator(data, why) && requireRange(data, "gfx", 1, 5, why) &&
           requireRange(data, "explosionSize", EXPLOSION_SMALL, EXPLOSION_HUGE, why) && requireVec2(data, "force", why);
}

bool checkExplosiveBullet(ElementData* data, std::string& why) {
    return checkOperator(data, why) && requireVec2(data, "force", why);
}

bool checkAreaBullet(ElementData* data, std::string& why) {
    return checkExplosiveBullet(data, why) && requireRange(data, "totalSmallExpl", 1, 8, why);
}

bool checkDecoration(ElementData* data, std::string& why) { return requireRange(data, "decoSubtype", 0, 1000, why); }

bool checkExplosion(ElementData* data, std::string& why) {
    return requireInts(data, {"operator1ElementUID", "operator2ElementUID"}, why) &&
           requireRange(data, "explosionSize", EXPLOSION_SMALL, EXPLOSION_HUGE, why);
}

bool checkCollectable(ElementData* data, std::string& why) {
    return requireRange(data, "collectableType", COLLECTABLE_WEAPON, COLLECTABLE_BOOSTER, why) &&
           requireInts(data, {"subelementID"}, why);
}

bool checkExplodable(ElementData* data, std::string& why) { return requireRange(data, "explSubtype", 1, 4, why); }

bool checkDebris(ElementData* data, std::string& why) {
    return requireVec2(data, "debrisForce", why) && requireRange(data, "debrisType", 1, 5, why);
}

bool checkDoor(ElementData* data, std::string& why) { return requireInts(data, {"doorOpen"}, why); }

bool checkMobileGun(ElementData* data, std::string& why) {
    return requireInts(data, {"hp", "maxHp", "owner"}, why) && checkUIDBlock(data, why);
}

// The creators of the kinds built here.

qvDefaultElement* playerFromRecord(ElementFactory& factory, ElementData* data) {
    PlayerCharacterElement* player = PlayerCharacterElement::createPlayerWithPredefinedData(data);
    if (player && data->hasPayload()) {
        // The element the character carries.
        auto* carried = dynamic_cast<DefaultElementLayer*>(factory.buildCheckedRecord(data->getPayload(0)));
        if (carried) player->setElementPickedUp(carried);
    }
    return player;
}

qvDefaultElement* playerFresh(ElementFactory&, const CreateData& create) {
    if (!AnimationCacheLoader::isRegisteredStyle(create.subtype)) {
        gameLog("ElementFactory: no player character of style %i", create.subtype);
        return nullptr;
    }
    return PlayerCharacterElement::createPlayer(create.uid, CharAnimationStyle(create.subtype));
}

qvDefaultElement* soldierFromRecord(ElementFactory& factory, ElementData* data) {
    Soldier1Element* soldier = Soldier1Element::createSoldierWithPredefinedData(factory.getWorld(), data);
    if (soldier) soldier->setPlayerExistance(factory.getPlayerExistance());
    return soldier;
}

qvDefaultElement* ballFromRecord(ElementFactory&, ElementData* data) {
    return SoccerBallElementLayer::createSoccerBallWithPredefinedData(data);
}

qvDefaultElement* ballFresh(ElementFactory&, const CreateData& create) {
    return SoccerBallElementLayer::createSoccerBall(create.uid);
}

constexpr ElementKindEntry kSensor{.fromRecord = sensorFromRecord, .fresh = sensorFresh, .needsUID = false};

// Indexed by GameElementType.
const ElementKindEntry kKinds[] = {
    /* 0 no kind */ {},
    /* 1 ELEMENT_WALL */ {.fromRecord = wallFromRecord, .check = checkSized, .needsUID = false},
    /* 2 ELEMENT_INVISIBLE */ {.fromRecord = invisibleFromRecord, .check = checkSized, .needsUID = false},
    /* 3 ELEMENT_BULLET */ {.check = checkBullet},
    /* 4 ELEMENT_EXPLOSIVE_BULLET */ {.check = checkExplosiveBullet},
    /* 5 ELEMENT_AREAWIDE_EXPLOSION_BULLET */ {.check = checkAreaBullet},
    /* 6 ELEMENT_MINE */ {.check = checkOperator},
    /* 7 ELEMENT_LASER_HOLE */ {.check = checkOperator},
    /* 8 ELEMENT_DYNAMITE */ {.check = checkOperator},
    /* 9 ELEMENT_PLAYER_TANK */ {.check = checkMoveable},
    /* 10 ELEMENT_NPC_TANK */ {.check = checkMoveable},
    /* 11 ELEMENT_BOSS_NPC */ {.check = checkMoveable},
    /* 12 ELEMENT_PLAYER_CHAR */ {.fromRecord = playerFromRecord, .fresh = playerFresh, .check = checkPlayerCharacter},
    /* 13 ELEMENT_NPC_SOLDIER */ {.fromRecord = soldierFromRecord, .check = checkSoldier},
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
    /* 24 ELEMENT_DECORATION */ {.check = checkDecoration},
    /* 25 ELEMENT_EXPLOSION */ {.check = checkExplosion},
    /* 26 ELEMENT_COLLECTABLE */ {.check = checkCollectable},
    /* 27 ELEMENT_TELEPORT */ {.fromRecord = teleportFromRecord, .fresh = teleportFresh, .needsUID = false},
    /* 28 ELEMENT_EXPLODABLE */ {.check = checkExplodable},
    /* 29 ELEMENT_CHECKPOINT */ {},
    /* 30 ELEMENT_DEBRIS */ {.check = checkDebris},
    /* 31 ELEMENT_DOOR */ {.check = checkDoor},
    /* 32 ELEMENT_AMMO_BOX */ {},
    /* 33 ELEMENT_STATIONARY_GUN */ {.check = checkUIDBlock},
    /* 34 ELEMENT_MOBILE_GUN */ {.check = checkMobileGun},
    /* 35 ELEMENT_SOCCER_BALL */ {.fromRecord = ballFromRecord, .fresh = ballFresh},
};
static_assert(std::size(kKinds) == ELEMENT_SOCCER_BALL + 1, "one row per kind");

} // namespace

const ElementKindEntry* elementKindEntry(int type) {
    if (type <= 0 || type >= int(std::size(kKinds))) return nullptr;
    return &kKinds[type];
}
