/*
 * Answers what kind an element is by comparing getType with single kinds, short lists or ranges.
 * The range tests rely on the numeric order of GameElementType, so a kind inserted inside a range
 * joins it without any change here. Predicates may overlap: an ammo box can both explode and be
 * picked up.
 */
#include "game/elements/qvDefaultElement.h"

bool qvDefaultElement::isSoccerGoal() {
    GameElementType type = getType();
    return type == ELEMENT_SENSOR_GOAL_TEAM0 || type == ELEMENT_SENSOR_GOAL_TEAM1;
}

bool qvDefaultElement::isSoccerBall() { return getType() == ELEMENT_SOCCER_BALL; }
bool qvDefaultElement::isCollectable() { return getType() == ELEMENT_COLLECTABLE; }
bool qvDefaultElement::isAmmoBox() { return getType() == ELEMENT_AMMO_BOX; }

bool qvDefaultElement::isNpcChar(int uid) { return getType() == ELEMENT_NPC_SOLDIER && matchesUID(uid); }

// The kind is tested first, so the UID is asked only of characters. isChar(-1) accepts any
// character, isChar(7) only the one with UID 7.
bool qvDefaultElement::isChar(int uid) {
    GameElementType type = getType();
    return (type == ELEMENT_PLAYER_CHAR || type == ELEMENT_NPC_SOLDIER) && matchesUID(uid);
}

bool qvDefaultElement::isNpc(int uid) {
    GameElementType type = getType();
    return (type == ELEMENT_NPC_TANK || type == ELEMENT_BOSS_NPC || type == ELEMENT_NPC_SOLDIER ||
            type == ELEMENT_MOBILE_GUN) &&
           matchesUID(uid);
}

// A range test: every kind numbered from the player tank to the boss counts as a vehicle.
bool qvDefaultElement::isVehicle(int uid) {
    GameElementType type = getType();
    return type >= ELEMENT_PLAYER_TANK && type <= ELEMENT_BOSS_NPC && matchesUID(uid);
}

bool qvDefaultElement::isVehicleOrChar(int uid) { return isVehicle(uid) || isChar(uid); }

// Starts at the same kind as isVehicle but runs on to the soldier; the mobile gun is named
// separately.
bool qvDefaultElement::isHitable(int uid) {
    GameElementType type = getType();
    return ((type >= ELEMENT_PLAYER_TANK && type <= ELEMENT_NPC_SOLDIER) || type == ELEMENT_MOBILE_GUN) &&
           matchesUID(uid);
}

bool qvDefaultElement::isExplosion() { return getType() == ELEMENT_EXPLOSION; }

bool qvDefaultElement::canExplode() {
    GameElementType type = getType();
    return type == ELEMENT_EXPLODABLE || type == ELEMENT_AMMO_BOX;
}

bool qvDefaultElement::canPickUp() {
    GameElementType type = getType();
    return type == ELEMENT_AMMO_BOX || type == ELEMENT_MOBILE_GUN;
}

bool qvDefaultElement::isTeleporter() { return getType() == ELEMENT_TELEPORT; }
bool qvDefaultElement::isCheckpoint() { return getType() == ELEMENT_CHECKPOINT; }
bool qvDefaultElement::isDecoration() { return getType() == ELEMENT_DECORATION; }

bool qvDefaultElement::isBullet() {
    GameElementType type = getType();
    return type >= ELEMENT_BULLET && type <= ELEMENT_LASER_HOLE;
}

bool qvDefaultElement::isLandmine() { return getType() == ELEMENT_MINE; }
