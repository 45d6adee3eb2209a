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
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

bool earlier(ApplyCommand* a, ApplyCommand* b) { return a->applyTime < b->applyTime; }

// Registers a new executor of the class under the name; the handler holds the only references.
template <class Executor>
void bind(MapCommandHandler* handler, const char* eventName) {
    Executor* executor = new Executor();
    handler->addCommandListener(eventName, executor);
    executor->release();
}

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
    // The order of the registry, which is also the order of the executors' log lines.
    bind<ApplyNewElementCMD>(this, EventNames::APPLY_ADD_NEW_ELEMENT);
    bind<ApplyElementRemoveCMD>(this, EventNames::APPLY_REMOVE);
    bind<ApplyMoveCMD>(this, EventNames::APPLY_ELEMENT_CHANGE_BY_HOST);
    bind<ApplyEnterVehicleCMD>(this, EventNames::APPLY_ENTER_VEHICLE);
    bind<ApplyExitVehicleCMD>(this, EventNames::APPLY_EXIT_VEHICLE);
    bind<ApplyHitCMD>(this, EventNames::APPLY_HIT);
    bind<ApplyFireStartCMD>(this, EventNames::APPLY_FIRE_START);
    bind<ApplyWeaponUpdate>(this, EventNames::APPLY_UPDATE_WEAPON);
    bind<ApplyWeaponDirectionUpdateCMD>(this, EventNames::APPLY_UPDATE_WEAPON_DIRECTION);
    bind<ApplyPickupOrDownCMD>(this, EventNames::APPLY_PICKUP_OR_DOWN);
    bind<ApplyNpcUpdateCMD>(this, EventNames::APPLY_NPC_UPDATE);
    bind<ApplyTeleportCMD>(this, EventNames::APPLY_TELEPORT);
    bind<ApplyPlayerPropertyUpdateCMD>(this, EventNames::APPLY_PLAYER_PROPERTY_UPDATE);
    bind<ApplyGameModeUpdateCMD>(this, EventNames::APPLY_GAME_MODE_UPDATE);
    bind<ApplyItemApplyCMD>(this, EventNames::APPLY_ITEM_APPLY);
    bind<ApplyElementBodyUpdateCMD>(this, EventNames::APPLY_ELEMENT_BODY_UPDATE);
    bind<ApplyBoostSpeedCMD>(this, EventNames::APPLY_BOOST_SPEED);
    bind<ApplyFallCMD>(this, EventNames::APPLY_FALL);
    bind<ApplyElementPropertyUpdateCMD>(this, EventNames::APPLY_ELEMENT_PROPERTY_UPDATE);
    bind<ApplyElementPositionCorrectionCMD>(this, EventNames::APPLY_ELEMENT_POSITION_CORRECTION);
    bind<ApplyAddSpriteCMD>(this, EventNames::APPLY_ADD_SPRITE);
    bind<ApplyPlaySoundCMD>(this, EventNames::APPLY_PLAY_SOUND);
}

void MapCommandHandler::addCommandListener(const std::string& eventName, DefaultApplyCommand* executor) {
    TN_ASSERT(executor != nullptr, "MapCommandHandler: no executor");
    executor->setupWithWorld(_world, _playerExistance);
    executor->setEventName(eventName);
    tern::EventListenerCustom* listener =
        _dispatcher->addCustomEventListener(eventName, [this](tern::EventCustom* event) { onCommandEvent(event); });
    _listeners.pushBack(listener);
    _executors.pushBack(executor);
    _executorsByEventName.insert(eventName, executor);
}

void MapCommandHandler::onCommandEvent(tern::EventCustom* event) {
    QVEventData* data = event->getUserData() ? QVEventData::getDataFromEvent(event) : nullptr;
    queueCommand(event->getEventName(), data ? dynamic_cast<ApplyCommand*>(data->getDataObject()) : nullptr);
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
