/*
 * Turns stick input into movement requests and decides when each may go out. It keeps two states
 * apart: the record, which is what requests carry, and the stick as last held, from which the
 * record is rebuilt after a block or the menus. Input passes through storeRecord, which reports
 * whether anything changed, and then the paused and waiting flags. The request's listener sets or
 * clears the waiting flag, and moveCommandReceived releases it.
 */
#include "game/models/QVJoystickEventDispatcher.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "tern/base/Create.h"

namespace {

float headingDegrees(float bodyAngle) { return float(double(bodyAngle) * angles::kDegPerRad); }

// Whole steps of maxRotationDirections degrees, toward zero.
float quantise(float angleDeg) {
    // A step begins at its heading and is not centred on it: 19 gives 10, and 355 gives 350.
    static const float maxRotationDirections = 10.0f;
    return std::trunc(angleDeg / maxRotationDirections) * maxRotationDirections;
}

}  // namespace

QVJoystickEventDispatcher* QVJoystickEventDispatcher::createWithTarget(const std::string& gamepadName,
                                                                       tern::Ref* target) {
    auto* dispatcher = new QVJoystickEventDispatcher();
    dispatcher->initWithTarget(target);
    dispatcher->_gamepadName = gamepadName;
    return tern::autoreleasedOrNull(dispatcher, true);
}

float QVJoystickEventDispatcher::wrapAngle(float angleDeg) {
    // Outside the int range (or NaN) there is no whole number of turns to take off.
    if (!(std::fabs(angleDeg) < 2.0e9f)) return angleDeg;
    // The cast cuts toward zero, so negative angles need one more turn: -30 gives 0 - 1 = -1 turns
    // and becomes 330, while 725 gives 2 turns and becomes 5.
    const int turns = int(angleDeg / 360.0f) - (angleDeg < 0.0f ? 1 : 0);
    return angleDeg - float(turns) * 360.0f;
}

void QVJoystickEventDispatcher::changeBodyMovement(float angleDeg, float strength) {
    _stickAngle = angleDeg;
    _stickStrength = strength;
    changeRecord(angleDeg, strength);
}

bool QVJoystickEventDispatcher::isMoving(float strength) {
    // NaN compares false, so a NaN strength counts as moving.
    return !(double(strength) <= 0.25);
}

bool QVJoystickEventDispatcher::storeRecord(float angleDeg, float strength) {
    const float angle = quantise(wrapAngle(angleDeg));
    const float moving = isMoving(strength) ? 1.0f : 0.0f;
    const float current = quantise(headingDegrees(_lastPosChange.bodyAngle));
    if (angle == current && std::trunc(moving) == std::trunc(_lastPosChange.moving)) return false;
    _lastPosChange.bodyAngle = float(double(angle) * angles::kRadPerDeg);
    _lastPosChange.moving = moving;
    return true;
}

void QVJoystickEventDispatcher::changeRecord(float angleDeg, float strength) {
    // storeRecord must run first, even while paused, so that the record is current when
    // pauseMoving(false) posts it.
    if (!storeRecord(angleDeg, strength) || _paused) return;
    if (_waitingForMove) {
        _pendingChange = true;
        return;
    }
    dispatchMoveChange();
}

// Goes past changeBodyMovement so that the held stick is kept; update or playGoesOn can then start
// the player again from it.
void QVJoystickEventDispatcher::stopMovingBody() { changeRecord(headingDegrees(_lastPosChange.bodyAngle), 0.0f); }

bool QVJoystickEventDispatcher::dispatchMoveChange() {
    dispatchEvent(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, _lastPosChange);
    return true;
}

void QVJoystickEventDispatcher::moveCommandReceived() {
    // Cleared before the dispatch, because a listener that answers during it may set the flag
    // again through onDidMoveBody.
    _waitingForMove = false;
    if (_pendingChange) {
        _pendingChange = false;
        dispatchMoveChange();
    }
}

void QVJoystickEventDispatcher::pauseMoving(bool pause) {
    gameDetailLog("QVJoystickEventDispatcher::pauseMoving %i", pause ? 1 : 0);
    _paused = pause;
    dispatchMoveChange();
}

void QVJoystickEventDispatcher::blockUntil(int64_t serverMs) {
    gameDetailLog("QVJoystickEventDispatcher::blockUntil, totalms: %lli ",
                  static_cast<long long>(serverMs - TimeUtil::msNowServer()));
    // 0 stands for no block, and a later call replaces an earlier one. A time of 10000 stores
    // 10500, so update acts from 10501 on.
    _blockedUntil = serverMs + 500;
}

void QVJoystickEventDispatcher::holdStick(float angleDeg, float strength) {
    _stickAngle = angleDeg;
    _stickStrength = strength;
    _heldUnderMenus = true;
}

void QVJoystickEventDispatcher::storeHeldStick() {
    // The angle of a released stick is not used: strength 0.1 at angle 0 stores a stop with the
    // heading the player has, not a turn to 0.
    const float angle = isMoving(_stickStrength) ? _stickAngle : headingDegrees(_lastPosChange.bodyAngle);
    storeRecord(angle, _stickStrength);
}

void QVJoystickEventDispatcher::playGoesOn() {
    if (!_heldUnderMenus) return;
    _heldUnderMenus = false;
    // The result is ignored on purpose: the record goes out even when unchanged. While paused it
    // is only stored, and while waiting it becomes the pending change.
    storeHeldStick();
    if (_paused) return;
    if (_waitingForMove) {
        _pendingChange = true;
        return;
    }
    dispatchMoveChange();
}

void QVJoystickEventDispatcher::update(float /*dt*/) {
    if (_blockedUntil == 0 || !(_blockedUntil < TimeUtil::msNowServer())) return;
    _blockedUntil = 0;
    if (_paused || _waitingForMove) return;
    storeHeldStick();
    dispatchMoveChange();
}

// Clears only the flow flags. The record stays, so the next input is still compared with the old
// heading and moving flag; the held stick and a running block stay too.
void QVJoystickEventDispatcher::reset() {
    _paused = false;
    _pendingChange = false;
    _waitingForMove = false;
}
