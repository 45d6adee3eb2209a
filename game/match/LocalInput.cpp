/*
 * Turns the input of gamepads on this machine into requests to the host. The handlers find the
 * player's element in _world, drop input that cannot take effect now and send the rest through
 * _client. A move is also noted in PlayerUIData, and resendUnansweredMoves must run regularly to
 * repeat it under the same number until it is answered or the tries run out. Both measure time by
 * _now, which these methods only read, so it has to be kept current from outside. Fire start and
 * stop set the flag that lets aim updates through.
 */
#include "game/match/LocalInput.h"

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/net/ClientSenders.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/world/PlayerLookup.h"

namespace {

// Falling, exploding or blinking characters on stage take no fire start.
bool isCharacterBusy(MoveableElementLayer* element, bool dodgingCounts) {
    // Only a character on stage can be busy. Vehicles fail the cast, so a driver's input is not
    // held back here.
    auto* character = dynamic_cast<CharElementLayer*>(element);
    if (!character || !character->isOnStage()) return false;
    if (character->isFalling() || character->isExploding()) return true;
    // The flag swaps one test for the other and does not add to it: moves ask about dodging, fire
    // starts about blinking.
    return dodgingCounts ? character->isDodging() : character->isBlinking();
}

}  // namespace

bool LocalInput::steeredHere(const std::string& gamepadName) {
    // Asks only whether the gamepad is registered on this machine. It says nothing about whether
    // its player has an element in the world.
    return GamepadModel::sharedInstance()->hasGamepad(gamepadName);
}

float LocalInput::getWeaponAngle(MoveableElementLayer* element, POSCHANGE& change) {
    // The first source that is not zero decides: the stick's weapon angle, then the cursor. If
    // both are zero, the weapon angle is 0.
    if (change.weaponAngle != 0.0f) return change.weaponAngle;
    if (change.cursorPos.x == 0.0f && change.cursorPos.y == 0.0f) return 0.0f;
    const tern::Vec2 p = element->convertToWorldSpace(tern::Vec2::ZERO);
    // The vertical difference is element minus cursor and the horizontal one cursor minus element.
    // Swapping either pair would mirror the aim.
    double degrees =
        angles::radToDeg(angles::heading(double(p.y - change.cursorPos.y), double(change.cursorPos.x - p.x)));
    // The cast drops the fraction towards zero, hence the extra turn for negative angles: -30
    // becomes 330, and 750 loses two turns and becomes 30.
    long turns = long(degrees / 360.0);
    if (degrees < 0) turns -= 1;
    degrees -= 360.0 * double(turns);
    return float(angles::degToRad(degrees));
}

void LocalInput::onUIFireStart(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepadName);
    if (!element || element->getHp() < 1) return;
    if (isCharacterBusy(element, false)) return;
    // Set before the request leaves, so aim changes made before the host answers are already sent.
    if (PlayerUIData* data = PlayerLookup::dataOf(_world, gamepadName)) data->_isFiring = true;
    POSCHANGE change;
    if (QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepadName)) {
        change = joystick->getLastPosChange();
    }
    const float weaponAngle = getWeaponAngle(element, change);
    _client.sendFireStartRequestToHost(true, element->getElementUID(), element->getAngle(), weaponAngle);
}

void LocalInput::onUIFireStop(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    PlayerUIData* data = PlayerLookup::dataOf(_world, gamepadName);
    if (!data) return;
    // The flag falls even if no stop request follows, for example because the player has died or
    // has no weapon left.
    data->_isFiring = false;
    MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepadName);
    if (!element || element->getHp() < 1 || !PlayerLookup::characterOf(_world, gamepadName) || !element->getWeapon())
        return;
    _client.sendFireStartRequestToHost(false, element->getElementUID(), element->getAngle(),
                                       element->getWeapon()->getWeaponAngleRadian());
}

