// The senders: host commands into the batch (or to one client) with their apply times, and the
// clients' requests to the host.
#include <cmath>
#include <set>

#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/ServerModel.h"
#include "tern/base/Macros.h"

namespace {

// A delay in seconds as whole milliseconds, truncated.
int64_t delayMs(float seconds) { return int64_t(seconds * 1000.0f); }

}  // namespace

std::string ServerModel::writeMatchCommand() {
    MatchCommand* command = MatchCommand::create();
    command->setData(getArenaMatchData());
    std::string text = command->toString();
    _lastRecordBytes = text.size();
    return text;
}

void ServerModel::sendMatchFromHost() {
    if (!getArenaMatchData()) {
        gameLog("ServerModel::sendMatchFromHost without a match; nothing sent");
        return;
    }
    std::string text = writeMatchCommand();
    // Clients take a record on arrival and queue everything else by apply time, so where in the
    // batch the newer record stands changes nothing for them.
    const int state = getArenaMatchData()->matchState;
    if (_matchCommandAt < _outgoingHostData.size() && _matchCommandState == state) {
        _outgoingHostData[_matchCommandAt] = std::move(text);
        return;
    }
    sendCommandToAllClientsViaHost(text);
    _matchCommandAt = _outgoingHostData.size() - 1;
    _matchCommandState = state;
}

void ServerModel::sendMatchToClient(const std::string& clientUID) {
    if (!getArenaMatchData()) {
        gameLog("ServerModel::sendMatchToClient without a match; nothing sent");
        return;
    }
    sendCommandToSingleClientViaHost(clientUID, writeMatchCommand());
}

void ServerModel::reportSlotHolders() {
    if (!isHost() || !getArenaMatchData()) return;
    std::set<std::string> holders;
    for (PlayerSlotData* slot : getArenaMatchData()->getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER && !slot->clientUID.empty()) holders.insert(slot->clientUID);
    }
    std::string text;
    for (const std::string& clientUID : holders) text += (text.empty() ? "" : " ") + clientUID;
    if (text == _reportedSlotHolders) return;
    _reportedSlotHolders = text;
    tern::ValueMap params;
    params[bridge::param::kClientUIDs] = tern::Value(std::move(text));
    sendMessageWithParams(bridge::kCppHostSlotHolders, tern::Value(std::move(params)));
}

