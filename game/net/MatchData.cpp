/*
 * Holds the two teams and answers questions about slots, players and scores by asking team 0 and
 * then team 1. Either team may be null, and the searches and counts then pass over it. Slots are
 * found by gamepad name, slot UID, character UID or client UID, while a player's number comes from
 * the position of the name in gamepadNames. reset() returns the record to its resting state, and
 * numberNextMatch() marks the start of another match.
 */
#include "game/net/MatchData.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

MatchData* MatchData::create() { return tern::autoreleasedOrNull(new MatchData(), true); }

// Setting null releases the retained teams. Within a destructor the virtual setters resolve to
// this class's own, not to an override.
MatchData::~MatchData() {
    setTeam0(nullptr);
    setTeam1(nullptr);
}

void MatchData::setTeam0(TeamSlots* team) { game::setRetained(_team0, team); }

void MatchData::setTeam1(TeamSlots* team) { game::setRetained(_team1, team); }

TeamSlots* MatchData::getTeamByIndex(int teamIndex) {
    if (teamIndex == 0) return getTeam0();
    if (teamIndex == 1) return getTeam1();
    return nullptr;
}

void MatchData::setScoreByTeam(int teamIndex, int score) {
    TN_ASSERT(teamIndex <= 1, "invalid teamID, cant be this high");
    TN_ASSERT(teamIndex >= 0, "invalid teamID, cant be negative");
    while (_goalsScoredByTeam.size() < 2) _goalsScoredByTeam.push_back(0);
    // The list can be empty or short in a record that came from a peer, so it is filled up to two
    // entries before this write.
    _goalsScoredByTeam[size_t(teamIndex)] = score;
}

int MatchData::getScoreByTeam(int teamIndex) const {
    TN_ASSERT(_goalsScoredByTeam.size() > 0, "cant get score because it's not set");
    if (teamIndex < 0 || size_t(teamIndex) >= _goalsScoredByTeam.size()) return 0;
    return _goalsScoredByTeam[size_t(teamIndex)];
}

void MatchData::updateState(int state) {
    gameLog("MatchData state %i", state);
    matchState = state;
}

// The gamepad names, level, mode and match number stay as they are. The score calls also leave the
// goal list with at least two entries, so getScoreByTeam can be asked afterwards.
void MatchData::reset() {
    gameLog("MatchData reset()");
    if (_team0) _team0->reset();
    if (_team1) _team1->reset();
    setScoreByTeam(0, 0);
    setScoreByTeam(1, 0);
    updateState(MATCH_STATE_RESET);
    countdownCompleteTimestamp = -1;
    timeoutTimestamp = -1;
}

void MatchData::numberNextMatch() {
    // Compared before adding, so the number cannot overflow: 0 becomes 1, and kMaxMatchNumber
    // becomes 1 again. 0 is not reached a second time and keeps meaning that no match has begun.
    matchNumber = matchNumber >= kMaxMatchNumber ? 1 : matchNumber + 1;
    // A ready of the match before, still held or late on the wire, is no ready for this one.
    for (PlayerSlotData* slot : getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER) slot->readyState = 0;
    }
    gameLog("MatchData: match %i begins", matchNumber);
}

int MatchData::getGamepadIndex(const std::string& gamepadName) const {
    auto it = std::find(gamepadNames.begin(), gamepadNames.end(), gamepadName);
    return it == gamepadNames.end() ? -1 : int(it - gamepadNames.begin());
}

void MatchData::addGamepadIfAbsent(const std::string& gamepadName) {
    if (getGamepadIndex(gamepadName) == -1) gamepadNames.push_back(gamepadName);
}

void MatchData::removeGamepadName(const std::string& gamepadName) {
    auto it = std::find(gamepadNames.begin(), gamepadNames.end(), gamepadName);
    // Later names move down one place, and with them the numbers taken from getGamepadIndex: after
    // the name at index 1 goes, the player shown as P3 becomes P2.
    if (it != gamepadNames.end()) gamepadNames.erase(it);
}

tern::Vector<PlayerSlotData*> MatchData::getAllSlots() {
    tern::Vector<PlayerSlotData*> slots;
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (!team) continue;
        for (PlayerSlotData* slot : team->playerSlotList) slots.pushBack(slot);
    }
    return slots;
}

PlayerSlotData* MatchData::getSlotByGamepad(const std::string& gamepadName) {
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (!team) continue;
        if (PlayerSlotData* slot = team->getSlotByGamepad(gamepadName)) return slot;
    }
    return nullptr;
}

