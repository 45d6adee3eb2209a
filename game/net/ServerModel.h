#pragma once
// The network play: the one object through which this process takes part in a match, as host or
// as client. Every peer is a client of the host, the host included: it starts a server on the
// platform side, connects its own client to it, handles the requests that reach its server (its
// own players' among them) and applies the host commands that reach its client like any peer.
//
// The host decides every change and sends it as a host command with an apply time on the server
// clock; the commands of one frame leave in one batch, flushed by update(). Clients send requests;
// the host knows the client UID of each request's connection and acts only for that client's own
// slots and elements. Everything posted goes through the model's QVEventDispatcher with the model
// as target. The platform side is reached only through the bridge's named messages.
//
// The work is split by role, each role a class of its own in this folder and a member of the model,
// made with references to the others it needs:
// - CurrentMatch (match()): the match record, the role (host or not) and the online flag, with the
//   questions asked of them;
// - HostSenders (hostSenders()): the host's batch, its apply times and every send...FromHost;
// - ClientSenders (clientSenders()): every send...ToHost that nothing waits on;
// - ClientSession (session()): the client's connection, server clock, pings, map wait and seats asked;
// - HostIntake (intake()): the requests that reach the host, their frame's count, budgets and answers;
// - ClientIntake (clientIntake()): the host's messages that reach this peer, their frame's budget and
//   backlog.
// The places that start a match or a screen take the role they hand on from here (or from the
// role's own sharedInstance, the same member); the rest is handed the one role it uses. What stays
// in the model is the roles' life together: starting a host, publishing and browsing it, the
// platform's callbacks, the frame's order and closing everything, and a few forwards to the session.
//
// Main thread only. The bridge runs the platform's callbacks (the thirteen onNative... methods) from
// its queue before update() in every frame.
#include <string>
#include <vector>

#include "game/base/QVEventDispatcher.h"
#include "game/net/ClientIntake.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostIntake.h"
#include "game/net/HostSenders.h"
#include "game/net/LinkLags.h"
#include "rapidjson/fwd.h"
#include "tern/base/Value.h"

class ApplyCommand;

namespace tern {
class Node;
}

class ServerModel : public QVEventDispatcher {
public:
    // The one instance, made on first use and never destroyed. sharedInstace is the same.
    static ServerModel* sharedInstance();
    static ServerModel* sharedInstace() { return sharedInstance(); }
    ~ServerModel() override;

    // The roles it owns.
    CurrentMatch& match() { return _match; }
    const CurrentMatch& match() const { return _match; }
    HostSenders& hostSenders() { return _hostSenders; }
    ClientSenders& clientSenders() { return _clientSenders; }
    ClientSession& session() { return _session; }
    HostIntake& intake() { return _intake; }
    ClientIntake& clientIntake() { return _clientIntake; }
    // What the match screen tells of links that lag.
    const LinkLags& linkLags() const { return _linkLags; }

    // Registers the thirteen platform callbacks with the bridge under `group`, each under its
    // platform name (bridge::kNativeServerUserClosed -> onNativeServerUserClosed).
    void registerNativeCallbacks(const char* group, tern::Node* target);

    // Queries.
    bool hasConnection2Host() const { return _session.hasConnection2Host(); }
    bool didPublishHost() const { return _didPublishHost; }
    // Whether the program has a relay server for online play (set at start-up from the platform's
    // setting); without one nothing offers to host online.
    static void setRelayAvailable(bool available) { relayAvailable() = available; }
    static bool isRelayAvailable() { return relayAvailable(); }
    std::string getCurrentHostName() const { return _currentHostName; }
    // Why the platform could not host the last match asked for, as it said; empty when it did not say.
    std::string getHostStartError() const { return _hostStartError; }
    // Host only (a programming error elsewhere): the UID of the host's own client connection, which
    // the transport reports as coming from the loopback address.
    std::string getHostClientUID() const;
    // The online hosts, then the local ones.
    std::vector<std::string> getHostServiceList() const;

    // Roles and connections.
    // Hosts `match` (once: a second call does nothing) and asks the platform to start the server.
    void startAsHost(MatchData* match);
    // Joins a host (the host joins itself too); resets the server-clock offset.
    void connect2Host(const std::string& hostName) { _session.connect2Host(hostName); }
    // Host only, and only when the flag changes.
    void publishCurrentHost(bool publish);
    // Starts or stops browsing for hosts after 0.1 s; only when the flag changes.
    void sendHostServiceListRequest(bool update);
    // The payload of "EVENT_CONNECTION_TO_HOST_LOST": how the connection ended. A client's or a
    // host's own closing is not a loss; the platform's report of an end is, and so is a client's
    // giving up on a host that sent no map (NO_MAP_FROM_HOST), or whose map it cannot read
    // (HOST_MAP_UNREADABLE), and its leaving a host whose messages piled up past what it reads
    // (HOST_SENT_TOO_MUCH); a host that said it closes on purpose is gone too (HOST_LEFT), and so is
    // one that let this client go because its link lagged too far behind the match (LINK_TOO_SLOW),
    // or a relay host's own link to the relay that did (RELAY_LINK_TOO_SLOW).
    enum ConnectionLoss {
        LOST_BY_CLIENT = 0,
        CLOSED_BY_HOST = 1,
        LOST_BY_HOST = 2,
        CLOSED_BY_CLIENT = 3,
        NO_MAP_FROM_HOST = 4,
        HOST_MAP_UNREADABLE = 5,
        HOST_SENT_TOO_MUCH = 6,
        HOST_LEFT = 7,
        LINK_TOO_SLOW = 8,
        RELAY_LINK_TOO_SLOW = 9
    };
    // Drops the match record and the online flag; when a connection was open or this process
    // hosted, also the host's publication, the role, the host's name, port and own client, the
    // apply-time sequence, the pending pings and map request, closes every connection on the
    // platform side and posts "EVENT_CONNECTION_TO_HOST_LOST" (CLOSED_BY_HOST when this was the
    // host, else CLOSED_BY_CLIENT).
    void closeAllConnections();
    // A client that cannot read the map its host plays on leaves before the match is entered: the
    // connection closes as lost, with HOST_MAP_UNREADABLE.
    void closeForUnreadableHostMap() { closeConnections(true, HOST_MAP_UNREADABLE); }
    // Every frame: ends the client intake's frame (leaving a host that sent too much), sums up the
    // requests dropped, flushes the host's batch, sends the record to those who asked for it, tells
    // the platform who holds a seat; then on a client asks for the map again or gives up on it when
    // that is due, and sends a ping when one is due.
    void update(float dt);

