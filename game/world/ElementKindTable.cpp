// The table of element kinds: for each GameElementType its creator from a record, its creator for a
// new element on the host, the check of the record keys it reads, and whether its records carry a
// UID. A kind without a record creator is refused when a record of it arrives.
#include <iterator>

#include "game/base/GameLog.h"
#include "game/base/RefusalLog.h"
#include "game/bridge/WireLimits.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/Characters.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/GunElements.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/net/CommandNames.h"
#include "game/net/ElementData.h"
#include "game/world/ElementFactory.h"
#include "game/world/ElementRecordCheck.h"

namespace {

using namespace ElementRecordCheck;

// Sizes in whole points; a box of 0 or less (or of a map's size and more) cannot be built.
constexpr int kMaxPieceSize = 100000;

// Both sides must lie between 1 and 100000. The width is tested first, and a failure there skips
// the height, so the reason names a single key.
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
    // One creator serves all the sensor kinds, so the kind has to be passed along. The cast holds
    // because the table leads here only from the sensor rows. The position goes in at creation
    // rather than being left to placed.
    return SensorElement::createSensorWithType(create.pos, GameElementType(create.type));
}

qvDefaultElement* teleportFromRecord(ElementFactory&, ElementData* data) {
    return TeleportElementLayer::createTeleportWithPredefinedData(data);
}

qvDefaultElement* teleportFresh(ElementFactory&, const CreateData& create) {
    // No UID is handed over, in line with the teleport row's needsUID = false.
    return TeleportElementLayer::createTeleport(create.pos);
}

// Checks of the keys each kind reads from a record.

constexpr int kMaxWeaponType = WEAPON_DYNAMITE_LAYER;

// The projectile block of an element with UID U is U + 1 to U + 99; the counter starts at U + 1.
bool checkUIDBlock(ElementData* data, std::string& why) {
    int uid = data->getValueOr("uid", 0);
    // With uid 200 the counter may be 200 to 299; 300 is refused, as it would reach past the
    // element's own block. A record without a uid is measured from 0 here, and whether one is
    // required is decided by needsUID in the kind's row.
    return requireRange(data, "lastAvailableElementUID", uid, uid + 99, why);
}

// The common part for characters and vehicles. teamIndex, hp, maxHp and ammo need only be integers
// at this level, and callers narrow them where a kind demands it. The weapon bound is tied to
// WEAPON_DYNAMITE_LAYER, so a weapon numbered above it would be refused until kMaxWeaponType is
// moved.
bool checkMoveable(ElementData* data, std::string& why) {
    return requireInts(data, {"teamIndex", "hp", "maxHp", "ammo"}, why) &&
           requireRange(data, "weapon", WEAPON_NONE, kMaxWeaponType, why) &&
           requireFixedRange(data, "speed", 0.0f, kMaxSpeed, why) && checkUIDBlock(data, why);
}

// Goes from the shared keys to the character's own and stops at the first failure, leaving its
// reason in why. Players and soldiers both pass through here before their additional checks.
bool checkCharacter(ElementData* data, std::string& why) {
    if (!checkMoveable(data, why)) return false;
    // The character keeps its gamepad's name as long as it lives: no longer than the host takes in a
    // join, or a host's records could make each of a world's thousands of nodes hold a megabyte.
    if (data->hasString("gamepadName") && data->getString("gamepadName").size() > wire::kMaxGamepadNameBytes) {
        why = "\"gamepadName\" longer than " + std::to_string(wire::kMaxGamepadNameBytes) + " bytes";
        return false;
    }
    // This must come before the style lookup, which reads the value as an integer.
    if (!requireInts(data, {"charAnimationStyle"}, why)) return false;
    // An integer alone is not enough: the style also has to be a registered one, so a number
    // without a registered style is turned down here and not in the creator.
    if (!isRegisteredStyle(data->getValue("charAnimationStyle"))) {
        why = "unregistered style " + std::to_string(data->getValue("charAnimationStyle"));
        return false;
    }
    // The multipliers divide the body speed back into a relative speed: none may be 0.
    return requireFixedRange(data, PropertyKeys::BASE_SPEED_SLOW, 0.0f, kMaxSpeed, why) &&
           requireFixedRange(data, PropertyKeys::BASE_SPEED_NORMAL, 0.0001f, kMaxSpeed, why) &&
           requireFixedRange(data, PropertyKeys::BASE_SPEED_FAST, 0.0001f, kMaxSpeed, why);
}

