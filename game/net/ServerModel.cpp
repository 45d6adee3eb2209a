// The roles' life together: the model and the roles' accessors, hosting, publishing and browsing,
// the platform's callbacks, the frame's order and closing every connection.
#include "game/net/ServerModel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/NativeParams.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Macros.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace {

constexpr const char* kServiceType = "_grubbletondribblemark._tcp.";
// Whom the log lines of events that no one client sends count against: connections opening and
// closing (a flood of them brings a new client each time) and the host lists (the relay's and
// the LAN's).
constexpr const char* kConnectionsLogKey = "(connections)";
constexpr const char* kRelayLogKey = "(relay)";
constexpr int kHostPort = 3000;

}  // namespace

ServerModel* ServerModel::sharedInstance() {
    static ServerModel* instance = nullptr;
    if (!instance) {
        instance = new ServerModel();
        instance->initWithTarget(instance);
    }
    return instance;
}

// The roles' own accessors reach the one model's members; their headers know nothing of it.
CurrentMatch* CurrentMatch::sharedInstance() { return &ServerModel::sharedInstance()->match(); }
HostSenders* HostSenders::sharedInstance() { return &ServerModel::sharedInstance()->hostSenders(); }
ClientSenders* ClientSenders::sharedInstance() { return &ServerModel::sharedInstance()->clientSenders(); }
ClientSession* ClientSession::sharedInstance() { return &ServerModel::sharedInstance()->session(); }
HostIntake* HostIntake::sharedInstance() { return &ServerModel::sharedInstance()->intake(); }

// The roles read the record and the role through the model's CurrentMatch, which is made first;
// the session and the intake post through the model's dispatcher, and the intake answers through
// the model's host senders.
ServerModel::ServerModel()
    : _hostSenders(_match),
      _session(_match, *this),
      _intake(_match, _hostSenders, *this),
      _clientIntake([this](const HostCommandKind& kind, const rapidjson::Value& doc) { applyHostCommand(kind, doc); }) {
    gameLogLifecycle("ServerModel", "constructor");
}

ServerModel::~ServerModel() { gameLogLifecycle("ServerModel", "destructor"); }

void ServerModel::registerNativeCallbacks(const char* group, tern::Node* target) {
    using Handler = void (ServerModel::*)(tern::Ref*, tern::Value);
    static const std::pair<const char*, Handler> kCallbacks[] = {
        {bridge::kNativeClientReceiveHostList, &ServerModel::onNativeClientReceiveHostList},
        {bridge::kNativeClientReceiveOpenEventFromHost, &ServerModel::onNativeClientReceiveOpenEventFromHost},
        {bridge::kNativeClientReceiveErrorFromHost, &ServerModel::onNativeClientReceiveErrorFromHost},
        {bridge::kNativeClientReceiveCloseEventFromHost, &ServerModel::onNativeClientReceiveCloseEventFromHost},
        {bridge::kNativeClientReceiveMessage, &ServerModel::onNativeClientReceiveMessage},
        {bridge::kNativeServerHostReceiveMessage, &ServerModel::onNativeServerHostReceiveMessage},
        {bridge::kNativeServerHostStarted, &ServerModel::onNativeServerHostStarted},
        {bridge::kNativeServerHostStopped, &ServerModel::onNativeServerHostStopped},
        {bridge::kNativeServerHostError, &ServerModel::onNativeServerHostError},
        {bridge::kNativeServerUserOpened, &ServerModel::onNativeServerUserOpened},
        {bridge::kNativeServerUserClosed, &ServerModel::onNativeServerUserClosed},
        {bridge::kNativeServerUserError, &ServerModel::onNativeServerUserError},
        {bridge::kNativeServerUserLag, &ServerModel::onNativeServerUserLag},
    };
    for (const auto& callback : kCallbacks) {
        Handler handler = callback.second;
        NativeHelper::addSelector(
            group, callback.first,
            [this, handler](tern::Node*, tern::Value params) { (this->*handler)(nullptr, std::move(params)); }, target);
    }
}

std::string ServerModel::getHostClientUID() const {
    TN_ASSERT(_match.isHost(), "only for hosts");
    return _hostClientUID;
}

std::vector<std::string> ServerModel::getHostServiceList() const {
    std::vector<std::string> all = _onlineHostList;
    all.insert(all.end(), _localHostList.begin(), _localHostList.end());
    return all;
}

