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
    if (!_hasConnection2Host) {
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
    if (!_hasConnection2Host) {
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
        (this->*kind->take)(doc);
        return;
    }
    // A message its reader refuses was logged there and goes no further.
    if (ApplyCommand* command = HostCommandRegistry::readQueued(*kind, doc))
        dispatchApplyCommand(kind->eventName, command);
}

void ServerModel::takePongCommand(const rapidjson::Value& doc) {
    if (PongCommand* pong = PongCommand::fromDocument(doc)) pongReceived(pong->sequenceNum);
}

void ServerModel::takeMatchCommand(const rapidjson::Value& doc) {
    // A record that cannot be read leaves the previous one in place.
    MatchCommand* command = MatchCommand::fromDocument(doc);
    if (!command) return;
    // The host keeps its own record: the copy that comes back through its own client is as old as
    // its sending, and taking it would undo whatever the host changed since (a second join in the
    // same frame would lose the first).
    if (!isHost()) setArenaMatchData(command->getData());
    // A client asking for joins again and again makes the host send a record each frame; the host's
    // screens that show it log a few lines each time.
    std::optional<PeerLogScope> scope;
    if (isHost()) scope.emplace(kMatchRecordLogKey);
    dispatchEvent(EventNames::APPLY_MATCH_DATA, static_cast<tern::Ref*>(command));
}

void ServerModel::takeMapCommand(const rapidjson::Value& doc) {
    // The round trip is measured from this client's own request; a map nobody asked for would set
    // the clock from nothing and build a world in the middle of play.
    if (!_mapRequest.isPending()) {
        gameLog("ServerModel: map from the host without a request; dropped");
        return;
    }
    MapCommand* command = MapCommand::fromDocument(doc);
    if (!command) return;
    // The name becomes a file path on this peer: a host may name only one of the game's own maps.
    if (!GameMaps::isGameMap(command->getData()->mapName)) {
        gameLog("ServerModel: the host's map \"%s\" is none of the game's maps; dropped",
                command->getData()->mapName.c_str());
        return;
    }
    _mapRequest.stop();
    takeServerTime(command->getData()->serverTime);
    dispatchEvent(EventNames::APPLY_INIT_MAP_FROM_HOST, static_cast<tern::Ref*>(command));
}

void ServerModel::takeServerTime(int64_t serverTime) {
    // Two machines' wall clocks differ by minutes when set by hand, by whole hours when one keeps
    // local time as if it were universal time: a day covers them. A host's time further off is no
    // clock but a broken or hostile host's number, and the arithmetic below must not overflow on it.
    constexpr int64_t kMaxClockDifferenceMs = 24 * 60 * 60 * 1000;
    const int64_t sentAt = _mapRequestTime;
    const int64_t now = TimeUtil::msNowLocal();
    // A wall clock set back since the request gives no negative round trip.
    const int64_t pingPongTime = std::max<int64_t>(now - sentAt, 0);
    const int64_t pingTime = pingPongTime / 2;
    if (serverTime < now - pingTime - kMaxClockDifferenceMs || serverTime > now - pingTime + kMaxClockDifferenceMs) {
        gameLog(
            "ServerModel: the host's time %lli is more than a day from this clock's %lli (round trip %lli ms); "
            "the server clock's offset stays %lli",
            (long long)serverTime, (long long)now, (long long)pingPongTime, (long long)TimeUtil::getServerTimeDiff());
        return;
    }
    const int64_t diff = serverTime + pingTime - TimeUtil::msNowLocal();
    TimeUtil::setServerTimeDiff(diff);
    gameLog("ServerModel diff to pingPongTime: %lli, pingTime: %lli, diff: %lli", (long long)pingPongTime,
            (long long)pingTime, (long long)diff);
}
