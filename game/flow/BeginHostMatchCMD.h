#pragma once
// Starts a hosted match from the team selection: loading (level models for every human slot, the
// host's own container with a new map), beginning (the local players ready, clients fetch the
// map), and running once no human player is unready or 30 s have passed (countdown 5 s and time-out
// the match length ahead on the server clock, then "countdown" to everybody). Refuses while a team has no player or
// no gamepad is connected here. After the start it listens only for the loss of the connections.
// It reads the match, sends through the host's senders, withdraws the host's publication through
// the network play and opens the match screen through the screen flow it is handed (none owned; they
// outlive it). Main thread only.
#include "game/flow/CommonCMD.h"

class CurrentMatch;
class HostSenders;
class MatchData;
class ScreenFlow;
class ServerModel;

class BeginHostMatchCMD : public CommonCMD {
public:
    // Null when the start is refused (the command is gone then).
    static BeginHostMatchCMD* createAndRun(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                           ScreenFlow& flow);
    ~BeginHostMatchCMD() override;

    // False, having changed nothing, when the start is refused.
    bool initAndRun();
    void startLoadingHostMapFirst();
    // Also counts at once: a match whose humans are all on this machine starts now.
    void listen4Players2BeReady();

private:
    BeginHostMatchCMD(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow);
    // Every state change goes to every client, the host's own included.
    void changeState(MatchData* match, int state);
    void onHostContainerCreated();
    // Also starts with players unready once the wait for them is over.
    void startWhenAllReady(bool waitedLongEnough = false);

    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
};
