#include "game/commands/MapCommandHandler.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/HostCommandLogScope.h"
#include "game/base/PeerCosts.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/commands/ApplyGameModeUpdateCMD.h"
#include "game/commands/CombatExecutors.h"
#include "game/commands/ElementExecutors.h"
#include "game/commands/MovementExecutors.h"
#include "game/commands/PropertyExecutors.h"
#include "game/net/ClientIntake.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommandRegistry.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

bool earlier(ApplyCommand* a, ApplyCommand* b) { return a->applyTime < b->applyTime; }

// Every executor of this folder. A queued kind's row of HostCommandRegistry names the one that runs
// it; they are made in this order, which is also the order of their log lines.
using MakeExecutor = DefaultApplyCommand* (*)();

template <class Executor>
DefaultApplyCommand* make() {
    return new Executor();
}

constexpr MakeExecutor kExecutors[] = {
    &make<ApplyNewElementCMD>,
    &make<ApplyElementRemoveCMD>,
    &make<ApplyMoveCMD>,
    &make<ApplyEnterVehicleCMD>,
    &make<ApplyExitVehicleCMD>,
    &make<ApplyHitCMD>,
    &make<ApplyFireStartCMD>,
    &make<ApplyWeaponUpdate>,
    &make<ApplyWeaponDirectionUpdateCMD>,
    &make<ApplyPickupOrDownCMD>,
    &make<ApplyNpcUpdateCMD>,
    &make<ApplyTeleportCMD>,
    &make<ApplyPlayerPropertyUpdateCMD>,
    &make<ApplyGameModeUpdateCMD>,
    &make<ApplyItemApplyCMD>,
    &make<ApplyElementBodyUpdateCMD>,
    &make<ApplyBoostSpeedCMD>,
    &make<ApplyFallCMD>,
    &make<ApplyElementPropertyUpdateCMD>,
    &make<ApplyElementPositionCorrectionCMD>,
    &make<ApplyAddSpriteCMD>,
    &make<ApplyPlaySoundCMD>,
};

// The queued kind whose row names the executor, or null.
const HostCommandKind* kindRunBy(const char* executor) {
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
        if (kind.executor && std::string_view(kind.executor) == executor) return &kind;
    }
    return nullptr;
}

}  // namespace

MapCommandHandler* MapCommandHandler::create(const CommandRoles& roles, tern::EventDispatcher* dispatcher) {
    MapCommandHandler* handler = tern::autoreleasedOrNull(new MapCommandHandler(roles, dispatcher), true);
    if (ClientIntake* intake = roles.intake) {
        handler->setLeaveHost([intake](const std::string& why) { intake->leaveHost(why); });
    }
    return handler;
}

MapCommandHandler::MapCommandHandler(const CommandRoles& roles, tern::EventDispatcher* dispatcher)
    : _roles(roles), _dispatcher(dispatcher ? dispatcher : tern::Director::getInstance()->getEventDispatcher()) {
    _dispatcher->retain();
    gameLogLifecycle("MapCommandHandler", "constructor");
}

MapCommandHandler::~MapCommandHandler() {
    gameLogLifecycle("MapCommandHandler", "destructor");
    if (isListening()) {
        gameLog("MapCommandHandler: released while listening; listeners removed");
        for (tern::EventListenerCustom* listener : _listeners) _dispatcher->removeEventListener(listener);
    }
    _world = nullptr;
    _playerExistance = nullptr;
    _dispatcher->release();
}

void MapCommandHandler::startCommandListeners(qvGameWorld* world, qvPlayerExistance* players) {
    TN_ASSERT(_world == nullptr && !isListening(), "MapCommandHandler as already predefined commands");
    TN_ASSERT(world != nullptr, "MapCommandHandler needs a world");
    _world = world;
    _playerExistance = players;
    for (MakeExecutor make : kExecutors) {
        // The handler holds the only references.
        DefaultApplyCommand* executor = make();
        const HostCommandKind* kind = kindRunBy(executor->getClassName());
        TN_ASSERT(kind && kind->eventName, "MapCommandHandler: an executor no queued kind names");
        if (kind && kind->eventName) addCommandListener(kind->eventName, executor);
        executor->release();
    }
    // A queued kind without an executor has no listener: its commands would vanish unseen.
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
        if (kind.eventName && !_executorsByEventName.at(kind.eventName)) {
            gameLog("MapCommandHandler: no executor for %s; its commands are dropped", kind.name);
        }
    }
}

void MapCommandHandler::addCommandListener(const EventName<ApplyCommand*>& eventName, DefaultApplyCommand* executor) {
    TN_ASSERT(executor != nullptr, "MapCommandHandler: no executor");
    executor->setupWithWorld(_world, _playerExistance, _roles);
    executor->setEventName(eventName);
    tern::EventListenerCustom* listener = _dispatcher->addCustomEventListener(
        eventName, [this, eventName](tern::EventCustom* event) { onCommandEvent(eventName, event); });
    _listeners.pushBack(listener);
    _executors.pushBack(executor);
    _executorsByEventName.insert(eventName, executor);
}

