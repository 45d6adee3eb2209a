#pragma once
// One team of a match: its slots in slot order. Main thread only.
#include <string>

#include "game/net/PlayerSlotData.h"
#include "rapidjson/fwd.h"
#include "tern/base/Vector.h"

class TeamSlots : public tern::Ref {
public:
    // An empty team: no name, index -1, no slots.
    static TeamSlots* create();

    // Null for a negative index or one past the end.
    PlayerSlotData* getSlotByIndex(int index) const;
    // UID of the first slot of that type, -1 when none.
    int getSlotUIDByType(PlayerSlotType type) const;
    bool hasEmptySlots() const;
    // A human or a computer player holds a slot.
    bool hasSlotsWithPlayers() const;
    // Puts a player into the first empty slot (UID -1) or into the empty slot with that UID; the
    // slot's type and gamepad name change, nothing else (its look while empty is noted for
    // emptySlot). Null when there is no such empty slot.
    PlayerSlotData* joinPlayer(PlayerSlotType type, const std::string& gamepadName, int slotUid);
    void emptySlot(int slotUid);
    // Every slot: stats to 0, no character. Types, names and ready states stay.
    void reset();
    int getTotalNpcs() const;
    int getTotalUsers() const;
    // A new (autoreleased) record with the sum of every slot's counters.
    PlayerStats* getFullStatsByTeam() const;
    // An empty name matches a slot with an empty name.
    int getSlotUIDByGamepad(const std::string& gamepadName) const;
    // Null for an empty name or no match.
    PlayerSlotData* getSlotByGamepad(const std::string& gamepadName) const;
    int getSlotUIDByCharElementUID(int charElementUID) const;
    PlayerSlotData* getSlotByUID(int slotUid) const;
    // Replaces the first slot with the same UID (retaining the new one); nothing when none.
    void updateSlot(PlayerSlotData* slot);

    std::string toString() const;
    static TeamSlots* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("teamName", teamName);
        v("teamIndex", teamIndex);
        v("playerSlotList", playerSlotList);
    }

    tern::Vector<PlayerSlotData*> playerSlotList;
    std::string teamName;
    int teamIndex = -1;

private:
    int countType(PlayerSlotType type) const;
};
