#pragma once
// Joins a host: connects this machine's client to the address (a LAN host, a relay room, or the
// host's own "localhost:<port>"), asks for a slot for every local gamepad once the connection is
// open, and reads the host's answer: a match in preparation shows the team selection (and, away
// from the host, starts the wait for the map); any other stage leaves the match. One join at a
// time: starting one ends any still waiting, and a connection that fails before opening ends its
// join, so no stale join answers a later connection. It joins through the client's session and
// senders it is handed, sets the match's relay flag, leaves through the network play and opens
// screens through the screen flow it is handed (none owned; they outlive it). Main thread only.
#include <string>
#include <vector>

#include "game/flow/CommonCMD.h"

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ScreenFlow;
class ServerModel;

class Connect2ServerCMD : public CommonCMD {
public:
    static Connect2ServerCMD* createAndRun(CurrentMatch& match, ClientSession& session, ClientSenders& client,
                                           ServerModel& server, ScreenFlow& flow, std::string address);
    ~Connect2ServerCMD() override;

    // Always true.
    bool initAndRun(std::string address);
    // Sends one join request per local gamepad (the preferred team's free slots first, then -1
    // for any), or a match request without gamepads.
    void onHostConnectionEstablished();
    // The UIDs of the team's empty slots in slot order; empty without a match record or for an
    // index other than 0 and 1.
    std::vector<int> getEmptySlotUIDsByTeamType(int teamIndex);

private:
    Connect2ServerCMD(CurrentMatch& match, ClientSession& session, ClientSenders& client, ServerModel& server,
                      ScreenFlow& flow);
    void onMatchAnswer(tern::EventCustom* event);

    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ServerModel& _server;
    ScreenFlow& _flow;
};
