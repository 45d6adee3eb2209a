#pragma once
// The host's commands that move the elements of a match: a move, a boost, entering and leaving a
// vehicle, picking up and putting down, and a computer player's steering. One family of the host's
// messages (HostCommands.h). Main thread only.
#include <cstdint>
#include <string>

#include "game/net/CommandData.h"
#include "game/net/WireMessage.h"
#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"

class PickupCommand : public WireMessage<PickupCommand> {
public:
    static constexpr const char* kName = "PickupCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("doPickup", doPickup);
        v("operatorElementUID", operatorElementUID);
        v("x", position.x);
        v("y", position.y);
        v("pickupElementUID", pickupElementUID);
    }

    int64_t applyTime = 0;
    int operatorElementUID = 0;
    int pickupElementUID = 0;
    int doPickup = 0;  // 1 pick up, -1 put down
    tern::Vec2 position;
};

class MoveCommand : public WireMessage<MoveCommand, RecordMessage<MoveCommandData>> {
public:
    static constexpr const char* kName = "MoveCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("moveData", *this);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
};

// Enter and exit share their members and wire form apart from the name.
class VehicleCommand : public tern::Ref {
public:
    template <class V>
    void fields(V& v) {
        v.name();
        v("charUID", charUID);
        v("vehicleUID", vehicleUID);
        v("lastAngle", lastAngle);
        v("lastSpeed", lastSpeed);
        v.time("applyTime", applyTime);
    }

    int charUID = 0;
    int vehicleUID = 0;
    float lastAngle = 0.0f;
    float lastSpeed = 0.0f;
    int64_t applyTime = 0;
};

class EnterVehicleCommand : public WireMessage<EnterVehicleCommand, VehicleCommand> {
public:
    static constexpr const char* kName = "EnterVehicleCommand";
};

class ExitVehicleCommand : public WireMessage<ExitVehicleCommand, VehicleCommand> {
public:
    static constexpr const char* kName = "ExitVehicleCommand";
};

// A computer player's steering changes of one frame; the defaults mean "unchanged".
class NpcUpdateCommand : public WireMessage<NpcUpdateCommand> {
public:
    static constexpr const char* kName = "NpcUpdateCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.time("applyTime", applyTime);
        v("boost", boost);
        v("npcElementUID", npcElementUID);
        v("speed", speed);
        v("x", position.x);
        v("y", position.y);
        v("rotateAndAimAtElementUID", rotateAndAimAtElementUID);
        v("rotateSlowlyToAngle", rotateSlowlyToAngle);
        v("rotateSlowlyToX", rotateSlowlyTo.x);
        v("rotateSlowlyToY", rotateSlowlyTo.y);
        v("fireState", fireState);
    }

    int64_t applyTime = 0;
    int npcElementUID = 0;
    float speed = -1.0f;
    int rotateAndAimAtElementUID = 0;
    tern::Vec2 rotateSlowlyTo;
    float rotateSlowlyToAngle = 0.0f;
    int fireState = -1;  // 1 fire, another value stop
    tern::Vec2 position;
    int boost = -1;  // 1 fast, another value normal
};

class BoostSpeedCommand : public WireMessage<BoostSpeedCommand> {
public:
    static constexpr const char* kName = "BoostSpeedCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUID", elementUID);
        v.flag("start", start);
        v("angle", angle);
        v("posX", pos.x);
        v("posY", pos.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vec2 pos;
    float angle = 0.0f;
    int elementUID = -1;
    bool start = true;
};
