/*
 * Holds what a level condition needs to report itself: the world, the properties, the action and
 * the owner's member-function call-back. setupWithProperties and setActionAppliedCallback fill
 * these in, in either order. applyDefinedAction then passes the observer itself to the target,
 * which can read the action and its parameter through the getters.
 */
#include "game/campaign/DefaultLevelObserver.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/campaign/DefaultLevelAction.h"
#include "game/elements/qvGameWorld.h"

DefaultLevelObserver::DefaultLevelObserver() { gameLogLifecycle("DefaultLevelObserver", "constructor"); }

DefaultLevelObserver::~DefaultLevelObserver() {
    gameLogLifecycle("DefaultLevelObserver", "destructor");
    // Setting null gives up the two references held here; the world and the call-back target are
    // plain pointers and need no release.
    game::setRetained(_passedAction, static_cast<DefaultLevelAction*>(nullptr));
    game::setRetained(_parameterPassed2Action, static_cast<tern::Ref*>(nullptr));
}

void DefaultLevelObserver::start() {}

void DefaultLevelObserver::pause(bool) {}

void DefaultLevelObserver::update(float) {}

void DefaultLevelObserver::setParameterPassed2Action(tern::Ref* parameter) {
    game::setRetained(_parameterPassed2Action, parameter);
}

void DefaultLevelObserver::setPassedAction(DefaultLevelAction* action) { game::setRetained(_passedAction, action); }

void DefaultLevelObserver::setupWithProperties(qvGameWorld* world, const tern::ValueMap& properties,
                                               DefaultLevelAction* action) {
    _world = world;
    _properties = properties;
    setPassedAction(action);
}

void DefaultLevelObserver::setActionAppliedCallback(tern::Ref* target, ActionAppliedCallback callback) {
    _actionAppliedTarget = target;
    _actionAppliedCallback = callback;
}

void DefaultLevelObserver::applyDefinedAction(tern::Ref* parameter) {
    if (!_actionAppliedTarget || !_actionAppliedCallback || !getPassedAction()) return;
    // Stored before the call, so that the owner already finds the new parameter when it asks the
    // observer for it.
    setParameterPassed2Action(parameter);
    (_actionAppliedTarget->*_actionAppliedCallback)(this);
}

DefaultElementLayer* DefaultLevelObserver::getSomePlayer() {
    if (!_world) return nullptr;
    // One query covers both forms of a player, on foot or in a tank; the remaining type slots are
    // filled with kNoElementType.
    tern::Vector<DefaultElementLayer*> players = _world->getElementLayerListByType(
        ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType);
    return players.empty() ? nullptr : players.at(0);
}