void MapCommandHandler::onCommandEvent(const EventName<ApplyCommand*>& name, tern::EventCustom* event) {
    queueCommand(event->getEventName(), QVEventData::read(name, event));
}

void MapCommandHandler::queueCommand(const std::string& eventName, ApplyCommand* command) {
    if (!command || !command->getCommandFromServer()) {
        gameLog("MapCommandHandler: %s without a command; dropped", eventName.c_str());
        return;
    }
    DefaultApplyCommand* executor = _executorsByEventName.at(eventName);
    if (!executor) {
        gameLog("MapCommandHandler: no executor for %s; dropped", eventName.c_str());
        return;
    }
    // No honest host is that far ahead; compared as a difference, so no time overflows it.
    const int64_t now = TimeUtil::msNowServer();
    if (command->applyTime > now &&
        uint64_t(command->applyTime) - uint64_t(now) > uint64_t(peercost::kMaxApplyAheadMs)) {
        dropPastBound(TooFarAhead);
        return;
    }
    command->setCommand2ExecuteOnClient(executor);
    // The queue is sorted: inserting after every command of an equal or earlier time is the stable
    // sort of the queue with the new command appended.
    auto at = std::upper_bound(_applyCommand2Run.begin(), _applyCommand2Run.end(), command, earlier);
    _applyCommand2Run.insert(at - _applyCommand2Run.begin(), command);
    _queuedBytes += command->heldBytes;
    _mostValues = std::max(_mostValues, command->values);
    // The one due last goes: a host's commands for later never crowd out those due now.
    if (size_t(_applyCommand2Run.size()) > peercost::kMaxQueuedHostCommands) {
        popBack();
        dropPastBound(QueueFull);
    }
    // Counted by what it held: a host that had the queue's bytes dropped is left, however it cut them.
    constexpr size_t kBytesPerDrop = peercost::kMaxQueuedHostCommandBytes / peercost::kHostRecordsPastBoundsAtMost;
    while (_queuedBytes > peercost::kMaxQueuedHostCommandBytes && !_applyCommand2Run.empty()) {
        const size_t held = _applyCommand2Run.back()->heldBytes;
        popBack();
        dropPastBound(QueueHeld, std::max<uint64_t>(1, held / kBytesPerDrop));
    }
    _mostQueued = std::max(_mostQueued, size_t(_applyCommand2Run.size()));
    _mostQueuedBytes = std::max(_mostQueuedBytes, _queuedBytes);
}

void MapCommandHandler::popFront() {
    _queuedBytes -= _applyCommand2Run.front()->heldBytes;
    _applyCommand2Run.erase(_applyCommand2Run.begin());
}

void MapCommandHandler::popBack() {
    _queuedBytes -= _applyCommand2Run.back()->heldBytes;
    _applyCommand2Run.popBack();
}

void MapCommandHandler::dropPastBound(Bound bound, uint64_t counts) {
    ++_dropped[bound];
    ++_droppedInAll;
    _dropsCounted += counts;
    reportDrops();
    if (_dropsCounted > peercost::kHostRecordsPastBoundsAtMost && !_leftHost) {
        _leftHost = true;
        gameLog("MapCommandHandler: the host keeps sending past this game's bounds: %llu commands dropped",
                static_cast<unsigned long long>(_droppedInAll));
        if (_leaveHost) _leaveHost(std::to_string(_droppedInAll) + " of its commands dropped past this game's bounds");
    }
}

