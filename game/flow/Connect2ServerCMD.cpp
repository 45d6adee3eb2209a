/*
 * Runs a join as a chain of events: connect, ask for slots once the connection is open, then act
 * on the first answer that carries a match. Each stage registers the listeners of the next before
 * dropping its own, and the loss or failure of the connection drops them all, which lets the
 * command go. A file-wide pointer names the newest join, so that a new one can end its
 * predecessor.
 */
#include "game/flow/Connect2ServerCMD.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/HostNames.h"
#include "game/flow/LevelCommands.h"
#include "game/flow/Wait4MapFromServerCMD.h"
#include "game/models/GamepadModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"

namespace {

// The join still waiting for its connection or answer, if any (not retained: it clears this when
// it goes).
Connect2ServerCMD* pendingJoin = nullptr;

}  // namespace

Connect2ServerCMD::Connect2ServerCMD(CurrentMatch& match, ClientSession& session, ClientSenders& client,
                                     ServerModel& server, ScreenFlow& flow)
    : _match(match), _session(session), _client(client), _server(server), _flow(flow) {
    gameLogLifecycle("Connect2ServerCMD", "constructor");
}

Connect2ServerCMD::~Connect2ServerCMD() {
    // The comparison matters: an older join may be destroyed after a newer one has taken the
    // pointer, and must not clear it.
    if (pendingJoin == this) pendingJoin = nullptr;
    gameLogLifecycle("Connect2ServerCMD", "destructor");
}

Connect2ServerCMD* Connect2ServerCMD::createAndRun(CurrentMatch& match, ClientSession& session, ClientSenders& client,
                                                   ServerModel& server, ScreenFlow& flow, std::string address) {
    auto* command = new Connect2ServerCMD(match, session, client, server, flow);
    command->initAndRun(address);
    command->autorelease();
    return command;
}

bool Connect2ServerCMD::initAndRun(std::string address) {
    gameLog("Connect2ServerCMD::initAndRun %s", address.c_str());
    // An older join would answer this connection too and ask for the same gamepads' slots again.
    if (pendingJoin) pendingJoin->removeAllListeners();
    // Set after the older join has ended, since ending it can run its destructor, which resets
    // this pointer.
    pendingJoin = this;
    addListener(EventNames::CONNECTION_TO_HOST_ESTABLISHED, [this](tern::EventCustom*) {
        onHostConnectionEstablished();
        // The two outcomes of connecting are settled here. The listeners for the answer and for a
        // lost connection stay and keep the command alive.
        removeListenerByName(EventNames::CONNECTION_TO_HOST_ESTABLISHED);
        removeListenerByName(EventNames::CONNECTION_TO_HOST_FAILED);
    });
    addListener(EventNames::CONNECTION_TO_HOST_LOST, [this](tern::EventCustom*) { removeAllListeners(); });
    addListener(EventNames::CONNECTION_TO_HOST_FAILED, [this](tern::EventCustom*) {
        gameLog("Connect2ServerCMD: the connection failed");
        removeAllListeners();
    });
    // The transport the platform side will choose for this name, by the same rule.
    _match._isOnlineMultiplayer = joinsThroughRelay(address);
    // Comes last, so that an outcome reported during this very call already finds its listeners.
    _session.connect2Host(address);
    return true;
}

void Connect2ServerCMD::onHostConnectionEstablished() {
    gameLog("Connect2ServerCMD::onHostConnectionEstablished()");
    // In place before any request goes out, so that the answer cannot be missed.
    addListener(EventNames::APPLY_MATCH_DATA, [this](tern::EventCustom* event) { onMatchAnswer(event); });
    const std::vector<std::string> gamepads = GamepadModel::sharedInstance()->getGamepadNames();
    gameLog("Connect2ServerCMD connectedGamepads: %lu", static_cast<unsigned long>(gamepads.size()));
    // Without gamepads the preferred team is left unread and keeps its value; the answer arrives
    // through the same listener as for a join.
    if (gamepads.empty()) {
        _client.sendMatchRequestToHost();
        return;
    }
    PlayerModel* players = PlayerModel::sharedInstance();
    std::vector<int> freeSlots = getEmptySlotUIDsByTeamType(players->preferredTeamIndex);
    // The preference serves one join: it is read above and then cleared, and -1 matches no team,
    // so a later join asks for any slot.
    players->preferredTeamIndex = -1;
    size_t next = 0;
    for (const std::string& gamepad : gamepads) {
        // Each free slot is asked for once. With free slots 3 and 4 and three gamepads, the
        // requests carry 3, 4 and -1.
        const int wanted = next < freeSlots.size() ? freeSlots[next++] : -1;
        _session.sendMatchJoinRequestToHost(gamepad, wanted);
    }
}

std::vector<int> Connect2ServerCMD::getEmptySlotUIDsByTeamType(int teamIndex) {
    std::vector<int> uids;
    MatchData* match = _match.getArenaMatchData();
    TeamSlots* team = match ? match->getTeamByIndex(teamIndex) : nullptr;
    if (!team) return uids;
    for (PlayerSlotData* slot : team->playerSlotList) {
        if (slot->isEmpty()) uids.push_back(slot->slotUid);
    }
    return uids;
}

void Connect2ServerCMD::onMatchAnswer(tern::EventCustom* event) {
    MatchCommand* command = QVEventData::read(EventNames::APPLY_MATCH_DATA, event);
    MatchData* match = command ? command->getData() : nullptr;
    if (!match) {
        // The listeners stay, so a later event that does carry a match can still complete the
        // join.
        gameLog("Connect2ServerCMD: match event without a match; still waiting");
        return;
    }
    if (match->isPrepare()) {
        _flow.showTeamSelect();
        if (!_match.isHost()) Wait4MapFromServerCMD::createAndRun(_match, _session, _client, _flow);
    } else {
        // Too late to join: leaving closes the connection, whose loss ends this command already.
        QuitLevelCMD::createAndRun(_server);
        _flow.showModeSelect();
    }
    // Several gamepads may bring several answers; dropping the listeners makes the first usable
    // one final. If leaving has already emptied the list, this does nothing, and the running
    // handler still holds the command.
    removeAllListeners();
}
