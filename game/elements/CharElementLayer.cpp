/*
 * Runs a walking character: its body, speeds, pictures, states, blood and dust. A public action
 * such as fall() or hitCharacter() starts a timed state in _aniTimer and hands an animation index
 * to triggerCurrentAnimationData; runAnimationByIndex turns an index into one of the on...
 * methods, which pick a cached animation for playAnimation. Several of those methods then ask for
 * a follow-up index, often ANI_MOVE, which brings back the running or idle look. The timed states
 * keep update() from asking for the running look too early. Blood, dust and the body left on the
 * ground are separate sprites in _elementsContainer, so they do not move with the character.
 */
#include "game/elements/CharElementLayer.h"

#include <cmath>

#include <box2d/box2d.h>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/AnimationTrigger.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/CommandNames.h"
#include "game/net/ElementData.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/Animate.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"

namespace {

// The figure stands above the body's centre.
const tern::Vec2 kSpriteOffset(0.0f, 30.0f);

// Depths within the elements container: blood drops lie lowest, the burst and the body left behind
// share the next level, and dust is drawn over them.
constexpr int kZBloodBurst = -1200;
constexpr int kZBodyOnGround = -1200;
constexpr int kZBloodDrop = -1310;
constexpr int kZDust = -1000;

// x 10000 truncated toward zero (not rounded), as the record's base speeds are written.
int truncatedFixed(float value) { return int(value * 10000.0f); }

}  // namespace

// The radius is half a tile, in metres for the physics. updateBaseSpeed also sets _speedMult,
// which getCurrentSpeed divides by, so the normal base speed must not be zero.
CharElementLayer::CharElementLayer() {
    _elementRad = GameSettings::getTileSize().width / 2.0f / ElementPhysics::kPointsPerMetre;
    updateBaseSpeed(1.0f, GameSettings::normalSpeed(), GameSettings::boostSpeed());
}

// Passing null through the retained setters gives up this object's hold on each of them.
CharElementLayer::~CharElementLayer() {
    setCurAnimate(nullptr);
    setCharSprite(nullptr);
    setElementPickedUp(nullptr);
    setAniTimer(nullptr);
}

// Until the timer exists, the state queries such as isFalling() answer false.
bool CharElementLayer::initMoveable(int uid, WeaponType weapon, int ammo) {
    if (!MoveableElementLayer::initMoveable(uid, weapon, ammo)) return false;
    setAniTimer(AnimationTimer::create());
    return true;
}

// Restores a character from a record. False means it must not be used: the base refused the record
// or the style is not registered. Of the entries read here only the gamepad name is optional; a
// missing style becomes STYLE_UNDEFINED and goes through the same check.
bool CharElementLayer::initCharWithPredefinedData(ElementData* data) {
    if (!initMoveableWithPredefinedData(data)) return false;
    if (data->hasString("gamepadName")) _gamepadName = data->getString("gamepadName");
    setAniTimer(AnimationTimer::create());
    int style = data->getValueOr("charAnimationStyle", STYLE_UNDEFINED);
    if (!AnimationCacheLoader::isRegisteredStyle(style)) {
        // The record check refuses such records before they get here; a character without a
        // registered look can be neither shown nor sent.
        gameLog("CharElementLayer::initCharWithPredefinedData style not set (%i)", style);
        return false;
    }
    _charAnimationStyle = CharAnimationStyle(style);
    // This also puts the multiplier back to normal, so a character rebuilt from a record does not
    // start in fast mode.
    updateBaseSpeed(ElementData::fromFixed(data->getValue(PropertyKeys::BASE_SPEED_SLOW)),
                    ElementData::fromFixed(data->getValue(PropertyKeys::BASE_SPEED_NORMAL)),
                    ElementData::fromFixed(data->getValue(PropertyKeys::BASE_SPEED_FAST)));
    return true;
}

