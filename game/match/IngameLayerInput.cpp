// Local input into requests, and the host's answers to requests.
#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/match/IngameLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/world/MapLayer.h"

namespace {

// Falling, exploding or blinking characters on stage take no fire start.
bool isCharacterBusy(MoveableElementLayer* element, bool dodgingCounts) {
    // Anything that is not a character, such as a vehicle, fails the cast and counts as not busy.
    // So does a character that is off stage.
    auto* character = dynamic_cast<CharElementLayer*>(element);
    if (!character || !character->isOnStage()) return false;
    if (character->isFalling() || character->isExploding()) return true;
    // Fire starts pass false and are held back by blinking. Moves pass true and are held back by
    // dodging instead, so a character that merely blinks can still be steered.
    return dodgingCounts ? character->isDodging() : character->isBlinking();
}

}  // namespace

// Tells whether the named gamepad is registered on this machine. The senders below test it first,
// so that one machine does not send requests for a player steered on another.
bool IngameLayer::steeredHere(const std::string& gamepadName) {
    return GamepadModel::sharedInstance()->hasGamepad(gamepadName);
}

MoveableElementLayer* IngameLayer::getPlayerElementByGamepad(const std::string& gamepadName) {
    if (!LevelModel::hasInstanceByGamepadName(gamepadName)) return nullptr;
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    // While the player is in a tank the vehicle stands in for the character, so moving and firing
    // address the vehicle's uid. The result is null if the uid finds no element or one that cannot
    // move.
    const int uid = model->isInTank() ? model->getPlayerVehicleElementUID() : model->getPlayerCharElementUID();
    return dynamic_cast<MoveableElementLayer*>(getElementLayerByUID(uid));
}

CharElementLayer* IngameLayer::getPlayerCharacterByGamepad(const std::string& gamepadName) {
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    // getPlayerElementByGamepad returns the vehicle for a player who is driving, so the character
    // has to be taken out of it. An empty vehicle gives null.
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
        return dynamic_cast<CharElementLayer*>(vehicle->getChar());
    }
    return dynamic_cast<CharElementLayer*>(element);
}

PlayerUIData* IngameLayer::getPlayerUIDDataByElementUID(int uid) {
    auto* element = dynamic_cast<MoveableElementLayer*>(getElementLayerByUID(uid));
    return element ? element->getPlayerData() : nullptr;
}

PlayerUIData* IngameLayer::getPlayerUIDDataByGamepadName(const std::string& gamepadName) {
    if (!LevelModel::hasInstanceByGamepadName(gamepadName)) return nullptr;
    // The character's record is preferred even inside a vehicle, so the firing flag and the last
    // requested move stay in one place when the player gets in or out. The element's own record is
    // used only if no character is found.
    if (CharElementLayer* character = getPlayerCharacterByGamepad(gamepadName)) return character->getPlayerData();
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    return element ? element->getPlayerData() : nullptr;
}

float IngameLayer::getWeaponAngle(MoveableElementLayer* element, POSCHANGE& change) {
    // Zero means "not set" here: a weapon angle other than zero wins, then the cursor position,
    // and with neither the result is 0. A cursor at exactly (0, 0) therefore counts as no cursor.
    if (change.weaponAngle != 0.0f) return change.weaponAngle;
    if (change.cursorPos.x == 0.0f && change.cursorPos.y == 0.0f) return 0.0f;
    // The element's origin is converted to world space because the cursor position is compared
    // with it directly.
    const tern::Vec2 p = element->convertToWorldSpace(tern::Vec2::ZERO);
    double degrees =
        angles::radToDeg(angles::heading(double(p.y - change.cursorPos.y), double(change.cursorPos.x - p.x)));
    // Removes whole turns so that the angle is not negative. The cast cuts towards zero, so a
    // negative angle needs one turn more: -90 gives 0 turns, then -1, and ends as 270, while 450
    // gives 1 turn and ends as 90.
    long turns = long(degrees / 360.0);
    if (degrees < 0) turns -= 1;
    degrees -= 360.0 * double(turns);
    return float(angles::degToRad(degrees));
}

