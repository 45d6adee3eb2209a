#pragma once
// The match record: two teams of slots, the gamepads taking part, the match state, the kick-off
// countdown and match end on the server clock, the level and mode, and the goals. The host owns the
// authoritative record and sends it whole; every peer replaces its copy with each one received.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/net/TeamSlots.h"
#include "rapidjson/fwd.h"
#include "tern/base/Vector.h"

// The states of a match; only the host changes them.
enum MatchState : int32_t {
    MATCH_STATE_RESET = 0,
    MATCH_STATE_PREPARE = 1,
    MATCH_STATE_LOADING = 2,
    MATCH_STATE_BEGINNING = 3,
    MATCH_STATE_RUNNING = 4,
    MATCH_STATE_TIMEOUT = 5,
    MATCH_STATE_PAUSED = 6,
};

class MatchData : public tern::Ref {
public:
    // Players one machine can have: the keyboard and mouse are one, and each of the 16 joysticks
    // GLFW reports (GLFW_JOYSTICK_1 to GLFW_JOYSTICK_LAST) one more. No client plays with more, so
    // none holds more seats.
    static constexpr int kMaxPlayersPerMachine = 1 + 16;

    static MatchData* create();
    ~MatchData() override;

    // Retain the new team and release the old; the same team again changes nothing.
    virtual TeamSlots* getTeam0() { return _team0; }
    virtual void setTeam0(TeamSlots* team);
    virtual TeamSlots* getTeam1() { return _team1; }
    virtual void setTeam1(TeamSlots* team);
    // Team 0 or 1; null for any other index.
    TeamSlots* getTeamByIndex(int teamIndex);

    // Index 0 or 1 (anything else is a programming error); the goal list grows to two entries first.
    void setScoreByTeam(int teamIndex, int score);
    // 0 for an index outside the list; asking before any score was set is a programming error.
    int getScoreByTeam(int teamIndex) const;
    // Whether goal counts are stored (a peer's record may come without them).
    bool hasScores() const { return !_goalsScoredByTeam.empty(); }

    // Logs the new state and stores it; no transition is refused here.
    void updateState(int state);
    bool isPrepare() const { return matchState == MATCH_STATE_PREPARE; }
    bool isLoading() const { return matchState == MATCH_STATE_LOADING; }
    bool isBeginning() const { return matchState == MATCH_STATE_BEGINNING; }
    bool isRunning() const { return matchState == MATCH_STATE_RUNNING; }
    bool isTimeout() const { return matchState == MATCH_STATE_TIMEOUT; }
    bool isPaused() const { return matchState == MATCH_STATE_PAUSED; }

    void setCountdownCompleteTimestamp(int64_t ms) { countdownCompleteTimestamp = ms; }
    int64_t getCountdownCompleteTimestamp() const { return countdownCompleteTimestamp; }
    void setTimeoutTimestamp(int64_t ms) { timeoutTimestamp = ms; }
    int64_t getTimeoutTimestamp() const { return timeoutTimestamp; }
    void setCurrentLevel(int level) { currentLevel = level; }
    int getCurrentLevel() const { return currentLevel; }
    void setCurrentMode(int mode) { currentMode = mode; }
    int getCurrentMode() const { return currentMode; }

    // Both teams reset, scores 0, state 0, both timestamps -1.
    void reset();
    // Host side, as a match begins loading: the next match number (1 after the greatest), and every
    // person's slot unready, so that the start waits for each player's ready of this match.
    void numberNextMatch();
    int getMatchNumber() const { return matchNumber; }

    // Position in gamepadNames (exact comparison), -1 when absent.
    int getGamepadIndex(const std::string& gamepadName) const;
    void addGamepadIfAbsent(const std::string& gamepadName);
    void removeGamepadName(const std::string& gamepadName);

    // Team 0's slots in order, then team 1's.
    tern::Vector<PlayerSlotData*> getAllSlots();
    // Team 0 searched first; null for an empty name or no match.
    PlayerSlotData* getSlotByGamepad(const std::string& gamepadName);
    // 0 or 1 for the team holding the name (an empty name matches an empty slot), else -1.
    int getTeamIndexByGamepad(const std::string& gamepadName);
    std::string getClientUIDByGamepad(const std::string& gamepadName);
    PlayerSlotData* getSlotByUID(int slotUid);
    PlayerSlotData* getSlotByCharUID(int charElementUID);
    int getTotalNpcs();
    int getTotalUsers();
    // The people's seats of that client; 0 for an empty UID.
    int getSeatsOfClient(const std::string& clientUID);
    bool hasSlotsWithPlayers();
    // An empty slot, or a computer player's, which a person displaces.
    bool hasSeatForAPerson();
    // Human slots whose player is not ready.
    int totalPlayersNotReady();
    TeamSlots* getTeamWithEmptySlot();
    TeamSlots* getTeamWithNoUser();
    // UID -1: a team with an empty slot, else one without a human; another UID: that slot in team 0,
    // else team 1. Null when no empty slot fits.
    PlayerSlotData* joinPlayer(PlayerSlotType type, const std::string& gamepadName, int slotUid);
    void emptySlot(int slotUid);
    // Replaces the slot with the same UID in the team of that index.
    void updateSlot(int teamIndex, PlayerSlotData* slot);

    // Both teams must be set.
    std::string toString() const;
    // A new record from a parsed object; every member is required with its kind, else null (and a
    // log line): a peer then keeps its previous record.
    static MatchData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.record("team0", _team0);
        v.record("team1", _team1);
        v("gamepadNames", gamepadNames);
        v("matchState", matchState);
        v("countdownCompleteTimestamp", countdownCompleteTimestamp);
        v("timeoutTimestamp", timeoutTimestamp);
        v("currentLevel", currentLevel);
        v("currentMode", currentMode);
        v("goalsScoredByTeam", _goalsScoredByTeam);
        v.optionalCount("matchNumber", matchNumber);
    }

    // The greatest match number; the one after it is 1 again.
    static constexpr int kMaxMatchNumber = 0x7fffffff;

    std::vector<std::string> gamepadNames;
    int matchState = MATCH_STATE_RESET;
    int64_t countdownCompleteTimestamp = -1;
    int64_t timeoutTimestamp = -1;
    int currentLevel = -1;
    int currentMode = 1;
    // Which match of this host the record is for, counted from 1 as each begins; 0 before the first.
    int matchNumber = 0;

protected:
    std::vector<int> _goalsScoredByTeam;

private:
    TeamSlots* _team0 = nullptr;  // retained
    TeamSlots* _team1 = nullptr;  // retained
};
