/*
 * Builds a wave from its script entry and then runs it. Observers and actions are created by name
 * through the factories, given the wave's world, and kept in two lists that startWave(), update()
 * and pause() walk. When an observer fires, its callback appends the observer's action to the
 * action list and runs it if the wave is not paused, so that list can grow while it is being
 * walked. initWithWaveProperties() must come first, because creating an action dereferences the
 * match and host pointers it stores.
 */
#include "game/campaign/LevelWave.h"

#include "game/base/GameLog.h"
#include "game/campaign/LevelFactories.h"
#include "game/campaign/LevelObservers.h"
#include "game/campaign/LevelProperties.h"
#include "game/campaign/LevelSpawnActions.h"

LevelWave::LevelWave() { gameLogLifecycle("LevelWave", "constructor"); }

LevelWave::~LevelWave() { gameLogLifecycle("LevelWave", "destructor"); }

bool LevelWave::initWithWaveProperties(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                       const GameModels* models, const tern::ValueMap& properties) {
    _world = world;
    _match = &match;
    _host = &host;
    // The wave keeps its own GameModels object, and actions get a pointer to that one and not to
    // the caller's. An empty optional stands for no models and is passed on as null.
    if (models) _models.emplace(*models);
    // A shared empty list stands in for a missing one, so the loops below need no null checks.
    static const tern::ValueVector kEmpty;
    const tern::ValueVector* observers = LevelProperties::readList(properties, "observers", "LevelWave");
    const tern::ValueVector* actions = LevelProperties::readList(properties, "actions", "LevelWave");
    if (!observers) observers = &kEmpty;
    if (!actions) actions = &kEmpty;

    for (const tern::Value& value : *observers) {
        if (value.getType() != tern::Value::Type::MAP) {
            gameLog("LevelWave: an observer entry is not a dictionary; skipped");
            continue;
        }
        const tern::ValueMap& entry = value.asValueMap();
        // Preset to true so that an entry without the optional flag counts as active.
        bool active = true;
        LevelProperties::readBool(entry, "active", "LevelWave observer", &active);
        if (!active) continue;
        std::string name;
        if (!LevelProperties::readString(entry, "name", "LevelWave observer", &name)) {
            gameLog("LevelWave: an observer entry without \"name\"; skipped");
            continue;
        }
        DefaultLevelObserver* observer = LevelObserverFactory::createObserverByName(name);
        if (!observer) {
            gameLog("LevelWave: unknown observer name found: \"%s\"; skipped", name.c_str());
            continue;
        }
        // May stay null: the observer is still kept, and onObserverAppliedNewAction() returns
        // early when there is no action to pass.
        DefaultLevelAction* action = nullptr;
        auto it = entry.find("action");
        if (it != entry.end()) {
            if (it->second.getType() == tern::Value::Type::STRING) {
                // The plain name form gives an action the world, roles and models but no entry of
                // its own; the dictionary form also hands over its keys, such as "delay" and
                // "value".
                action = createActionByName(it->second.asString());
                if (!action) gameLog("LevelWave: unknown action name \"%s\"", it->second.asString().c_str());
            } else if (it->second.getType() == tern::Value::Type::MAP) {
                action = createActionByProperties(it->second.asValueMap());
            } else {
                gameLog("LevelWave: observer \"%s\" has an \"action\" of the wrong kind; it has no action",
                        name.c_str());
            }
        }
        observer->setupWithProperties(_world, entry, action);
        // The cast fits a LevelWave method to the observer's callback type. It may be called only
        // on an object that really is a LevelWave, which holds because the target is this wave.
        observer->setActionAppliedCallback(
            this, static_cast<DefaultLevelObserver::ActionAppliedCallback>(&LevelWave::onObserverAppliedNewAction));
        _observers.pushBack(observer);
    }

    for (const tern::Value& value : *actions) {
        if (value.getType() != tern::Value::Type::MAP) {
            gameLog("LevelWave: an action entry is not a dictionary; skipped");
            continue;
        }
        // Null means an inactive, unnamed or unknown entry; it is dropped here and the remaining
        // entries are still built.
        if (DefaultLevelAction* action = createActionByProperties(value.asValueMap())) _actions.pushBack(action);
    }
    return true;
}