void MapCommandHandler::reportDrops() {
    uint64_t all = 0;
    for (uint64_t dropped : _dropped) all += dropped;
    if (all == 0) return;
    uint64_t held = 0;
    if (!_dropLines.pass(held, LimiterClock::time_point{std::chrono::milliseconds(TimeUtil::msNowLocal())})) return;
    std::string parts;
    auto add = [&parts](uint64_t count, const std::string& what) {
        if (count) parts += (parts.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    };
    add(_dropped[QueueFull], "due last dropped: more than " + std::to_string(peercost::kMaxQueuedHostCommands) +
                                 " commands wait for their apply times");
    add(_dropped[QueueHeld], "due last dropped: the commands waiting for their apply times held more than " +
                                 std::to_string(peercost::kMaxQueuedHostCommandBytes >> 20) + " MB");
    add(_dropped[TooFarAhead],
        "dropped for apply times more than " + std::to_string(peercost::kMaxApplyAheadMs / 1000) + " s ahead");
    add(_dropped[WorldFull],
        "that would add to a world of " + std::to_string(peercost::kMaxWorldNodes) + " nodes dropped");
    gameLog("MapCommandHandler: of the host's commands since the last line: %s", parts.c_str());
    for (uint64_t& dropped : _dropped) dropped = 0;
}

bool MapCommandHandler::addsToWorld(const DefaultApplyCommand* executor) {
    const std::string& name = executor->getEventName();
    return EventNames::APPLY_ADD_NEW_ELEMENT == name || EventNames::APPLY_ADD_SPRITE == name;
}

size_t MapCommandHandler::worldWork(const DefaultApplyCommand* executor) {
    if (addsToWorld(executor)) return 1;
    if (EventNames::APPLY_UPDATE_WEAPON == executor->getEventName()) {
        return peercost::kHostElementRecordsPerFrame / peercost::kHostWeaponChangesPerFrame;
    }
    return 0;
}

void MapCommandHandler::sortCommands2runByTime() {
    // Equal apply times keep their order of arrival: every peer then runs the same sequence.
    std::stable_sort(_applyCommand2Run.begin(), _applyCommand2Run.end(), earlier);
}

void MapCommandHandler::runCommands() {
    if (_running) {
        gameLog("MapCommandHandler::runCommands called while running; ignored");
        return;
    }
    const int64_t now = TimeUtil::msNowServer();
    const uint64_t generation = _listenerGeneration;
    // An executor may take the match down and with it the owner's reference.
    retain();
    _running = true;
    size_t ran = 0;
    size_t added = 0;  // nodes the frame's commands added to the world
    const bool joined = !_roles.match.isHost();
    while (generation == _listenerGeneration && !_applyCommand2Run.empty() &&
           ran < peercost::kHostCommandsRunPerFrame) {
        // The queue is sorted: when the first is not due, none is.
        ApplyCommand* command = _applyCommand2Run.front();
        if (now < command->applyTime) break;
        auto* executor = static_cast<DefaultApplyCommand*>(command->getCommand2ExecuteOnClient());
        const bool adds = addsToWorld(executor);
        // Any command may add to the world (a hit its blood, a lost weapon its sprite): once the frame
        // has added its share, the next frame goes on from here, in order.
        if (added >= peercost::kHostElementRecordsPerFrame) break;
        ++ran;
        // Out of the queue before it runs, so that whatever the executor does to the queue cannot
        // invalidate the position; held (with its executor) until it has run.
        command->retain();
        popFront();
        // The host's own records describe what its own rules already made.
        if (adds && _world && joined && _world->countHeldNodes() >= peercost::kMaxWorldNodes) {
            dropPastBound(WorldFull);
        } else {
            const size_t held = _world ? _world->countHeldNodes() : 0;
            const uint64_t refused = _world ? _world->countRefusedNodes() : 0;
            {
                // What the host's command makes this game write is the host's doing.
                std::optional<HostCommandLogScope> lines;
                if (joined) lines.emplace();
                executor->run(command->getCommandFromServer());
            }
            // The world's own count, unless the executor took the match down with it. Effects a full
            // world left out were made all the same: they count against the frame too.
            const bool counts = generation == _listenerGeneration && _world;
            const size_t nowHeld = counts ? _world->countHeldNodes() : held;
            const uint64_t nowRefused = counts ? _world->countRefusedNodes() : refused;
            added += std::max<size_t>(worldWork(executor), nowHeld > held ? nowHeld - held : 0) +
                     size_t(nowRefused - refused);
            if (nowRefused > refused) dropPastBound(WorldFull);
        }
        command->release();
    }
    // Drops the window held back are told once it passes again.
    if (generation == _listenerGeneration) reportDrops();
    _running = false;
    release();
}

void MapCommandHandler::removeAllCommandListeners() {
    if (_mostQueued > 0) {
        gameLog(
            "MapCommandHandler: the map's commands held at most %zu values in one, %zu commands and %zu KB "
            "waiting at once",
            _mostValues, _mostQueued, (_mostQueuedBytes + 1023) / 1024);
    }
    _mostValues = _mostQueued = _mostQueuedBytes = 0;
    for (tern::EventListenerCustom* listener : _listeners) _dispatcher->removeEventListener(listener);
    _executors.clear();
    _listeners.clear();
    _executorsByEventName.clear();
    _applyCommand2Run.clear();
    _queuedBytes = 0;
    _world = nullptr;
    _playerExistance = nullptr;
    ++_listenerGeneration;
    // The next map starts with a clean count.
    for (uint64_t& dropped : _dropped) dropped = 0;
    _droppedInAll = 0;
    _dropsCounted = 0;
    _leftHost = false;
}

void MapCommandHandler::testSorting() {
    for (int64_t time : {0, 2, 1}) _applyCommand2Run.pushBack(ApplyCommand::create(time, nullptr));
    sortCommands2runByTime();
    for (int64_t i = 0; i < 3; ++i) TN_ASSERT(_applyCommand2Run.at(i)->applyTime == i, "sorting went wrong");
    _applyCommand2Run.clear();
}
