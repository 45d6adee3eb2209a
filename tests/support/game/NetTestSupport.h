#pragma once
// Helpers of tests over the network play: the bridge pump as the binder runs it, a host's new match
// record, a loopback host connected to itself, a hosted match without the network play, and a
// stand-in for the world's ownership answers.
#include <map>
#include <string>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementOwnership.h"
#include "game/net/ServerModel.h"
#include "support/game/LoopbackPlatform.h"

namespace game::test {

// One frame of the binder: the platform's queued callbacks, then the network play's update.
inline void netFrame(float dt = 1.0f / 60.0f) {
    NativeHelper::update(dt);
    ServerModel::sharedInstance()->update(dt);
}

// What the host's start flow makes: two teams of four empty slots (or as many as asked for) named
// "player", state prepare, level 5, scores 0 and 0, both timestamps 0.
inline MatchData* makeHostMatch(int slotsPerTeam = 4) {
    MatchData* match = MatchData::create();
    for (int index : {0, 1}) {
        TeamSlots* team = TeamSlots::create();
        team->teamIndex = index;
        for (int i = 0; i < slotsPerTeam; ++i) {
            PlayerSlotData* slot = PlayerSlotData::create();
            PlayerProperties* prop = PlayerProperties::create();
            prop->name = "player";
            prop->charAnimationStyle = index == 0 ? STYLE_REICH : STYLE_ALAKBA;
            slot->setPlayerProp(prop);
            slot->setPlayerStats(PlayerStats::create());
            team->playerSlotList.pushBack(slot);
        }
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    match->updateState(MATCH_STATE_PREPARE);
    match->setCurrentLevel(5);
    match->setScoreByTeam(0, 0);
    match->setScoreByTeam(1, 0);
    match->setCountdownCompleteTimestamp(0);
    match->setTimeoutTimestamp(0);
    return match;
}

// Registers the model's platform callbacks once per process.
inline ServerModel* netModel() {
    static bool registered = false;
    ServerModel* model = ServerModel::sharedInstance();
    if (!registered) model->registerNativeCallbacks("NativeBinder", nullptr);
    registered = true;
    return model;
}

// Connects this process as a client of a host over a loopback platform; the model, connected.
inline ServerModel* joinLoopbackHost() {
    ServerModel* model = netModel();
    model->connect2Host("host:3000");
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    return model;
}

// Starts hosting `match` over a loopback platform and connects the host's own client (client "1").
inline void startLoopbackHost(MatchData* match) {
    ServerModel* model = netModel();
    model->startAsHost(match);
    netFrame();
    model->connect2Host(model->getCurrentHostName());
    netFrame();
}

// A match this process hosts, made alone: roles handed it serve a host without the network play.
class HostedMatch : public CurrentMatch {
public:
    HostedMatch() { setHost(true); }
};

// The world's answers, set by the test: element UID -> the character that steers it.
class TestOwnership : public ElementOwnership {
public:
    int getSteeringCharacter(int elementUID) override {
        auto it = steering.find(elementUID);
        return it == steering.end() ? -1 : it->second;
    }

    std::map<int, int> steering;
};

}  // namespace game::test