void ServerModel::sendPauseFromHost(bool pause) {
    if (!getArenaMatchData()) return;
    if (pause) {
        if (!getArenaMatchData()->isRunning()) return;
        getArenaMatchData()->updateState(MATCH_STATE_PAUSED);
        _pauseStartTime = TimeUtil::msNowServer();
    } else {
        if (!getArenaMatchData()->isPaused()) return;
        getArenaMatchData()->setTimeoutTimestamp(getArenaMatchData()->getTimeoutTimestamp() + TimeUtil::msNowServer() -
                                                 _pauseStartTime);
        getArenaMatchData()->updateState(MATCH_STATE_RUNNING);
    }
    sendMatchFromHost();
    GameModeCommand* command = GameModeCommand::create();
    command->gameModeAction = "pause";
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendPlaySoundFromHost(int soundID) {
    PlaySoundCommand* command = PlaySoundCommand::create();
    command->soundID = soundID;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendAddSpriteFromHost(int spriteNum, tern::Vec2 pos, int zSort, int userData) {
    AddSpriteCommand* command = AddSpriteCommand::create();
    command->spriteNum = spriteNum;
    command->spritePos = tern::Vec2(std::round(pos.x), std::round(pos.y));
    command->zSort = zSort;
    command->userData = userData;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendElementPositionCorrectionFromHost(tern::Vector<ElementData*> list) {
    ElementPositionCorrectionCommand* command = ElementPositionCorrectionCommand::create();
    command->dataList = std::move(list);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendElementPropertyUpdateFromHost(int64_t delay, std::string propertyName, int elementUID,
                                                    ElementData* data) {
    ElementPropertyUpdateCommand* command = ElementPropertyUpdateCommand::create();
    command->propertyName = std::move(propertyName);
    command->elementUID = elementUID;
    command->setData(data ? data : ElementData::create());
    command->applyTime = getNextApplyTime() + delay;
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendElementBodyUpdateFromHost(int elementUID, tern::Vec2 pos, tern::Vec2 velocity, int angleDeg,
                                                int64_t delay) {
    ElementBodyUpdateCommand* command = ElementBodyUpdateCommand::create();
    command->elementUID = elementUID;
    command->position = pos;
    command->velocity = velocity;
    command->angleDeg = angleDeg;
    command->applyTime = getNextApplyTime() + delay;
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendGameModeUpdateFromHost(const char* action, GameModeData* data) {
    GameModeCommand* command = GameModeCommand::create();
    command->gameModeAction = action;
    command->setData(data ? data : GameModeData::create());
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendPlayerPropertyUpdateFromHost(const std::string& gamepadName,
                                                   PlayerPropertyUpdateCommand* command) {
    const std::string clientUID = getArenaMatchData() ? getArenaMatchData()->getClientUIDByGamepad(gamepadName) : "";
    if (clientUID.empty()) {
        gameLog("ServerModel::sendPlayerPropertyUpdateFromHost unknown client for char %i",
                command->operatorElementUID);
        return;
    }
    sendCommandToSingleClientViaHost(clientUID, command->toString());
}

void ServerModel::sendElementPickupCommandFromHost(int operatorElementUID, int pickupElementUID) {
    PickupCommand* command = PickupCommand::create();
    command->doPickup = 1;
    command->operatorElementUID = operatorElementUID;
    command->pickupElementUID = pickupElementUID;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendElementPickdownCommandFromHost(int operatorElementUID, int pickupElementUID, tern::Vec2 pos) {
    PickupCommand* command = PickupCommand::create();
    command->doPickup = -1;
    command->operatorElementUID = operatorElementUID;
    command->pickupElementUID = pickupElementUID;
    command->position = pos;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendNewElementFromHost(ElementData* data, float delaySec) {
    NewElementCommand* command = NewElementCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime() + delayMs(delaySec);
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendMoveCommandFromHost(MoveCommandData* data) {
    MoveCommand* command = MoveCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendHitFromHost(HitCommand* command) {
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendElementRemoveFromHost(int elementUID, float delaySec) {
    gameDetailLog("ServerModel::sendElementRemoveFromHost %i", elementUID);
    ElementRemoveCommand* command = ElementRemoveCommand::create();
    command->elementUID = elementUID;
    command->applyTime = getNextApplyTime() + delayMs(delaySec);
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendEnterVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    gameLog("ServerModel::sendEnterVehicleFromHost");
    EnterVehicleCommand* command = EnterVehicleCommand::create();
    command->charUID = charUID;
    command->vehicleUID = vehicleUID;
    command->lastAngle = lastAngle;
    command->lastSpeed = lastSpeed;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendExitVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    ExitVehicleCommand* command = ExitVehicleCommand::create();
    command->charUID = charUID;
    command->vehicleUID = vehicleUID;
    command->lastAngle = lastAngle;
    command->lastSpeed = lastSpeed;
    command->applyTime = getNextApplyTime();
    gameLog("ServerModel::sendExitVehicleFromHost, time %lli", (long long)command->applyTime);
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendFireStartCommandFromHost(FireStartData* data) {
    FireStartCommand* command = FireStartCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendUpdateWeaponCommandFromHost(UpdateWeaponData* data) {
    UpdateWeaponCommand* command = UpdateWeaponCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendUpdateWeaponDirectionFromHost(int elementUID, float angle) {
    UpdateWeaponDirectionCommand* command = UpdateWeaponDirectionCommand::create();
    command->elementUID = elementUID;
    command->angle = angle;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendNpcUpdateFromHost(NpcUpdateCommand* command) {
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendBoostSpeedCommandFromHost(bool start, int elementUID, float angle, tern::Vec2 pos) {
    BoostSpeedCommand* command = BoostSpeedCommand::create();
    command->start = start;
    command->elementUID = elementUID;
    command->angle = angle;
    command->pos = pos;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendDodgeAndFallFromHost(tern::Vec2 fallPos, int elementUIDFall, int elementUIDDodge) {
    FallCommand* command = FallCommand::create();
    command->fallPos = fallPos;
    command->elementUIDFall = elementUIDFall;
    command->elementUIDDodge = elementUIDDodge;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void ServerModel::sendMapFromHost(const std::string& clientUID, float curTime, const std::string& mapName,
                                  tern::Vector<ElementData*>& elements) {
    TN_ASSERT(isHost(), "method only allowed when host");
    gameLog("ServerModel::sendMapFromHost %s", clientUID.c_str());
    MapData* map = MapData::create();
    map->serverTime = TimeUtil::msNowLocal();
    map->elements = elements;
    map->curTime = curTime;
    map->mapName = mapName;
    MapCommand* command = MapCommand::create();
    command->setData(map);
    const std::string text = command->toString();
    _lastMapBytes = text.size();
    sendCommandToSingleClientViaHost(clientUID, text);
}

void ServerModel::sendAddNpcFromHost(int teamIndex) {
    TeamSlots* team = getArenaMatchData() ? getArenaMatchData()->getTeamByIndex(teamIndex) : nullptr;
    if (!team || !team->hasEmptySlots()) return;
    team->joinPlayer(SLOT_TYPE_NPC, "", -1);
    sendMatchFromHost();
}

void ServerModel::sendRemoveAllNpcsFromHost(int teamIndex) {
    TeamSlots* team = getArenaMatchData() ? getArenaMatchData()->getTeamByIndex(teamIndex) : nullptr;
    if (!team) return;
    for (PlayerSlotData* slot : tern::Vector<PlayerSlotData*>(team->playerSlotList)) {
        if (slot->isNpc()) team->emptySlot(slot->slotUid);
    }
    sendMatchFromHost();
}

void ServerModel::sendPlayerReadyToHost(std::string gamepadName) {
    gameLog("ServerModel::sendPlayerReadyToHost %s", gamepadName.c_str());
    PlayerReadyCommand* request = PlayerReadyCommand::create();
    request->gamepadName = std::move(gamepadName);
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendUpdateWeaponDirectionToHost(int elementUID, float angle) {
    UpdateWeaponDirectionRequest* request = UpdateWeaponDirectionRequest::create();
    request->elementUID = elementUID;
    request->angle = angle;
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendExitVehicleRequestToHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    ExitVehicleCommandRequest* request = ExitVehicleCommandRequest::create();
    request->charUID = charUID;
    request->vehicleUID = vehicleUID;
    request->lastAngle = lastAngle;
    request->lastSpeed = lastSpeed;
    sendCommandRequestToHost(request->toString());
}

void ServerModel::sendMoveCommandRequestToHost(MoveCommandData* data) {
    MoveCommandRequest* request = MoveCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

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

void ServerModel::sendMapRequestToHost() {
    gameLog("ServerModel::sendMapRequestToHost");
    _mapRequestTime = TimeUtil::msNowLocal();
    _mapRequest.start();
    sendCommandRequestToHost(MapCommandRequest::create()->toString());
}

void ServerModel::sendUpdateWeaponRequestToHost(int elementUID, int weaponType, int ammo) {
    UpdateWeaponData* data = UpdateWeaponData::create();
    data->weaponType = weaponType;
    data->ammo = ammo;
    data->elementUID = elementUID;
    UpdateWeaponCommandRequest* request = UpdateWeaponCommandRequest::create();
    request->setData(data);
    sendCommandRequestToHost(request->toString());
}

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

void ServerModel::sendMatchRequestToHost() { sendCommandRequestToHost(MatchRequest::create()->toString()); }

void ServerModel::sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID) {
    gameLog("ServerModel::sendMatchJoinRequestToHost %s -> slot %i", gamepadName.c_str(), slotUID);
    _seatsAsked.insert(gamepadName);
    MatchJoinRequest* request = MatchJoinRequest::create();
    request->gamepadName = gamepadName;
    request->slotUID = slotUID;
    sendCommandRequestToHost(request->toString());
}
