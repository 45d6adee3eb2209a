#pragma once
// The weapon of each WeaponType. One creator per type in one table (WeaponKinds.cpp); a type
// without an entry builds no weapon (WEAPON_NONE, 11, 14, 15, and the grenade launcher, which only
// computer-controlled characters build themselves).
#include "game/base/GameTypes.h"

class DefaultWeapon;
class qvRangedElement;

using WeaponCreator = DefaultWeapon* (*)(qvRangedElement* owner);

// The creator of the type, or null.
WeaponCreator weaponCreatorFor(WeaponType type);
// A new autoreleased weapon of the type with the owner as its operator, or null.
DefaultWeapon* createWeaponOfType(WeaponType type, qvRangedElement* owner);
// The grenade launcher, which only computer-controlled characters carry (they ask for it when the
// table has no weapon for WEAPON_GRENADE_LAUNCHER); null when it cannot be made.
DefaultWeapon* createGrenadeLauncherWeapon(bool isMy, qvRangedElement* owner);
