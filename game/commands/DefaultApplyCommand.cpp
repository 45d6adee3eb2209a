/*
 * Stores what the queue hands an executor and finds the level model behind this peer's elements;
 * setupWithWorld must come before run, because currentMatch dereferences the stored match.
 */
#include "game/commands/DefaultApplyCommand.h"

#include "game/elements/MoveableElementLayer.h"
#include "game/models/LevelModel.h"

DefaultApplyCommand::DefaultApplyCommand(const char* className) : _className(className) {
    gameLogLifecycle(_className, "constructor");
}

DefaultApplyCommand::~DefaultApplyCommand() { gameLogLifecycle(_className, "destructor"); }

bool DefaultApplyCommand::setupWithWorld(qvGameWorld* world, qvPlayerExistance* players, const CommandRoles& roles) {
    _world = world;
    _playerExistance = players;
    _match = &roles.match;
    _session = roles.session;
    _client = roles.client;
    _flow = roles.flow;
    _saved = roles.saved;
    return true;
}

LevelModel* DefaultApplyCommand::localModel(MoveableElementLayer* element, int uid) {
    // Ownership is tested first, so another peer's element gets null even if a model has that UID.
    if (!element || !element->getIsMy() || !LevelModel::hasInstanceByElementUID(uid)) return nullptr;
    return LevelModel::getInstanceByElementUID(uid);
}
