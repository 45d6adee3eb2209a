// The clients' requests to the host.
#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "game/net/ServerModel.h"

// The host looks up the slot by this gamepad name and marks it ready only when that slot belongs
// to the sending client; otherwise it logs and ignores the request.
void ServerModel::sendPlayerReadyToHost(std::string gamepadName) {
    gameLog("ServerModel::sendPlayerReadyToHost %s", gamepadName.c_str());
    PlayerReadyCommand* request = PlayerReadyCommand::create();
    // Moving the name leaves the parameter with an unspecified value, so the log line has to come
    // before this.
    request->gamepadName = std::move(gamepadName);
    sendCommandRequestToHost(request->toString());
}

// The host passes the new angle on only when the sender steers this element.
void ServerModel::sendUpdateWeaponDirectionToHost(int elementUID, float angle) {
    UpdateWeaponDirectionRequest* request = UpdateWeaponDirectionRequest::create();
    request->elementUID = elementUID;
    request->angle = angle;
    sendCommandRequestToHost(request->toString());
}

// Steering is checked against vehicleUID, not charUID. lastSpeed is relative and must lie between
// 0 and 1: the host refuses the whole request for 1.2 rather than clamping it.
void ServerModel::sendExitVehicleRequestToHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    ExitVehicleCommandRequest* request = ExitVehicleCommandRequest::create();
    request->charUID = charUID;
    request->vehicleUID = vehicleUID;
    request->lastAngle = lastAngle;
    request->lastSpeed = lastSpeed;
    sendCommandRequestToHost(request->toString());
}

// The caller fills elementUID and speed beforehand, since the host checks both: the sender must
// steer the element, and the speed must be from 0 to 1.
void ServerModel::sendMoveCommandRequestToHost(MoveCommandData* data) {
    MoveCommandRequest* request = MoveCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

// A stop is an ordinary move with speed 0, the lowest value the host's range check lets through.
// The fields not set here keep what create() gave them.
void ServerModel::sendMoveStopCommandRequestToHost(int elementUID) {
    MoveCommandData* data = MoveCommandData::create();
    data->elementUID = elementUID;
    data->speed = 0.0f;
    sendMoveCommandRequestToHost(data);
}

void ServerModel::sendFireStartRequestToHost(bool start, int elementUID, float angle, float wpnAngle) {
    FireStartData* data = FireStartData::create();
    data->start = start;
    data->elementUID = elementUID;
    data->angle = angle;
    data->wpnAngle = wpnAngle;
    FireStartCommandRequest* request = FireStartCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

// Needs no seat, so a client that only watches can ask too. The host drops a request over its map
// rate without answering, so a call does not guarantee a map.
void ServerModel::sendMapRequestToHost() {
    gameLog("ServerModel::sendMapRequestToHost");
    // Time and request state are set before the send, so whatever handles the answer finds them in
    // place.
    _mapRequestTime = TimeUtil::msNowLocal();
    _mapRequest.start();
    sendCommandRequestToHost(MapCommandRequest::create()->toString());
}

// The host refuses a weapon type outside its table and negative ammunition: 0 passes, -1 does not.
void ServerModel::sendUpdateWeaponRequestToHost(int elementUID, int weaponType, int ammo) {
    UpdateWeaponData* data = UpdateWeaponData::create();
    data->weaponType = weaponType;
    data->ammo = ammo;
    data->elementUID = elementUID;
    UpdateWeaponCommandRequest* request = UpdateWeaponCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

// The operator is the element the sender must steer; the host's reading does not check the picked
// element.
void ServerModel::sendElementPickupRequestToHost(int operatorElementUID, int pickupElementUID) {
    PickupCommandRequest* request = PickupCommandRequest::create();
    request->operatorElementUID = operatorElementUID;
    request->pickupElementUID = pickupElementUID;
    request->doPickup = 1;
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendElementPickdownRequestToHost(int operatorElementUID, int pickupElementUID) {
    PickupCommandRequest* request = PickupCommandRequest::create();
    request->operatorElementUID = operatorElementUID;
    request->pickupElementUID = pickupElementUID;
    // Picking up and putting down share one request kind and event; only this sign tells them
    // apart, 1 for up and -1 for down.
    request->doPickup = -1;
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendItemApplyRequestToHost(int operatorElementUID, int itemType) {
    ItemApplyCommandRequest* request = ItemApplyCommandRequest::create();
    request->itemType = itemType;
    request->operatorElementUID = operatorElementUID;
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendBoostSpeedRequestToHost(bool start, int elementUID, float angle) {
    BoostSpeedCommandRequest* request = BoostSpeedCommandRequest::create();
    request->start = start;
    request->elementUID = elementUID;
    request->angle = angle;
    sendCommandRequestToHost(request->toString());
}

// The host only sets a flag for this and writes the record once at the end of its frame, so
// several askers share one writing.
void ServerModel::sendMatchRequestToHost() { sendCommandRequestToHost(MatchRequest::create()->toString()); }

// The host accepts joins only while the match is being prepared. Asking again for a seated gamepad
// is a move: its old slot is emptied first, so a move that finds no slot loses the seat.
void ServerModel::sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID) {
    gameLog("ServerModel::sendMatchJoinRequestToHost %s -> slot %i", gamepadName.c_str(), slotUID);
    _seatsAsked.insert(gamepadName);
    MatchJoinRequest* request = MatchJoinRequest::create();
    request->gamepadName = gamepadName;
    request->slotUID = slotUID;
    sendCommandRequestToHost(request->toString());
}
