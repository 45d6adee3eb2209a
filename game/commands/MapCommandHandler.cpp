#include "game/commands/MapCommandHandler.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/commands/ApplyGameModeUpdateCMD.h"
#include "game/commands/CombatExecutors.h"
#include "game/commands/ElementExecutors.h"
#include "game/commands/MovementExecutors.h"
#include "game/commands/PropertyExecutors.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

bool earlier(ApplyCommand* a, ApplyCommand* b) { return a->applyTime < b->applyTime; }

// The executor of each kind of host command the host queues (HostCommandRegistry), in the order
// they are registered, which is also the order of their log lines.
struct ExecutorOf {
    const char* kindName;
    DefaultApplyCommand* (*make)();
};

template <class Command, class Executor>
constexpr ExecutorOf executor() {
    return {Command::kName, []() -> DefaultApplyCommand* { return new Executor(); }};
}

constexpr ExecutorOf kExecutors[] = {
    executor<NewElementCommand, ApplyNewElementCMD>(),
    executor<ElementRemoveCommand, ApplyElementRemoveCMD>(),
    executor<MoveCommand, ApplyMoveCMD>(),
    executor<EnterVehicleCommand, ApplyEnterVehicleCMD>(),
    executor<ExitVehicleCommand, ApplyExitVehicleCMD>(),
    executor<HitCommand, ApplyHitCMD>(),
    executor<FireStartCommand, ApplyFireStartCMD>(),
    executor<UpdateWeaponCommand, ApplyWeaponUpdate>(),
    executor<UpdateWeaponDirectionCommand, ApplyWeaponDirectionUpdateCMD>(),
    executor<PickupCommand, ApplyPickupOrDownCMD>(),
    executor<NpcUpdateCommand, ApplyNpcUpdateCMD>(),
    executor<TeleportCommand, ApplyTeleportCMD>(),
    executor<PlayerPropertyUpdateCommand, ApplyPlayerPropertyUpdateCMD>(),
    executor<GameModeCommand, ApplyGameModeUpdateCMD>(),
    executor<ItemApplyCommand, ApplyItemApplyCMD>(),
    executor<ElementBodyUpdateCommand, ApplyElementBodyUpdateCMD>(),
    executor<BoostSpeedCommand, ApplyBoostSpeedCMD>(),
    executor<FallCommand, ApplyFallCMD>(),
    executor<ElementPropertyUpdateCommand, ApplyElementPropertyUpdateCMD>(),
    executor<ElementPositionCorrectionCommand, ApplyElementPositionCorrectionCMD>(),
    executor<AddSpriteCommand, ApplyAddSpriteCMD>(),
    executor<PlaySoundCommand, ApplyPlaySoundCMD>(),
};

}  // namespace

MapCommandHandler* MapCommandHandler::create(tern::EventDispatcher* dispatcher) {
    return tern::autoreleasedOrNull(new MapCommandHandler(dispatcher), true);
}

MapCommandHandler::MapCommandHandler(tern::EventDispatcher* dispatcher)
    : _dispatcher(dispatcher ? dispatcher : tern::Director::getInstance()->getEventDispatcher()) {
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
    for (const ExecutorOf& row : kExecutors) {
        const HostCommandKind* kind = HostCommandRegistry::find(row.kindName);
        TN_ASSERT(kind && kind->eventName, "MapCommandHandler: an executor for a kind the host does not queue");
        // The handler holds the only references.
        DefaultApplyCommand* executor = row.make();
        addCommandListener(kind->eventName, executor);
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
    executor->setupWithWorld(_world, _playerExistance);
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
    command->setCommand2ExecuteOnClient(executor);
    // The queue is sorted: inserting after every command of an equal or earlier time is the stable
    // sort of the queue with the new command appended.
    auto at = std::upper_bound(_applyCommand2Run.begin(), _applyCommand2Run.end(), command, earlier);
    _applyCommand2Run.insert(at - _applyCommand2Run.begin(), command);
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
    while (generation == _listenerGeneration && !_applyCommand2Run.empty()) {
        auto due = std::find_if(_applyCommand2Run.begin(), _applyCommand2Run.end(),
                                [now](ApplyCommand* c) { return now >= c->applyTime; });
        if (due == _applyCommand2Run.end()) break;
        // Out of the queue before it runs, so that whatever the executor does to the queue cannot
        // invalidate the position; held (with its executor) until it has run.
        ApplyCommand* command = *due;
        command->retain();
        _applyCommand2Run.erase(due);
        auto* executor = static_cast<DefaultApplyCommand*>(command->getCommand2ExecuteOnClient());
        executor->run(command->getCommandFromServer());
        command->release();
    }
    _running = false;
    release();
}

void MapCommandHandler::removeAllCommandListeners() {
    for (tern::EventListenerCustom* listener : _listeners) _dispatcher->removeEventListener(listener);
    _executors.clear();
    _listeners.clear();
    _executorsByEventName.clear();
    _applyCommand2Run.clear();
    _world = nullptr;
    _playerExistance = nullptr;
    ++_listenerGeneration;
}

void MapCommandHandler::testSorting() {
    for (int64_t time : {0, 2, 1}) _applyCommand2Run.pushBack(ApplyCommand::create(time, nullptr));
    sortCommands2runByTime();
    for (int64_t i = 0; i < 3; ++i) TN_ASSERT(_applyCommand2Run.at(i)->applyTime == i, "sorting went wrong");
    _applyCommand2Run.clear();
}