ElementData* CharElementLayer::getElementData() {
    ElementData* data = MoveableElementLayer::getElementData();
    if (_elementPickedUp) data->addPayload(_elementPickedUp->getElementData());
    data->addElementValue(PropertyKeys::BASE_SPEED_SLOW, truncatedFixed(_baseSpeedSlow));
    data->addElementValue(PropertyKeys::BASE_SPEED_NORMAL, truncatedFixed(_baseSpeedNormal));
    data->addElementValue(PropertyKeys::BASE_SPEED_FAST, truncatedFixed(_baseSpeedFast));
    data->addElementValue("charAnimationStyle", _charAnimationStyle);
    if (!_gamepadName.empty()) data->addElementValueString("gamepadName", _gamepadName);
    return data;
}

// Switches back to the normal multiplier as well, so fast mode ends whenever the base speeds
// change.
void CharElementLayer::updateBaseSpeed(float slow, float normal, float fast) {
    _baseSpeedSlow = slow;
    _baseSpeedNormal = normal;
    _baseSpeedFast = fast;
    setSpeedMultNormal();
}

void CharElementLayer::setSpeedMultNormal() {
    _speedMult = _baseSpeedNormal;
    _speedMultFast = false;
}

// Changes only the factor; a speed already set stays as it is until setSpeed or setAngleAndSpeed
// is called again.
void CharElementLayer::setSpeedMultFast() {
    _speedMult = _baseSpeedFast;
    _speedMultFast = true;
}

// Callers give speeds relative to the current multiplier, while the base class holds the
// multiplied value. With a multiplier of 2, setSpeed(1) hands 2 to the base.
void CharElementLayer::setSpeed(float relativeSpeed, bool apply) {
    MoveableElementLayer::setSpeed(relativeSpeed * _speedMult, apply);
}

// Divides by the multiplier of this moment, not the one the speed was set with. A speed set as 1
// at multiplier 2 reads as 0.5 once the multiplier is 4.
float CharElementLayer::getCurrentSpeed() { return MoveableElementLayer::getCurrentSpeed() / _speedMult; }

void CharElementLayer::setAngleAndSpeed(float angle, float relativeSpeed) {
    MoveableElementLayer::setAngleAndSpeed(angle, relativeSpeed * _speedMult);
}

// Needs _world and a position already set. The body is a circle placed in metres, whereas the
// node's position is in points.
void CharElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Contacts must not spin the character; its facing comes from the angle set by code.
    def.fixedRotation = true;
    def.position = ElementPhysics::toMetres(getPosition());
    def.angle = _lastAngle;
    // Without damping the body does not slow down by itself, so stopping takes a setSpeed(0,
    // true).
    def.linearDamping = 0.0f;
    def.angularDamping = 4.0f;
    b2CircleShape circle;
    circle.m_radius = _elementRad;
    b2FixtureDef fixture;
    fixture.density = 0.0f;
    fixture.friction = 0.5f;
    fixture.restitution = 0.0f;
    Collision::kCharacter.applyTo(fixture);
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}

void CharElementLayer::onEnter() {
    MoveableElementLayer::onEnter();
    createCharSpriteIfAbsent();
    if (_body) _body->SetFixedRotation(true);
}

// Called from onEnter and from playAnimation, whichever comes first. With no idle frame available
// an empty sprite is made, so later animations still have something to run on.
void CharElementLayer::createCharSpriteIfAbsent() {
    if (_charSprite) return;
    tern::SpriteFrame* frame = AnimationCacheLoader::getCharacterFirstSpriteFrame(_charAnimationStyle, ACTION_IDLE,
                                                                                  getAnimationRotationIndex());
    tern::Sprite* sprite = frame ? tern::Sprite::createWithSpriteFrame(frame) : tern::Sprite::create();
    if (!sprite) return;
    addChild(sprite, 0);
    sprite->setPosition(kSpriteOffset);
    setCharSprite(sprite);
}

// Pauses the sprite alone. The blink runs on this node and the timed states in _aniTimer, so
// neither is halted here.
void CharElementLayer::freeze(bool paused) {
    if (!_charSprite) return;
    if (paused) {
        _charSprite->pause();
    } else {
        _charSprite->resume();
    }
}

void CharElementLayer::setElementPickedUp(DefaultElementLayer* element) {
    game::setRetained(_elementPickedUp, element);
}
void CharElementLayer::setCharSprite(tern::Sprite* sprite) { game::setRetained(_charSprite, sprite); }
void CharElementLayer::setCurAnimate(tern::Animate* animate) { game::setRetained(_curAnimate, animate); }
void CharElementLayer::setAniTimer(AnimationTimer* timer) { game::setRetained(_aniTimer, timer); }

