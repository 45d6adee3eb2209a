/*
 * Keeps one team's slots in a list and answers each lookup by walking it from the front, so the
 * first match wins and a miss gives null or -1. Joining fills an empty slot in place, while an
 * update puts another object into the list, after which a slot pointer fetched earlier may no
 * longer be the team's. Totals are counted from the slot types on each call, so there is no
 * counter to keep in step.
 */
#include "game/net/TeamSlots.h"

#include "tern/base/Create.h"

TeamSlots* TeamSlots::create() { return tern::autoreleasedOrNull(new TeamSlots(), true); }

PlayerSlotData* TeamSlots::getSlotByIndex(int index) const {
    if (index < 0 || index >= int(playerSlotList.size())) return nullptr;
    return playerSlotList.at(index);
}

int TeamSlots::getSlotUIDByType(PlayerSlotType type) const {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->type == type) return slot->slotUid;
    }
    return -1;
}

bool TeamSlots::hasEmptySlots() const { return countType(SLOT_TYPE_EMPTY) > 0; }

bool TeamSlots::hasSlotsWithPlayers() const { return getTotalUsers() > 0 || getTotalNpcs() > 0; }

PlayerSlotData* TeamSlots::joinPlayer(PlayerSlotType type, const std::string& gamepadName, int slotUid) {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->type != SLOT_TYPE_EMPTY) continue;
        // A wanted slot that is taken or absent ends in null; no other slot is tried instead.
        if (slotUid != -1 && slot->slotUid != slotUid) continue;
        // Must run while the slot still has its empty look, before the player's values arrive.
        slot->keepEmptyLook();
        slot->type = type;
        slot->gamepadName = gamepadName;
        // The client UID is not set here: the host's join sets it on the returned slot, and until
        // then the new client does not steer through it.
        return slot;
    }
    return nullptr;
}

void TeamSlots::emptySlot(int slotUid) {
    for (PlayerSlotData* slot : playerSlotList) {
        // No early return, so every slot with this UID is emptied.
        if (slot->slotUid == slotUid) slot->emptySlot();
    }
}

void TeamSlots::reset() {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->getPlayerStats()) slot->getPlayerStats()->reset();
        // -1 stands for no character, and the host's steering check rejects it.
        slot->charElementUID = -1;
    }
}

int TeamSlots::countType(PlayerSlotType type) const {
    int count = 0;
    for (PlayerSlotData* slot : playerSlotList) count += slot->type == type ? 1 : 0;
    return count;
}

int TeamSlots::getTotalNpcs() const { return countType(SLOT_TYPE_NPC); }

int TeamSlots::getTotalUsers() const { return countType(SLOT_TYPE_USER); }

PlayerStats* TeamSlots::getFullStatsByTeam() const {
    PlayerStats* total = PlayerStats::create();
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->getPlayerStats()) total->addValues(slot->getPlayerStats());
    }
    return total;
}

int TeamSlots::getSlotUIDByGamepad(const std::string& gamepadName) const {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->gamepadName == gamepadName) return slot->slotUid;
    }
    return -1;
}

PlayerSlotData* TeamSlots::getSlotByGamepad(const std::string& gamepadName) const {
    // Without this check an empty name would find the first slot that has no gamepad name.
    if (gamepadName.empty()) return nullptr;
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->gamepadName == gamepadName) return slot;
    }
    return nullptr;
}

// Passing -1 finds the first slot without a character.
int TeamSlots::getSlotUIDByCharElementUID(int charElementUID) const {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->charElementUID == charElementUID) return slot->slotUid;
    }
    return -1;
}

PlayerSlotData* TeamSlots::getSlotByUID(int slotUid) const {
    for (PlayerSlotData* slot : playerSlotList) {
        if (slot->slotUid == slotUid) return slot;
    }
    return nullptr;
}

void TeamSlots::updateSlot(PlayerSlotData* slot) {
    for (int64_t i = 0; i < int64_t(playerSlotList.size()); ++i) {
        if (playerSlotList.at(i)->slotUid == slot->slotUid) {
            // Replacing at the same index keeps the slot order.
            playerSlotList.replace(i, slot);
            return;
        }
    }
}
