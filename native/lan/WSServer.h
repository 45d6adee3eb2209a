#pragma once
// The host's LAN transport: a WebSocket server that accepts every peer, keeps the open connections in
// the order they opened, and passes each text message to the game with the id of its connection.
// Connection ids count up for the whole process and are never reused. The server also tells the game
// which connection is the host's own client: one this process opened to itself (OwnConnections).
//
// No peer can lock others out or grow the host: a connection that has not sent its first message
// within the join timeout (NativeSettings) is closed, one address holds only a few of the connections
// at once, and one that does not read what it is sent is closed once its queue passes its cap
// (PeerCosts). What a peer's own requests made the host write counts as its own: the answers sent to
// it alone, and its share of what went to everyone (broadcastCaused). A player's queue may pass its
// cap with what others made the host send everyone, or while its link still carries, late (its lag
// then judges it); when all queues together are full, a peer that does not read goes, one without a
// seat before a player, and never one that reads for another's unread queue. When all places are
// taken, a connection that holds no player's slot, and neither opened nor asked for a seat a short
// while ago, gives its place to a newcomer (ConnectionPlaces). The host's own client is exempt from
// all this; like every peer it is taken for gone after the silence timeout (NativeSettings), which its
// own thread's answers prevent. Every line about the host closing a player's connection is written,
// whatever the log's gate.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/bridge/WireLimits.h"
#include "native/net/LinkNeighbours.h"
#include "native/net/NetWrapper.h"

class NativeReporter;
class NetLoop;

class WSServer : public NetWrapperServer {
public:
    // Longest message taken from a peer: a client's request. A longer one ends its connection, before
    // the rest of it is read.
    static constexpr size_t kMaxMessageBytes = wire::kMaxRequestBytes;
    // Open connections (and handshakes) at once; more are refused at once.
    static constexpr size_t kMaxConnections = 64;

    // Connections (and handshakes) from one machine (machineOf: an IPv4 address, an IPv6 peer of the
    // host's own link by its link-layer address, any other IPv6 peer by its /64) at once.
    static constexpr size_t kMaxConnectionsPerMachine = 8;

    // `bindAddress` empty: every local interface.
    WSServer(NetLoop& loop, std::string bindAddress = "");
    ~WSServer() override;

    // The clock the peers' message budgets refill by (PeerMessageBudget), read on the loop's thread;
    // a test sets its own so that what a flood gets through does not hang on the machine's speed.
    // Taken by the next start().
    using BudgetClock = std::function<std::chrono::steady_clock::time_point()>;
    void setBudgetClock(BudgetClock clock) { _budgetClock = std::move(clock); }
    // The clock the graces of places count by (ConnectionPlaces), likewise.
    using GraceClock = BudgetClock;
    void setGraceClock(GraceClock clock) { _graceClock = std::move(clock); }
    // Where the link-layer addresses of the host's neighbours come from (the kernel's table by
    // default); a test gives a table of its own. Taken by the next start().
    void setNeighbours(std::shared_ptr<LinkNeighbours> neighbours) { _neighbours = std::move(neighbours); }

    // Port 0 takes a free port; so does a port another program holds (with a log line). The port taken
    // is reported.
    void start(int port) override;
    void stop() override;
    void silence() override;
    void broadcastMessage(const std::string& message) override;
    void broadcastCaused(const std::string& message, const Causes& causes) override;
    void sendMessageToSingleClient(const std::string& message, const std::string& clientUID) override;
    void setSlotHolders(const std::vector<std::string>& clientUIDs) override;

private:
    class Listener;
    NetLoop& _loop;
    std::string _bindAddress;
    std::shared_ptr<Listener> _listener;
    std::shared_ptr<NativeReporter> _reporter;
    BudgetClock _budgetClock = [] { return std::chrono::steady_clock::now(); };
    GraceClock _graceClock = [] { return std::chrono::steady_clock::now(); };
    std::shared_ptr<LinkNeighbours> _neighbours = LinkNeighbours::kernel();
};