void ServerModel::startAsHost(MatchData* match) {
    gameLog("ServerModel::startAsHost");
    if (_match.isHost()) return;
    _match.setArenaMatchData(match);
    _match.setHost(true);
    // Named only by the platform's start report; a late report of an earlier host does not count.
    _currentHostName.clear();
    _currentHostPort = 0;
    _hostStartError.clear();
    tern::ValueMap params;
    params[bridge::param::kPort] = tern::Value(std::to_string(kHostPort));
    params[bridge::param::kOnlineMultiplayer] = tern::Value(_match._isOnlineMultiplayer ? 1 : 0);
    sendMessageWithParams(bridge::kCppHostStart, tern::Value(std::move(params)));
}

void ServerModel::publishCurrentHost(bool publish) {
    if (!_match.isHost() || publish == _didPublishHost) return;
    gameLog("ServerModel::publishCurrentHost %i, host %s", publish ? 1 : 0, _currentHostName.c_str());
    _didPublishHost = publish;
    tern::ValueMap params;
    params[bridge::param::kIpOrServiceName] = tern::Value(_currentHostName);
    params[bridge::param::kType] = tern::Value(kServiceType);
    params[bridge::param::kPort] = tern::Value(_currentHostPort);
    params[bridge::param::kPublish] = tern::Value(publish ? 1 : 0);
    params[bridge::param::kOnlineMultiplayer] = tern::Value(_match._isOnlineMultiplayer ? 1 : 0);
    sendMessageWithParams(bridge::kCppHostPublish, tern::Value(std::move(params)));
}

void ServerModel::sendHostServiceListRequest(bool update) {
    if (update == _isBrowsingHosts) return;
    gameLog("ServerModel::sendHostServiceListRequest %i", update ? 1 : 0);
    const bool hadHosts = !_localHostList.empty() || !_onlineHostList.empty();
    _localHostList.clear();
    _onlineHostList.clear();
    _isBrowsingHosts = update;
    // A screen that lists hosts drops those of an earlier browse (or that came in between) at once.
    if (hadHosts) dispatchEvent(EventNames::HOST_UPDATE_SERVICE_LIST);
    tern::Scene* scene = tern::Director::getInstance()->getRunningScene();
    if (!scene) {
        sendHostListUpdate();
        return;
    }
    auto* send = tern::CallFunc::create([this] { sendHostListUpdate(); });
    scene->runAction(tern::Sequence::create(tern::DelayTime::create(0.1f), send, nullptr));
}

void ServerModel::sendHostListUpdate() {
    // The flag as it stands when this runs, not when it was scheduled.
    tern::ValueMap params;
    params[bridge::param::kType] = tern::Value(kServiceType);
    params[bridge::param::kUpdate] = tern::Value(_isBrowsingHosts ? 1 : 0);
    sendMessageWithParams(bridge::kCppClientLoadHostList, tern::Value(std::move(params)));
}

void ServerModel::closeAllConnections() { closeConnections(false); }

void ServerModel::closeConnections(bool lost, ConnectionLoss clientLoss, ConnectionLoss hostLoss) {
    gameLog("ServerModel::closeAllConnections()");
    // A host that loses its own client or its server is told so like a client, unless it never
    // got as far as its own client. However it closes, its publication goes with the server:
    // otherwise the network would keep announcing a host that is gone, and the next host's publish
    // would find the flag still set and announce nothing.
    const bool hostLost = lost && _match.isHost() && hasConnection2Host();
    if (_match.isHost()) publishCurrentHost(false);
    _match.setArenaMatchData(nullptr);
    _match._isOnlineMultiplayer = false;
    _intake.forgetConnections();
    _clientIntake.clear();
    _linkLags.clear();
    // A host whose own client never connected still holds a server on the platform side: it is
    // closed too, so that hosting can start again.
    if (!hasConnection2Host() && !_match.isHost()) return;
    const bool wasHost = _match.isHost();
    _hostSenders.forgetConnections();
    _session.close();
    _hostClientUID.clear();
    _currentHostName.clear();
    _currentHostPort = 0;
    _match.setHost(false);
    PeerLogScope::forgetAll();
    sendMessageWithParams(bridge::kCppCloseAllConnections, tern::Value(tern::ValueMap()));
    // Only the platform's report of an end is a loss: a client that closes its connection itself
    // (leaving a match) has left, and goes to its own screen.
    const ConnectionLoss loss = hostLost ? hostLoss : wasHost ? CLOSED_BY_HOST : lost ? clientLoss : CLOSED_BY_CLIENT;
    dispatchEvent(EventNames::CONNECTION_TO_HOST_LOST, int(loss));
}

void ServerModel::update(float dt) {
    _clientIntake.endFrame();
    if (_clientIntake.hostSentTooMuch()) {
        gameLog("ServerModel: the host sends more than this game reads; leaving the match");
        closeConnections(true, HOST_SENT_TOO_MUCH);
    }
    _intake.sumUpDrops();
    _hostSenders.flushOutgoingHostData();
    // After the batch, so that the record an asker gets last is the newest.
    _intake.answerRecordAskers();
    _hostSenders.reportSlotHolders();
    if (!_session.update(dt)) closeConnections(true, NO_MAP_FROM_HOST);
}