bool checkPlayerCharacter(ElementData* data, std::string& why) {
    // A person's character plays for team 0 or team 1.
    return checkCharacter(data, why) && requireRange(data, "teamIndex", 0, 1, why);
}

bool checkSoldier(ElementData* data, std::string& why) {
    // Both ends are inclusive and follow the order of the behaviour enum: a behaviour numbered
    // after BEHAVIOR_REFEREE would be refused until this bound is moved. The two keys after it are
    // required as integers, without being limited to 0 and 1.
    return checkCharacter(data, why) && requireRange(data, "behaviorIndex", BEHAVIOR_IDLE, BEHAVIOR_REFEREE, why) &&
           requireInts(data, {"hasBombAttached", "isPlayersElement"}, why);
}

// Used directly by mines, laser holes and dynamite, and as the first step of the bullet checks. It
// asks for an integer and does not look up whether an element with that UID exists.
bool checkOperator(ElementData* data, std::string& why) { return requireInts(data, {"operatorElementUID"}, why); }

bool checkBullet(ElementData* data, std::string& why) {
    // The explosion size starts at EXPLOSION_SMALL here, while checkExplosion also takes 0, so a
    // bullet's record cannot ask for the blast without a hit on characters.
    return checkOperator(data, why) && requireRange(data, "gfx", 1, 5, why) &&
           requireRange(data, "explosionSize", EXPLOSION_SMALL, EXPLOSION_HUGE, why) && requireVec2(data, "force", why);
}

// Unlike checkBullet it requires neither gfx nor explosionSize. checkAreaBullet builds on it, so a
// key added here becomes required for both kinds.
bool checkExplosiveBullet(ElementData* data, std::string& why) {
    return checkOperator(data, why) && requireVec2(data, "force", why);
}

bool checkAreaBullet(ElementData* data, std::string& why) {
    // The number of small explosions is bounded at both ends: 0 and 9 are refused, 1 and 8 pass.
    return checkExplosiveBullet(data, why) && requireRange(data, "totalSmallExpl", 1, 8, why);
}

// A plain bound on the number; no lookup tells here whether a decoration of that subtype exists.
bool checkDecoration(ElementData* data, std::string& why) { return requireRange(data, "decoSubtype", 0, 1000, why); }

bool checkExplosion(ElementData* data, std::string& why) {
    // Size 0 is the ball's barrel blast: a picture and a push with no hit on characters.
    return requireInts(data, {"operator1ElementUID", "operator2ElementUID"}, why) &&
           requireRange(data, "explosionSize", 0, EXPLOSION_HUGE, why);
}

bool checkCollectable(ElementData* data, std::string& why) {
    // The type must lie within the enum's range from weapon to booster, both included.
    // subelementID can be any integer, because its range is not tied to the type at this point.
    return requireRange(data, "collectableType", COLLECTABLE_WEAPON, COLLECTABLE_BOOSTER, why) &&
           requireInts(data, {"subelementID"}, why);
}

// Wider than what a map can place: the map tiles make only subtypes 1 and 2, while a record may
// also name 3 and 4.
bool checkExplodable(ElementData* data, std::string& why) { return requireRange(data, "explSubtype", 1, 4, why); }

bool checkDebris(ElementData* data, std::string& why) {
    // The force is tested before the type, so a record wrong in both reports the force.
    return requireVec2(data, "debrisForce", why) && requireRange(data, "debrisType", 1, 5, why);
}

// The open state travels as an integer, so 2 is refused even though it would count as true in a
// condition.
bool checkDoor(ElementData* data, std::string& why) { return requireRange(data, "doorOpen", 0, 1, why); }

bool checkMobileGun(ElementData* data, std::string& why) {
    // Does not go through checkMoveable, so a gun's record needs no team, weapon, ammo or speed.
    // It does have a UID block, and its counter is held to the same limits as that of a character.
    return requireInts(data, {"hp", "maxHp", "owner"}, why) && checkUIDBlock(data, why);
}

