#pragma once
// The base of the computer players' behaviours. A behaviour steers one element through its qvNpc
// interface but changes nothing itself: its steering operations only record what changed, and once
// per frame the element calls sendChanges, which packs the frame's changes into one NPC-update
// command for every peer, the host included. Behaviours exist on the host only.
//
// Pending values use the command's own "unset" markers: speed, boost and fire state -1, aim target
// 0, turn target angle 0 and turn target point (0, 0); so those exact values can never be sent.
// Main thread only.
#include "game/elements/qvNpc.h"
#include "game/elements/qvNpcBehavior.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

class CurrentMatch;
class DefaultElementLayer;
class HostSenders;
class qvDefaultElement;
class qvGameWorld;
class qvPlayerExistance;

class DefaultNpcBehavior : public qvNpcBehavior {
public:
    ~DefaultNpcBehavior() override;

    // Keeps the NPC and the world (neither retained), the host's senders it sends its changes with
    // and the match it asks (not owned; both outlive it) and a copy of the extras; the behaviour
    // index is the extras'. Always true.
    virtual bool initWithNpc(qvNpc* npc, NpcExtras extras, qvGameWorld* world, HostSenders& host,
                             const CurrentMatch& match);
    // Nothing in the base: every behaviour decides in its own.
    void update(float dt) override;
    void onEnter() override;
    // One NPC-update command with the pending values and the NPC's position, then the pending record
    // is empty again; nothing when nothing changed.
    void sendChanges() override;

    // The match layer's view of the local player (not retained); null where there is none.
    void setPlayerExistance(qvPlayerExistance* players) { _playerExistance = players; }
    qvPlayerExistance* getPlayerExistance() const { return _playerExistance; }

    qvNpc* getNpc() const { return _npc; }
    NpcBehaviorIndex getCurrentBehaviorIndex() const { return _currentBehaviorIndex; }
    NpcBehaviorIndex getRequestedBehaviorIndex() const { return _requestedBehaviorIndex; }
    const NpcExtras& getExtras() const { return _extras; }
    int getNpcUID();
    int getNpcOwnerUID() const { return _extras.ownerUID; }
    tern::Vec2 getPosition();
    // The NPC's current speed is above 0.
    bool isMoving();
    // Radians.
    float getLastAngle();
    // The angle from the NPC to the point in [0, 2pi), counter-clockwise from +x.
    float getAngleRadianByTargetPosition(const tern::Vec2& target);
    // The nearest element the NPC may shoot at, closer than 1000, or null.
    DefaultElementLayer* getSomePlayer2ShootAt();
    tern::Vector<DefaultElementLayer*> getElements2ShootAt();

    // Steering: records only.
    // A running NPC is not told to run again, a standing one not told to stand.
    void setSpeed(float speed);
    void setBoost(bool boost);
    // Nothing when the direction, in whole degrees, is the NPC's facing already.
    void rotateSlowlyTo(const tern::Vec2& target);
    void rotateSlowlyTo(float angle);
    void rotateAndAimAt(int elementUID);
    // Nothing for null.
    void rotateAndAimAt(qvDefaultElement* element);
    void fireStart();
    void fireEnd();
    void setAngle(float angle);
    void rotateSlowlyBy(float angle);
    // Noted only: nothing replaces the behaviour.
    void switchToNewBehavior(NpcBehaviorIndex index);

    // Markers for the match layer (EventNames::DEBUG_POINT and DEBUG_RECT) with a copy of the value.
    void debugPoint(tern::Vec2 point);
    void debugRect(tern::Rect rect);

    bool hasPendingChanges() const { return _changesPending; }
    float getPendingSpeed() const { return _speed; }
    int getPendingBoost() const { return _boost; }
    int getPendingFireState() const { return _fireState; }
    int getPendingAimTarget() const { return _aimTarget; }
    const tern::Vec2& getPendingTurnTargetPoint() const { return _turnTargetPoint; }
    float getPendingTurnTargetAngle() const { return _turnTargetAngle; }

protected:
    DefaultNpcBehavior();
    // The distance from the NPC to the point.
    float distanceTo(const tern::Vec2& point) { return getPosition().distance(point); }
    HostSenders& host() const { return *_host; }
    const CurrentMatch& currentMatch() const { return *_match; }

    qvNpc* _npc = nullptr;  // not retained
    NpcBehaviorIndex _currentBehaviorIndex = BEHAVIOR_IDLE;
    NpcBehaviorIndex _requestedBehaviorIndex = BEHAVIOR_IDLE;
    bool _changesPending = false;
    qvGameWorld* _world = nullptr;                  // not retained
    qvPlayerExistance* _playerExistance = nullptr;  // not retained
    HostSenders* _host = nullptr;                   // not owned
    const CurrentMatch* _match = nullptr;           // not owned
    NpcExtras _extras;
    int _boost = -1;
    float _angle = 0.0f;
    float _speed = -1.0f;
    int _aimTarget = 0;
    tern::Vec2 _turnTargetPoint;
    float _turnTargetAngle = 0.0f;
    float _turnStep = 0.0f;
    int _fireState = -1;
};
