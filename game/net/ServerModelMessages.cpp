// The envelope: reading the texts that arrive and handing each message to its kind's handler, a
// host command on every client (a queued kind as its event, the others to the session), a request
// on the host to the intake.
#include <string>

#include "game/base/GameLog.h"
#include "game/base/PeerLogScope.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/ApplyCommand.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/NativeParams.h"
#include "game/net/ServerModel.h"

void ServerModel::onNativeClientReceiveMessage(tern::Ref*, tern::Value params) {
    if (!hasConnection2Host()) {
        // Messages the transport read before it closed: the host's, so its lines.
        PeerLogScope scope(ClientIntake::kHostLogKey);
        gameLog("ServerModel::onNativeClientReceiveMessage no connection");
        return;
    }
    _clientIntake.takeMessage(params);
}

void ServerModel::onNativeServerHostReceiveMessage(tern::Ref*, tern::Value params) {
    NativeParams in(params, bridge::kNativeServerHostReceiveMessage);
    const std::string clientUID = in.text(bridge::param::kClientUID);
    if (!in.ok()) return;
    // Whatever the client's message makes the host log, down to the handlers of its events.
    PeerLogScope scope(clientUID);
    if (!hasConnection2Host()) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage has no connection 2 server");
        return;
    }
    if (!_match.isHost()) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage: this process does not host; dropped");
        return;
    }
    _intake.takeMessage(clientUID, params);
}

void ServerModel::dispatchApplyCommand(const EventName<ApplyCommand*>& eventName, ApplyCommand* command) {
    dispatchEvent(eventName, command);
}

void ServerModel::executeApplyCommandFromHost(const rapidjson::Value& doc) { _clientIntake.takeCommand(doc); }

void ServerModel::applyHostCommand(const HostCommandKind& kind, const rapidjson::Value& doc) {
    if (kind.take) {
        (_session.*kind.take)(doc);
        return;
    }
    // A message its reader refuses was logged there, as the host's line, and goes no further.
    ApplyCommand* command = nullptr;
    {
        PeerLogScope scope(ClientIntake::kHostLogKey);
        command = HostCommandRegistry::readQueued(kind, doc);
    }
    if (command) dispatchApplyCommand(kind.eventName, command);
}