// The creators of the kinds built here.

qvDefaultElement* playerFromRecord(ElementFactory& factory, ElementData* data) {
    PlayerCharacterElement* player = PlayerCharacterElement::createPlayerWithPredefinedData(data);
    // Only payload 0 is read. It is built without a second check because the check of the outer
    // record has covered its payload too. The call goes back through the table, so the carried
    // element gets its own kind's creator.
    if (player && data->hasPayload()) {
        // The element the character carries.
        auto* carried = dynamic_cast<DefaultElementLayer*>(factory.buildCheckedRecord(data->getPayload(0)));
        // Null when the payload could not be built or is not a layer; the player is then returned
        // empty-handed rather than refused.
        if (carried) player->setElementPickedUp(carried);
    }
    return player;
}

qvDefaultElement* playerFresh(ElementFactory&, const CreateData& create) {
    // Records have their style tested in checkCharacter, but values from the host do not pass
    // through a check function, so the test is repeated here, before the number is cast to the
    // enum.
    if (!AnimationCacheLoader::isRegisteredStyle(create.subtype)) {
        gameRefusalLog("ElementFactory: no player character of style %i", create.subtype);
        return nullptr;
    }
    return PlayerCharacterElement::createPlayer(create.uid, CharAnimationStyle(create.subtype));
}

qvDefaultElement* soldierFromRecord(ElementFactory& factory, ElementData* data) {
    Soldier1Element* soldier = Soldier1Element::createSoldierWithPredefinedData(factory.getWorld(), data);
    // The record creator is given only the world, so the players are attached afterwards. Soldiers
    // made by skill and idle drivers do not come through here and get the same call where they are
    // made.
    if (soldier) soldier->setPlayerExistance(factory.getPlayerExistance());
    return soldier;
}

qvDefaultElement* ballFromRecord(ElementFactory&, ElementData* data) {
    return SoccerBallElementLayer::createSoccerBallWithPredefinedData(data);
}

qvDefaultElement* ballFresh(ElementFactory&, const CreateData& create) {
    // The position in create is not used here; createElement applies it to the finished ball
    // through placed.
    return SoccerBallElementLayer::createSoccerBall(create.uid);
}

// --- projectiles, explosions and debris: built from records only ---

qvDefaultElement* bulletFromRecord(ElementFactory&, ElementData* data) {
    return BulletElementLayer::createBulletWithPredefinedData(data);
}
qvDefaultElement* explosiveBulletFromRecord(ElementFactory&, ElementData* data) {
    return ExplosiveBulletElementLayer::createExplosiveBulletWithPredefinedData(data);
}
qvDefaultElement* areaBulletFromRecord(ElementFactory&, ElementData* data) {
    return AreawideExplosionBulletElementLayer::createAreaExplosiveBulletWithPredefinedData(data);
}
qvDefaultElement* mineFromRecord(ElementFactory&, ElementData* data) {
    return MineElementLayer::createMineWithPredefinedData(data);
}
qvDefaultElement* laserHoleFromRecord(ElementFactory&, ElementData* data) {
    return LaserHoleElementLayer::createLaserWithPredefinedData(data);
}
qvDefaultElement* dynamiteFromRecord(ElementFactory&, ElementData* data) {
    return DynamiteElementLayer::createDynamiteWithPredefinedData(data);
}
qvDefaultElement* explosionFromRecord(ElementFactory&, ElementData* data) {
    return ExplosionElementLayer::createExplosionWithPredefinedData(data);
}
qvDefaultElement* debrisFromRecord(ElementFactory&, ElementData* data) {
    return DebrisElementLayer::createDebrisWithPredefinedData(data);
}

// --- vehicles and guns ---

