#pragma once
// The host-command queue of one map. Every peer, the host included, receives the host's commands as
// "EVENT_APPLY_" events, each carrying an ApplyCommand with its apply time on the server clock. While
// listening, the handler keeps every received command in one queue ordered by apply time and, once
// per frame (runCommands), runs each command that is due through the executor registered for its
// event name. Commands of equal apply time keep the order in which they arrived, so every peer runs
// the same sequence however its frames cut the stream.
//
// The match layer creates one handler per map with the roles of the match it takes part in (which
// the executors ask for the record and the role), starts it on the map's world and its own player view,
// calls runCommands every frame while in a level, and removes the listeners before it releases the
// handler or replaces the map. An executor may cause that removal (a "restart" takes the match down):
// the running pass then stops after that command, and the handler stays alive until the pass ends.
//
// What a host's commands make this peer keep and do is bounded (game/base/PeerCosts.h): how many
// wait and what they hold, how far ahead they may be due, how many a frame runs and how many of those add to the world,
// and how many nodes the world holds. What a bound drops is counted and told in one line a second;
// a host that keeps on past them is left as one that sent too much. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/base/EventName.h"
#include "game/base/RateLimiter.h"
#include "game/commands/CommandRoles.h"
#include "game/commands/DefaultApplyCommand.h"
#include "game/net/ApplyCommand.h"
#include "tern/base/Map.h"
#include "tern/base/Ref.h"
#include "tern/base/Vector.h"

namespace tern {
class EventCustom;
class EventDispatcher;
class EventListenerCustom;
}  // namespace tern
class qvGameWorld;
class qvPlayerExistance;

class MapCommandHandler : public tern::Ref {
public:
    // Autoreleased, idle, with the roles it and its executors are handed (CommandRoles). It listens
    // on the director's event dispatcher, or on `dispatcher` (retained) for a peer that is not this
    // process's network play (a test's or a benchmark's).
    // When the host keeps on past the bounds, a handler handed an intake leaves the host through it;
    // another one calls the function set with setLeaveHost, if any.
    static MapCommandHandler* create(const CommandRoles& roles, tern::EventDispatcher* dispatcher = nullptr);
    using LeaveHost = std::function<void(const std::string& why)>;
    void setLeaveHost(LeaveHost leave) { _leaveHost = std::move(leave); }
    // Also unregisters listeners the owner left behind, so no callback outlives the handler.
    ~MapCommandHandler() override;

    // Always true.
    bool init() { return true; }
    // Stores both (not owned) and registers, in their fixed order, the executor of every kind of host
    // command the host queues (HostCommandRegistry). Calling it while listening is a programming error.
    void startCommandListeners(qvGameWorld* world, qvPlayerExistance* players);
    // Binds the executor (retained) to the event name: sets it up on the stored world and the
    // handler's roles, and listens.
    void addCommandListener(const EventName<ApplyCommand*>& event, DefaultApplyCommand* executor);
    // What the listener of `eventName` does with the command its event carries: attaches the
    // executor of that name and queues the command after every command of an equal or earlier apply
    // time. A name without an executor, or a command without a received message, is dropped; so is
    // one due more than peercost::kMaxApplyAheadMs ahead, and past peercost::kMaxQueuedHostCommands
    // commands, or past peercost::kMaxQueuedHostCommandBytes held by them (ApplyCommand::heldBytes),
    // the command due last (each counted against the host).
    void queueCommand(const std::string& eventName, ApplyCommand* command);
    // Orders the queue by apply time; equal times keep their order.
    void sortCommands2runByTime();
    // Runs and removes, in queue order, the commands due at the server time read on entry, including
    // commands that arrive during the pass and are due by then: at most
    // peercost::kHostCommandsRunPerFrame, and none once the pass has added
    // peercost::kHostElementRecordsPerFrame nodes to the world (a record its element, any command the
    // effects it makes: blood, a thrown weapon, a wreck; a weapon change as several, see
    // peercost::kHostWeaponChangesPerFrame); the rest wait, in order, for the next calls.
    // On a joining game, a record that would add to a world holding peercost::kMaxWorldNodes is
    // dropped, and so is a command whose effects the full world left out (each counted against the
    // host); the lines its executor writes are the host's (HostCommandLogScope). Stops when the
    // listeners are removed during the pass; a nested call does nothing.
    void runCommands();
    // Unregisters every listener, drops every executor and every queued command unrun, and forgets
    // the world; the handler can be started again. Tells in one line the most the map's commands held
    // (the largest one's values, the queue's commands and bytes at their most), what a host's match
    // is measured by against the bounds.
    void removeAllCommandListeners();
    // A self-test of the ordering (nothing calls it): stops the program when it fails.
    void testSorting();

    bool isListening() const { return !_listeners.empty(); }
    const tern::Vector<ApplyCommand*>& getQueuedCommands() const { return _applyCommand2Run; }
    // What the queued commands hold in all (their ApplyCommand::heldBytes).
    size_t queuedBytes() const { return _queuedBytes; }
    DefaultApplyCommand* getExecutor(const std::string& eventName) const { return _executorsByEventName.at(eventName); }

private:
    MapCommandHandler(const CommandRoles& roles, tern::EventDispatcher* dispatcher);
    // The listener of every event name: queues the event's command for its executor.
    void onCommandEvent(const EventName<ApplyCommand*>& name, tern::EventCustom* event);

    const CommandRoles _roles;
    tern::EventDispatcher* _dispatcher = nullptr;   // retained
    qvGameWorld* _world = nullptr;                  // not owned
    qvPlayerExistance* _playerExistance = nullptr;  // not owned
    tern::Vector<tern::EventListenerCustom*> _listeners;
    tern::Vector<DefaultApplyCommand*> _executors;
    tern::Map<std::string, DefaultApplyCommand*> _executorsByEventName;
    tern::Vector<ApplyCommand*> _applyCommand2Run;
    size_t _queuedBytes = 0;
    // The most the map's commands held: one of them, in values, and the queue at once, in commands
    // and bytes; told in one line when the listeners are removed.
    size_t _mostValues = 0;
    size_t _mostQueued = 0;
    size_t _mostQueuedBytes = 0;
    // Takes the first command out of the queue, or the last, with what it holds.
    void popFront();
    void popBack();
    // Counts removals, so that a running pass sees one that happened under it.
    uint64_t _listenerGeneration = 0;
    // Counts a command dropped for a bound, as `counts` commands against the host; past
    // peercost::kHostRecordsPastBoundsAtMost of those the host is left.
    enum Bound { QueueFull, QueueHeld, TooFarAhead, WorldFull, kBounds };
    void dropPastBound(Bound bound, uint64_t counts = 1);
    // Tells the drops since the last line, one line a second at most.
    void reportDrops();
    // Whether the executor's commands add nodes to the world.
    static bool addsToWorld(const DefaultApplyCommand* executor);
    // What a command costs of the frame's share of records that add to the world, before it runs.
    static size_t worldWork(const DefaultApplyCommand* executor);

    // Dropped since the last line, per bound, and in all since the listeners started.
    uint64_t _dropped[kBounds] = {};
    uint64_t _droppedInAll = 0;
    uint64_t _dropsCounted = 0;
    RateWindow _dropLines{1};
    LeaveHost _leaveHost;
    bool _leftHost = false;
    bool _running = false;
};