// True after a shot or being run over too, since hitCharacter starts STATE_EXPLODING for every
// kind of hit it handles.
bool CharElementLayer::isExploding() { return _aniTimer && _aniTimer->hasAnimation(STATE_EXPLODING); }
bool CharElementLayer::isFalling() { return _aniTimer && _aniTimer->hasAnimation(STATE_FALLING); }
bool CharElementLayer::isDodging() { return _aniTimer && _aniTimer->hasAnimation(STATE_DODGING); }
bool CharElementLayer::isBlinking() { return _aniTimer && _aniTimer->hasAnimation(STATE_BLINKING); }

void CharElementLayer::update(float dt) {
    // The running look is asked for again on every update while moving, but not during a dodge,
    // fall or hit, whose pictures it would replace.
    if (isMoving() && !isDodging() && !isFalling() && !isExploding()) triggerCurrentAnimationData(ANI_MOVE, 0.0f);
    MoveableElementLayer::update(dt);
    // Zero means no dust is due. Once a running countdown drops below zero it is set anew to a
    // random 0.1 to 0.2 s and a cloud is added.
    if (_dustTimer != 0.0f) {
        _dustTimer -= dt;
        if (_dustTimer < 0.0f) {
            _dustTimer = 0.1f + 0.1f * NumberUtils::fRand_0_1();
            addDust();
        }
    }
}

std::string CharElementLayer::getAnimationName(CharAnimationAction action) {
    return AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(_charAnimationStyle, action,
                                                                           getAnimationRotationIndex());
}

// Takes the direction from the caller, unlike getAnimationName, which uses the one the character
// faces.
void CharElementLayer::playAction(CharAnimationAction action, int direction) {
    playAnimation(
        AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(_charAnimationStyle, action, direction), true);
}

// Replaces the running animation, starting from the first frame even if the same name was already
// playing. With animate false only the first frame is shown and _curAnimate stays null. The result
// is true in every case, also for an unknown name, so it says nothing about success.
bool CharElementLayer::playAnimation(const std::string& cacheName, bool animate) {
    createCharSpriteIfAbsent();
    if (!_charSprite) return true;
    // The old animation is stopped before the new name is looked up, so an unknown name leaves the
    // last picture standing still.
    if (_curAnimate) {
        _charSprite->stopAction(_curAnimate);
        _charSprite->setOpacity(255);
        setCurAnimate(nullptr);
    }
    tern::Animation* animation = tern::AnimationCache::getInstance()->getAnimation(cacheName);
    if (!animation || animation->getFrames().empty()) {
        gameLog("CharElementLayer::playAnimation unknown animation name %s", cacheName.c_str());
        return true;
    }
    if (animate) {
        tern::Animate* action = tern::Animate::create(animation);
        _charSprite->runAction(action);
        // Held so that the later stopAction gets a live pointer even if the sprite has finished
        // with the action by then.
        setCurAnimate(action);
    } else {
        _charSprite->setSpriteFrame(animation->getFrames().at(0)->getSpriteFrame());
    }
    return true;
}

// The base class gets the first chance at an index. The three hit animations return false although
// they were played, so false does not mean that nothing was shown.
bool CharElementLayer::runAnimationByIndex(int index) {
    if (MoveableElementLayer::runAnimationByIndex(index)) return true;
    if (index == ANI_MOVE) {
        // One index serves both looks: running if the position changed, idle if not.
        if (_positionChanged) {
            if (isSpeedMultFast() && _dustTimer == 0.0f) {
                _dustTimer = 0.1f;
                addDust();
            } else {
                _dustTimer = 0.0f;
            }
            onMoveAnimation();
        } else {
            onIdleAnimation();
            _dustTimer = 0.0f;
        }
        return true;
    }
    _dustTimer = 0.0f;
    switch (index) {
    // The dodge is the one action here that keeps its speed; the cases below stop the character
    // first.
    case ANI_DODGE:
        onDodge();
        return true;
    case ANI_FALL:
        setSpeed(0.0f, true);
        onFall();
        return true;
    case ANI_CELEBRATE:
        setSpeed(0.0f, true);
        onCelebrate();
        return true;
    case ANI_STAND_UP:
        setSpeed(0.0f, true);
        onStandup();
        return true;
    case ANI_EXPLODE:
        setSpeed(0.0f, true);
        onExplode();
        return false;
    case ANI_SHOT:
        setSpeed(0.0f, true);
        onShot();
        return false;
    case ANI_RUN_OVER:
        setSpeed(0.0f, true);
        onRunOver();
        return false;
    default:
        return false;
    }
}

