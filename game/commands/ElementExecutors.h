#pragma once
// The executors that create elements, remove them, set an element's body state and correct drifting
// positions. Elements are found by UID in the current world.
#include "game/commands/DefaultApplyCommand.h"

class VehicleElementLayer;

// "EVENT_APPLY_ADD_NEW_ELEMENT": builds the record's element unless its UID is present already; on
// the host a new computer player starts its behaviour; new bullets and explosions sound.
class ApplyNewElementCMD : public DefaultApplyCommand {
public:
    ApplyNewElementCMD() : DefaultApplyCommand("ApplyNewElementCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_REMOVE": takes the element out of the world, or the vehicle its UID drives; removing a
// local player's character also ends that player's level model.
class ApplyElementRemoveCMD : public DefaultApplyCommand {
public:
    ApplyElementRemoveCMD() : DefaultApplyCommand("ApplyElementRemoveCMD") {}
    void run(void* command) override;
    // The vehicle (of kinds 9 to 11) whose driver has that UID, or null.
    VehicleElementLayer* getVehicleIfCharUIDEquals(int uid);
};

// "EVENT_APPLY_ELEMENT_BODY_UPDATE": position, angle, velocity and impulse, each when given.
class ApplyElementBodyUpdateCMD : public DefaultApplyCommand {
public:
    ApplyElementBodyUpdateCMD() : DefaultApplyCommand("ApplyElementBodyUpdateCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_ELEMENT_POSITION_CORRECTION": moves each listed element that is more than 20 points
// from its record's position there.
class ApplyElementPositionCorrectionCMD : public DefaultApplyCommand {
public:
    static constexpr float kTolerance = 20.0f;  // points

    ApplyElementPositionCorrectionCMD() : DefaultApplyCommand("ApplyElementPositionCorrectionCMD") {}
    void run(void* command) override;
};
