/*
 * Counts people's seats per machine by mapping each seat's client UID through _machineOf on every
 * call, so the answers follow the record as it stands. seatGivingWay tallies the machines, finds
 * one that may lose a seat, then walks the slots again to choose which.
 */
#include "game/net/SeatShares.h"

#include <algorithm>
#include <map>

#include "game/net/MatchData.h"

SeatShares::SeatShares(MatchData& match, MachineOf machineOf) : _match(match), _machineOf(std::move(machineOf)) {}

bool SeatShares::isSeatOf(PlayerSlotData* slot, const std::string& machine) const {
    return slot->type == SLOT_TYPE_USER && !slot->clientUID.empty() && _machineOf(slot->clientUID) == machine;
}

int SeatShares::seatsOfMachine(const std::string& clientUID) const {
    if (clientUID.empty()) return 0;
    const std::string machine = _machineOf(clientUID);
    int seats = 0;
    for (PlayerSlotData* slot : _match.getAllSlots()) seats += isSeatOf(slot, machine) ? 1 : 0;
    return seats;
}

bool SeatShares::isMachineFull(const std::string& clientUID) const {
    return seatsOfMachine(clientUID) >= MatchData::kMaxPlayersPerMachine;
}

SeatShares::Giving SeatShares::seatGivingWay(const std::string& clientUID, int wantedSlotUID) const {
    const tern::Vector<PlayerSlotData*> slots = _match.getAllSlots();
    const std::string joining = _machineOf(clientUID);
    std::map<std::string, int> held;
    for (PlayerSlotData* slot : slots) {
        if (slot->type != SLOT_TYPE_USER || slot->clientUID.empty()) continue;
        ++held[_machineOf(slot->clientUID)];
    }
    // Indexing adds a zero entry for a machine without seats; the erase then keeps the joining
    // machine from giving way to itself.
    const int own = held[joining];
    held.erase(joining);
    // At most one machine holds more than half.
    const auto richest = std::find_if(held.begin(), held.end(), [&](const auto& entry) {
        // Of 4 slots, a machine with 3 gives way to one holding 0 or 1; a machine with 2 does not,
        // as 4 > 4 fails.
        return entry.second * 2 > int(slots.size()) && entry.second >= own + 2;
    });
    if (richest == held.end()) return {};
    Giving giving{nullptr, richest->second, int(slots.size())};
    for (PlayerSlotData* slot : slots) {
        if (!isSeatOf(slot, richest->first)) continue;
        // No break: with -1 the last match wins. A wanted slot held elsewhere leaves slot null
        // though the counts are filled.
        if (wantedSlotUID == -1 || slot->slotUid == wantedSlotUID) giving.slot = slot;
    }
    return giving;
}