void IngameLayer::onUIFireStart(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    if (!element || element->getHp() < 1) return;
    if (isCharacterBusy(element, false)) return;
    // The flag is set here at once, without waiting for the host, because changeWeaponDirection
    // sends aim updates only while it is true.
    if (PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName)) data->_isFiring = true;
    POSCHANGE change;
    if (QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepadName)) {
        change = joystick->getLastPosChange();
    }
    // The angle comes from the last stick or cursor state. If there is no joystick, it comes from
    // a default POSCHANGE.
    const float weaponAngle = getWeaponAngle(element, change);
    _clientSenders.sendFireStartRequestToHost(true, element->getElementUID(), element->getAngle(), weaponAngle);
}

void IngameLayer::onUIFireStop(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName);
    if (!data) return;
    // Cleared before the checks on hp and weapon, so a player who dies while firing does not keep
    // the flag and go on sending aim updates.
    data->_isFiring = false;
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    // The weapon must exist because the stop request carries its current angle. Nothing is sent
    // for an element with less than 1 hp.
    if (!element || element->getHp() < 1 || !getPlayerCharacterByGamepad(gamepadName) || !element->getWeapon()) return;
    _clientSenders.sendFireStartRequestToHost(false, element->getElementUID(), element->getAngle(),
                                              element->getWeapon()->getWeaponAngleRadian());
}

void IngameLayer::onUIBoostSpeed(const std::string& gamepadName, bool start) {
    if (!steeredHere(gamepadName)) return;
    CharElementLayer* character = getPlayerCharacterByGamepad(gamepadName);
    if (!character) return;
    float heading = 0.0f;
    if (QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepadName)) {
        heading = joystick->getLastPosChange().bodyAngle;
    }
    // The boost names the character's uid, even when the character sits in a vehicle. Without a
    // joystick the heading stays 0.
    _clientSenders.sendBoostSpeedRequestToHost(start, character->getElementUID(), heading);
}

void IngameLayer::onUIExitTankRequest(const std::string& gamepadName) {
    if (!steeredHere(gamepadName)) return;
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(getPlayerElementByGamepad(gamepadName));
    // Leaving needs a vehicle with someone in it. For a player on foot the cast fails and nothing
    // is sent.
    if (!vehicle || !vehicle->getChar()) return;
    MoveableElementLayer* character = vehicle->getChar();
    PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName);
    // Firing is stopped for both the vehicle and the character before the exit request, since the
    // player's uid changes from one to the other and a fire start could otherwise stay open on
    // either.
    _clientSenders.sendFireStartRequestToHost(false, vehicle->getElementUID(), 0.0f, 0.0f);
    _clientSenders.sendFireStartRequestToHost(false, character->getElementUID(), 0.0f, 0.0f);
    // The last requested angle and speed go along so that the host can hand them on with the exit
    // command. Both are 0 if the player has no record.
    _clientSenders.sendExitVehicleRequestToHost(character->getElementUID(), vehicle->getElementUID(),
                                                data ? data->_lastRequestedAngle : 0.0f,
                                                data ? data->_lastRequestedSpeed : 0.0f);
}

void IngameLayer::onUIUpdateWeapon(const std::string& gamepadName) {
    if (!steeredHere(gamepadName) || !LevelModel::hasInstanceByGamepadName(gamepadName)) return;
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    gameLog("IngameLayer::onUIUpdateWeapon %s -> %i", gamepadName.c_str(), int(model->getCurrentWeapon()));
    // The weapon belongs to the character, so its uid is sent even while the player drives.
    _clientSenders.sendUpdateWeaponRequestToHost(model->getPlayerCharElementUID(), int(model->getCurrentWeapon()),
                                                 model->getCurrentAmmo());
}

