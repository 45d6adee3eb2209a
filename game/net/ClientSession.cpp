#include "game/net/ClientSession.h"

#include <algorithm>
#include <optional>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/PeerCosts.h"
#include "game/base/PeerLogScope.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/ClientIntake.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "rapidjson/document.h"

namespace {

// A ping whose pong has not come within this time is forgotten, and at most this many wait.
constexpr int64_t kPingExpiryMs = 10000;
constexpr size_t kMaxPendingPings = 64;
// Whom the host's log lines of its own screens' taking a record count against: any client can make
// the host send one each frame.
constexpr const char* kMatchRecordLogKey = "(match record)";

}  // namespace

ClientSession::ClientSession(CurrentMatch& match, QVEventDispatcher& events) : _match(match), _events(events) {}

void ClientSession::connect2Host(const std::string& hostName) {
    gameLog("ServerModel::connect2Host: %s", hostName.c_str());
    TimeUtil::setServerTimeDiff(0);
    tern::ValueMap params;
    params[bridge::param::kIpOrServiceName] = tern::Value(hostName);
    params[bridge::param::kOnlineMultiplayer] = tern::Value(_match.isOnlineMultiplayer() ? 1 : 0);
    sendMessageWithParams(bridge::kCppClientConnectToHost, tern::Value(std::move(params)));
}

void ClientSession::connectionOpened() {
    _hasConnection2Host = true;
    _events.dispatchEvent(EventNames::CONNECTION_TO_HOST_ESTABLISHED);
}

void ClientSession::close() {
    _hasConnection2Host = false;
    _pongDataList.clear();
    _lastRoundTripMs = 0;
    _lastPingSequence = 1;
    _pingCountdown = 1.0f;
    _mapRequest.stop();
    _seatsAsked.clear();
}

bool ClientSession::update(float dt) {
    if (!_hasConnection2Host) return true;
    if (_mapRequest.isPending() && !retryMapRequest(dt)) return false;
    if (_match.isHost() && !_match.isOnlineMultiplayer()) return true;  // a host on the local network never pings
    if (_pingCountdown < 0.0f) {
        _pingCountdown = _match.isOnlineMultiplayer() ? 1.0f : 0.2f;
        sendPingRequestToHost();
    } else {
        _pingCountdown -= dt;
    }
    return true;
}

bool ClientSession::findsMatchFull(MatchData* match) const {
    if (!match || match->hasSeatForAPerson()) return false;
    return std::any_of(_seatsAsked.begin(), _seatsAsked.end(),
                       [match](const std::string& gamepadName) { return !match->getSlotByGamepad(gamepadName); });
}

bool ClientSession::retryMapRequest(float dt) {
    const MapRequestTries::Due due = _mapRequest.advance(dt);
    if (due == MapRequestTries::Due::Resend) {
        gameLog("ServerModel: no map from the host %.0f s after the request; asked again (try %i of %i)",
                _mapRequest.waitedSeconds(), _mapRequest.tries(), peercost::kMapRequestsAtMost);
        // The answer that comes is most likely to this try: the host drops a request (its budget of
        // maps spent) rather than holding it for seconds.
        _mapRequestTime = TimeUtil::msNowLocal();
        ClientSenders::sendCommandRequestToHost(MapCommandRequest::create()->toString());
    } else if (due == MapRequestTries::Due::GiveUp) {
        gameLog("ServerModel: no map from the host %.0f s after the request, asked %i times; leaving the match",
                _mapRequest.waitedSeconds(), _mapRequest.tries());
        return false;
    }
    return true;
}

void ClientSession::sendPingRequestToHost() {
    const int64_t now = TimeUtil::msNowServer();
    // Pings lost on the way are forgotten, so that the list stays short.
    std::erase_if(_pongDataList, [now](const PongData& entry) { return now - entry.sentTime > kPingExpiryMs; });
    if (_pongDataList.size() >= kMaxPendingPings) _pongDataList.erase(_pongDataList.begin());
    PingCommandRequest* request = PingCommandRequest::create();
    request->sequenceNum = ++_lastPingSequence;
    _pongDataList.push_back({request->sequenceNum, now, 0});
    ClientSenders::sendCommandRequestToHost(request->toString());
}

void ClientSession::sendMapRequestToHost() {
    gameLog("ServerModel::sendMapRequestToHost");
    _mapRequestTime = TimeUtil::msNowLocal();
    _mapRequest.start();
    ClientSenders::sendCommandRequestToHost(MapCommandRequest::create()->toString());
}

void ClientSession::sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID) {
    gameLog("ServerModel::sendMatchJoinRequestToHost %s -> slot %i", gamepadName.c_str(), slotUID);
    _seatsAsked.insert(gamepadName);
    MatchJoinRequest* request = MatchJoinRequest::create();
    request->gamepadName = gamepadName;
    request->slotUID = slotUID;
    ClientSenders::sendCommandRequestToHost(request->toString());
}

