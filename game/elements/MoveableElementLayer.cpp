/*
 * Turns a speed and a target angle into a body velocity, and keeps weapon, animation trigger and
 * team facing in step with it. Setters for speed and angle end in updateVelocityBySpeed, which
 * stores the result in _velocity; update imposes that value on the body again each frame. The
 * weapon is held both as a child and by a retained pointer, and its fire callback points back at
 * the element, so every replacement has to undo these in order. The record written by
 * getElementData uses the keys that initMoveableWithPredefinedData reads.
 */
#include "game/elements/MoveableElementLayer.h"

#include <cmath>

#include <box2d/box2d.h>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/AnimationTrigger.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/WeaponKinds.h"
#include "game/net/CommandData.h"
#include "game/net/ElementData.h"
#include "game/widgets/SpeechBubbleLayer.h"

namespace {

// With the cosine and sine used for the velocity, this angle drives along +y and the next one
// along -y.
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;

}  // namespace

MoveableElementLayer::MoveableElementLayer() { setNoPositionChange(); }

MoveableElementLayer::~MoveableElementLayer() {
    // The callback captures this element. The weapon is reference counted and may outlive it, so
    // the callback has to go before the reference is given up.
    if (_weapon) _weapon->clearFireCallback();
    setWeapon(nullptr);
    setAniTrigger(nullptr);
    setPlayerData(nullptr);
}

bool MoveableElementLayer::initMoveable(int uid, WeaponType weapon, int ammo) {
    if (!initDefault(uid)) return false;
    // The node is a square as wide as the body's diameter: a radius of 0.3 m gives 0.6 m,
    // converted to points. getElementRad is virtual, so a kind with another radius gets its own
    // size.
    float side = getElementRad() * ElementPhysics::kPointsPerMetre * 2.0f;
    setContentSize(tern::Size(side, side));
    updateWeapon(weapon, ammo);
    // Has to exist before setSpeed, which passes an animation index to the trigger; without one
    // that request is dropped. updateWeapon above copes with a missing trigger.
    setAniTrigger(AnimationTrigger::create());
    setSpeed(0.0f, true);
    setPlayerData(PlayerUIData::create());
    return true;
}

bool MoveableElementLayer::initMoveableWithPredefinedData(ElementData* data) {
    if (!initDefaultWithPredefinedData(data)) return false;
    float side = getElementRad() * ElementPhysics::kPointsPerMetre * 2.0f;
    setContentSize(tern::Size(side, side));
    // Stored directly, without setTeamIndex, so nothing turns yet; onEnter applies the facing
    // later.
    _teamIndex = data->getValue("teamIndex");
    setLastAvailableElementUID(data->getValue("lastAvailableElementUID"));
    setHp(data->getValue("hp"), data->getValue("maxHp"));
    updateWeapon(WeaponType(data->getValue("weapon")), data->getValue("ammo"));
    setAniTrigger(AnimationTrigger::create());
    // Undoes the toFixed of getElementData: a speed of 2.5 travels as 25000 and comes back as 2.5.
    setSpeed(ElementData::fromFixed(data->getValue("speed")), true);
    setPlayerData(PlayerUIData::create());
    return true;
}

ElementData* MoveableElementLayer::getElementData() {
    ElementData* data = DefaultElementLayer::getElementData();
    data->addElementValue("hp", getHp());
    data->addElementValue("maxHp", getMaxHp());
    data->addElementValue("shield", hasShield() ? 1 : 0);
    data->addElementValue("weapon", _currentWeaponType);
    data->addElementValue("ammo", getAmmo());
    data->addElementValue("teamIndex", _teamIndex);
    data->addElementValue("speed", ElementData::toFixed(getCurrentSpeed()));
    data->addElementValue("lastAvailableElementUID", getLastAvailableElementUID());
    return data;
}

// Without apply only the number changes, and the body keeps its old velocity until something calls
// updateVelocityBySpeed. A caller about to turn the element can use this to avoid a moment of new
// speed in the old direction.
void MoveableElementLayer::setSpeed(float speed, bool apply) {
    // Speeds arrive in host commands: a negative one (or not a number) is refused, not fatal.
    if (!(speed >= 0.0f)) {
        gameLog("MoveableElementLayer::setSpeed invalid speed %f for uid %i ignored", double(speed), getElementUID());
        return;
    }
    _currentSpeed = speed;
    if (apply) updateVelocityBySpeed();
}

