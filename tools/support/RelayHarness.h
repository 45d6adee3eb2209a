#pragma once
// A relay on 127.0.0.1 (or ::1, or another address of the machine) that does what the game's relay
// transport relies on: rooms named "roomN" created on "createRoom;", members "uN" joined with
// "joinRoom;", frames passed on with their sender's id, the room list, hidden rooms, and "open" (with
// the member's address) and "close" announcements.
// Runs on its own thread. The platform tests use it in-process; tools/support/relay-harness.cpp runs it as a
// program for games to meet in.
//
// No member holds up or takes over another's room: a connection is in one room at most, only a room's
// creator hides it (and closes it by leaving), only the host's greeting ("hostUID") is passed on, and
// members address only their room's host; only the host addresses the others or "*". Every line and
// frame a member sends counts against its own budget, and a member past it is dropped; a room's host
// answers for its room, and its budget grows with it. What the relay holds is capped: connections in
// all and per address (a connection in no room gives its place to a newcomer, and so do a member of a
// crowd and the host of an empty room, by the LAN server's rule: see Limits::newcomerGrace), bytes
// waiting for one member and in all.
// A queue that overflows drops whoever filled it: the addressee for what it was sent by its host or
// asked for itself, otherwise the member that sent the most into it. A member its host closes leaves
// the room, and what it sent that the host has not begun to read is dropped. The host's link may be
// slowed to a rate, as a host on a slow link reads: what waits for it waits at the relay.
// A member whose link carries less than it is sent is let go by the game's rule of a lag (LagWatch,
// Limits::lagBounds), as a relay for play should: it is sent its host's "tooSlow" first, and its host
// hears "tooSlow" of it before its close. A room's host is judged at its own end.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/base/LagBounds.h"
#include "game/base/PeerCosts.h"

class RelayHarness {
public:
    // Every line received, as "uN: text" (long lines cut short), on the relay's thread.
    using LineObserver = std::function<void(const std::string& line)>;

    struct Limits {
        size_t maxMembers = 64;
        // The games of a test all come from 127.0.0.1: each has its room-list, host or member links.
        size_t maxMembersPerAddress = 16;
        size_t maxLineBytes;  // of one line and of one unfinished frame
        // Bytes waiting to be sent to one member, and held in all (queues and unfinished lines).
        size_t maxPendingBytes = size_t(32) << 20;
        size_t maxHeldBytes = size_t(48) << 20;
        // When the relay (or a newcomer's address) is full, a connection in no room gives its place to
        // the newcomer: one that has sent nothing at once, the oldest first (an honest one speaks within a
        // round trip); one that has spoken once its address has held places for this long, the idlest
        // first. An address's time goes on while it closes and opens connections within it.
        std::chrono::milliseconds idleGrace{10000};
        // When the relay is full and no connection in no room may go, a connection of a crowd gives its
        // place by the LAN server's rule (ConnectionPlaces), the network holding the most places first,
        // its oldest first: one that spoke keeps its place this long after it opened, one that asked its
        // host for a seat a while after. The relay cannot tell who holds a seat, so the host of a room
        // with members, and every other connection of a network holding no more places than a
        // crowd's (ConnectionPlaces::kCrowdGraced), count as holding one and keep theirs; the host of
        // an empty room gives its place as any connection does.
        std::chrono::milliseconds newcomerGrace;
        // Each member's budget: what it may send at once, refilled at the rate per second. A room's
        // host has its room's: a member's for itself and for each member in the room. The frames are
        // what a game's host takes from its whole relay connection, so that a member flooding it meets
        // the host's budget; the bytes are many times that, room for the maps and the tests' floods.
        double burstFrames = peercost::kRelayMessageBurst;
        double framesPerSecond = peercost::kRelayMessagesPerSecond;
        double burstBytes = 16 * peercost::kRelayByteBurst;
        double bytesPerSecond = 4 * peercost::kRelayBytesPerSecond;
        // The budgets' clock; null for the steady clock.
        std::function<std::chrono::steady_clock::time_point()> clock;
        // What the relay sends each room's host a second, by the steady clock, in bursts of up to
        // hostLinkBurstBytes; 0: as fast as it reads.
        double hostLinkBytesPerSecond = 0;
        double hostLinkBurstBytes = double(64 << 10);
        // The rule a member's lag is judged by: the game's; and how long a member let go for it is
        // given to take its last words, "tooSlow", before it is dropped.
        LagBounds lagBounds;
        std::chrono::milliseconds lastWordsWait{2000};
        // Listens on ::1 instead of 127.0.0.1.
        bool onIpv6Loopback = false;
        // Listens on this address of the machine instead, when set (a network namespace's).
        std::string address;
        Limits();
    };

    // Port 0 takes any free port.
    explicit RelayHarness(int port = 0, LineObserver observer = nullptr, Limits limits = Limits());
    ~RelayHarness();
    RelayHarness(const RelayHarness&) = delete;
    RelayHarness& operator=(const RelayHarness&) = delete;

    // False when the port could not be taken; the relay then serves nobody.
    bool listening() const { return _thread.joinable(); }
    int port() const { return _port; }
    // Every line received, as "uN: text" (long lines cut short), in arrival order; kept only when no
    // observer is given.
    std::vector<std::string> received() const;
    // The most bytes the relay has held at once, in queues and unfinished lines.
    size_t peakHeldBytes() const { return _peakHeldBytes; }
    // The most bytes that waited at once for a room's host to be sent, since the last call.
    size_t takePeakHostQueueBytes() { return _peakHostQueueBytes.exchange(0); }
    // Changes Limits::hostLinkBytesPerSecond from any thread, for the links from now on.
    void setHostLinkRate(double bytesPerSecond);

private:
    struct State;
    void run();

    int _port = 0;
    std::unique_ptr<State> _state;
    std::atomic<size_t> _peakHeldBytes{0};
    std::atomic<size_t> _peakHostQueueBytes{0};
    std::thread _thread;
};
