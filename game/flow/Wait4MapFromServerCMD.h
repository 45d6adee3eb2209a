#pragma once
// Takes a client (never the host) from the team selection into the running match, in four stages:
// wait until the host's match is beginning and ask for the map; on the map, make the local
// players' level models and ask for the match container around it; once the container exists,
// report the local players ready; start the local match when the host's match runs. A lost
// connection ends it in any stage. It reads the match record, asks through the client's session and
// senders and opens the match screen through the screen flow it is handed (none owned; they outlive
// it). Main thread only.
#include "game/flow/CommonCMD.h"

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ScreenFlow;

class Wait4MapFromServerCMD : public CommonCMD {
public:
    static Wait4MapFromServerCMD* createAndRun(const CurrentMatch& match, ClientSession& session, ClientSenders& client,
                                               ScreenFlow& flow);
    ~Wait4MapFromServerCMD() override;

    // Always true.
    bool initAndRun();
    void listen4MapFromServer();
    void listen4LocalMap2load();
    // Also checks at once: a match already running starts now.
    void listen4Server2BeReady();

private:
    Wait4MapFromServerCMD(const CurrentMatch& match, ClientSession& session, ClientSenders& client, ScreenFlow& flow);
    void onHostMatchChanged();
    void onMapReceived(tern::EventCustom* event);
    void onLocalContainerCreated();
    void startWhenHostRuns();

    const CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ScreenFlow& _flow;
    int _matchNumber = 0;  // of the record that began the match whose map is asked
};