void LocalInput::onUIBoostSpeed(const std::string& gamepadName, bool start) {
    if (!steeredHere(gamepadName)) return;
    CharElementLayer* character = PlayerLookup::characterOf(_world, gamepadName);
    if (!character) return;
    float heading = 0.0f;
    if (QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepadName)) {
        heading = joystick->getLastPosChange().bodyAngle;
    }
    // The uid is that of the character and not of a vehicle around it. The heading is the stick's
    // last body angle, or 0 without a joystick.
    _client.sendBoostSpeedRequestToHost(start, character->getElementUID(), heading);
}

void LocalInput::onUIExitTankRequest(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(PlayerLookup::elementOf(_world, gamepadName));
    if (!vehicle || !vehicle->getChar()) return;
    MoveableElementLayer* character = vehicle->getChar();
    PlayerUIData* data = PlayerLookup::dataOf(_world, gamepadName);
    // Both possible shooters are told to stop before the exit request, so neither keeps firing
    // once the driver has changed places.
    _client.sendFireStartRequestToHost(false, vehicle->getElementUID(), 0.0f, 0.0f);
    _client.sendFireStartRequestToHost(false, character->getElementUID(), 0.0f, 0.0f);
    // The last requested move travels with the exit, with zeros if there is no record.
    _client.sendExitVehicleRequestToHost(character->getElementUID(), vehicle->getElementUID(),
                                         data ? data->_lastRequestedAngle : 0.0f,
                                         data ? data->_lastRequestedSpeed : 0.0f);
}

void LocalInput::onUIUpdateWeapon(const std::string& gamepadName) {
    if (!steeredHere(gamepadName) || !LevelModel::hasInstanceByGamepadName(gamepadName)) return;
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    gameLog("IngameLayer::onUIUpdateWeapon %s -> %i", gamepadName.c_str(), int(model->getCurrentWeapon()));
    // Weapon and ammo are read from the LevelModel and not from the element, and they are sent for
    // the character's uid.
    _client.sendUpdateWeaponRequestToHost(model->getPlayerCharElementUID(), int(model->getCurrentWeapon()),
                                          model->getCurrentAmmo());
}

bool LocalInput::changePlayerDirection(const std::string& gamepadName, float heading, float moving) {
    PlayerUIData* data = PlayerLookup::dataOf(_world, gamepadName);
    if (!data) {
        gameLog("IngameLayer::changePlayerDirection unknown gamepad name %s", gamepadName.c_str());
        return false;
    }
    if (!steeredHere(gamepadName)) return false;
    MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepadName);
    // The same request again changes nothing, unless the host has stopped the player since its
    // answer (a fall, a kick-off): then the stick still held moves it again.
    const bool asRequested =
        !element || data->_awaitingMove || element->isMoving() == (data->_lastRequestedSpeed > 0.0f);
    // A held stick reports the same values again and again, and this line keeps them from becoming
    // requests. It lets them through once no answer is awaited and the element's movement no
    // longer fits the requested speed.
    if (heading == data->_lastRequestedAngle && moving == data->_lastRequestedSpeed && asRequested) return false;
    if (!element || !element->hasHP() || _match.isInCooldown()) return false;
    if (isCharacterBusy(element, true)) return false;
    // Stored only after all refusals, so a refused input leaves the earlier request and its timing
    // untouched.
    data->_lastRequestedAngle = heading;
    data->_lastRequestedSpeed = moving;
    data->_awaitingMove = true;
    // Steps through 1 to kMaxRequestNumber and wraps back to 1, so 0 is never used. The counter is
    // shared by all local players, while each record keeps the number of its own request.
    _lastMoveRequestNumber = _lastMoveRequestNumber % MoveCommandData::kMaxRequestNumber + 1;
    data->_moveRequestNumber = _lastMoveRequestNumber;
    // A new request replaces one still unanswered: the start time, the next resend and the count
    // all begin afresh.
    data->_moveSentAt = _now;
    data->_moveResendAt = _now + float(peercost::kMoveResendFirstSeconds);
    data->_moveResends = 0;
    MoveCommandData* move = requestMove(element, data);
    const tern::Vec2 at = element->getPosition();
    gameDetailLog("IngameLayer::changePlayerDirection %s angle %.0f speed %.1f at (%.0f, %.0f)", gamepadName.c_str(),
                  double(move->angle), double(move->speed), double(at.x), double(at.y));
    return true;
}

