#pragma once
// The network play as going to the background sees it: the application delegate's hosted match,
// over the roles it is handed (not owned; they outlive it).
#include "game/app/HostedMatch.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"

class NetworkPlayHost : public HostedMatch {
public:
    NetworkPlayHost(const CurrentMatch& match, HostSenders& host, ServerModel& server)
        : _match(match), _host(host), _server(server) {}

    bool isHost() override { return _match.isHost(); }
    void sendPauseFromHost(bool pause) override { _host.sendPauseFromHost(pause); }
    bool didPublishHost() override { return _server.didPublishHost(); }
    void publishCurrentHost(bool publish) override { _server.publishCurrentHost(publish); }
    void flushOutgoingHostData() override { _host.flushOutgoingHostData(); }

private:
    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
};