void ServerModel::onNativeClientReceiveHostList(tern::Ref*, tern::Value params) {
    PeerLogScope scope(kRelayLogKey);
    NativeParams in(params, bridge::kNativeClientReceiveHostList);
    const tern::ValueVector* list = in.list(bridge::param::kHostList);
    std::string op = in.has(bridge::param::kOperator) ? in.text(bridge::param::kOperator) : "";
    gameLog("ServerModel::onNativeClientReceiveHostList size %i", list ? int(list->size()) : 0);
    if (list && (op == bridge::kHostListFromLan || op == bridge::kHostListFromRelay || op.empty())) {
        std::vector<std::string>& target = op == bridge::kHostListFromRelay ? _onlineHostList : _localHostList;
        target.clear();
        for (const tern::Value& entry : *list) {
            if (entry.getType() == tern::Value::Type::STRING) target.push_back(entry.asString());
        }
    }
    dispatchEvent(EventNames::HOST_UPDATE_SERVICE_LIST);
}

void ServerModel::onNativeClientReceiveOpenEventFromHost(tern::Ref*, tern::Value) {
    gameLog("ServerModel::onNativeClientReceiveOpenEventFromHost");
    _session.connectionOpened();
}

void ServerModel::onNativeClientReceiveErrorFromHost(tern::Ref*, tern::Value params) {
    const NativeParams in(params, "");
    gameLog("ServerModel::onNativeClientReceiveErrorFromHost: %s", in.textOr(bridge::param::kMessage, "").c_str());
    // The transport closed a connection whose messages piled up unread before they reached the game,
    // or one whose link lagged too far behind what this end sent.
    const std::string reason = in.textOr(bridge::param::kReason, "");
    closeClientConnection(reason == bridge::kReasonHostSentTooMuch ? HOST_SENT_TOO_MUCH
                          : reason == bridge::kReasonTooSlow       ? LINK_TOO_SLOW
                                                                   : lostWithoutAWord());
}

void ServerModel::onNativeClientReceiveCloseEventFromHost(tern::Ref*, tern::Value params) {
    const std::string message = NativeParams(params, "").textOr(bridge::param::kMessage, "");
    gameLog("ServerModel::onNativeClientReceiveCloseEventFromHost: %s", message.c_str());
    closeClientConnection(message == bridge::kReasonHostLeft  ? HOST_LEFT
                          : message == bridge::kReasonTooSlow ? LINK_TOO_SLOW
                                                              : lostWithoutAWord());
}

ServerModel::ConnectionLoss ServerModel::lostWithoutAWord() const {
    return _session.lastAnswerLagged() ? LINK_TOO_SLOW : LOST_BY_CLIENT;
}

void ServerModel::closeClientConnection(ConnectionLoss loss) {
    // Nothing was open to lose: the join waiting for this connection learns it failed.
    const bool failedBeforeOpen = !hasConnection2Host() && !_match.isHost();
    closeConnections(true, loss);
    if (failedBeforeOpen) dispatchEvent(EventNames::CONNECTION_TO_HOST_FAILED);
}

void ServerModel::onNativeServerHostStarted(tern::Ref*, tern::Value params) {
    NativeParams in(params, bridge::kNativeServerHostStarted);
    std::string name = in.text(bridge::param::kIpOrServiceName);
    int port = in.integer(bridge::param::kPort);
    if (!in.ok()) return;
    _currentHostName = name;
    _currentHostPort = port;
    dispatchEvent(EventNames::LOCAL_HOST_STARTED);
}

void ServerModel::onNativeServerHostStopped(tern::Ref*, tern::Value) {
    gameLog("ServerModel::onNativeServerHostStopped");
    closeHost();
}

void ServerModel::onNativeServerHostError(tern::Ref*, tern::Value params) {
    const NativeParams in(params, "");
    const std::string error = in.textOr(bridge::param::kMessage, "");
    gameLog("ServerModel::onNativeServerHostError: %s", error.c_str());
    if (_match.isHost() && _currentHostName.empty()) _hostStartError = error;
    // The host's own link to the relay lagged too far behind the match: it is what ended it.
    closeHost(in.textOr(bridge::param::kReason, "") == bridge::kReasonTooSlow ? RELAY_LINK_TOO_SLOW : LOST_BY_HOST);
}

void ServerModel::closeHost(ConnectionLoss loss) {
    // A host that never reported running did not start; that is told before the connections
    // close, so that the hosting flow ends with an error rather than as a plain loss.
    if (_match.isHost() && _currentHostName.empty()) dispatchEvent(EventNames::LOCAL_HOST_START_FAILED);
    closeConnections(true, LOST_BY_CLIENT, loss);
}

