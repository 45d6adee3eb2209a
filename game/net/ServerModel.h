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
// Main thread only. The bridge runs the platform's callbacks (the twelve onNative... methods) from
// its queue before update() in every frame.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/base/PeerCosts.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RateLimiter.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/DroppedRequests.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/net/MatchData.h"
#include "game/net/PeerBudgets.h"
#include "rapidjson/fwd.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class ApplyCommand;
class ElementOwnership;
class SeatShares;

namespace hostrequests {
struct Kind;
}

namespace tern {
class Node;
}

class ServerModel : public QVEventDispatcher, public CurrentMatch, public HostSenders, public ClientSenders {
public:
    // Requests the host takes from one client in one frame. An honest client sends a few a frame of
    // its own (its players' moves and aims, a ping), and a host frame held up for a second by
    // a slow machine still finds room for all it sent meanwhile; the rest of a flood is dropped
    // unread, so that one peer cannot stall the host's frame or fill its log.
    static constexpr size_t kMaxRequestsPerClientPerFrame = 256;

    // What became of the clients' requests since the process started, all clients together.
    struct RequestTally {
        uint64_t read = 0;        // reached the table (every request not dropped past the frame's count)
        uint64_t answered = 0;    // passed every check before its answer (or its event)
        uint64_t seatless = 0;    // needed a seat its sender does not hold; nothing done
        uint64_t overBudget = 0;  // its sender's budget of work (or of maps, of pongs) was spent
        uint64_t pastFrame = 0;   // past the frame's count; dropped unread
    };
    const RequestTally& requestTally() const { return _requestTally; }
    // The clock the clients' budgets run on (steady by default; null restores it); a test holds it
    // still. Every client's budget starts afresh on it.
    void setBudgetClock(std::function<LimiterClock::time_point()> clock);

    // The one instance, made on first use and never destroyed. sharedInstace is the same.
    static ServerModel* sharedInstance();
    static ServerModel* sharedInstace() { return sharedInstance(); }
    ~ServerModel() override;

    // Registers the twelve platform callbacks with the bridge under `group`, each under its
    // platform name (bridge::kNativeServerUserClosed -> onNativeServerUserClosed).
    void registerNativeCallbacks(const char* group, tern::Node* target);
    // Installs the world's answer to "who steers this element" (not owned; null uninstalls).
    void setElementOwnership(ElementOwnership* ownership) { _ownership = ownership; }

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
    // giving up on a host that sent no map (NO_MAP_FROM_HOST).
    enum ConnectionLoss {
        LOST_BY_CLIENT = 0,
        CLOSED_BY_HOST = 1,
        LOST_BY_HOST = 2,
        CLOSED_BY_CLIENT = 3,
        NO_MAP_FROM_HOST = 4
    };
    // Drops the match record and the online flag; when a connection was open or this process
    // hosted, also the host's publication, the role, the host's name, port and own client, the
    // apply-time sequence, the pending pings and map request, closes every connection on the
    // platform side and posts "EVENT_CONNECTION_TO_HOST_LOST" (CLOSED_BY_HOST when this was the
    // host, else CLOSED_BY_CLIENT).
    void closeAllConnections();
    // Every frame: sums up the requests dropped, flushes the host's batch, sends the record to those
    // who asked for it, tells the platform who holds a seat; then on a client asks for the map again
    // or gives up on it when that is due, and sends a ping when one is due.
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

    // The envelope.
    // Handles one host command (every peer) or one request with its sender's client UID (host).
    void executeApplyCommandFromHost(const rapidjson::Value& doc);
    void executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc);
    // Posts the event with the ApplyCommand as data object.
    void dispatchApplyCommand(const std::string& eventName, ApplyCommand* command);

    // The server clock and the ping.
    void sendPingRequestToHost() { _session.sendPingRequestToHost(); }
    void pongReceived(int sequenceNum) { _session.pongReceived(sequenceNum); }

    // The client requests the client keeps track of.
    // Unanswered, the map request is sent again a few times and then given up: the connection
    // closes with NO_MAP_FROM_HOST.
    void sendMapRequestToHost() { _session.sendMapRequestToHost(); }
    void sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID) {
        _session.sendMatchJoinRequestToHost(gamepadName, slotUID);
    }

    // The client's session: its connection, server clock, pings, map wait and seats asked.
    ClientSession& session() { return _session; }