DefaultLevelAction* LevelWave::createActionByName(std::string name) {
    DefaultLevelAction* action = LevelActionFactory::createActionByName(name);
    if (action) action->setupWithWorld(_world, *_match, *_host, _models ? &*_models : nullptr);
    return action;
}

DefaultLevelAction* LevelWave::createActionByProperties(const tern::ValueMap& properties) {
    bool active = true;
    LevelProperties::readBool(properties, "active", "LevelWave action", &active);
    if (!active) return nullptr;
    std::string name;
    if (!LevelProperties::readString(properties, "name", "LevelWave action", &name)) {
        gameLog("LevelWave: an action entry without \"name\"; skipped");
        return nullptr;
    }
    DefaultLevelAction* action = LevelActionFactory::createActionByName(name);
    if (!action) {
        gameLog("LevelWave: unknown action name \"%s\"; skipped", name.c_str());
        return nullptr;
    }
    action->setupWithProperties(_world, *_match, *_host, _models ? &*_models : nullptr, properties);
    return action;
}

void LevelWave::startWave() {
    // Does nothing if the wave is not paused; otherwise it resumes every observer and action
    // before they are started.
    pause(false);
    // Observers start before the listed actions run, so they are already going when those actions
    // take effect. The loop walks a copy because a callback may change the wave's lists.
    for (DefaultLevelObserver* observer : tern::Vector<DefaultLevelObserver*>(_observers)) observer->start();
    for (DefaultLevelAction* action : tern::Vector<DefaultLevelAction*>(_actions)) action->run();
}

void LevelWave::update(float dt) {
    if (_paused) return;
    // Each walk covers what was there when it began; actions applied meanwhile are appended.
    const int64_t observers = _observers.size();
    for (int64_t i = 0; i < observers; ++i) _observers.at(i)->update(dt);
    // Counted after the observers' walk, so an action applied by an observer in this frame is
    // already updated in this frame, while one appended during the actions' walk waits for the
    // next.
    const int64_t actions = _actions.size();
    for (int64_t i = 0; i < actions; ++i) _actions.at(i)->update(dt);
    // Comes last so that a spawn list used up in this very update is noticed at once.
    armWhenSpawnsAreSpent();
}

void LevelWave::pause(bool paused) {
    // Without this test a repeated pause or resume would be passed on again to every observer and
    // action.
    if (paused == _paused) return;
    _paused = paused;
    for (DefaultLevelObserver* observer : tern::Vector<DefaultLevelObserver*>(_observers)) observer->pause(paused);
    for (DefaultLevelAction* action : tern::Vector<DefaultLevelAction*>(_actions)) action->pause(paused);
}

void LevelWave::onObserverAppliedNewAction(tern::Ref* sender) {
    auto* observer = dynamic_cast<DefaultLevelObserver*>(sender);
    if (!observer) return;
    DefaultLevelAction* action = observer->getPassedAction();
    if (!action) return;
    // Handed over before the action runs, so run() can already use the parameter.
    if (tern::Ref* parameter = observer->getParameterPassed2Action())
        action->setAdditionalParameterFromObservers(parameter);
    _actions.pushBack(action);
    action->pause(_paused);
    if (!_paused) action->run();
}

void LevelWave::armWhenSpawnsAreSpent() {
    for (DefaultLevelAction* action : _actions) {
        // One unspent spawn action is enough to hold back the arming. Other kinds, the squad
        // included, are not waited for, so a wave with neither of these two kinds arms on its
        // first update.
        if (auto* wave = dynamic_cast<ActionWaveSpawn*>(action); wave && !wave->isSpent()) return;
        if (auto* single = dynamic_cast<ActionNpcSpawn*>(action); single && !single->isSpent()) return;
    }
    for (DefaultLevelObserver* observer : _observers) {
        // Nothing records that the arming was done, so this call is repeated on every unpaused
        // update while the spawns stay spent, and onWaveFinish() has to accept that. An observer
        // that adds a new spawn action stops the calls until that one is spent too.
        if (auto* killAll = dynamic_cast<KillAllNpcsObserver*>(observer)) killAll->onWaveFinish();
    }
}
