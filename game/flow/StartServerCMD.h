#pragma once
// The first step of hosting: builds a new match record (two teams of four empty slots with their
// character looks, prepare stage), asks the network play to host it, and once the host runs
// publishes it and joins it with this machine's own client. A host that cannot start ends the
// command and shows an error ("EVENT_SHOW_HOST_START_FAILED") rather than leave the players
// waiting. It hosts through the network play, joins through the client's roles and shows the error
// through the screen flow it is handed (none owned; they outlive it). Main thread only.
#include <vector>

#include "game/base/GameTypes.h"
#include "game/flow/CommonCMD.h"

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ScreenFlow;
class ServerModel;

class StartServerCMD : public CommonCMD {
public:
    // `styles`: team 0's look, then team 1's; a missing entry takes the default look.
    static StartServerCMD* createAndRun(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                        ClientSenders& client, ScreenFlow& flow,
                                        std::vector<CharAnimationStyle>& styles);
    // Looks 2 for team 0 and 1 for team 1.
    static StartServerCMD* createAndRun(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                        ClientSenders& client, ScreenFlow& flow);
    ~StartServerCMD() override;

    // Always true.
    bool initAndRun(std::vector<CharAnimationStyle>& styles);
    // Publishes the running host and starts the own client's join.
    void onHostStarted();

private:
    StartServerCMD(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                   ScreenFlow& flow);

    ServerModel& _server;
    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ScreenFlow& _flow;
};