bool checkVehicle(ElementData* data, std::string& why) {
    // The vehicle's own keys come first, then its driver, so a record wrong in both reports the
    // key.
    if (!checkMoveable(data, why)) return false;
    // withDriver seats payload 0 and looks at no other, so a second one would be dropped without a
    // word; the record is refused instead.
    if (data->getPayloadCount() > 1) {
        why = "more than one driver";
        return false;
    }
    if (data->hasPayload()) {
        // A payload without a type counts as 0, which is neither of the two allowed kinds and is
        // therefore refused. The test also keeps a vehicle from being the driver of another
        // vehicle. Only the kind is judged here; the driver's own keys belong to the check of its
        // kind.
        int driver = data->getPayload(0)->getValueOr("type", 0);
        if (driver != ELEMENT_PLAYER_CHAR && driver != ELEMENT_NPC_SOLDIER) {
            why = "a driver of kind " + std::to_string(driver);
            return false;
        }
    }
    return true;
}

// The driver of a record enters right away, before the vehicle enters the stage, so its body is
// made dynamic.
qvDefaultElement* withDriver(ElementFactory& factory, VehicleElementLayer* vehicle, ElementData* data) {
    // Covers a failed creation, where null is passed on for createElement to log, and a record of
    // an empty vehicle.
    if (!vehicle || !data->hasPayload()) return vehicle;
    // A driver that could not be built leaves the vehicle without one; the vehicle itself is still
    // returned.
    if (auto* driver = dynamic_cast<MoveableElementLayer*>(factory.buildCheckedRecord(data->getPayload(0)))) {
        vehicle->enterVehicle(driver);
    }
    return vehicle;
}

qvDefaultElement* playerTankFromRecord(ElementFactory& factory, ElementData* data) {
    // The tank is created before withDriver runs, so a failed creation never gets as far as
    // building the driver. No player list is attached, in contrast to the computer-driven vehicles
    // below.
    return withDriver(factory, PlayerTank1Element::createPlayerTankWithPredefinedData(data), data);
}
qvDefaultElement* playerTankFresh(ElementFactory&, const CreateData& create) {
    // A new player tank starts with no driver, unlike the tanks and bosses that go through
    // withIdleDriver.
    return PlayerTank1Element::createPlayerTank(create.uid);
}

// Returns the same type it was given, so the result can be passed straight to withDriver or
// withIdleDriver without a cast. Null goes through untouched, and a class qualifies by having
// setPlayerExistance.
template <class Vehicle>
Vehicle* withPlayers(ElementFactory& factory, Vehicle* vehicle) {
    if (vehicle) vehicle->setPlayerExistance(factory.getPlayerExistance());
    return vehicle;
}

qvDefaultElement* npcTankFromRecord(ElementFactory& factory, ElementData* data) {
    // Evaluated from the inside out: create the tank, attach the players, then seat the driver, so
    // the tank already knows the players when enterVehicle runs.
    return withDriver(factory,
                      withPlayers(factory, NpcTank1Element::createNpcTank1WithPredefinedData(factory.getWorld(), data)),
                      data);
}
// A computer-driven vehicle made new is never empty: an idle soldier of its own UID drives it.
qvDefaultElement* withIdleDriver(ElementFactory& factory, NpcVehicleElementLayer* vehicle, int uid) {
    if (!vehicle) return nullptr;
    // uid is the vehicle's own, so a tank made with uid 300 asks for its soldier with 300 as well;
    // no further UID has to be supplied by the caller.
    if (Soldier1Element* soldier = Soldier1Element::createSoldierIdle(uid, factory.getWorld())) {
        // Done before the soldier enters, the same order as for the vehicle, whose players were
        // attached by withPlayers.
        soldier->setPlayerExistance(factory.getPlayerExistance());
        vehicle->enterVehicle(soldier);
    }
    return vehicle;
}

qvDefaultElement* npcTankFresh(ElementFactory& factory, const CreateData& create) {
    // If the tank cannot be made, null runs through both helpers and no soldier is created.
    return withIdleDriver(
        factory, withPlayers(factory, NpcTank1Element::createNpcTank1(create.uid, factory.getWorld())), create.uid);
}
qvDefaultElement* bossFromRecord(ElementFactory& factory, ElementData* data) {
    return withDriver(
        factory, withPlayers(factory, BossNpcElementLayer::createBossNpcWithPredefinedData(factory.getWorld(), data)),
        data);
}
qvDefaultElement* bossFresh(ElementFactory& factory, const CreateData& create) {
    // The same steps as for a new tank: players first, then an idle soldier at the wheel.
    return withIdleDriver(
        factory, withPlayers(factory, BossNpcElementLayer::createBossNpc(create.uid, factory.getWorld())), create.uid);
}