MoveCommandData* LocalInput::requestMove(MoveableElementLayer* element, PlayerUIData* data) {
    MoveCommandData* move = element->getCurrentMoveCommandData();
    // At speed 0 the stick's heading is ignored and the element's last angle is sent, so the
    // player stops without turning.
    move->angle = data->_lastRequestedSpeed == 0.0f ? element->getLastAngle() : data->_lastRequestedAngle;
    move->speed = data->_lastRequestedSpeed;
    // A resend keeps the number: the answer to either settles it.
    move->requestNumber = data->_moveRequestNumber;
    _client.sendMoveCommandRequestToHost(move);
    return move;
}

void LocalInput::resendUnansweredMoves() {
    const bool cooldown = _match.isInCooldown();
    for (const auto& entry : LevelModel::getLevelModels()) {
        const std::string& gamepad = entry.first;
        if (!steeredHere(gamepad)) continue;
        PlayerUIData* data = PlayerLookup::dataOf(_world, gamepad);
        // A negative start time marks a player with no request to follow up.
        if (!data || data->_moveSentAt < 0.0f) continue;
        const int waitedMs = int((_now - data->_moveSentAt) * 1000.0f);
        if (!data->_awaitingMove) {
            gameDetailLog("IngameLayer move of %s answered after %i ms, sent again %i times", gamepad.c_str(), waitedMs,
                          data->_moveResends);
            // Closing the timing here keeps the next call from logging the same answer again.
            data->_moveSentAt = -1.0f;
            continue;
        }
        // The cooldown holds resends back without using up tries, so a long one does not lead to
        // giving up.
        if (_now < data->_moveResendAt || cooldown) continue;
        QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepad);
        if (data->_moveResends >= peercost::kMoveResendsAtMost) {
            // The host answers no more: the next stick change goes out as a request of its own.
            gameLog("IngameLayer move of %s unanswered after %i ms; given up", gamepad.c_str(), waitedMs);
            // Both marks are cleared: the first lets changePlayerDirection judge a held stick
            // anew, the second ends the timing in this loop.
            data->_awaitingMove = false;
            data->_moveSentAt = -1.0f;
            if (joystick) joystick->moveCommandReceived();
            continue;
        }
        ++data->_moveResends;
        // Waits grow from the first one, F, to 2F, 4F and so on, up to the longest allowed. A host
        // that is slow to answer is thus asked less and less often.
        const float wait = float(std::min(peercost::kMoveResendLongestSeconds,
                                          peercost::kMoveResendFirstSeconds * double(1 << data->_moveResends)));
        data->_moveResendAt = _now + wait;
        // A player down or gone sends nothing now; the try counts all the same.
        MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepad);
        // The count and the next time are already set at this point, so a player who stays down
        // still reaches the limit, and the request does not stay open for good.
        if (!element || !element->hasHP() || isCharacterBusy(element, true)) continue;
        MoveCommandData* move = requestMove(element, data);
        gameLog("IngameLayer move of %s unanswered after %i ms; angle %.0f speed %.1f sent again", gamepad.c_str(),
                waitedMs, double(move->angle), double(move->speed));
    }
}

void LocalInput::lockWeaponDirection(const std::string& gamepadName, bool lock) {
    MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepadName);
    // Takes effect on the local element only, with no request to the host.
    if (element && element->hasHP()) element->lockWeaponRotation(lock);
}

void LocalInput::changeWeaponDirection(const std::string& gamepadName, POSCHANGE& change) {
    if (!steeredHere(gamepadName)) return;
    MoveableElementLayer* element = PlayerLookup::elementOf(_world, gamepadName);
    PlayerUIData* data = PlayerLookup::dataOf(_world, gamepadName);
    // The firing flag is the gate here, so aim changes before fire start are not sent. The first
    // angle travels with the fire start request itself.
    if (!element || !element->hasHP() || !data || !data->_isFiring) return;
    if (_match.isInCooldown()) return;
    _client.sendUpdateWeaponDirectionToHost(element->getElementUID(), getWeaponAngle(element, change));
}