// Uses _lastAngle, the target angle, and not the body's present rotation, so the element moves in
// the new direction while it is still turning. At speed 2 and angle pi/2 the velocity is about (0,
// 2). Without a body _velocity stays as it was.
void MoveableElementLayer::updateVelocityBySpeed() {
    triggerCurrentAnimationData(1, 0.0f);
    if (_currentSpeed < 0.01f) {
        setNoPositionChange();
        if (_body) setBodyVelociy(2.0f, b2Vec2(0.0f, 0.0f));
        return;
    }
    if (_body) {
        b2Vec2 velocity(_currentSpeed * std::cos(_lastAngle), _currentSpeed * std::sin(_lastAngle));
        setBodyVelociy(0.0f, velocity);
    }
}

// The velocity is stored even without a body, so that update can impose it once there is one.
void MoveableElementLayer::setBodyVelociy(float linearDamping, const b2Vec2& velocity) {
    _velocity = velocity;
    if (!_body) return;
    _body->SetLinearDamping(linearDamping);
    _body->SetLinearVelocity(velocity);
}

void MoveableElementLayer::setAngle(float angle) {
    DefaultElementLayer::setAngle(angle);
    updateVelocityBySpeed();
}

void MoveableElementLayer::setAngleAndSpeed(float angle, float speed) {
    // The base setter is called on purpose: the override would compute a velocity from the new
    // angle and the old speed first. A refused speed still lets the element turn, at the speed it
    // had.
    DefaultElementLayer::setAngle(angle);
    if (speed >= 0.0f) {
        _currentSpeed = speed;
    } else {
        gameLog("MoveableElementLayer::setAngleAndSpeed invalid speed %f for uid %i ignored", double(speed),
                getElementUID());
    }
    updateVelocityBySpeed();
}

bool MoveableElementLayer::rotateSlowlyTo(float angle) {
    // When the base refuses the turn, the velocity is left alone too.
    if (!DefaultElementLayer::rotateSlowlyTo(angle)) return false;
    updateVelocityBySpeed();
    return true;
}

bool MoveableElementLayer::rotateSlowlyTo(const tern::Vec2& target) {
    return DefaultElementLayer::rotateSlowlyTo(target);
}

// For teams 0 and 1 this replaces whatever angle was set before entering.
void MoveableElementLayer::onEnter() {
    DefaultElementLayer::onEnter();
    setAngleByTeamIndex();
}

void MoveableElementLayer::setTeamIndex(int team) {
    _teamIndex = team;
    setAngleByTeamIndex();
}

MoveCommandData* MoveableElementLayer::getCurrentMoveCommandData() {
    MoveCommandData* data = MoveCommandData::create();
    data->elementUID = getElementUID();
    data->pos = getPosition();
    data->angle = getAngle();
    data->speed = getCurrentSpeed();
    return data;
}

int MoveableElementLayer::setAngleByTeamIndex() {
    if (_teamIndex == 0) {
        setAngle(kHalfPi);
        return 90;
    }
    if (_teamIndex == 1) {
        setAngle(kThreeHalfPi);
        return 270;
    }
    // The fraction is cut off, not rounded: 1 radian is 57.29 degrees and returns 57.
    return int(_lastAngle * angles::kDegPerRadF);
}

void MoveableElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    // A frame without time measures nothing: the element keeps its last moving state.
    if (dt > 0.0f) _positionChanged = setPositionChange(dt, getPosition());
    if (_aniTrigger) {
        _aniTrigger->update(dt);
        _aniTrigger->setRotationIndex(getAnimationRotationIndex());
        // Speed index 0 is standing, 1 moving and 3 moving fast. It follows the measured change of
        // position, not the commanded speed, so an element held by an obstacle can count as
        // standing.
        _aniTrigger->setSpeedIndex(_positionChanged ? (isSpeedMultFast() ? 3 : 1) : 0);
        int index = _aniTrigger->getNewAnimationIndex2Trigger();
        // An index of 0 means there is no new animation to start.
        if (index != 0) runAnimationByIndex(index);
    }
    if (_weapon) _weapon->update();
    // Damping and collisions change the body's velocity during a physics step; setting it again
    // keeps the movement constant.
    if (_body) _body->SetLinearVelocity(_velocity);
}

void MoveableElementLayer::hit(int damage) { qvHitable::hit(damage); }

void MoveableElementLayer::setWeapon(DefaultWeapon* weapon) { game::setRetained(_weapon, weapon); }
void MoveableElementLayer::setAniTrigger(AnimationTrigger* trigger) { game::setRetained(_aniTrigger, trigger); }
void MoveableElementLayer::setPlayerData(PlayerUIData* data) { game::setRetained(_playerData, data); }

bool MoveableElementLayer::runAnimationByIndex(int) { return false; }

