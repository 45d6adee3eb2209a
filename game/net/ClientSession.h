#pragma once
// The client's session: this process's connection to the host it joined (a host joins itself too),
// from connect2Host until it closes, and what the client keeps track of over it: the server clock's
// offset, set from the host's clock in the map's answer; the pings and their pongs; the map request
// and its tries; the gamepads it asked the host to seat. It sends those requests itself (through
// ClientSenders' envelope) and takes the host's answers to them at once, as it takes the match
// record: HostCommandRegistry's rows without an apply time name its handlers.
//
// ServerModel owns the one session and forwards the members callers know as its own to it
// (ServerModel::connect2Host, pongReceived, sendMapRequestToHost, ...). The session reads the role
// and sets the record through the CurrentMatch it is given, and posts its events through the
// model's dispatcher, with the model as their target. Main thread only.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/net/MapRequestTries.h"
#include "rapidjson/fwd.h"

class CurrentMatch;
class MapCommand;
class MatchData;
class QVEventDispatcher;

// One ping waiting for its pong.
struct PongData {
    int sequenceNum = 0;
    int64_t sentTime = 0;      // server clock, ms
    int64_t receivedTime = 0;  // server clock, ms; 0 while waiting
};

class ClientSession {
public:
    // The network play's (ServerModel's), made on first use and never destroyed.
    static ClientSession* sharedInstance();

    // Neither is owned; both outlive the session.
    ClientSession(CurrentMatch& match, QVEventDispatcher& events);

    bool hasConnection2Host() const { return _hasConnection2Host; }
    // Joins a host; resets the server-clock offset.
    void connect2Host(const std::string& hostName);
    // The platform opened the connection: posts "EVENT_CONNECTION_TO_HOST_ESTABLISHED".
    void connectionOpened();
    // The connection is gone: the pings, the map request and the seats asked belonged to it, and the
    // next one starts its own.
    void close();
    // Every frame: while connected, asks for the map again when that is due, and sends a ping when
    // one is due (a host on the local network never pings). False when it gives up on the map
    // instead: then the connection is to close (ServerModel::NO_MAP_FROM_HOST).
    [[nodiscard]] bool update(float dt);

    // Notes the local clock for the offset the answer sets. Unanswered, it is sent again a few times
    // (MapRequestTries), each try noting the clock anew, and then given up (update).
    void sendMapRequestToHost();
    // Whether the map asked for has not come yet.
    bool isWaitingForMap() const { return _mapRequest.isPending(); }

    void sendPingRequestToHost();
    void pongReceived(int sequenceNum);
    // How far behind the match this peer's link to its host is, as its pings tell at `nowMs` (server
    // clock): the oldest ping still unanswered since the last answer, or that answer's round trip; 0
    // before any ping. An answer forgets the pings before it, whose answers the host dropped.
    int64_t lagMs(int64_t nowMs) const;
    // Whether the last answer to a ping came back past the lag notice (peercost::kLagNotice) on a LAN
    // link: one that carried, late, the notice on screen. A connection that ends so without a word
    // of the host's ended for that link: the host's reason, had it let the player go, waited behind
    // what the link was late with, longer than this end's rules wait for it (a thin uplink's queue of
    // 16 s). A dark link or a stopped host answers nothing: its last answer came in time.
    bool lastAnswerLagged() const;
    const std::vector<PongData>& getPendingPings() const { return _pongDataList; }

    // Notes the gamepad as one this peer asked the host to seat, while the connection lasts.
    void sendMatchJoinRequestToHost(const std::string& gamepadName, int slotUID);
    // Whether the record leaves a gamepad this peer asked the host to seat without a slot while no
    // seat is free for a person (an empty one, or a computer player's): the match is full for it.
    bool findsMatchFull(MatchData* match) const;

private:
    // Its rows name the answers taken at once.
    friend class HostCommandRegistry;

    void takePongCommand(const rapidjson::Value& doc);
    void takeMatchCommand(const rapidjson::Value& doc);
    void takeMapCommand(const rapidjson::Value& doc);
    // The map answer as read, or null (told with the host's lines) when it is refused: no request
    // waits for it, it cannot be read, it holds more elements than a map builds, or it names none of
    // the game's maps.
    MapCommand* readMap(const rapidjson::Value& doc) const;
    // The map request, unanswered: asks again when that is due; false when it gives up instead.
    bool retryMapRequest(float dt);
    // Takes the host's clock in a map answer for the server clock's offset, unless it is absurdly
    // far from this machine's own clock.
    void takeServerTime(int64_t serverTime);

    CurrentMatch& _match;
    QVEventDispatcher& _events;
    bool _hasConnection2Host = false;
    // The gamepads this peer asked the host to seat while its connection lasts.
    std::set<std::string> _seatsAsked;
    float _pingCountdown = 1.0f;
    // The number of the last ping sent: each connection's first ping is 2.
    int _lastPingSequence = 1;
    std::vector<PongData> _pongDataList;
    int64_t _lastRoundTripMs = 0;
    int64_t _mapRequestTime = 0;  // local clock, ms, at the request's last try
    MapRequestTries _mapRequest;
};
