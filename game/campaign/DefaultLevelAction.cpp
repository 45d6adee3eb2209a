/*
 * Keeps what a level action works with, while run, pause and update stay empty for concrete
 * actions to fill in; set-up has to come first, as the pointers are null until then.
 */
#include "game/campaign/DefaultLevelAction.h"

#include "game/models/GameModels.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"

DefaultLevelAction::DefaultLevelAction() { gameLogLifecycle("DefaultLevelAction", "constructor"); }

DefaultLevelAction::~DefaultLevelAction() {
    gameLogLifecycle("DefaultLevelAction", "destructor");
    // Setting null gives up the reference held on the last parameter.
    game::setRetained(_additionalParameterFromObservers, static_cast<tern::Ref*>(nullptr));
}

void DefaultLevelAction::run() {}

void DefaultLevelAction::pause(bool) {}

void DefaultLevelAction::update(float) {}

bool DefaultLevelAction::setupWithWorld(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                        const GameModels* models) {
    _world = world;
    _match = &match;
    _host = &host;
    // Null models leave both pointers null, so an action has to test them before use.
    _saved = models ? &models->saved : nullptr;
    _flow = models ? &models->flow : nullptr;
    return true;
}

bool DefaultLevelAction::setupWithProperties(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                             const GameModels* models, const tern::ValueMap& properties) {
    // The copy comes first because setupWithWorld is virtual: an override can already read its
    // keys there.
    _properties = properties;
    return setupWithWorld(world, match, host, models);
}

void DefaultLevelAction::setAdditionalParameterFromObservers(tern::Ref* parameter) {
    game::setRetained(_additionalParameterFromObservers, parameter);
}
