/*
 * Turns a weapon type into a weapon by looking up its creator in a constant table and calling it
 * with the owner. The lambdas capture nothing, so they convert to plain function pointers, and
 * types that differ only in strength share one class.
 */
#include "game/elements/WeaponKinds.h"

#include <utility>

#include "game/elements/DefaultWeapon.h"
#include "game/elements/FiringWeapons.h"
#include "game/elements/SpecialWeapons.h"

namespace {

// One entry per weapon type that builds a weapon; the weapon kinds fill in their creators.
constexpr std::pair<WeaponType, WeaponCreator> kWeaponCreators[] = {
    {WEAPON_MINE_LAYER, [](qvRangedElement* o) -> DefaultWeapon* { return MineLayerWeapon::create(o); }},
    {WEAPON_SIMPLE_1, [](qvRangedElement* o) -> DefaultWeapon* { return SimpleWeapon::create(o, 1); }},
    {WEAPON_SIMPLE_2, [](qvRangedElement* o) -> DefaultWeapon* { return SimpleWeapon::create(o, 2); }},
    {WEAPON_SIMPLE_3, [](qvRangedElement* o) -> DefaultWeapon* { return SimpleWeapon::create(o, 3); }},
    {WEAPON_RIFLE, [](qvRangedElement* o) -> DefaultWeapon* { return RifleWeapon::create(o); }},
    {WEAPON_ASSAULT_RIFFLE, [](qvRangedElement* o) -> DefaultWeapon* { return AssaultRiffleWeapon::create(o); }},
    {WEAPON_TANK_1, [](qvRangedElement* o) -> DefaultWeapon* { return TankWeapon::create(o, 1, EXPLOSION_MEDIUM); }},
    {WEAPON_TANK_2, [](qvRangedElement* o) -> DefaultWeapon* { return TankWeapon::create(o, 2, EXPLOSION_MEDIUM); }},
    {WEAPON_TANK_3, [](qvRangedElement* o) -> DefaultWeapon* { return TankWeapon::create(o, 3, EXPLOSION_MEDIUM); }},
    {WEAPON_AREAWIDE_EXPL, [](qvRangedElement* o) -> DefaultWeapon* { return AreawideExplWeapon::create(o); }},
    {WEAPON_LASER, [](qvRangedElement* o) -> DefaultWeapon* { return LaserWeapon::create(o); }},
    {WEAPON_DYNAMITE_LAYER, [](qvRangedElement* o) -> DefaultWeapon* { return DynamiteLayerWeapon::create(o); }},
};

}  // namespace

// Scans the table and returns the first match, so a second entry for the same type would never be
// reached.
WeaponCreator weaponCreatorFor(WeaponType type) {
    for (const auto& [entryType, creator] : kWeaponCreators) {
        if (entryType == type) return creator;
    }
    return nullptr;
}

// WEAPON_TANK_2, for example, ends in TankWeapon::create(owner, 2, EXPLOSION_MEDIUM). A type
// without a creator is caught before the call through the pointer.
DefaultWeapon* createWeaponOfType(WeaponType type, qvRangedElement* owner) {
    WeaponCreator creator = weaponCreatorFor(type);
    return creator ? creator(owner) : nullptr;
}

// Stays outside the table because it also needs isMy, which the WeaponCreator signature cannot
// carry.
DefaultWeapon* createGrenadeLauncherWeapon(bool isMy, qvRangedElement* owner) {
    return GrenadeLauncherWeapon::createGrenadeLauncher(isMy, owner);
}
