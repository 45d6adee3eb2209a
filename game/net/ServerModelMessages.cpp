// The envelope: the host's batch, apply times, reading received texts and handing each message
// to its kind's handler on the client (host commands) or on the host (requests).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/GameTypes.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/ApplyCommand.h"
#include "game/net/ElementOwnership.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/NativeParams.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "tern/base/Macros.h"
#include "tern/deprecated/String.h"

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
    // Each message counts, read or not; in an array each request counts as well.
    if (!takeRequest(clientUID)) return;
    rapidjson::Document doc;
    if (!getJsonFromIncomingNativeMessage(doc, params, wire::kMaxRequestBytes)) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage has has invalid json");
        return;
    }
    if (!doc.IsArray()) {
        executeRequestCommandByHost(clientUID, doc);
        return;
    }
    // A client seats a gamepad with one request; a message moving it again and again would only
    // make the host rewrite and resend the record. Told first: of the lines the message causes, the
    // client's allowance may write only one.
    const size_t joins = std::count_if(doc.Begin(), doc.End(), [](const rapidjson::Value& element) {
        return messageName(element) == MatchJoinRequest::kName;
    });
    if (joins > 1) {
        gameLog("ServerModel: %zu joins in one message from client %s; all but the first refused", joins,
                clientUID.c_str());
    }
    bool joined = false;
    for (const rapidjson::Value& element : doc.GetArray()) {
        if (messageName(element) == MatchJoinRequest::kName) {
            if (joined) continue;
            joined = true;
        }
        if (takeRequest(clientUID)) executeRequestCommandByHost(clientUID, element);
    }
}

bool ServerModel::takeRequest(const std::string& clientUID) {
    RequestCount& count = _requestsThisFrame[clientUID];
    if (count.taken < kMaxRequestsPerClientPerFrame) {
        ++count.taken;
        return true;
    }
    ++count.dropped;
    ++_requestTally.pastFrame;
    return false;
}

void ServerModel::dispatchApplyCommand(const std::string& eventName, ApplyCommand* command) {
    dispatchEvent(eventName, static_cast<tern::Ref*>(command));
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
