#pragma once
// The local side of a match before it starts: the slot lists of each side with the side's
// character look, the preset and playable looks, the team the local players chose, and the
// computer's name as the platform side reports it. Main thread only.
#include <map>
#include <string>

#include "game/base/GameTypes.h"
#include "game/net/PlayerSlotData.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"

class PlayerModel : public tern::Ref {
public:
    static PlayerModel* sharedInstance();

    // Asks the platform side for the device data (bridge::kCppRequestDeviceData).
    void requestDeviceData();
    // Handler of bridge::kNativeReceiveDeviceData: stores "name". Parameters that are not a map, or a
    // "name" that is not a string, are logged and ignored.
    void onNativeReceiveDeviceData(tern::Ref* sender, const tern::Value& params);
    // "" until the platform side answered.
    std::string getDeviceName() const;

    // Four empty slots with the look, named "player"; stored for the team (replacing its list).
    tern::Vector<PlayerSlotData*> createSlotList(int teamIndex, CharAnimationStyle style);
    // The team's stored list (the same slot objects); empty for a team without one.
    tern::Vector<PlayerSlotData*> getSlotList(int teamIndex) const;
    void changeStyleByTeamIndex(int teamIndex, CharAnimationStyle style);
    PlayerProperties* createNewNpcForMatch();
    // 2 for team 0, 6 for team 1, 2 otherwise.
    CharAnimationStyle getPredefinedCharStyleByTeamIndex(int teamIndex) const;
    // The three team looks: 1, 2 and 6.
    bool isValidAnimationType(CharAnimationStyle style) const;

    // The team (0 or 1) the local players chose; -1 when no choice is pending.
    int preferredTeamIndex = -1;

private:
    PlayerModel() = default;

    std::map<int, tern::Vector<PlayerSlotData*>> _slotLists;
    std::map<std::string, std::string> _deviceData;
};
