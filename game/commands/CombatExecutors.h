#pragma once
// The executors of the host's combat decisions: hits, firing, weapon changes, weapon direction, and
// picking carryable elements up or putting them down. A local player's level model hears of the
// changes that concern the player (weapon, whether something can be put down).
#include "game/base/GameTypes.h"
#include "game/commands/DefaultApplyCommand.h"

// "EVENT_APPLY_HIT": a character dies (ghost for the hit and blink time, hit reaction, cries); a
// vehicle ends at the hit points left and shows its wreck at 0.
class ApplyHitCMD : public DefaultApplyCommand {
public:
    ApplyHitCMD() : DefaultApplyCommand("ApplyHitCMD") {}
    void run(void* command) override;
    // The style's death cry; nothing for a style without one.
    static void playDieSoundByCharStyle(CharAnimationStyle style);
};

// "EVENT_APPLY_FIRE_START": turns the mounted weapon, then starts or stops firing.
class ApplyFireStartCMD : public DefaultApplyCommand {
public:
    ApplyFireStartCMD() : DefaultApplyCommand("ApplyFireStartCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_UPDATE_WEAPON": replaces the element's weapon; a weapon lost is thrown away in sight.
// A weapon kind the game has no weapon for, or negative ammunition, is dropped.
class ApplyWeaponUpdate : public DefaultApplyCommand {
public:
    static constexpr int kThrownZ = -1050;

    ApplyWeaponUpdate() : DefaultApplyCommand("ApplyWeaponUpdate") {}
    void run(void* command) override;
    // The kinds an element can hold (WEAPON_NONE included).
    static bool isKnownWeaponType(int type);

private:
    void throwAway(WeaponType oldType, int oldAmmo, const tern::Vec2& position);
};

// "EVENT_APPLY_UPDATE_WEAPON_DIRECTION": turns the mounted weapon of an element that is alive.
class ApplyWeaponDirectionUpdateCMD : public DefaultApplyCommand {
public:
    ApplyWeaponDirectionUpdateCMD() : DefaultApplyCommand("ApplyWeaponDirectionUpdateCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_PICKUP_OR_DOWN": a character takes a carryable element out of the world (1) or puts
// the one it carries down at the command's position (-1).
class ApplyPickupOrDownCMD : public DefaultApplyCommand {
public:
    ApplyPickupOrDownCMD() : DefaultApplyCommand("ApplyPickupOrDownCMD") {}
    void run(void* command) override;
};