qvDefaultElement* stationaryGunFromRecord(ElementFactory& factory, ElementData* data) {
    // Gets the world but no player list, unlike the mobile gun below.
    return StationaryGunElementLayer::createStationaryGunWithPredefinedData(factory.getWorld(), data);
}
qvDefaultElement* stationaryGunFresh(ElementFactory& factory, const CreateData& create) {
    return StationaryGunElementLayer::createStationaryGun(create.uid, factory.getWorld());
}
qvDefaultElement* mobileGunFromRecord(ElementFactory& factory, ElementData* data) {
    return withPlayers(factory, MobileGunElementLayer::createMobileGunWithPredefinedData(factory.getWorld(), data));
}
qvDefaultElement* mobileGunFresh(ElementFactory& factory, const CreateData& create) {
    // For this kind subtype holds the UID of the gun's owner, the value that a record carries
    // under "owner".
    return withPlayers(factory, MobileGunElementLayer::createMobileGun(create.uid, create.subtype, factory.getWorld()));
}

// --- things lying about, decorations, doors and checkpoints ---

qvDefaultElement* decorationFromRecord(ElementFactory&, ElementData* data) {
    return DecorationElementLayer::createDecoWithPredefinedData(data);
}
qvDefaultElement* decorationFresh(ElementFactory&, const CreateData& create) {
    return DecorationElementLayer::createDecoWithSubtype(create.uid, create.subtype);
}
qvDefaultElement* collectableFromRecord(ElementFactory&, ElementData* data) {
    return CollectableElementLayer::createCollectionWithPredefinedData(data);
}
qvDefaultElement* collectableFresh(ElementFactory&, const CreateData& create) {
    // subtype becomes the type and extra the value: map tile 52 arrives as type 1 with the value
    // 3.
    return CollectableElementLayer::createCollectionWithType(create.uid, CollectableType(create.subtype), create.extra);
}
qvDefaultElement* explodableFromRecord(ElementFactory&, ElementData* data) {
    return ExplodableElementLayer::createExplodableWithPredefinedData(data);
}
qvDefaultElement* explodableFresh(ElementFactory&, const CreateData& create) {
    // Map tile 40 arrives here with subtype 1, tiles 44 and 45 with subtype 2.
    return ExplodableElementLayer::createExplodableWithSubtype(create.uid, create.subtype);
}
qvDefaultElement* checkpointFromRecord(ElementFactory&, ElementData* data) {
    return CheckpointElementLayer::createCheckpointWithPredefinedData(data);
}
qvDefaultElement* checkpointFresh(ElementFactory&, const CreateData& create) {
    // Takes the UID alone; the position follows in createElement.
    return CheckpointElementLayer::createCheckpoint(create.uid);
}
qvDefaultElement* doorFromRecord(ElementFactory&, ElementData* data) {
    return DoorElementLayer::createDoorWithPredefinedData(data);
}
qvDefaultElement* doorFresh(ElementFactory&, const CreateData& create) {
    return DoorElementLayer::createDoor(create.uid);
}
qvDefaultElement* ammoBoxFromRecord(ElementFactory&, ElementData* data) {
    return AmmoBoxElementLayer::createAmmoBoxWithPredefinedData(data);
}
qvDefaultElement* ammoBoxFresh(ElementFactory&, const CreateData& create) {
    return AmmoBoxElementLayer::createAmmoBox(create.uid);
}

// One row shared by all sensor kinds, which works because sensorFresh reads the kind from
// create.type. Members left out of a row keep their defaults: no creator, no check, and a UID
// required. That is why needsUID has to be switched off explicitly here, and why the absent check
// means no keys beyond the common ones are tested.
constexpr ElementKindEntry kSensor{.fromRecord = sensorFromRecord, .fresh = sensorFresh, .needsUID = false};