private:
    // The registry's rows name the model's own handlers.
    friend class RequestRegistry;

    ServerModel();

    // Request handling on the host: the answers of the kinds the model answers itself, each with
    // its request read and checked by the table.
    void handlePlayerReady(const std::string& clientUID, tern::Ref* request);
    void handleMatchJoin(const std::string& clientUID, tern::Ref* request);
    void handleMatchUpdate(const std::string& clientUID, tern::Ref* request);
    void answerMatchRequest(const std::string& clientUID, tern::Ref* request);
    // Names the sender as the map's addressee, before the request goes to the match layer.
    void stampMapRequest(const std::string& clientUID, tern::Ref* request);
    void answerPing(const std::string& clientUID, tern::Ref* request);
    // A new gamepad's join that found no free seat takes the one another machine gives way with
    // (SeatShares), if any. The seat taken, or null.
    PlayerSlotData* takeSeatGivingWay(const SeatShares& shares, const std::string& clientUID,
                                      const std::string& gamepadName, int wantedSlotUID);
    // Whether a person's slot of the match holds a player of the client.
    bool holdsSeat(const std::string& clientUID) const;
    // Whether the client steers the element (its player's character, that character's vehicle or
    // mobile gun): the installed ownership names the character (without one, only a character
    // itself counts), and a person's slot of that client must hold it.
    bool isSteeredBy(int elementUID, const std::string& clientUID) const;
    void removeClientSlots(const std::string& clientUID);
    // closeAllConnections; `lost` when the platform reported the end (a host connected to itself
    // then posts LOST_BY_HOST and withdraws its publication, a client `clientLoss`).
    void closeConnections(bool lost, ConnectionLoss clientLoss = LOST_BY_CLIENT);
    // The client connection closed or failed: closes everything, and posts
    // "EVENT_CONNECTION_TO_HOST_FAILED" when no connection had opened (nor was this the host).
    void closeClientConnection();
    // The platform's server stopped or failed: posts "EVENT_LOCAL_HOST_START_FAILED" when it never
    // reported running, then closes everything.
    void closeHost();
    void sendHostListUpdate();

    bool _didPublishHost = false;
    bool _isBrowsingHosts = false;
    std::string _currentHostName;
    std::string _hostStartError;
    int _currentHostPort = 0;
    std::string _hostClientUID;
    std::vector<std::string> _localHostList;
    std::vector<std::string> _onlineHostList;
    ClientSession _session;
    ElementOwnership* _ownership = nullptr;  // not owned
    // Whom the log lines of events that no one client sends count against: connections opening and
    // closing (a flood of them brings a new client each time) and the host lists (the relay's and
    // the LAN's).
    static constexpr const char* kConnectionsLogKey = "(connections)";
    static constexpr const char* kRelayLogKey = "(relay)";
    // Per client of this frame: the requests taken, those dropped past the frame's count, those
    // dropped past the client's budget of work and those refused for want of a seat.
    struct RequestCount {
        size_t taken = 0;
        size_t dropped = 0;
        size_t overBudget = 0;
        size_t seatless = 0;
        size_t unknown = 0;
        std::string lastUnknown;  // the name of the last unknown request
    };
    std::map<std::string, RequestCount> _requestsThisFrame;
    DroppedRequests _droppedRequests;
    // Counts one request of the client against this frame's count (kMaxRequestsPerClientPerFrame);
    // false past it, when the request is to be dropped unread.
    bool takeRequest(const std::string& clientUID);
    // What each client's address group may still make the host do (peercost); kept after its
    // connections close.
    PeerBudgets _budgets{peercost::kMaxClientBudgets};
    LimiterClock::time_point budgetNow() const;
    // The cost in bytes of answering a request of that kind now, every connection written to counted.
    double costOf(const hostrequests::Kind& kind) const;
    // What one connection reads of that kind's answer.
    double bytesOnceOf(const hostrequests::Kind& kind) const;
    // The machine's share of what the host writes to each other peer, sized to the seats it holds, for
    // the kinds answered to everyone; null for the others.
    TokenBucket* fanOutOf(const hostrequests::Kind& kind, const std::string& clientUID, PeerBudgets::Budget& budget);
    // The count the kind's answers are held to beside the bytes (maps, pongs); null for none.
    static TokenBucket* rateOf(const hostrequests::Kind& kind, PeerBudgets::Budget& budget);
    std::function<LimiterClock::time_point()> _budgetClock;
    RequestTally _requestTally;
    // The clients that asked for the record this frame.
    std::set<std::string> _recordAskers;
    static bool& relayAvailable() {
        static bool available = false;
        return available;
    }
};