int MatchData::getTeamIndexByGamepad(const std::string& gamepadName) {
    // The team's -1 means that it has no such slot, so this relies on real slot UIDs never being
    // -1.
    if (getTeam0() && getTeam0()->getSlotUIDByGamepad(gamepadName) != -1) return 0;
    if (getTeam1() && getTeam1()->getSlotUIDByGamepad(gamepadName) != -1) return 1;
    return -1;
}

std::string MatchData::getClientUIDByGamepad(const std::string& gamepadName) {
    PlayerSlotData* slot = getSlotByGamepad(gamepadName);
    // An empty result can mean either no slot for the gamepad or a slot without a client.
    return slot ? slot->clientUID : std::string();
}

PlayerSlotData* MatchData::getSlotByUID(int slotUid) {
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (!team) continue;
        if (PlayerSlotData* slot = team->getSlotByUID(slotUid)) return slot;
    }
    return nullptr;
}

PlayerSlotData* MatchData::getSlotByCharUID(int charElementUID) {
    for (PlayerSlotData* slot : getAllSlots()) {
        if (slot->charElementUID == charElementUID) return slot;
    }
    return nullptr;
}

int MatchData::getTotalNpcs() {
    return (getTeam0() ? getTeam0()->getTotalNpcs() : 0) + (getTeam1() ? getTeam1()->getTotalNpcs() : 0);
}

int MatchData::getTotalUsers() {
    return (getTeam0() ? getTeam0()->getTotalUsers() : 0) + (getTeam1() ? getTeam1()->getTotalUsers() : 0);
}

int MatchData::getSeatsOfClient(const std::string& clientUID) {
    // Without this, an empty UID would count the people's slots that carry no client UID as one
    // client's seats.
    if (clientUID.empty()) return 0;
    int seats = 0;
    for (PlayerSlotData* slot : getAllSlots()) seats += slot->type == SLOT_TYPE_USER && slot->clientUID == clientUID;
    return seats;
}

bool MatchData::hasSlotsWithPlayers() {
    return (getTeam0() && getTeam0()->hasSlotsWithPlayers()) || (getTeam1() && getTeam1()->hasSlotsWithPlayers());
}

bool MatchData::hasSeatForAPerson() {
    for (PlayerSlotData* slot : getAllSlots()) {
        if (slot->isEmpty() || slot->isNpc()) return true;
    }
    return false;
}

int MatchData::totalPlayersNotReady() {
    int count = 0;
    // Empty slots and computer players do not count, so a match without people gives 0.
    for (PlayerSlotData* slot : getAllSlots()) count += slot->type == SLOT_TYPE_USER && !slot->isReady() ? 1 : 0;
    return count;
}

TeamSlots* MatchData::getTeamWithEmptySlot() {
    // Team 0 wins whenever it qualifies. Team sizes are not compared.
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (team && team->hasEmptySlots()) return team;
    }
    return nullptr;
}

TeamSlots* MatchData::getTeamWithNoUser() {
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (team && team->getTotalUsers() == 0) return team;
    }
    return nullptr;
}

PlayerSlotData* MatchData::joinPlayer(PlayerSlotType type, const std::string& gamepadName, int slotUid) {
    if (slotUid == -1) {
        // Only one team is asked here: if it returns null, the other is not tried. The second
        // choice has no empty slot but also no person in it.
        TeamSlots* team = getTeamWithEmptySlot();
        if (!team) team = getTeamWithNoUser();
        return team ? team->joinPlayer(type, gamepadName, -1) : nullptr;
    }
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        if (!team) continue;
        // Null from team 0 is not final, as the UID may belong to team 1.
        if (PlayerSlotData* slot = team->joinPlayer(type, gamepadName, slotUid)) return slot;
    }
    return nullptr;
}

void MatchData::emptySlot(int slotUid) {
    for (TeamSlots* team : {getTeam0(), getTeam1()}) {
        // Both teams get the call, since the record does not look up which of them holds the UID.
        if (team) team->emptySlot(slotUid);
    }
}

void MatchData::updateSlot(int teamIndex, PlayerSlotData* slot) {
    // An index other than 0 or 1, or a team not set, leaves the record unchanged.
    if (TeamSlots* team = getTeamByIndex(teamIndex)) team->updateSlot(slot);
}
