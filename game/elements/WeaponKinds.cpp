#include "game/elements/WeaponKinds.h"

#include <utility>

#include "game/elements/DefaultWeapon.h"

namespace {

// One entry per weapon type that builds a weapon; the weapon kinds fill in their creators.
constexpr std::pair<WeaponType, WeaponCreator> kWeaponCreators[] = {
    {WEAPON_MINE_LAYER, nullptr},
    {WEAPON_SIMPLE_1, nullptr},
    {WEAPON_SIMPLE_2, nullptr},
    {WEAPON_SIMPLE_3, nullptr},
    {WEAPON_RIFLE, nullptr},
    {WEAPON_ASSAULT_RIFFLE, nullptr},
    {WEAPON_TANK_1, nullptr},
    {WEAPON_TANK_2, nullptr},
    {WEAPON_TANK_3, nullptr},
    {WEAPON_AREAWIDE_EXPL, nullptr},
    {WEAPON_LASER, nullptr},
    {WEAPON_DYNAMITE_LAYER, nullptr},
};

} // namespace

WeaponCreator weaponCreatorFor(WeaponType type) {
    for (const auto& [entryType, creator] : kWeaponCreators) {
        if (entryType == type) return creator;
    }
    return nullptr;
}

DefaultWeapon* createWeaponOfType(WeaponType type, qvRangedElement* owner) {
    WeaponCreator creator = weaponCreatorFor(type);
    return creator ? creator(owner) : nullptr;
}

DefaultWeapon* createGrenadeLauncherWeapon(bool, qvRangedElement*) { return nullptr; }
