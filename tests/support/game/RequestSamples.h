#pragma once
// Requests of every kind the host reads, as the game's own client writes them, for tests that send
// a host each kind (the request table's, the host's cost under floods).
#include <map>
#include <string>

#include "game/base/GameTypes.h"
#include "game/net/ClientRequests.h"

namespace game::test {

// One request of each kind of the host's table, by name, as the game's own client sends it for the
// player of `gamepad` in the slot `slotUid` steering `elementUID`; a join is of a new gamepad, "pad".
inline std::map<std::string, std::string> requestSamples(int elementUID, const std::string& gamepad, int slotUid) {
    auto* ready = PlayerReadyCommand::create();
    ready->gamepadName = gamepad;
    auto* aim = UpdateWeaponDirectionRequest::create();
    aim->elementUID = elementUID;
    auto* exit = ExitVehicleCommandRequest::create();
    exit->vehicleUID = elementUID;
    auto* move = MoveCommandRequest::create();
    auto* moveData = MoveCommandData::create();
    moveData->elementUID = elementUID;
    moveData->speed = 1;
    move->setData(moveData);
    auto* fire = FireStartCommandRequest::create();
    auto* fireData = FireStartData::create();
    fireData->elementUID = elementUID;
    fire->setData(fireData);
    auto* weapon = UpdateWeaponCommandRequest::create();
    auto* weaponData = UpdateWeaponData::create();
    weaponData->elementUID = elementUID;
    weaponData->weaponType = WEAPON_SIMPLE_1;
    weaponData->ammo = 10;
    weapon->setData(weaponData);
    auto* pickup = PickupCommandRequest::create();
    pickup->operatorElementUID = elementUID;
    pickup->doPickup = 1;
    auto* item = ItemApplyCommandRequest::create();
    item->operatorElementUID = elementUID;
    item->itemType = 41;
    auto* boost = BoostSpeedCommandRequest::create();
    boost->elementUID = elementUID;
    auto* update = MatchUpdateRequest::create();
    update->teamIndex = 0;
    PlayerSlotData* slot = PlayerSlotData::create();
    slot->slotUid = slotUid;
    PlayerProperties* prop = PlayerProperties::create();
    prop->name = "Zed";
    prop->charAnimationStyle = STYLE_RAVTOK;
    slot->setPlayerProp(prop);
    update->setSlotData(slot);
    auto* ping = PingCommandRequest::create();
    ping->sequenceNum = 5;
    auto* join = MatchJoinRequest::create();
    join->gamepadName = "pad";
    return {
        {PlayerReadyCommand::kName, ready->toString()},
        {UpdateWeaponDirectionRequest::kName, aim->toString()},
        {ExitVehicleCommandRequest::kName, exit->toString()},
        {MoveCommandRequest::kName, move->toString()},
        {FireStartCommandRequest::kName, fire->toString()},
        {MapCommandRequest::kName, MapCommandRequest::create()->toString()},
        {UpdateWeaponCommandRequest::kName, weapon->toString()},
        {PickupCommandRequest::kName, pickup->toString()},
        {ItemApplyCommandRequest::kName, item->toString()},
        {BoostSpeedCommandRequest::kName, boost->toString()},
        {MatchUpdateRequest::kName, update->toString()},
        {MatchRequest::kName, MatchRequest::create()->toString()},
        {PingCommandRequest::kName, ping->toString()},
        {MatchJoinRequest::kName, join->toString()},
    };
}

}  // namespace game::test