// A weapon without pictures of its own falls through to the empty-handed run.
void CharElementLayer::onMoveAnimation() {
    bool fast = isSpeedMultFast();
    switch (getCurrentWeaponType()) {
    case WEAPON_MINE_LAYER:
        playAnimation(getAnimationName(fast ? ACTION_MINE_RUN_FAST : ACTION_MINE_RUN), true);
        break;
    case WEAPON_GRENADE_LAUNCHER:
        playAnimation(getAnimationName(fast ? ACTION_GRENADE_RUN_FAST : ACTION_GRENADE_RUN), true);
        break;
    case WEAPON_SIMPLE_1:
        playAnimation(getAnimationName(fast ? ACTION_GUN_RUN_FAST : ACTION_GUN_RUN), true);
        break;
    default:
        playAnimation(getAnimationName(fast ? ACTION_RUN_FAST : ACTION_RUN), true);
        break;
    }
}

// An armed character stands on the first frame of its run animation, held still; only the unarmed
// look has a moving idle animation.
void CharElementLayer::onIdleAnimation() {
    switch (getCurrentWeaponType()) {
    case WEAPON_MINE_LAYER:
        playAnimation(getAnimationName(ACTION_MINE_RUN), false);
        break;
    case WEAPON_GRENADE_LAUNCHER:
        playAnimation(getAnimationName(ACTION_GRENADE_RUN), false);
        break;
    case WEAPON_SIMPLE_1:
        playAnimation(getAnimationName(ACTION_GUN_RUN), false);
        break;
    default:
        playAnimation(getAnimationName(ACTION_IDLE), true);
        break;
    }
}

void CharElementLayer::onDodge() { playAnimation(getAnimationName(ACTION_FOUL), true); }

void CharElementLayer::onFall() {
    playAnimation(getAnimationName(ACTION_HIT_BACK), true);
    if (tern::Sprite* splat = AnimationCacheLoader::createTempSpriteWithAnimation("bloodSplat_center", 0))
        addChild(splat);
    // Three drops spread along the facing direction, converted from radians to degrees.
    addBlood(getLastAngle() * angles::kDegPerRadF, 3);
    // Standing up gets the second half of the fall time; fall() gave the first half to ANI_FALL.
    triggerCurrentAnimationData(ANI_STAND_UP, GameSettings::secFallTime() / 2.0f);
}

void CharElementLayer::onStandup() {
    playAnimation(getAnimationName(ACTION_STAND_UP), true);
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
}

void CharElementLayer::onCelebrate() {
    // Direction 3 is fixed, whichever way the character was facing.
    playAction(ACTION_WIN, 3);
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
}

void CharElementLayer::onExplode() {
    playAction(ACTION_EXPLOSION, 0);
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
}

// Needs _hitAngle, which hitCharacter stores before it triggers ANI_SHOT.
void CharElementLayer::onShot() {
    tern::Vec2 p = getPosition() + (_charSprite ? _charSprite->getPosition() : kSpriteOffset);
    if (tern::Sprite* burst = AnimationCacheLoader::createTempSpriteWithAnimation("bloodSplat_burst", 0)) {
        // Anchored at the middle of its lower edge, the burst turns around the point where it
        // leaves the figure.
        burst->setAnchorPoint(tern::Vec2(0.5f, 0.0f));
        // A hit angle of 90 gives 0, the picture unturned; a hit angle of 0 gives 90.
        burst->setRotation(360.0f - (_hitAngle + 180.0f + 90.0f));
        burst->setPosition(p);
        if (_elementsContainer) _elementsContainer->addChild(burst, kZBloodBurst);
    }
    playAction(ACTION_SHOT_STOMACH, 0);
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
    // Must follow playAction, because the body's picture is taken from _curAnimate.
    addLastFrameToGround();
}