// Returns true only if a new move request went out. A repeated request, a player who cannot move
// now or an unknown gamepad gives false.
bool IngameLayer::changePlayerDirection(const std::string& gamepadName, float heading, float moving) {
    PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName);
    if (!data) {
        gameLog("IngameLayer::changePlayerDirection unknown gamepad name %s", gamepadName.c_str());
        return false;
    }
    if (!steeredHere(gamepadName)) return false;
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    // The same request again changes nothing, unless the host has stopped the player since its
    // answer (a fall, a kick-off): then the stick still held moves it again.
    const bool asRequested =
        !element || data->_awaitingMove || element->isMoving() == (data->_lastRequestedSpeed > 0.0f);
    // Suppose speed 1 was requested and answered, and the host then stopped the player: isMoving
    // is false while the requested speed is above 0, so asRequested is false and the same stick
    // position is sent again. While an answer is awaited, a repeat is dropped.
    if (heading == data->_lastRequestedAngle && moving == data->_lastRequestedSpeed && asRequested) return false;
    // These refusals come before the requested values are stored. The same stick position is thus
    // not taken for a repeat when it is tried again after the cooldown.
    if (!element || !element->hasHP() || _currentMatch.isInCooldown()) return false;
    if (isCharacterBusy(element, true)) return false;
    data->_lastRequestedAngle = heading;
    data->_lastRequestedSpeed = moving;
    data->_awaitingMove = true;
    // The numbers run from 1 to kMaxRequestNumber and then start at 1 again: at the maximum the
    // remainder is 0, and adding 1 gives 1. Zero is never given to a request.
    _lastMoveRequestNumber = _lastMoveRequestNumber % MoveCommandData::kMaxRequestNumber + 1;
    data->_moveRequestNumber = _lastMoveRequestNumber;
    // From here resendUnansweredMoves watches the request. A _moveSentAt below zero means that no
    // request is being timed, so it must be set with each new one.
    data->_moveSentAt = _currentTime;
    data->_moveResendAt = _currentTime + float(peercost::kMoveResendFirstSeconds);
    data->_moveResends = 0;
    MoveCommandData* move = requestMove(element, data);
    const tern::Vec2 at = element->getPosition();
    gameDetailLog("IngameLayer::changePlayerDirection %s angle %.0f speed %.1f at (%.0f, %.0f)", gamepadName.c_str(),
                  double(move->angle), double(move->speed), double(at.x), double(at.y));
    return true;
}

MoveCommandData* IngameLayer::requestMove(MoveableElementLayer* element, PlayerUIData* data) {
    // The element's own command object is filled and returned, not a fresh one, so the next
    // request or answer for this element overwrites it. Callers use it only for logging right
    // after the send.
    MoveCommandData* move = element->getCurrentMoveCommandData();
    // A stop keeps the angle the element last had, so letting go of the stick does not turn the
    // player.
    move->angle = data->_lastRequestedSpeed == 0.0f ? element->getLastAngle() : data->_lastRequestedAngle;
    move->speed = data->_lastRequestedSpeed;
    // A resend keeps the number: the answer to either settles it.
    move->requestNumber = data->_moveRequestNumber;
    _clientSenders.sendMoveCommandRequestToHost(move);
    return move;
}