void ClientSession::pongReceived(int sequenceNum) {
    auto it = std::find_if(_pongDataList.begin(), _pongDataList.end(),
                           [sequenceNum](const PongData& entry) { return entry.sequenceNum == sequenceNum; });
    if (it == _pongDataList.end()) return;
    it->receivedTime = TimeUtil::msNowServer();
    const int64_t roundTrip = it->receivedTime - it->sentTime;
    _lastRoundTripMs = std::max<int64_t>(roundTrip, 0);
    // The host answers in order: the pings before this one that wait still were dropped on the way
    // (past the host's budget of pongs), and tell nothing of the link's lag.
    std::erase_if(_pongDataList, [sequenceNum](const PongData& entry) { return entry.sequenceNum <= sequenceNum; });
    _events.dispatchEvent(EventNames::PONG_RECEIVED, roundTrip);
}

int64_t ClientSession::lagMs(int64_t nowMs) const {
    int64_t lag = _lastRoundTripMs;
    for (const PongData& waiting : _pongDataList) lag = std::max(lag, nowMs - waiting.sentTime);
    return lag;
}

bool ClientSession::lastAnswerLagged() const {
    return !_match.isOnlineMultiplayer() && _lastRoundTripMs >= peercost::kLagNotice.count();
}

void ClientSession::takePongCommand(const rapidjson::Value& doc) {
    PongCommand* pong = nullptr;
    {
        PeerLogScope scope(ClientIntake::kHostLogKey);
        pong = PongCommand::fromDocument(doc);
    }
    if (pong) pongReceived(pong->sequenceNum);
}

void ClientSession::takeMatchCommand(const rapidjson::Value& doc) {
    // A record that cannot be read leaves the previous one in place.
    MatchCommand* command = nullptr;
    {
        PeerLogScope scope(ClientIntake::kHostLogKey);
        command = MatchCommand::fromDocument(doc);
    }
    if (!command) return;
    // The host keeps its own record: the copy that comes back through its own client is as old as
    // its sending, and taking it would undo whatever the host changed since (a second join in the
    // same frame would lose the first).
    if (!_match.isHost()) _match.setArenaMatchData(command->getData());
    // A client asking for joins again and again makes the host send a record each frame; the host's
    // screens that show it log a few lines each time.
    std::optional<PeerLogScope> scope;
    if (_match.isHost()) scope.emplace(kMatchRecordLogKey);
    _events.dispatchEvent(EventNames::APPLY_MATCH_DATA, command);
}

void ClientSession::takeMapCommand(const rapidjson::Value& doc) {
    MapCommand* command = readMap(doc);
    if (!command) return;
    _mapRequest.stop();
    takeServerTime(command->getData()->serverTime);
    _events.dispatchEvent(EventNames::APPLY_INIT_MAP_FROM_HOST, command);
}

MapCommand* ClientSession::readMap(const rapidjson::Value& doc) const {
    // A host can send maps as fast as its link carries them: what is refused is its lines.
    PeerLogScope scope(ClientIntake::kHostLogKey);
    // The round trip is measured from this client's own request; a map nobody asked for would set
    // the clock from nothing and build a world in the middle of play.
    if (!_mapRequest.isPending()) {
        gameLog("ServerModel: map from the host without a request; dropped");
        return nullptr;
    }
    MapCommand* command = MapCommand::fromDocument(doc);
    if (!command) return nullptr;
    // Each record becomes a node of this peer's world when the map is built.
    if (size_t(command->getData()->elements.size()) > peercost::kMaxMapElements) {
        gameLog("ServerModel: the host's map has %zu elements, more than %zu; dropped",
                size_t(command->getData()->elements.size()), peercost::kMaxMapElements);
        return nullptr;
    }
    // The name becomes a file path on this peer: a host may name only one of the game's own maps.
    if (!GameMaps::isGameMap(command->getData()->mapName)) {
        gameLog("ServerModel: the host's map \"%s\" is none of the game's maps; dropped",
                command->getData()->mapName.c_str());
        return nullptr;
    }
    return command;
}

void ClientSession::takeServerTime(int64_t serverTime) {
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
            static_cast<long long>(serverTime), static_cast<long long>(now), static_cast<long long>(pingPongTime),
            static_cast<long long>(TimeUtil::getServerTimeDiff()));
        return;
    }
    const int64_t diff = serverTime + pingTime - TimeUtil::msNowLocal();
    TimeUtil::setServerTimeDiff(diff);
    gameLog("ServerModel diff to pingPongTime: %lli, pingTime: %lli, diff: %lli", static_cast<long long>(pingPongTime),
            static_cast<long long>(pingTime), static_cast<long long>(diff));
}
