/*
 * Turns a local player's actions into requests to the host. Each sender creates a request object,
 * fills in its members, writes it as text with toString() and passes that text to
 * sendCommandRequestToHost, the one place here that reaches the bridge. Where a request carries a
 * record, the record is handed over with setData() before the text is written. Nothing is
 * returned, so a caller cannot tell a dropped request from one that went out, and the senders pass
 * their arguments on unchecked.
 */
#include "game/net/ClientSenders.h"

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ClientRequests.h"

// The limit counts the bytes of the written text, not its characters, and a text of exactly
// wire::kMaxRequestBytes still goes out.
void ClientSenders::sendCommandRequestToHost(const std::string& text) {
    // The host's transport ends a connection that sends a longer one.
    if (text.size() > wire::kMaxRequestBytes) {
        gameLog("ServerModel: a request of %zu bytes is more than the host reads; dropped", text.size());
        return;
    }
    tern::ValueMap params;
    params[bridge::param::kMessage] = tern::Value(text);
    sendMessageWithParams(bridge::kCppClientSendToHost, tern::Value(std::move(params)));
}

void ClientSenders::sendPlayerReadyToHost(std::string gamepadName, int matchNumber) {
    gameLog("ServerModel::sendPlayerReadyToHost %s for match %i", gamepadName.c_str(), matchNumber);
    PlayerReadyCommand* request = PlayerReadyCommand::create();
    // The log line has to come first: this move takes the name out of the parameter.
    request->gamepadName = std::move(gamepadName);
    request->matchNumber = matchNumber;
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendUpdateWeaponDirectionToHost(int elementUID, float angle) {
    UpdateWeaponDirectionRequest* request = UpdateWeaponDirectionRequest::create();
    request->elementUID = elementUID;
    request->angle = angle;
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendExitVehicleRequestToHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    ExitVehicleCommandRequest* request = ExitVehicleCommandRequest::create();
    request->charUID = charUID;
    request->vehicleUID = vehicleUID;
    request->lastAngle = lastAngle;
    request->lastSpeed = lastSpeed;
    sendCommandRequestToHost(request->toString());
}

// The text is written before this returns, so a later change to the record does not alter what
// this request says.
void ClientSenders::sendMoveCommandRequestToHost(MoveCommandData* data) {
    MoveCommandRequest* request = MoveCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

// A stop has no request kind of its own: it is a move at speed 0, and the record's other members
// keep what create() gave them.
void ClientSenders::sendMoveStopCommandRequestToHost(int elementUID) {
    MoveCommandData* data = MoveCommandData::create();
    data->elementUID = elementUID;
    data->speed = 0.0f;
    sendMoveCommandRequestToHost(data);
}

// Ceasing fire goes through here too, with `start` false; the angles are sent in both cases.
void ClientSenders::sendFireStartRequestToHost(bool start, int elementUID, float angle, float wpnAngle) {
    FireStartData* data = FireStartData::create();
    data->start = start;
    data->elementUID = elementUID;
    data->angle = angle;
    data->wpnAngle = wpnAngle;
    FireStartCommandRequest* request = FireStartCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendUpdateWeaponRequestToHost(int elementUID, int weaponType, int ammo) {
    UpdateWeaponData* data = UpdateWeaponData::create();
    data->weaponType = weaponType;
    data->ammo = ammo;
    data->elementUID = elementUID;
    UpdateWeaponCommandRequest* request = UpdateWeaponCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendElementPickupRequestToHost(int operatorElementUID, int pickupElementUID) {
    PickupCommandRequest* request = PickupCommandRequest::create();
    request->operatorElementUID = operatorElementUID;
    request->pickupElementUID = pickupElementUID;
    // The member starts at 0, which is neither direction, so it must be set: 1 here, -1 in
    // sendElementPickdownRequestToHost.
    request->doPickup = 1;
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendElementPickdownRequestToHost(int operatorElementUID, int pickupElementUID) {
    PickupCommandRequest* request = PickupCommandRequest::create();
    request->operatorElementUID = operatorElementUID;
    request->pickupElementUID = pickupElementUID;
    request->doPickup = -1;
    sendCommandRequestToHost(request->toString());
}

// Both arguments are plain ints, so a swapped pair still compiles: the operator comes first, then
// the item type.
void ClientSenders::sendItemApplyRequestToHost(int operatorElementUID, int itemType) {
    ItemApplyCommandRequest* request = ItemApplyCommandRequest::create();
    request->itemType = itemType;
    request->operatorElementUID = operatorElementUID;
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendBoostSpeedRequestToHost(bool start, int elementUID, float angle) {
    BoostSpeedCommandRequest* request = BoostSpeedCommandRequest::create();
    // All three defaults (true, -1, -1) are overwritten, so ending a boost also sends the caller's
    // angle.
    request->start = start;
    request->elementUID = elementUID;
    request->angle = angle;
    sendCommandRequestToHost(request->toString());
}

void ClientSenders::sendMatchRequestToHost() { sendCommandRequestToHost(MatchRequest::create()->toString()); }