// Meant to be called regularly. For each local player it closes an answered request, gives up on
// one tried too often, or sends an overdue one again.
void IngameLayer::resendUnansweredMoves() {
    const bool cooldown = _currentMatch.isInCooldown();
    for (const auto& entry : LevelModel::getLevelModels()) {
        const std::string& gamepad = entry.first;
        if (!steeredHere(gamepad)) continue;
        PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepad);
        if (!data || data->_moveSentAt < 0.0f) continue;
        const int waitedMs = int((_currentTime - data->_moveSentAt) * 1000.0f);
        // Something outside this loop clears _awaitingMove when the answer arrives. Here only the
        // timing is logged and closed, so each answer is logged once.
        if (!data->_awaitingMove) {
            gameDetailLog("IngameLayer move of %s answered after %i ms, sent again %i times", gamepad.c_str(), waitedMs,
                          data->_moveResends);
            data->_moveSentAt = -1.0f;
            continue;
        }
        // In a cooldown no try is made or counted. An overdue request goes out on the first call
        // after it ends.
        if (_currentTime < data->_moveResendAt || cooldown) continue;
        QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepad);
        // _moveResends starts at 0 with each new request, so kMoveResendsAtMost tries are made,
        // and giving up comes one full wait after the last of them.
        if (data->_moveResends >= peercost::kMoveResendsAtMost) {
            // The host answers no more: the next stick change goes out as a request of its own.
            gameLog("IngameLayer move of %s unanswered after %i ms; given up", gamepad.c_str(), waitedMs);
            // With _awaitingMove false, changePlayerDirection again compares the requested speed
            // with the real movement, so a held stick can pass as a new request.
            data->_awaitingMove = false;
            data->_moveSentAt = -1.0f;
            if (joystick) joystick->moveCommandReceived();
            continue;
        }
        ++data->_moveResends;
        // The wait doubles with each try: if the first wait is F, then 2F follows the first
        // resend, 4F the second and 8F the third, up to kMoveResendLongestSeconds. The count is
        // raised before the shift, so F itself is not used twice.
        const float wait = float(std::min(peercost::kMoveResendLongestSeconds,
                                          peercost::kMoveResendFirstSeconds * double(1 << data->_moveResends)));
        data->_moveResendAt = _currentTime + wait;
        // A player down or gone sends nothing now; the try counts all the same.
        MoveableElementLayer* element = getPlayerElementByGamepad(gamepad);
        if (!element || !element->hasHP() || isCharacterBusy(element, true)) continue;
        MoveCommandData* move = requestMove(element, data);
        gameLog("IngameLayer move of %s unanswered after %i ms; angle %.0f speed %.1f sent again", gamepad.c_str(),
                waitedMs, double(move->angle), double(move->speed));
    }
}

void IngameLayer::lockWeaponDirection(const std::string& gamepadName, bool lock) {
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    // This changes the local element at once and sends no request.
    if (element && element->hasHP()) element->lockWeaponRotation(lock);
}

void IngameLayer::changeWeaponDirection(const std::string& gamepadName, POSCHANGE& change) {
    if (!steeredHere(gamepadName)) return;
    MoveableElementLayer* element = getPlayerElementByGamepad(gamepadName);
    PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName);
    // Aim updates go out only between fire start and fire stop. Outside that time, moving the
    // cursor causes no traffic.
    if (!element || !element->hasHP() || !data || !data->_isFiring) return;
    if (_currentMatch.isInCooldown()) return;
    _clientSenders.sendUpdateWeaponDirectionToHost(element->getElementUID(), getWeaponAngle(element, change));
}

// Host side. The network play has already refused requests for elements the sender does not steer.

void IngameLayer::onFireStartRequest(FireStartCommandRequest* request) {
    FireStartData* data = request->getData();
    if (!data || !_map) return;
    // The uid is looked up again on the host, since the element may have been removed while the
    // request was under way. Such a request is dropped without an answer.
    if (dynamic_cast<MoveableElementLayer*>(_map->getElementLayerByUID(data->elementUID))) {
        _hostSenders.sendFireStartCommandFromHost(data);
    }
}

void IngameLayer::onBoostSpeedRequest(BoostSpeedCommandRequest* request) {
    if (!_map) return;
    qvDefaultElement* element = _map->getElementByUID(request->elementUID);
    if (!element) return;
    gameDetailLog("IngameLayer::onBoostSpeedRequest angle=%f", double(request->angle));
    // The command carries the element's position as the host has it now, not one supplied by the
    // client.
    _hostSenders.sendBoostSpeedCommandFromHost(request->start, request->elementUID, request->angle,
                                               element->getElementPosition());
}