void ServerModel::onNativeServerUserOpened(tern::Ref*, tern::Value params) {
    // Anyone can open a connection, again and again with a new one: all connections share the lines
    // of one peer a second.
    PeerLogScope scope(kConnectionsLogKey);
    gameLog("ServerModel::onNativeServerUserOpened");
    if (!_match.isHost()) return;
    NativeParams in(params, bridge::kNativeServerUserOpened);
    std::string clientUID = in.text(bridge::param::kClientUID);
    if (!in.ok()) return;
    // The connections of one machine spend one budget, one connection after another too.
    _intake.connectionOpened(clientUID, in.textOr(bridge::param::kPeerGroup, ""));
    // The host's own client is the one the transport reports from the loopback address, whichever
    // connection opens first.
    if (_hostClientUID.empty() && in.integerOr(bridge::param::kLoopback, 0) != 0) _hostClientUID = clientUID;
}

void ServerModel::onNativeServerUserClosed(tern::Ref*, tern::Value params) {
    std::string clientUID;
    {
        PeerLogScope connections(kConnectionsLogKey);
        if (!_match.isHost()) return;
        NativeParams in(params, bridge::kNativeServerUserClosed);
        clientUID = in.text(bridge::param::kClientUID);
        if (!in.ok()) return;
        // What it spent stays with its group.
        _intake.connectionClosed(clientUID);
        _linkLags.forget(clientUID);
        if (!_match.getArenaMatchData()) return;
        gameLog("ServerModel::onNativeServerUserClosed client=%s", clientUID.c_str());
    }
    // The host's own transport let it go, its link lagging too far behind the match, or the client
    // left saying so (its own end found its link lagging; a peer can say it only of itself): the match
    // screen names its players for a while.
    const NativeParams closedBy(params, "");
    if (closedBy.textOr(bridge::param::kReason, "") == bridge::kReasonTooSlow ||
        closedBy.textOr(bridge::param::kMessage, "") == bridge::kReasonTooSlow) {
        _linkLags.letGo(LinkLags::playerNumbersOf(_match.getArenaMatchData(), clientUID), TimeUtil::msNowServer());
    }
    // Why a player left the match, outside every gate: however many connections come and go, the log
    // says it. Seats are the game's to give, so these lines come at the game's pace.
    if (const int seats = _match.getArenaMatchData()->getSeatsOfClient(clientUID); seats > 0) {
        // The reason may be the peer's own words (a close reason): shortened, and printable only.
        std::string why = NativeParams(params, "").textOr(bridge::param::kMessage, "closed").substr(0, 64);
        std::replace_if(
            why.begin(), why.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
        gameLog("ServerModel: client %.64s, which held %i %s, left: %s", clientUID.c_str(), seats,
                seats == 1 ? "seat" : "seats", why.c_str());
    }
    {
        // What the client's leaving sets off is its last doing. One that held no slot changes no
        // record: connections coming and going make the host write nothing to the others.
        PeerLogScope scope(clientUID);
        if (_intake.removeClientSlots(clientUID) > 0) _hostSenders.sendMatchFromHost();
    }
    PeerLogScope::forget(clientUID);
}

void ServerModel::onNativeServerUserLag(tern::Ref*, tern::Value params) {
    if (!_match.isHost()) return;
    const NativeParams in(params, "");
    const std::string clientUID = in.textOr(bridge::param::kClientUID, "");
    const int64_t lagMs = std::max<int64_t>(in.integerOr(bridge::param::kLagMs, 0), 0);
    const bool lagged = _linkLags.lags(clientUID);
    _linkLags.setLag(clientUID, lagMs);
    if (lagged == (lagMs > 0)) return;
    // When it begins and ends: the seconds between are the screen's. A peer's link decides when.
    PeerLogScope scope(clientUID.empty() ? std::string(kRelayLogKey) : clientUID);
    const std::string whose = clientUID.empty() ? "the relay link" : "client " + clientUID + "'s link";
    if (lagMs > 0) {
        gameLog("ServerModel: %s lags %lli s behind the match", whose.c_str(), static_cast<long long>(lagMs / 1000));
    } else {
        gameLog("ServerModel: %s no longer lags", whose.c_str());
    }
}

void ServerModel::onNativeServerUserError(tern::Ref* sender, tern::Value params) {
    {
        PeerLogScope scope(kConnectionsLogKey);
        gameLog("ServerModel::onNativeServerUserError: %s",
                NativeParams(params, "").textOr(bridge::param::kMessage, "").c_str());
    }
    onNativeServerUserClosed(sender, params);
}
