/*
 * Keeps the slot lists by team and the device name for the local side of a match. The name takes
 * two steps: requestDeviceData sends a message, and onNativeReceiveDeviceData stores the answer
 * when it comes. Slot lists are returned as copies that share their slot objects, so a style
 * changed through one copy shows in the others.
 */
#include "game/models/PlayerModel.h"

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"

// Built on the first call; nothing here deletes it.
PlayerModel* PlayerModel::sharedInstance() {
    static PlayerModel* instance = new PlayerModel();
    return instance;
}

void PlayerModel::requestDeviceData() {
    sendMessageWithParams(bridge::kCppRequestDeviceData, tern::Value(tern::ValueMap()));
}

void PlayerModel::onNativeReceiveDeviceData(tern::Ref* /*sender*/, const tern::Value& params) {
    if (params.getType() != tern::Value::Type::MAP) {
        gameLog("PlayerModel::onNativeReceiveDeviceData: parameters are not a map; ignored");
        return;
    }
    const tern::ValueMap& map = params.asValueMap();
    auto it = map.find(bridge::param::kName);
    if (it == map.end() || it->second.getType() != tern::Value::Type::STRING) {
        gameLog("PlayerModel::onNativeReceiveDeviceData: no \"name\" text; ignored");
        return;
    }
    _deviceData[bridge::param::kName] = it->second.asString();
}

std::string PlayerModel::getDeviceName() const {
    auto it = _deviceData.find(bridge::param::kName);
    return it == _deviceData.end() ? std::string() : it->second;
}

tern::Vector<PlayerSlotData*> PlayerModel::createSlotList(int teamIndex, CharAnimationStyle style) {
    tern::Vector<PlayerSlotData*> slots;
    for (int i = 0; i < 4; ++i) {
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->type = SLOT_TYPE_EMPTY;
        slot->setPlayerProp(PlayerProperties::createWithTestValues());
        slot->getPlayerProp()->charAnimationStyle = style;
        slot->setPlayerStats(PlayerStats::create());
        slots.pushBack(slot);
    }
    // A second call for the same team stores new slots. A list taken earlier still holds the old
    // ones, which changeStyleByTeamIndex then no longer reaches.
    _slotLists[teamIndex] = slots;
    return slots;
}

tern::Vector<PlayerSlotData*> PlayerModel::getSlotList(int teamIndex) const {
    auto it = _slotLists.find(teamIndex);
    return it == _slotLists.end() ? tern::Vector<PlayerSlotData*>() : it->second;
}

void PlayerModel::changeStyleByTeamIndex(int teamIndex, CharAnimationStyle style) {
    for (PlayerSlotData* slot : getSlotList(teamIndex)) {
        // Slots without properties are skipped, and a team without a list gives an empty loop.
        if (slot->getPlayerProp()) slot->getPlayerProp()->charAnimationStyle = style;
    }
}

PlayerProperties* PlayerModel::createNewNpcForMatch() { return PlayerProperties::createWithTestValues(); }

CharAnimationStyle PlayerModel::getPredefinedCharStyleByTeamIndex(int teamIndex) const {
    // Every index but 1 takes the second look, including the -1 that preferredTeamIndex holds
    // while no choice is pending.
    return teamIndex == 1 ? STYLE_RAVTOK : STYLE_ALAKBA;
}

bool PlayerModel::isValidAnimationType(CharAnimationStyle style) const { return isTeamStyle(style); }
