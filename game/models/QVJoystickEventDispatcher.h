#pragma once
// One player's stick input as movement requests: the stick becomes a heading in 10-degree steps
// and a moving flag, and a request (EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, with a copy of
// the record) goes out only when one of them changes. At most one request is in flight: while
// the host has not answered, newer changes are kept and the latest goes out with the answer.
// Its event target is the owning level model. Main thread only.
#include <cstdint>
#include <string>

#include "game/base/QVEventDispatcher.h"
#include "tern/math/Vec2.h"

// The movement state posted with every request.
struct POSCHANGE {
    float weaponAngle = 0.0f;  // radians; 0: none
    tern::Vec2 cursorPos;      // world aim point; (0, 0): none
    float bodyAngle = 0.0f;    // radians, a whole multiple of 10 degrees
    float moving = 0.0f;       // 1 beyond the dead zone, else 0
};

class QVJoystickEventDispatcher : public QVEventDispatcher {
public:
    // Autoreleased; the target (the level model) is not retained.
    static QVJoystickEventDispatcher* createWithTarget(const std::string& gamepadName, tern::Ref* target);

    const std::string& getGamepadName() const { return _gamepadName; }
    const POSCHANGE& getLastPosChange() const { return _lastPosChange; }

    // The stick's input: angle in degrees (any value; wrapped), strength 0 to 1 (moving above 0.25).
    void changeBodyMovement(float angleDeg, float strength);
    // Stops the player; the stick stays as it is held.
    void stopMovingBody();
    // Posts the record; always true.
    bool dispatchMoveChange();
    // The host's move command for the player was applied: posts a pending change.
    void moveCommandReceived();
    // The answers of the request's listener: sent to the host, or not.
    void onDidMoveBody() { _waitingForMove = true; }
    void onCantMoveBody() { _waitingForMove = false; }
    // Stores the flag and posts the record in both directions.
    void pauseMoving(bool pause);
    // Re-sends the state once the server clock passes the time + 500 ms: the stick as it is held
    // then, so that a stick (or key) held through a fall or a stop moves the player again.
    void blockUntil(int64_t serverMs);
    // The stick's input while the menus have it (the pause, the in-match menu): kept as held, the
    // record and the host left as they are until play goes on.
    void holdStick(float angleDeg, float strength);
    // Play goes on after the menus: when the stick moved under them, the record becomes the stick as
    // held now and goes out, as at the end of a kick-off's block. A key let go under the menus stops
    // the player, one still held keeps it moving.
    void playGoesOn();
    void update(float dt);
    void reset();

    // Weapon aim: nothing in the game calls these; they do nothing.
    void changeWeaponAngle(float, float) {}
    void changeWeaponAngleByCursor(const tern::Vec2&) {}
    void lockWeaponRotation(bool) {}
    void stopWeaponRotation() {}

    // The wrap both the routing and the dispatcher apply: angles of 0 or more land in [0, 360),
    // negative ones in (0, 360] (-360 gives 360).
    static float wrapAngle(float angleDeg);

private:
    QVJoystickEventDispatcher() = default;

    // Stores the quantised heading and moving flag; false when neither changed.
    bool storeRecord(float angleDeg, float strength);
    // Stores them and posts the record when either changed (unless paused or waiting).
    void changeRecord(float angleDeg, float strength);
    static bool isMoving(float strength);
    // The record becomes the stick as held: its heading and moving flag, or for a stick let go the
    // heading the player has and a stop.
    void storeHeldStick();

    int64_t _blockedUntil = 0;
    bool _pendingChange = false;
    bool _paused = false;
    bool _waitingForMove = false;
    std::string _gamepadName;
    POSCHANGE _lastPosChange;
    // The last input of the stick, in degrees and strength; the record may have been stopped since.
    float _stickAngle = 0.0f;
    float _stickStrength = 0.0f;
    bool _heldUnderMenus = false;  // the stick moved while the menus had it
};
