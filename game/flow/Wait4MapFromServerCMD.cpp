/*
 * Runs a client's way into a match as a chain of event listeners, each stage registering the
 * listener of the next before it sets off the work that leads there. APPLY_MATCH_DATA is used
 * twice: first to see the host's match begin, then, once the container exists, to see it run. The
 * match number is the one value carried between stages, kept when the map is asked for and sent
 * back with the ready reports.
 */
#include "game/flow/Wait4MapFromServerCMD.h"

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"

Wait4MapFromServerCMD::Wait4MapFromServerCMD(const CurrentMatch& match, ClientSession& session, ClientSenders& client,
                                             ScreenFlow& flow)
    : _match(match), _session(session), _client(client), _flow(flow) {
    gameLogLifecycle("Wait4MapFromServerCMD", "constructor");
}
Wait4MapFromServerCMD::~Wait4MapFromServerCMD() { gameLogLifecycle("Wait4MapFromServerCMD", "destructor"); }

Wait4MapFromServerCMD* Wait4MapFromServerCMD::createAndRun(const CurrentMatch& match, ClientSession& session,
                                                           ClientSenders& client, ScreenFlow& flow) {
    auto* command = new Wait4MapFromServerCMD(match, session, client, flow);
    command->autorelease();
    command->initAndRun();
    return command;
}

bool Wait4MapFromServerCMD::initAndRun() {
    addListener(EventNames::APPLY_MATCH_DATA, [this](tern::EventCustom*) { onHostMatchChanged(); });
    // Without listeners no stage can follow, so losing the host ends the command; it does not try
    // again.
    addListener(EventNames::CONNECTION_TO_HOST_LOST, [this](tern::EventCustom*) { removeAllListeners(); });
    return true;
}

// The states before "beginning" (prepare, loading) are waited out.
void Wait4MapFromServerCMD::onHostMatchChanged() {
    MatchData* match = _match.getArenaMatchData();
    if (!match || !match->isBeginning()) return;
    // The world built now is for this match; the ready said for it counts for it alone.
    _matchNumber = match->getMatchNumber();
    // Listens before asking, so that even an immediate answer finds its listener.
    listen4MapFromServer();
    _session.sendMapRequestToHost();
    // Removal goes by name, so it has to come before listen4Server2BeReady registers its own
    // listener for the same event.
    removeListenerByName(EventNames::APPLY_MATCH_DATA);
}

void Wait4MapFromServerCMD::listen4MapFromServer() {
    addListener(EventNames::APPLY_INIT_MAP_FROM_HOST, [this](tern::EventCustom* event) { onMapReceived(event); });
}

void Wait4MapFromServerCMD::onMapReceived(tern::EventCustom* event) {
    MapCommand* command = QVEventData::read(EventNames::APPLY_INIT_MAP_FROM_HOST, event);
    if (!command || !command->getData()) {
        gameLog("Wait4MapFromServerCMD: map event without a map; still waiting");
        return;
    }
    const std::vector<std::string> gamepads = GamepadModel::sharedInstance()->getGamepadNames();
    for (const std::string& gamepad : gamepads) LevelModel::createInstance(gamepad);
    // Registered before the container is asked for; an event raised within that call would
    // otherwise be missed.
    listen4LocalMap2load();
    _flow.showIngameContainerWithExistingMap(command->getData());
    removeListenerByName(EventNames::APPLY_INIT_MAP_FROM_HOST);
}

void Wait4MapFromServerCMD::listen4LocalMap2load() {
    addListener(EventNames::INGAME_CONTAINER_CREATED, [this](tern::EventCustom*) { onLocalContainerCreated(); });
}

void Wait4MapFromServerCMD::onLocalContainerCreated() {
    // A match already running starts here and ends the command; the reports still go out.
    listen4Server2BeReady();
    const std::vector<std::string> gamepads = GamepadModel::sharedInstance()->getGamepadNames();
    // Sends the number kept since the map request, not the current record's, which may have moved
    // on to another match by now.
    for (const std::string& gamepad : gamepads) _client.sendPlayerReadyToHost(gamepad, _matchNumber);
    removeListenerByName(EventNames::INGAME_CONTAINER_CREATED);
}

void Wait4MapFromServerCMD::listen4Server2BeReady() {
    addListener(EventNames::APPLY_MATCH_DATA, [this](tern::EventCustom*) { startWhenHostRuns(); });
    // Checked after registering: a start removes all listeners, so in the reverse order the new
    // one would stay behind after the match had started.
    startWhenHostRuns();
}

void Wait4MapFromServerCMD::startWhenHostRuns() {
    MatchData* match = _match.getArenaMatchData();
    if (!match || !match->isRunning()) return;
    _flow.startMatch();
    removeAllListeners();
}