void MoveableElementLayer::triggerCurrentAnimationData(int index, float holdSeconds) {
    if (_aniTrigger) _aniTrigger->setAnimationIndex(index, holdSeconds);
}

DefaultWeapon* MoveableElementLayer::createWeaponByID(WeaponType type) { return createWeaponOfType(type, this); }

void MoveableElementLayer::updateWeapon(WeaponType type, int ammo) {
    _currentWeaponType = type;
    bool wasFiring = false;
    int aimAt = 0;
    if (_weapon) {
        _weapon->clearFireCallback();
        // The element's own reference keeps the old weapon alive after it leaves the node tree, so
        // its firing state and aim can still be read. setWeapon(nullptr) must therefore come last.
        removeChild(_weapon, true);
        wasFiring = _weapon->fireStarted();
        aimAt = _weapon->getAimAt();
        setWeapon(nullptr);
    }
    // Going unarmed drops the remembered aim and firing state; a weapon given later starts without
    // them.
    if (type == WEAPON_NONE) {
        if (_aniTrigger) _aniTrigger->reset();
        return;
    }
    DefaultWeapon* weapon = createWeaponByID(type);
    setWeapon(weapon);
    gameDetailLog("MoveableElementLayer::updateWeapon newWeaponType: %i", int(type));
    if (weapon) {
        // Aim, ammunition, owner and callback are set before the weapon joins the tree and before
        // firing resumes, so the first shot already finds them in place. The aim is 0 when there
        // was no earlier weapon.
        weapon->setAimAt(aimAt);
        weapon->setAmmo(ammo);
        weapon->setIsMy(_isMy);
        weapon->setOperator(this);
        weapon->setFireCallback(this, [this] { onFireStarted(); });
        addChild(weapon, 2);
        if (wasFiring) fireStart();
    }
    if (_aniTrigger) _aniTrigger->reset();
}

int MoveableElementLayer::getAmmo() { return _weapon ? _weapon->getAmmo() : 0; }

bool MoveableElementLayer::fireStart(const tern::Vec2& target) {
    if (!_weapon) {
        gameLog("MoveableElementLayer::fireStart weapon is null");
        return false;
    }
    return _weapon->fireStart(_body, target, _elementsContainer);
}

bool MoveableElementLayer::fireEnd() { return _weapon ? _weapon->fireEnd() : false; }

void MoveableElementLayer::setAimAt(int uid) {
    // UID 0 is ignored and does not clear the aim: the weapon keeps its last target.
    if (_weapon && uid != 0) _weapon->setAimAt(uid);
}

void MoveableElementLayer::rotateAndAimAt(qvDefaultElement* target) {
    if (!target) return;
    rotateSlowlyTo(target->getElementPosition());
    setAimAt(target->getElementUID());
}

void MoveableElementLayer::changeWeaponRotation(float angle) {
    if (_weapon) _weapon->changeWeaponRotation(angle);
}

void MoveableElementLayer::lockWeaponRotation(bool lock) {
    if (_weapon) _weapon->lockWeaponRotation(lock);
}

void MoveableElementLayer::setIsMy(bool isMy) {
    // The early return avoids rebuilding fixtures for nothing. A weapon created later picks the
    // flag up in updateWeapon.
    if (isMy == _isMy) return;
    _isMy = isMy;
    if (_body) updateFixtures();
    if (_weapon) _weapon->setIsMy(isMy);
}

// The speed is overwritten with 0 and not remembered, so after resumeFromSpeech the element stands
// until it is given a new speed.
void MoveableElementLayer::pause4Speech(const std::string& text) {
    setSpeed(0.0f, true);
    if (_hasSpeech) {
        // If the flag is set but no bubble is found, for example because creating one failed
        // earlier, the code falls through and tries to create it again.
        if (auto* bubble = dynamic_cast<SpeechBubbleLayer*>(getChildByTag(kSpeechBubbleTag))) {
            bubble->updateText(text);
            return;
        }
    }
    _hasSpeech = true;
    _positionChanged = false;
    SpeechBubbleLayer* bubble = SpeechBubbleLayer::createWithText(text);
    if (!bubble) return;
    bubble->setTag(kSpeechBubbleTag);
    bubble->setPosition(tern::Vec2(20.0f, 20.0f));
    addChild(bubble, 4);
}

void MoveableElementLayer::resumeFromSpeech() {
    if (!_hasSpeech) return;
    if (getChildByTag(kSpeechBubbleTag)) removeChildByTag(kSpeechBubbleTag, true);
    _hasSpeech = false;
}