void CharElementLayer::onRunOver() {
    // The angle may be anything a host command carried; the int cast needs it in range.
    float angle = std::isfinite(_hitAngle) ? std::fmod(_hitAngle, 360.0f) : 0.0f;
    // The fmod result keeps its sign and stays within one turn: 725 becomes 5 and -400 becomes
    // -40.
    playAction(ACTION_RAN_OVER_BACK, getRotationIndex8(int(angle)));
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
    addLastFrameToGround();
}

// Leaves the last frame of the current animation on the ground as a sprite of its own. It appears
// after the hit time, but its position is taken now, so it lies where the character was hit even
// if the character is elsewhere by then. Without a current animation there is no body.
void CharElementLayer::addLastFrameToGround() {
    if (!_curAnimate || !_elementsContainer) return;
    tern::Animation* animation = _curAnimate->getAnimation();
    if (!animation || animation->getFrames().empty()) return;
    tern::Sprite* body = tern::Sprite::createWithSpriteFrame(animation->getFrames().back()->getSpriteFrame());
    if (!body) return;
    body->setPosition(getPosition() + (_charSprite ? _charSprite->getPosition() : kSpriteOffset));
    _elementsContainer->addChildWithDelay(GameSettings::secHitTime(), body, kZBodyOnGround);
}

// Scatters count drops around the character. An angle of exactly 0 means no direction, and the
// drops form a ring; any other angle makes a narrow fan.
void CharElementLayer::addBlood(float angleDeg, int count) {
    if (!_elementsContainer || count <= 0) return;
    tern::Animation* drops = AnimationCacheLoader::getAnimationByCacheName("bloodSplat_ground", 0);
    if (!drops || drops->getFrames().empty()) return;
    tern::Vec2 origin = getPosition();
    for (int i = 0; i < count; ++i) {
        // The reach grows with the count: 3 drops land 20 to 100 points away, 10 drops 20 to 240.
        float distance = (float(count) / 10.0f * 200.0f + 20.0f) * NumberUtils::fRand_0_1() + 20.0f;
        tern::Vec2 v(distance, 0.0f);
        // A ring of 10 puts a drop every 36 degrees plus up to 20 at random. A fan steps by 5
        // degrees, with count / 2 in whole numbers: 3 drops at angle 90 go to 85, 90 and 95, while
        // 10 drops go from 65 to 110.
        float degrees = angleDeg == 0.0f ? 360.0f / float(count) * float(i) + 20.0f * NumberUtils::fRand_0_1()
                                         : angleDeg + float(i - count / 2) * 5.0f;
        v = v.rotateByAngle(tern::Vec2::ZERO, degrees * angles::kRadPerDegF);
        tern::AnimationFrame* frame = drops->getFrames().getRandomObject();
        tern::Sprite* drop = tern::Sprite::createWithSpriteFrame(frame->getSpriteFrame());
        if (!drop) continue;
        drop->setPosition(origin + v);
        // Lifetimes are staggered by 5 s so the drops vanish one after another: 20, 25 and 30 s
        // for three. The fade starts 3 s before the end and takes 2 s, so a drop is invisible
        // before it is removed.
        float life = float(i * 5 + 20);
        drop->runAction(
            tern::Sequence::create(tern::DelayTime::create(life - 3.0f), tern::FadeOut::create(2.0f), nullptr));
        _elementsContainer->addChildWithDelay(0.25f, drop, kZBloodDrop);
        _elementsContainer->removeChildWithDelay(drop, life);
    }
}

// Places the cloud near the feet: up to 10 points to either side and 15 to 20 below the centre.
void CharElementLayer::addDust() {
    if (!_elementsContainer) return;
    tern::Sprite* dust = AnimationCacheLoader::createTempSpriteWithAnimation("dirtCloud", 0);
    if (!dust) return;
    tern::Vec2 p = getPosition();
    dust->setPosition(
        tern::Vec2(p.x + 20.0f * NumberUtils::fRand_0_1() - 10.0f, p.y + 5.0f * NumberUtils::fRand_0_1() - 20.0f));
    dust->setScale(1.0f);
    _elementsContainer->addChild(dust, kZDust);
}

