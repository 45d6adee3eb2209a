#pragma once
// How computer players steer their elements. The host's behaviour (rules) decides and sends
// NPC-update commands; every peer applies them through qvNpc. None of these operations sends
// anything. Characters, computer vehicles and the mobile gun implement it.
#include <cstdint>

#include "game/base/GameTypes.h"
#include "tern/math/Vec2.h"

class qvDefaultElement;

// Which behaviour drives a computer-controlled element (the behaviour factory maps it to a class).
enum NpcBehaviorIndex : int32_t {
    BEHAVIOR_IDLE = 1,
    BEHAVIOR_ZOMBIE = 2,
    BEHAVIOR_SCARED = 3,
    BEHAVIOR_ARTILLERY = 4,
    BEHAVIOR_PATROL_H = 6,
    BEHAVIOR_HUNTER = 7,
    BEHAVIOR_FIND_NEXT_VEHICLE = 8,
    BEHAVIOR_PROTECTOR = 9,
    BEHAVIOR_BOSS = 10,
    BEHAVIOR_MOBILE_GUN = 11,
    BEHAVIOR_SOCCER_ATTACKER = 12,
    BEHAVIOR_SOCCER_DEFENDER = 13,
    BEHAVIOR_SOCCER_KEEPER = 14,
    BEHAVIOR_REFEREE = 15,
};

// The extras of a computer-controlled element, copied by value.
struct NpcExtras {
    bool hasBombAttached = false;
    bool isPlayersElement = false;
    int32_t ownerUID = 0;
    NpcBehaviorIndex behaviorIndex = NpcBehaviorIndex(0);
    CharAnimationStyle charAnimationStyle = STYLE_UNDEFINED;

    // The flag and index given, everything else 0.
    static NpcExtras createExtras(bool hasBombAttached, NpcBehaviorIndex index);
};

class qvNpc {
public:
    // Turns slowly toward the target and aims the weapon at it; nothing for null.
    virtual void npcRotateAndAimAt(qvDefaultElement* target) = 0;
    // Sets the speed unless it is -1, then eases toward the angle (radians); true when an easing
    // started.
    virtual bool npcRotateSlowlyTo(float angle, float speed) = 0;
    virtual bool npcRotateSlowlyTo(tern::Vec2& target, float speed) = 0;
    virtual void setNpcPos(tern::Vec2& position) = 0;
    virtual tern::Vec2 getNpcPos() = 0;
    virtual int getNpcUID() = 0;
    // Sets the speed and applies it at once.
    virtual void setNpcSpeed(float speed) = 0;
    virtual void npcUpdateBaseSpeed(float slow, float normal, float fast) = 0;
    virtual void npcFireStart() = 0;
    virtual void npcFireEnd() = 0;
    virtual int ownerUID() { return getNpcExtras()->ownerUID; }
    virtual bool hasBombAttached() { return getNpcExtras()->hasBombAttached; }
    virtual bool isPlayersElement() { return getNpcExtras()->isPlayersElement; }
    // Owned by the element.
    virtual NpcExtras* getNpcExtras() = 0;
    // Host only: creates the behaviour of the extras and keeps it.
    virtual void startNpcBehaviorWithExtras() = 0;

protected:
    ~qvNpc() = default;
};
