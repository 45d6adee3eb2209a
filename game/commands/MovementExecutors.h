#pragma once
// The executors that move elements: a player's character or vehicle, a computer player's steering,
// the speed boost, falling and dodging, and getting into and out of vehicles. Where the element is a
// local player's, that player's level model hears of it (movement acknowledged, input blocked while
// lying, the tank entered or left).
#include "game/commands/DefaultApplyCommand.h"

// "EVENT_APPLY_ELEMENT_CHANGE_BY_HOST": heading and speed; the position only when the element starts,
// stops or has drifted more than 64 points.
class ApplyMoveCMD : public DefaultApplyCommand {
public:
    static constexpr float kJumpDistance = 64.0f;  // points

    ApplyMoveCMD() : DefaultApplyCommand("ApplyMoveCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_NPC_UPDATE": a computer player's position, turning, speed, boost and firing, each when
// given. A negative speed other than -1 counts as not given.
class ApplyNpcUpdateCMD : public DefaultApplyCommand {
public:
    ApplyNpcUpdateCMD() : DefaultApplyCommand("ApplyNpcUpdateCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_BOOST_SPEED": a character's fast or normal multiplier at its current speed.
class ApplyBoostSpeedCMD : public DefaultApplyCommand {
public:
    ApplyBoostSpeedCMD() : DefaultApplyCommand("ApplyBoostSpeedCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_FALL": one character falls where the host says, another dodges; a local player's
// movement requests are blocked meanwhile.
class ApplyFallCMD : public DefaultApplyCommand {
public:
    ApplyFallCMD() : DefaultApplyCommand("ApplyFallCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_ENTER_VEHICLE": the character becomes the empty vehicle's driver and leaves the world.
class ApplyEnterVehicleCMD : public DefaultApplyCommand {
public:
    // A "lastSpeed" up to this counts as standing.
    static constexpr float kStandingSpeed = 0.1f;

    ApplyEnterVehicleCMD() : DefaultApplyCommand("ApplyEnterVehicleCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_EXIT_VEHICLE": the driver gets out beside the vehicle and walks on.
class ApplyExitVehicleCMD : public DefaultApplyCommand {
public:
    ApplyExitVehicleCMD() : DefaultApplyCommand("ApplyExitVehicleCMD") {}
    void run(void* command) override;
};
