#pragma once
// The host's intake: every request that reaches the host's server, from any client (its own among
// them), is counted against its sender's frame, read and taken through its row of RequestRegistry
// here: the sender's standing, its machine's budgets (PeerBudgets), the reader, the value check,
// the element the sender must steer; then the host's own answer, if the row names one (a join, a
// ready, a slot's look, the record asked for, a ping, a map's addressee), and the row's event for
// the host's match layer. It holds the frame's count per client, the budgets, the tally of what
// became of the requests and the drops to sum up, and it frees a leaving client's seats.
//
// ServerModel owns the one intake and hands it each message from the platform, and forwards
// executeRequestCommandByHost to it. The intake reads the role and the record through the
// CurrentMatch it is given, answers through the host's senders and posts its events through the
// model's dispatcher, with the model as their target. Main thread only; host only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"
#include "game/net/DroppedRequests.h"
#include "game/net/PeerBudgets.h"
#include "rapidjson/fwd.h"
#include "tern/base/Value.h"

class CurrentMatch;
class ElementOwnership;
class HostSenders;
class MapCommandRequest;
class PlayerSlotData;
class QVEventDispatcher;
class SeatShares;

namespace hostrequests {
struct Kind;
}

class HostIntake {
public:
    // The network play's (ServerModel's), made on first use and never destroyed.
    static HostIntake* sharedInstance();

    // None is owned; all outlive the intake.
    HostIntake(CurrentMatch& match, HostSenders& senders, QVEventDispatcher& events);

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
    // Installs the world's answer to "who steers this element" (not owned; null uninstalls).
    void setElementOwnership(ElementOwnership* ownership) { _ownership = ownership; }

    // A connection to the host's server opened in the address group the transport named (empty:
    // it counts alone), or closed; what it spent stays with its group, the pitch it was owed goes.
    void connectionOpened(const std::string& clientUID, const std::string& group);
    void connectionClosed(const std::string& clientUID);
    // The client left: its players' slots are emptied, each posting "EVENT_REQUEST_REMOVE_PLAYER".
    // How many it held.
    int removeClientSlots(const std::string& clientUID);

    // One platform message from the client: counted against the client's frame, read, and each
    // request in it (one, or an array) counted again and taken through the table.
    void takeMessage(const std::string& clientUID, const tern::Value& params);
    void executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc);
    // What the host does with a map request before its match layer answers it: the answer goes to
    // the connection the request came from, whatever the request says.
    void stampMapRequest(const std::string& clientUID, MapCommandRequest* request);

    // The frame's end, in its order: the requests dropped this frame are summed up (in one log line
    // a second at most), then, after the batch has gone, each client that asked for the record this
    // frame gets it once, the newest.
    void sumUpDrops();
    void answerRecordAskers();
    // The host's connections closed: the budgets and the record's askers were theirs.
    void forgetConnections();

private:
    // Its rows name the answers the host gives itself, each with its request read and checked.
    friend class RequestRegistry;

    void handlePlayerReady(const std::string& clientUID, tern::Ref* request);
    void handleMatchJoin(const std::string& clientUID, tern::Ref* request);
    void handleMatchUpdate(const std::string& clientUID, tern::Ref* request);
    void answerMatchRequest(const std::string& clientUID, tern::Ref* request);
    void answerMapRequest(const std::string& clientUID, tern::Ref* request);
    void answerPing(const std::string& clientUID, tern::Ref* request);

    // The slot a join of the gamepad (`held`: its slot, if any) takes: `wanted`, or any when null; null
    // when it finds none, and then no slot has changed.
    PlayerSlotData* seat(const SeatShares& shares, const std::string& clientUID, const std::string& gamepadName,
                         PlayerSlotData* held, PlayerSlotData* wanted);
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
    // Counts one request of the client against this frame's count (kMaxRequestsPerClientPerFrame);
    // false past it, when the request is to be dropped unread.
    bool takeRequest(const std::string& clientUID);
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

    CurrentMatch& _match;
    HostSenders& _senders;
    QVEventDispatcher& _events;
    ElementOwnership* _ownership = nullptr;  // not owned
    // Per client of this frame: the requests taken, and of those dropped: past the frame's count,
    // past the client's budget of work, for want of a seat, and of no kind the host knows.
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
    // What each client's address group may still make the host do (peercost); kept after its
    // connections close.
    PeerBudgets _budgets{peercost::kMaxClientBudgets};
    std::function<LimiterClock::time_point()> _budgetClock;
    RequestTally _requestTally;
    // The clients that asked for the record this frame.
    std::set<std::string> _recordAskers;
    // The clients that asked for the map and have not reported a player ready since: the world they
    // build from it is not there yet, so the pitch's sprites go to them with their first ready.
    std::set<std::string> _pitchOwed;
};
