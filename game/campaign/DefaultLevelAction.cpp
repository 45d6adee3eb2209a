#include "game/campaign/DefaultLevelAction.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"

DefaultLevelAction::DefaultLevelAction() { gameLogLifecycle("DefaultLevelAction", "constructor"); }

DefaultLevelAction::~DefaultLevelAction() {
    gameLogLifecycle("DefaultLevelAction", "destructor");
    game::setRetained(_additionalParameterFromObservers, static_cast<tern::Ref*>(nullptr));
}

void DefaultLevelAction::run() {}

void DefaultLevelAction::pause(bool) {}

void DefaultLevelAction::update(float) {}

bool DefaultLevelAction::setupWithWorld(qvGameWorld* world) {
    _world = world;
    return true;
}

bool DefaultLevelAction::setupWithProperties(qvGameWorld* world, const tern::ValueMap& properties) {
    _properties = properties;
    return setupWithWorld(world);
}

void DefaultLevelAction::setAdditionalParameterFromObservers(tern::Ref* parameter) {
    game::setRetained(_additionalParameterFromObservers, parameter);
}