// Indexed by GameElementType.
const ElementKindEntry kKinds[] = {
    /* 0 no kind */ {},
    /* 1 ELEMENT_WALL */ {.fromRecord = wallFromRecord, .check = checkSized, .needsUID = false},
    /* 2 ELEMENT_INVISIBLE */ {.fromRecord = invisibleFromRecord, .check = checkSized, .needsUID = false},
    /* 3 ELEMENT_BULLET */ {.fromRecord = bulletFromRecord, .check = checkBullet},
    /* 4 ELEMENT_EXPLOSIVE_BULLET */ {.fromRecord = explosiveBulletFromRecord, .check = checkExplosiveBullet},
    /* 5 ELEMENT_AREAWIDE_EXPLOSION_BULLET */ {.fromRecord = areaBulletFromRecord, .check = checkAreaBullet},
    /* 6 ELEMENT_MINE */ {.fromRecord = mineFromRecord, .check = checkOperator},
    /* 7 ELEMENT_LASER_HOLE */ {.fromRecord = laserHoleFromRecord, .check = checkOperator},
    /* 8 ELEMENT_DYNAMITE */ {.fromRecord = dynamiteFromRecord, .check = checkOperator},
    /* 9 ELEMENT_PLAYER_TANK */ {.fromRecord = playerTankFromRecord, .fresh = playerTankFresh, .check = checkVehicle},
    /* 10 ELEMENT_NPC_TANK */ {.fromRecord = npcTankFromRecord, .fresh = npcTankFresh, .check = checkVehicle},
    /* 11 ELEMENT_BOSS_NPC */ {.fromRecord = bossFromRecord, .fresh = bossFresh, .check = checkVehicle},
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
    /* 24 ELEMENT_DECORATION */
    {.fromRecord = decorationFromRecord, .fresh = decorationFresh, .check = checkDecoration},
    /* 25 ELEMENT_EXPLOSION */ {.fromRecord = explosionFromRecord, .check = checkExplosion},
    /* 26 ELEMENT_COLLECTABLE */
    {.fromRecord = collectableFromRecord, .fresh = collectableFresh, .check = checkCollectable},
    /* 27 ELEMENT_TELEPORT */ {.fromRecord = teleportFromRecord, .fresh = teleportFresh, .needsUID = false},
    /* 28 ELEMENT_EXPLODABLE */
    {.fromRecord = explodableFromRecord, .fresh = explodableFresh, .check = checkExplodable},
    /* 29 ELEMENT_CHECKPOINT */ {.fromRecord = checkpointFromRecord, .fresh = checkpointFresh},
    /* 30 ELEMENT_DEBRIS */ {.fromRecord = debrisFromRecord, .check = checkDebris},
    /* 31 ELEMENT_DOOR */ {.fromRecord = doorFromRecord, .fresh = doorFresh, .check = checkDoor},
    /* 32 ELEMENT_AMMO_BOX */ {.fromRecord = ammoBoxFromRecord, .fresh = ammoBoxFresh},
    /* 33 ELEMENT_STATIONARY_GUN */
    {.fromRecord = stationaryGunFromRecord, .fresh = stationaryGunFresh, .check = checkUIDBlock},
    /* 34 ELEMENT_MOBILE_GUN */ {.fromRecord = mobileGunFromRecord, .fresh = mobileGunFresh, .check = checkMobileGun},
    /* 35 ELEMENT_SOCCER_BALL */ {.fromRecord = ballFromRecord, .fresh = ballFresh},
};
// Catches a missing or surplus row when the enum grows, but not two rows in the wrong order: the
// lookup goes by position alone, so the rows must follow the enum's numbering.
static_assert(std::size(kKinds) == ELEMENT_TYPE_END, "one row per kind, and the row of 0 that names none");

}  // namespace

const ElementKindEntry* elementKindEntry(int type) {
    // The number may come straight from a record, so both ends are tested before it is used as an
    // index. With 36 rows, 35 gives the soccer ball and 36 gives null; 0 has a row but is refused
    // as well.
    if (type <= 0 || type >= int(std::size(kKinds))) return nullptr;
    // Points into the constant table, so the row stays valid for the whole run and must not be
    // freed.
    return &kKinds[type];
}