void IngameLayer::onMoveRequest(MoveCommandRequest* request) {
    MoveCommandData* requested = request->getData();
    if (!requested || !_map) return;
    auto* element = dynamic_cast<MoveableElementLayer*>(_map->getElementLayerByUID(requested->elementUID));
    if (!element) return;
    MoveCommandData* move = element->getCurrentMoveCommandData();
    // The position is predicted for the moment the command takes effect, so that clients start the
    // move from where the element will be by then.
    move->pos = element->getPredictedFuturePosition(HostSenders::delayApply());
    move->angle = requested->angle;
    move->speed = requested->speed;
    // The number goes back unchanged so that the client can match the answer to its request.
    move->requestNumber = requested->requestNumber;
    gameDetailLog("IngameLayer::onMoveRequest %s element %i angle %.0f speed %.1f at (%.0f, %.0f)",
                  getSteeringGamepad(requested->elementUID).c_str(), requested->elementUID, double(move->angle),
                  double(move->speed), double(move->pos.x), double(move->pos.y));
    _hostSenders.sendMoveCommandFromHost(move);
}

void IngameLayer::onUpdateWeaponRequest(UpdateWeaponCommandRequest* request) {
    // Passed on as it came, without a look at the map. Only a request with no data is dropped.
    if (request->getData()) _hostSenders.sendUpdateWeaponCommandFromHost(request->getData());
}

void IngameLayer::onUpdateWeaponDirectionRequest(UpdateWeaponDirectionRequest* request) {
    _hostSenders.sendUpdateWeaponDirectionFromHost(request->elementUID, request->angle);
}

void IngameLayer::onExitVehicleRequest(ExitVehicleCommandRequest* request) {
    if (!_map) return;
    const GameElementType none = kNoElementType;
    // The vehicle is searched by type and uid. One without a driver is skipped, so a second exit
    // request for a vehicle already left sends nothing.
    for (DefaultElementLayer* element : _map->getElementLayerListByType(ELEMENT_PLAYER_TANK, none, none, none, none)) {
        auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
        if (!vehicle || !vehicle->getChar() || vehicle->getElementUID() != request->vehicleUID) continue;
        // The character's uid is read from the vehicle and not from the request, so the one who
        // gets out is the one the host has inside.
        _hostSenders.sendExitVehicleFromHost(vehicle->getChar()->getElementUID(), request->vehicleUID,
                                             request->lastAngle, request->lastSpeed);
        return;
    }
}

void IngameLayer::onPickupOrDownRequest(PickupCommandRequest* request) {
    if (!_map) return;
    auto* character = dynamic_cast<CharElementLayer*>(_map->getElementLayerByUID(request->operatorElementUID));
    if (!character) return;
    // 1 picks up and -1 puts down. Other values do nothing.
    if (request->doPickup == 1) {
        _hostSenders.sendElementPickupCommandFromHost(request->operatorElementUID, request->pickupElementUID);
    } else if (request->doPickup == -1) {
        // Only what the character carries can be put down.
        DefaultElementLayer* carried = character->getElementPickedUp();
        if (!carried || carried->getElementUID() != request->pickupElementUID) {
            gameLog("IngameLayer::onPickupOrDownRequest element %i is not carried by %i", request->pickupElementUID,
                    request->operatorElementUID);
            return;
        }
        // The object lands 30 units in front of the body: at angle 0 the offset is (30, 0), at a
        // quarter turn (0, 30). Without a body it lands on the character's own position.
        tern::Vec2 drop = character->getPosition();
        if (b2Body* body = character->getBody()) {
            const float angle = body->GetAngle();
            drop += tern::Vec2(30.0f * std::cos(angle), 30.0f * std::sin(angle));
        }
        _hostSenders.sendElementPickdownCommandFromHost(request->operatorElementUID, request->pickupElementUID, drop);
    }
}

void IngameLayer::onRemovePlayerRequest(const std::string& gamepadName) {
    if (!LevelModel::hasInstanceByGamepadName(gamepadName)) {
        gameLog("IngameLayer::onRemovePlayerRequest no model for gamepad %s", gamepadName.c_str());
        return;
    }
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    // A player in a tank is removed through the vehicle's uid, the same choice that
    // getPlayerElementByGamepad makes.
    const int uid = model->isInTank() ? model->getPlayerVehicleElementUID() : model->getPlayerCharElementUID();
    _hostSenders.sendElementRemoveFromHost(uid, 0.0f);
}
