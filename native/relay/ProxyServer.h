#pragma once
// The host's side of the relay transport: one TCP connection to the relay, on which the host creates a
// room and talks to each member by the member's id. It reports with the LAN server's native messages,
// so the game does not know which transport carries the match; a relay that cannot be reached, or a
// connection that is lost, is reported as bridge::kNativeServerHostError. A member silent for the
// silence timeout (NativeSettings, read at start) has left, measured by what the host has read of the
// relay's queue for it (its own client's keep-opens say when they were sent), never its own client; a
// relay as silent while members are in is a lost connection. A member whose frames past its budget
// and share exceed a peer's own rates is closed: its bytes are what holds up the others'. So is, while
// the members together send past the room's rate (what they may queue at the relay for the host), the
// member sending most, its machine charged as if it had flooded alone; and, once what waits at the
// relay for the host has waited a while beyond the link's round trip (RelayBacklog), however little
// the members send by that rate, those of the machines sending most past their players' share until
// the rest send no more than half what the host's link drains, as measured while it is behind; what
// the members send is measured in the relay's time, by the own client's stamps. What members without
// a seat are answered waits behind the match's messages, each machine's within a bound (RelayAnswers);
// a machine past it loses the member with most waiting, never the room. The line about a member whose
// player holds a seat leaving is always written, whatever the gate of the joins' and leaves' lines. A
// room holding as many members as the host takes gives a newcomer a place by the LAN server's rule
// (ConnectionPlaces), never a seat's, or refuses it; the member that goes is closed at the relay.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "native/net/NetWrapper.h"

class NativeReporter;
class NetLoop;

class ProxyServer : public NetWrapperServer {
public:
    explicit ProxyServer(NetLoop& loop);
    ~ProxyServer() override;

    // The port is not used: the relay's own port is (NativeSettings).
    void start(int port) override;
    void stop() override;
    void silence() override;
    void broadcastMessage(const std::string& message) override;
    void sendMessageToSingleClient(const std::string& message, const std::string& clientUID) override;
    // The members whose players hold seats of the match, as the game last told.
    void setSlotHolders(const std::vector<std::string>& clientUIDs) override;
    // Asks the relay to leave the room out of the room list.
    void hideRoom();
    // Rooms are listed from their creation on: nothing to do.
    void showRoom() {}
    // The clock the members' budgets and shares refill by and silences are measured by, read on the
    // loop's thread; the steady clock unless a test holds it. Takes effect at the next start.
    using BudgetClock = std::function<std::chrono::steady_clock::time_point()>;
    void setBudgetClock(BudgetClock clock) { _budgetClock = std::move(clock); }

private:
    class Link;
    NetLoop& _loop;
    std::shared_ptr<Link> _link;  // the current connection, or null
    std::shared_ptr<NativeReporter> _reporter;
    BudgetClock _budgetClock = [] { return std::chrono::steady_clock::now(); };
};