    // The platform's callbacks; `params` is the message's parameter map.
    void onNativeClientReceiveHostList(tern::Ref* sender, tern::Value params);
    void onNativeClientReceiveOpenEventFromHost(tern::Ref* sender, tern::Value params);
    void onNativeClientReceiveErrorFromHost(tern::Ref* sender, tern::Value params);
    void onNativeClientReceiveCloseEventFromHost(tern::Ref* sender, tern::Value params);
    void onNativeClientReceiveMessage(tern::Ref* sender, tern::Value params);
    void onNativeServerHostReceiveMessage(tern::Ref* sender, tern::Value params);
    void onNativeServerHostStarted(tern::Ref* sender, tern::Value params);
    void onNativeServerHostStopped(tern::Ref* sender, tern::Value params);
    void onNativeServerHostError(tern::Ref* sender, tern::Value params);
    void onNativeServerUserOpened(tern::Ref* sender, tern::Value params);
    void onNativeServerUserClosed(tern::Ref* sender, tern::Value params);
    void onNativeServerUserError(tern::Ref* sender, tern::Value params);
    void onNativeServerUserLag(tern::Ref* sender, tern::Value params);

    // The envelope.
    // Handles one host command (every peer), counted by the client's intake against its frame: a
    // queued kind is posted as its "EVENT_APPLY_" event, the others the session takes at once.
    void executeApplyCommandFromHost(const rapidjson::Value& doc);
    // Posts the event with the ApplyCommand as data object.
    void dispatchApplyCommand(const EventName<ApplyCommand*>& eventName, ApplyCommand* command);
    // Host only: one request with its sender's client UID, through its row of RequestRegistry.
    void executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc) {
        _intake.executeRequestCommandByHost(clientUID, doc);
    }
    // The host's own step for a map request, before its match layer answers it: the answer goes to
    // the sender, whatever the request says.
    void executeRequestCommandByHost2(const std::string& clientUID, MapCommandRequest* request) {
        _intake.stampMapRequest(clientUID, request);
    }

    // The session's requests and the pong.
    void sendPingRequestToHost() { _session.sendPingRequestToHost(); }
    void pongReceived(int sequenceNum) { _session.pongReceived(sequenceNum); }
    // Unanswered, the map request is sent again a few times and then given up: the connection
    // closes with NO_MAP_FROM_HOST.
    void sendMapRequestToHost() { _session.sendMapRequestToHost(); }
    void sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID) {
        _session.sendMatchJoinRequestToHost(gamepadName, slotUID);
    }

private:
    ServerModel();

    // closeAllConnections; `lost` when the platform reported the end (a host connected to itself
    // then posts LOST_BY_HOST and withdraws its publication, a client `clientLoss`).
    // `hostLoss` is what a host that lost its own client or server is told.
    void closeConnections(bool lost, ConnectionLoss clientLoss = LOST_BY_CLIENT,
                          ConnectionLoss hostLoss = LOST_BY_HOST);
    // The client connection closed or failed: closes everything, and posts
    // "EVENT_CONNECTION_TO_HOST_FAILED" when no connection had opened (nor was this the host).
    void closeClientConnection(ConnectionLoss loss = LOST_BY_CLIENT);
    // A client's connection ended without the host's word why: its link's, when that lagged at its
    // end (ClientSession::lastAnswerLagged), else a loss.
    ConnectionLoss lostWithoutAWord() const;
    // The platform's server stopped or failed: posts "EVENT_LOCAL_HOST_START_FAILED" when it never
    // reported running, then closes everything; a host that ran is told `loss`.
    void closeHost(ConnectionLoss loss = LOST_BY_HOST);
    // A command of a known kind, as the client's intake hands it on.
    void applyHostCommand(const HostCommandKind& kind, const rapidjson::Value& doc);
    void sendHostListUpdate();
    static bool& relayAvailable() {
        static bool available = false;
        return available;
    }

    bool _didPublishHost = false;
    bool _isBrowsingHosts = false;
    std::string _currentHostName;
    std::string _hostStartError;
    int _currentHostPort = 0;
    std::string _hostClientUID;
    std::vector<std::string> _localHostList;
    std::vector<std::string> _onlineHostList;
    // In this order: each role is made with references to those before it.
    CurrentMatch _match;
    HostSenders _hostSenders;
    ClientSenders _clientSenders;
    ClientSession _session;
    HostIntake _intake;
    ClientIntake _clientIntake;
    LinkLags _linkLags;
};
