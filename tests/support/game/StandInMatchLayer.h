#pragma once
// The host's match layer and begin-match flow as the network tests need them, without a world: move
// and fire requests become host commands at once, and the last ready report starts the match as
// BeginHostMatchCMD does (the kick-off countdown and the match length ahead on the server clock,
// then "countdown" to everybody). A report after the start changes nothing. Listens while it lives.
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameSettings.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/net/ClientRequests.h"
#include "game/net/ServerModel.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

namespace game::test {

class StandInMatchLayer {
public:
    StandInMatchLayer() {
        tern::EventDispatcher* dispatcher = headlessDirector()->getEventDispatcher();
        _listeners.push_back(dispatcher->addCustomEventListener(
            EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, [](tern::EventCustom* event) {
                if (auto* request = QVEventData::read(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, event))
                    ServerModel::sharedInstance()->hostSenders().sendMoveCommandFromHost(request->getData());
            }));
        _listeners.push_back(
            dispatcher->addCustomEventListener(EventNames::REQUEST_FIRE_START, [](tern::EventCustom* event) {
                if (auto* request = QVEventData::read(EventNames::REQUEST_FIRE_START, event))
                    ServerModel::sharedInstance()->hostSenders().sendFireStartCommandFromHost(request->getData());
            }));
        _listeners.push_back(dispatcher->addCustomEventListener(EventNames::APPLY_PLAYER_READY, [](tern::EventCustom*) {
            ServerModel* model = ServerModel::sharedInstance();
            MatchData* match = model->match().getArenaMatchData();
            if (match->totalPlayersNotReady() != 0 || match->isRunning()) return;
            match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + GameSettings::msKickOffCountdown());
            match->setTimeoutTimestamp(TimeUtil::msNowServer() + GameSettings::msMatchTime());
            match->updateState(MATCH_STATE_RUNNING);
            model->hostSenders().sendMatchFromHost();
            model->hostSenders().sendGameModeUpdateFromHost(GameModeActions::COUNTDOWN, nullptr);
        }));
    }
    ~StandInMatchLayer() {
        for (auto* listener : _listeners) headlessDirector()->getEventDispatcher()->removeEventListener(listener);
    }
    StandInMatchLayer(const StandInMatchLayer&) = delete;
    StandInMatchLayer& operator=(const StandInMatchLayer&) = delete;

private:
    std::vector<tern::EventListenerCustom*> _listeners;
};

}  // namespace game::test
