/*
 * Runs the fire cycle shared by the weapons and turns their effects into posted requests. An
 * accepted fireStart stores the body, fire position and container, sets the next due time and
 * fires at once; update then repeats the shot whenever that time has come, until fireEnd. Both
 * paths end in fireUpdate followed by the fire callback. The angle, position and aim getters read
 * the state stored by fireStart, so they give zero values before it, and the request methods pack
 * their arguments into records and post them as events.
 */
#include "game/elements/DefaultWeapon.h"

#include <box2d/box2d.h>

#include <climits>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RefusalLog.h"
#include "game/base/TimeUtil.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementAbilities.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/qvDefaultElement.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"

DefaultWeapon::DefaultWeapon() { gameLogLifecycle("DefaultWeapon", "constructor"); }
DefaultWeapon::~DefaultWeapon() { gameLogLifecycle("DefaultWeapon", "destructor"); }

// The owner is stored only after the layer has initialised, so a failed init leaves the weapon
// without one.
bool DefaultWeapon::initWeapon(qvRangedElement* owner) {
    if (!tern::Layer::init()) return false;
    _operator = owner;
    return true;
}

int DefaultWeapon::getOperatorElementUID() { return _operator ? _operator->getRangedElementUID() : 0; }

// Summing in 64 bits keeps the addition from overflowing before the clamp. The starting stock is
// already the largest int, so adding 10 to it leaves it unchanged, while 3 plus -5 gives 0.
void DefaultWeapon::addAmmo(int delta) {
    long long sum = static_cast<long long>(_ammo) + delta;
    if (sum < 0) sum = 0;
    if (sum > INT_MAX) sum = INT_MAX;
    _ammo = int(sum);
}

void DefaultWeapon::lockWeaponRotation(bool lock) {
    if (!lock) {
        _lockedRotation = 0.0f;
    } else if (_body) {
        _lockedRotation = _body->GetAngle();
    }
}

void DefaultWeapon::setFireCallback(tern::Ref* target, std::function<void()> callback) {
    _fireCallbackTarget = target;
    _fireCallback = std::move(callback);
}

// The target only gates the call and is not dereferenced here; clearing it is enough to silence
// the callback.
void DefaultWeapon::runFireCallback() {
    if (_fireCallbackTarget && _fireCallback) _fireCallback();
}

float DefaultWeapon::getCurTime() { return TimeUtil::getCurTime(); }

bool DefaultWeapon::isInCooldown() { return _nextFireTime > getCurTime(); }

// A due time of 0 means that no start has been accepted yet, so update cannot fire before
// fireStart has supplied a body and container. At the exact due time the shot is due and
// isInCooldown is already false.
bool DefaultWeapon::willStartFireUpdate() { return _nextFireTime != 0.0f && _nextFireTime <= getCurTime(); }

bool DefaultWeapon::fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) {
    if (_fireStarted) {
        gameCommandLog("DefaultWeapon::fireStart cant start fire because already started");
        return false;
    }
    if (getAmmo() < 1) {
        gameCommandLog("DefaultWeapon::fireStart cant start fire because of no ammo");
        return false;
    }
    if (isInCooldown()) {
        gameCommandLog("DefaultWeapon::fireStart cant start fire because it's in cooldown");
        // The trigger counts as held although this start is refused: update fires once the
        // cooldown has passed, unless fireEnd comes first.
        _fireStarted = true;
        return false;
    }
    // The kind's fireUpdate reads these through the getters, so they must be set before it runs.
    _firePosition = firePosition;
    _body = body;
    _container = container;
    _fireStarted = true;
    // With the base cooldown of 0.5 s and the raised frequency (factor 0.5), the next shot is due
    // 0.25 s from now.
    _nextFireTime = getCurTime() + getCooldownSec() * _frequenceFactor;
    fireUpdate();
    runFireCallback();
    return true;
}

// The due time stays as it is, so releasing and pressing again does not shorten the cooldown.
bool DefaultWeapon::fireEnd() {
    if (!_fireStarted) return false;
    _fireStarted = false;
    return true;
}

void DefaultWeapon::update() {
    if (!_fireStarted || getAmmo() < 1) return;
    if (!willStartFireUpdate()) return;
    // Counted from now and not from the missed due time: a shot due at 10.0 but run at 10.02 puts
    // the next at 10.52. Late frames are not made up for with extra shots.
    _nextFireTime = getCurTime() + getCooldownSec() * _frequenceFactor;
    fireUpdate();
    runFireCallback();
}

float DefaultWeapon::getWeaponAngleRadian() {
    if (!_body) return 0.0f;
    if (_lockedRotation != 0.0f) return _lockedRotation;
    if (_weaponRotation != 0.0f) return _weaponRotation;
    return _body->GetAngle();
}

tern::Vec2 DefaultWeapon::getOperatorPosition() {
    return _body ? ElementPhysics::toPoints(_body->GetPosition()) : tern::Vec2::ZERO;
}

b2Vec2 DefaultWeapon::getB2Position() { return _body ? _body->GetPosition() : b2Vec2(0.0f, 0.0f); }

// The target is looked up by UID on each call instead of being kept as a pointer, so an element
// that has left the container yields zero.
tern::Vec2 DefaultWeapon::getAimPosition() {
    if (_aimAt == 0 || !_container) return tern::Vec2::ZERO;
    qvDefaultElement* target = _container->getElementByUID(_aimAt);
    return target ? target->getElementPosition() : tern::Vec2::ZERO;
}

int DefaultWeapon::getNextAvailableElementUID() {
    if (!_operator) {
        gameLog("DefaultWeapon::getNextAvailableElementUID no owner");
        return 0;
    }
    return _operator->getNextAvailableElementUID();
}

void DefaultWeapon::addBullet2Host(int operatorUID, int gfx, const tern::Vec2& position, const tern::Vec2& force,
                                   ExplosionSize explosionSize) {
    ElementData* data = ElementData::create();
    data->addElementValue("operator", operatorUID);
    data->addElementValue("gfx", gfx);
    data->addElementValue("explosionSize", explosionSize);
    data->addVec2ElementValue("force", force);
    data->addVec2ElementValue("pos", position);
    QVEventData::post(EventNames::ADD_BULLET_2_HOST, data);
}

void DefaultWeapon::addElement2Host(ElementData* data, float delay) {
    DelayedElementData* delayed = DelayedElementData::create();
    delayed->_delay = delay;
    delayed->setData(data);
    addElement2Host(delayed);
}

void DefaultWeapon::addElement2Host(qvDefaultElement* element, float delay) {
    addElement2Host(element->getElementData(), delay);
}

// The other two overloads end here, after wrapping their record with its delay.
void DefaultWeapon::addElement2Host(DelayedElementData* data) {
    QVEventData::post(EventNames::ADD_ELEMENT_2_HOST, data);
}

// The record carries nothing but the UID, which is what names the element to remove.
void DefaultWeapon::removeElementFromHost(int uid, float delay) {
    ElementData* data = ElementData::create();
    data->setElementUID(uid);
    DelayedElementData* delayed = DelayedElementData::create();
    delayed->_delay = delay;
    delayed->setData(data);
    QVEventData::post(EventNames::REMOVE_ELEMENT_FROM_HOST, delayed);
}

void DefaultWeapon::addExplosionByHost(ExplosionData& data) {
    QVEventData::post(EventNames::CREATE_EXPLOSION_BY_HOST, data);
}

void DefaultWeapon::addElement2Stage(qvDefaultElement* element) {
    gameLog("DefaultWeapon::addElement2Stage");
    QVEventData::post(EventNames::ADD_ELEMENT_2_STAGE, element);
}