// The state covers the whole fall time, lying and standing up together, so update() does not ask
// for the running look halfway through.
void CharElementLayer::fall() {
    if (_aniTimer) _aniTimer->startAnimation(STATE_FALLING, GameSettings::secFallTime());
    triggerCurrentAnimationData(ANI_FALL, GameSettings::secFallTime() / 2.0f);
}

void CharElementLayer::dodge() {
    if (_aniTimer) _aniTimer->startAnimation(STATE_DODGING, GameSettings::secDodgeTime());
    triggerCurrentAnimationData(ANI_DODGE, GameSettings::secDodgeTime());
}

// Starts no timed state, so update() asks for the running look again as soon as the character
// moves.
void CharElementLayer::celebrate() {
    if (_charAnimationStyle == STYLE_REFEREE) return;
    triggerCurrentAnimationData(ANI_CELEBRATE, 2.0f);
}

void CharElementLayer::blink(bool on) {
    if (!on) {
        if (_aniTimer) _aniTimer->stopAnimation(STATE_BLINKING);
        // Stop first, then restore: a blink cut off in its faded half would otherwise leave the
        // sprite at opacity 100.
        stopActionByTag(kBlinkActionTag);
        if (_charSprite) _charSprite->setOpacity(255);
        return;
    }
    if (_aniTimer) _aniTimer->startAnimation(STATE_BLINKING, GameSettings::secBlinkTime());
    // A second blink replaces the first, so two do not set the opacity against each other.
    stopActionByTag(kBlinkActionTag);
    // The node itself must stay visible (the container drops hidden children): the sprite fades.
    auto setOpacity = [this](uint8_t opacity) {
        return tern::CallFunc::create([this, opacity] {
            if (_charSprite) _charSprite->setOpacity(opacity);
        });
    };
    tern::Sequence* once = tern::Sequence::create(setOpacity(100), tern::DelayTime::create(0.25f), setOpacity(255),
                                                  tern::DelayTime::create(0.25f), nullptr);
    // One round lasts 0.5 s, hence two per second: a blink time of 3 s gives 6 rounds. The last
    // opacity set in a round is 255, so the sprite ends fully visible.
    tern::Repeat* repeat = tern::Repeat::create(once, unsigned(std::roundf(2.0f * GameSettings::secBlinkTime())));
    repeat->setTag(kBlinkActionTag);
    runAction(repeat);
}

// The angle is in degrees and is stored before the trigger, since onShot and onRunOver read it. An
// unlisted type stores the angle and does nothing else.
void CharElementLayer::hitCharacter(HitType type, float angleDeg) {
    _hitAngle = angleDeg;
    float hitTime = GameSettings::secHitTime();
    switch (type) {
    case HIT_RUN_OVER:
        if (_aniTimer) _aniTimer->startAnimation(STATE_EXPLODING, hitTime);
        triggerCurrentAnimationData(ANI_RUN_OVER, hitTime);
        addBlood(angleDeg, 10);
        break;
    case HIT_EXPLOSION:
        if (_aniTimer) _aniTimer->startAnimation(STATE_EXPLODING, hitTime);
        triggerCurrentAnimationData(ANI_EXPLODE, hitTime);
        // Angle 0 asks addBlood for a ring, as an explosion throws blood to all sides.
        addBlood(0.0f, 10);
        break;
    case HIT_SHOT:
        if (_aniTimer) _aniTimer->startAnimation(STATE_EXPLODING, hitTime);
        triggerCurrentAnimationData(ANI_SHOT, hitTime);
        addBlood(angleDeg, 10);
        break;
    case HIT_FINAL_EXPLOSION:
        // The factor makes the state outlast play: a hit time of 2 s becomes 19998 s, over five
        // hours. No blood is added here.
        if (_aniTimer) _aniTimer->startAnimation(STATE_EXPLODING, hitTime * 9999.0f);
        triggerCurrentAnimationData(ANI_EXPLODE, hitTime * 9999.0f);
        break;
    default:
        break;
    }
}
