#pragma once
// The network play as going to the background sees it: the application delegate's hosted match.
#include "game/app/HostedMatch.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"

class NetworkPlayHost : public HostedMatch {
public:
    bool isHost() override { return CurrentMatch::sharedInstance()->isHost(); }
    void sendPauseFromHost(bool pause) override { HostSenders::sharedInstance()->sendPauseFromHost(pause); }
    bool didPublishHost() override { return ServerModel::sharedInstance()->didPublishHost(); }
    void publishCurrentHost(bool publish) override { ServerModel::sharedInstance()->publishCurrentHost(publish); }
    void flushOutgoingHostData() override { HostSenders::sharedInstance()->flushOutgoingHostData(); }
};
