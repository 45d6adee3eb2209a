// The envelope: reading the texts that arrive and handing each message to its kind's handler, a
// host command on every client (a queued kind as its event, the others to the session), a request
// on the host to the intake.
#include <algorithm>
#include <string>
#include <string_view>

#include "game/base/GameLog.h"
#include "game/base/PeerLogScope.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ApplyCommand.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/NativeParams.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"

using wire::messageName;

void ServerModel::onNativeClientReceiveMessage(tern::Ref*, tern::Value params) {
    if (!hasConnection2Host()) {
        gameLog("ServerModel::onNativeClientReceiveMessage no connection");
        return;
    }
    rapidjson::Document doc;
    if (!getJsonFromIncomingNativeMessage(doc, params, wire::kMaxHostMessageBytes)) {
        gameLog("ServerModel::onNativeClientReceiveMessage invalid json");
        return;
    }
    if (doc.IsArray()) {
        for (const rapidjson::Value& element : doc.GetArray()) executeApplyCommandFromHost(element);
    } else {
        executeApplyCommandFromHost(doc);
    }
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
    if (!isHost()) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage: this process does not host; dropped");
        return;
    }
    _intake.takeMessage(clientUID, params);
}

void ServerModel::dispatchApplyCommand(const EventName<ApplyCommand*>& eventName, ApplyCommand* command) {
    dispatchEvent(eventName, command);
}

void ServerModel::executeApplyCommandFromHost(const rapidjson::Value& doc) {
    const std::string_view name = messageName(doc);
    if (name.empty()) {
        gameLog("ServerModel: host message without a name; dropped");
        return;
    }
    const HostCommandKind* kind = HostCommandRegistry::find(name);
    if (!kind) {
        gameLog("ServerModel: unknown host message %.*s; dropped", int(std::min<size_t>(name.size(), 64)), name.data());
        return;
    }
    if (kind->take) {
        (_session.*kind->take)(doc);
        return;
    }
    // A message its reader refuses was logged there and goes no further.
    if (ApplyCommand* command = HostCommandRegistry::readQueued(*kind, doc))
        dispatchApplyCommand(kind->eventName, command);
}
