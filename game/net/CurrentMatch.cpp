/*
 * Answers questions about the match from one retained record and falls back to fixed answers while
 * none is set: false, null, a draw, or the default level and mode. The methods read the field
 * itself, not the virtual getter, so a subclass overriding that getter leaves these answers
 * unchanged.
 */
#include "game/net/CurrentMatch.h"

#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/net/MatchData.h"

// Setting null releases the record; from a destructor the virtual setter runs this class's own
// version.
CurrentMatch::~CurrentMatch() { setArenaMatchData(nullptr); }

void CurrentMatch::setArenaMatchData(MatchData* match) { game::setRetained(_arenaMatchData, match); }

bool CurrentMatch::isPaused() const { return _arenaMatchData && _arenaMatchData->isPaused(); }

bool CurrentMatch::isInCooldown() const {
    // An end at 5000 gives true at 4999 and false at 5000.
    return _arenaMatchData && _arenaMatchData->getCountdownCompleteTimestamp() > TimeUtil::msNowServer();
}

int CurrentMatch::getCurrentLevel() const { return _arenaMatchData ? _arenaMatchData->getCurrentLevel() : -1; }

int CurrentMatch::getCurrentMode() const { return _arenaMatchData ? _arenaMatchData->getCurrentMode() : 1; }

bool CurrentMatch::hasGamepadInSlot(const std::string& gamepadName) const {
    return _arenaMatchData && _arenaMatchData->getSlotByGamepad(gamepadName) != nullptr;
}

PlayerStats* CurrentMatch::getPlayerStatByCharUID(int charUID) const {
    if (!_arenaMatchData) return nullptr;
    PlayerSlotData* slot = _arenaMatchData->getSlotByCharUID(charUID);
    return slot ? slot->getPlayerStats() : nullptr;
}

PlayerStats* CurrentMatch::getCountingStatsByCharUID(int charUID) const {
    if (!_arenaMatchData || !_arenaMatchData->isRunning()) return nullptr;
    return getPlayerStatByCharUID(charUID);
}

bool CurrentMatch::canStartHost() const {
    if (!_arenaMatchData || !_arenaMatchData->hasSlotsWithPlayers()) return false;
    TeamSlots* team0 = _arenaMatchData->getTeam0();
    TeamSlots* team1 = _arenaMatchData->getTeam1();
    return team0 && team1 && team0->hasSlotsWithPlayers() && team1->hasSlotsWithPlayers();
}

// At 3:1 team 0 gets 1 and team 1 gets -1. Without a record the answer equals a draw's, and an
// index other than 0 or 1 gets -1 whenever the scores differ.
int CurrentMatch::didTeamWin(int teamIndex) const {
    if (!_arenaMatchData) return 0;
    const int score0 = _arenaMatchData->getScoreByTeam(0);
    const int score1 = _arenaMatchData->getScoreByTeam(1);
    if (score0 == score1) return 0;
    if ((teamIndex == 0 && score0 > score1) || (teamIndex == 1 && score1 > score0)) return 1;
    return -1;
}
