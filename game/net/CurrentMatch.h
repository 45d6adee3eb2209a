#pragma once
// The match this process takes part in and its part in it: the match record (the host's own, or a
// client's copy of the host's last), whether this process hosts the match and whether it plays over
// the relay, with the questions the screens, the rules and the match layer ask of them. It is one of
// the roles of the network play: ServerModel owns one and is the only one that changes the role; the
// senders, the host's intake and the client's session read it through a reference, and so does
// whatever the match hands it to. Main thread only.
#include <string>

#include "game/net/MatchData.h"

class CurrentMatch {
public:
    // The network play's (ServerModel's), made on first use and never destroyed.
    static CurrentMatch* sharedInstance();

    // Not hosting, offline, without a record.
    CurrentMatch() = default;
    virtual ~CurrentMatch();
    CurrentMatch(const CurrentMatch&) = delete;
    CurrentMatch& operator=(const CurrentMatch&) = delete;

    // The current match record, or null. The setter retains the new record and releases the old.
    virtual MatchData* getArenaMatchData() const { return _arenaMatchData; }
    virtual void setArenaMatchData(MatchData* match);

    // This process hosts the match (from ServerModel::startAsHost until its connections close).
    bool isHost() const { return _deviceIsHost; }
    bool isInLevel() const { return _arenaMatchData != nullptr; }
    // Relay play: the host pings too.
    bool isOnlineMultiplayer() const { return _isOnlineMultiplayer; }
    void setOnlineMultiplayer(bool online) { _isOnlineMultiplayer = online; }
    // Both false without a match record.
    bool isPaused() const;
    // The countdown's end lies ahead on the server clock.
    bool isInCooldown() const;
    // The record's level and mode; -1 and 1 (a new record's) without one.
    int getCurrentLevel() const;
    int getCurrentMode() const;
    bool hasGamepadInSlot(const std::string& gamepadName) const;

    // The stats of the slot whose character has that UID; null without one or without a record.
    PlayerStats* getPlayerStatByCharUID(int charUID) const;
    // The same stats while the match runs, for the host's counting of goals, kills, fouls and balls;
    // null in any other state. The record sent at the whistle thus holds the final figures, and a
    // shot or a kick landing after it changes none of them.
    PlayerStats* getCountingStatsByCharUID(int charUID) const;
    // A record is set and each team holds a human or a computer player.
    bool canStartHost() const;
    // 0 for a draw, 1 when the team leads, -1 when it trails.
    int didTeamWin(int teamIndex) const;
    void setPlayersCharacterElementUID(int, int) {}

    bool _isOnlineMultiplayer = false;  // relay mode; written by the flows that start a match

protected:
    // The network play sets the role when it starts hosting and when its connections close.
    friend class ServerModel;
    void setHost(bool host) { _deviceIsHost = host; }

private:
    bool _deviceIsHost = false;
    MatchData* _arenaMatchData = nullptr;  // retained
};
