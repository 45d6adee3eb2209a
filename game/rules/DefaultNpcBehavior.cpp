/*
 * Gathers one computer player's steering decisions and sends them as a single command. The
 * steering methods write pending fields and raise _changesPending; sendChanges copies the speed,
 * fire, aim, turn target and boost values that are set, then returns them to their unset markers.
 * initWithNpc must come first, because the position and UID getters dereference _npc and
 * sendChanges needs _host.
 */
#include "game/rules/DefaultNpcBehavior.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/GunElements.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"

DefaultNpcBehavior::DefaultNpcBehavior() { gameLogLifecycle("DefaultNpcBehavior", "constructor"); }

DefaultNpcBehavior::~DefaultNpcBehavior() {
    _npc = nullptr;
    gameLogLifecycle("DefaultNpcBehavior", "destructor");
}

bool DefaultNpcBehavior::initWithNpc(qvNpc* npc, NpcExtras extras, qvGameWorld* world, HostSenders& host,
                                     const CurrentMatch& match) {
    _npc = npc;
    _extras = extras;
    _world = world;
    _host = &host;
    _match = &match;
    _currentBehaviorIndex = extras.behaviorIndex;
    _requestedBehaviorIndex = extras.behaviorIndex;
    return true;
}

void DefaultNpcBehavior::update(float) {}

void DefaultNpcBehavior::onEnter() {}

int DefaultNpcBehavior::getNpcUID() { return _npc->getNpcUID(); }

tern::Vec2 DefaultNpcBehavior::getPosition() { return _npc->getNpcPos(); }

// An NPC that is not a MoveableElementLayer counts as standing, so setSpeed(0) is dropped for it.
bool DefaultNpcBehavior::isMoving() {
    auto* moveable = dynamic_cast<MoveableElementLayer*>(_npc);
    return moveable && moveable->getCurrentSpeed() > 0.0f;
}

float DefaultNpcBehavior::getLastAngle() {
    auto* element = dynamic_cast<DefaultElementLayer*>(_npc);
    return element ? element->getLastAngle() : 0.0f;
}

// The helper answers in degrees, hence the division: 90 degrees becomes about 1.571.
float DefaultNpcBehavior::getAngleRadianByTargetPosition(const tern::Vec2& target) {
    return DefaultElementLayer::getAngleDegFrom(getPosition(), target) / angles::kDegPerRadF;
}

DefaultElementLayer* DefaultNpcBehavior::getSomePlayer2ShootAt() {
    return GunAimHelper::getElement2ShootAt4Npcs(getPosition(), _world, getNpcUID(), getNpcOwnerUID());
}

tern::Vector<DefaultElementLayer*> DefaultNpcBehavior::getElements2ShootAt() {
    return GunAimHelper::getElements2ShootAt4Npcs(_world, getNpcUID(), getNpcOwnerUID());
}

void DefaultNpcBehavior::setSpeed(float speed) {
    const bool moving = isMoving();
    // Compares with the NPC's real speed, not the pending one. An NPC running at 2 ignores
    // setSpeed(3), while a standing one records it.
    if ((speed > 0.0f && moving) || (speed == 0.0f && !moving)) return;
    if (speed != _speed) {
        _changesPending = true;
        gameDetailLog("DefaultNpcBehavior::setSpeed %i", speed != 0.0f ? 1 : 0);
    }
    _speed = speed;
}

void DefaultNpcBehavior::setBoost(bool boost) {
    // Stored as 0 or 1 because -1 means unset. Unlike setSpeed, this raises the flag even for a
    // repeated value.
    _boost = boost ? 1 : 0;
    _changesPending = true;
}

void DefaultNpcBehavior::rotateSlowlyTo(const tern::Vec2& target) {
    // Both angles are cut to whole degrees, so 90.2 and 90.9 count as equal and tiny corrections
    // cause no command.
    const int wanted = int(getAngleRadianByTargetPosition(target) * angles::kDegPerRadF);
    const int facing = int(getLastAngle() * angles::kDegPerRadF);
    if (wanted == facing) return;
    if (target != _turnTargetPoint) _changesPending = true;
    _turnTargetPoint = target;
}

void DefaultNpcBehavior::rotateSlowlyTo(float angle) {
    // Compared with the pending angle only, which sendChanges resets to 0. Asking for the same
    // nonzero angle in a later frame therefore sends it again.
    if (angle != _turnTargetAngle) _changesPending = true;
    _turnTargetAngle = angle;
}

void DefaultNpcBehavior::rotateAndAimAt(int elementUID) {
    _aimTarget = elementUID;
    _changesPending = true;
}

void DefaultNpcBehavior::rotateAndAimAt(qvDefaultElement* element) {
    if (element) rotateAndAimAt(element->getElementUID());
}

void DefaultNpcBehavior::fireStart() {
    if (_fireState != 1) _changesPending = true;
    _fireState = 1;
}

void DefaultNpcBehavior::fireEnd() {
    // The unset marker -1 differs from 0 too, so the first fireEnd after a send goes out even if
    // the NPC was not firing.
    if (_fireState != 0) _changesPending = true;
    _fireState = 0;
}

void DefaultNpcBehavior::setAngle(float angle) {
    if (angle != _angle) _changesPending = true;
    _angle = angle;
}

void DefaultNpcBehavior::rotateSlowlyBy(float angle) {
    if (angle != _turnStep) _changesPending = true;
    _turnStep = angle;
}

void DefaultNpcBehavior::switchToNewBehavior(NpcBehaviorIndex index) { _requestedBehaviorIndex = index; }

void DefaultNpcBehavior::debugPoint(tern::Vec2 point) { QVEventData::post(EventNames::DEBUG_POINT, point); }

void DefaultNpcBehavior::debugRect(tern::Rect rect) { QVEventData::post(EventNames::DEBUG_RECT, rect); }

void DefaultNpcBehavior::sendChanges() {
    // Keeps an NPC without new decisions from sending a command every frame.
    if (!_changesPending) return;
    NpcUpdateCommand* command = NpcUpdateCommand::create();
    command->npcElementUID = getNpcUID();
    command->position = getPosition();
    // A field still at its marker is not copied, so the command keeps its own default there and
    // peers can tell "no change" from a value such as speed 0.
    if (_speed != -1.0f) command->speed = _speed;
    if (_fireState != -1) command->fireState = _fireState;
    if (_aimTarget != 0) command->rotateAndAimAtElementUID = _aimTarget;
    if (_turnTargetAngle != 0.0f) command->rotateSlowlyToAngle = _turnTargetAngle;
    if (_turnTargetPoint != tern::Vec2::ZERO) command->rotateSlowlyTo = _turnTargetPoint;
    if (_boost != -1) command->boost = _boost;
    host().sendNpcUpdateFromHost(command);

    // Reset only after the command has taken the values. Otherwise this frame's turn, aim or fire
    // order would go out again with the next change.
    _changesPending = false;
    _boost = -1;
    _speed = -1.0f;
    _fireState = -1;
    _turnTargetAngle = 0.0f;
    _aimTarget = 0;
    _turnTargetPoint = tern::Vec2::ZERO;
}
