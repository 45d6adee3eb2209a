/*
 * Simulates and draws the ball: a Box2D body moves the element, while a child sprite shows rolling
 * and jumping and a separate shadow follows on the ground. update drives it all each frame, in an
 * order that matters: it expires recorded hits, checks for bounces, refreshes the position change,
 * and from that decides on a jump and the rolling animation. The animation plays one cycle at a
 * time and restarts itself through a callback, so it picks up the current speed. Hits are
 * remembered for a short time so that one contact is not counted repeatedly.
 */
#include "game/elements/SoccerBallElementLayer.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/qvGameWorld.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/action/Animate.h"
#include "tern/base/Macros.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"

namespace {

constexpr int kZShadow = -1100;

// A zero on either side is no reversal: 3 then -2 counts, 3 then 0 does not.
bool reversed(float last, float now) { return (last < 0.0f && now > 0.0f) || (last > 0.0f && now < 0.0f); }

}  // namespace

SoccerBallElementLayer::SoccerBallElementLayer() { gameLogLifecycle("SoccerBallElementLayer", "constructor"); }

SoccerBallElementLayer::~SoccerBallElementLayer() {
    gameLogLifecycle("SoccerBallElementLayer", "destructor");
    // Setting null gives up the reference the setter holds.
    setBallSprite(nullptr);
    setShadow(nullptr);
}

SoccerBallElementLayer* SoccerBallElementLayer::createSoccerBall(int uid) {
    auto* ball = new SoccerBallElementLayer();
    if (!ball->initDefault(uid) || !ball->setupSoccerBall()) {
        // The ball is not autoreleased yet at this point, so a failed one is deleted directly.
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}

SoccerBallElementLayer* SoccerBallElementLayer::createSoccerBallWithPredefinedData(ElementData* data) {
    auto* ball = new SoccerBallElementLayer();
    if (!ball->initDefaultWithPredefinedData(data) || !ball->setupSoccerBall()) {
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}

void SoccerBallElementLayer::setBallSprite(tern::Sprite* sprite) { game::setRetained(_ballSprite, sprite); }
void SoccerBallElementLayer::setShadow(tern::Sprite* sprite) { game::setRetained(_shadow, sprite); }

// Sets the content size that createBody reads, so it must run before the body is made.
bool SoccerBallElementLayer::setupSoccerBall() {
    float r = GameSettings::getBallRad();
    setContentSize(tern::Size(2.0f * r, 2.0f * r));
    // Runs at the end of each animation cycle. Level 0 is not expected because updateBallAnimation
    // stops the cycle when it sets that level.
    _animationCallback = [this] {
        TN_ASSERT(_animationSpeedLevel != 0, "should never happen");
        if (_animationSpeedLevel != -1) startBallAnimation();
    };
    tern::SpriteFrame* frame = AnimationCacheLoader::getFirstSpriteFrameByCacheName("ball1_rotation0");
    // A missing frame gives an empty sprite instead of a failure, so the ball can still be played.
    tern::Sprite* sprite = frame ? tern::Sprite::createWithSpriteFrame(frame) : tern::Sprite::create();
    if (!sprite) return false;
    setBallSprite(sprite);
    addChild(sprite);
    sprite->setPosition(tern::Vec2::ZERO);
    return true;
}

void SoccerBallElementLayer::createBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The body itself does not turn; rolling is shown by the sprite's animation alone.
    def.fixedRotation = true;
    def.position = ElementPhysics::toMetres(getPosition());
    def.linearDamping = 1.01f;
    b2CircleShape circle;
    // The content width is twice the ball's radius, so half of it gives that radius back, here in
    // metres.
    circle.m_radius = getContentSize().width / 2.0f / ElementPhysics::kPointsPerMetre;
    b2FixtureDef fixture;
    fixture.density = 0.0001f;
    fixture.friction = 0.0f;
    fixture.restitution = 0.5f;
    Collision::kBall.applyTo(fixture);
    setBody(ElementPhysics::createBody(_world, this, def, circle, fixture));
}

void SoccerBallElementLayer::onEnter() {
    DefaultElementLayer::onEnter();
    // onExit only hides the shadow, so on entering again the same one is shown and no second is
    // added.
    if (_shadow) {
        _shadow->setVisible(true);
        return;
    }
    tern::Sprite* shadow = tern::Sprite::create("shadow.png");
    if (!shadow) return;
    setShadow(shadow);
    if (_elementsContainer) _elementsContainer->addChildWithDelay(0.1f, shadow, kZShadow);
}

void SoccerBallElementLayer::onExit() {
    if (_shadow) _shadow->setVisible(false);
    DefaultElementLayer::onExit();
}

// Taken from the body, in metres per second, unlike the position change that update uses for
// jumps.
float SoccerBallElementLayer::getBallSpeed() { return _body ? _body->GetLinearVelocity().Length() : 0.0f; }

bool SoccerBallElementLayer::hasCriticalSpeed() { return _body && getBallSpeed() > 5.0f; }

bool SoccerBallElementLayer::didHitWithElementUID(int uid) const {
    return std::find(_hitElementUIDs.begin(), _hitElementUIDs.end(), uid) != _hitElementUIDs.end();
}

void SoccerBallElementLayer::hitWithElement(int uid) {
    _lastHitElementUID = uid;
    // Each new hit restarts the time for the whole list, so earlier UIDs are remembered longer as
    // well.
    _hitTimer = kHitDelaySec;
    _hitElementUIDs.push_back(uid);
}

// Returns true and records the hit if it counts. The same UID is refused while the last hit is
// recent; a different one counts at once.
bool SoccerBallElementLayer::checkHit(int uid) {
    if (wasJustHit() && didHitWithElementUID(uid)) return false;
    hitWithElement(uid);
    return true;
}

void SoccerBallElementLayer::update(float dt) {
    DefaultElementLayer::update(dt);
    // The timer runs below zero first and the next update clears the list; zero means that no hit
    // is pending.
    if (_hitTimer < 0.0f) {
        _hitTimer = 0.0f;
        _hitElementUIDs.clear();
    } else if (_hitTimer != 0.0f) {
        _hitTimer -= dt;
    }
    _jumpTimer -= dt;
    _wallSoundTimer -= dt;
    updateWallHitSounds();
    tern::Vec2 p = getPosition();
    // Must come before the jump test and updateBallAnimation, which both read the change per
    // second computed here.
    setPositionChange(dt, p);
    if (_jumpTimer < 0.0f) {
        float s = getPositionChangePerSec().length();
        // Only a ball that has become faster jumps, as after a kick; one that rolls out does not.
        if (s > 1.0f && s > _lastSpeed) {
            s = std::min(s, kMaxHitStrength);
            float ratio = s / kMaxHitStrength;
            if (ratio > 0.3f) {
                _jumpTimer = 2.0f * kHitDelaySec;
                // At half of kMaxHitStrength the height lies between 15 and 45 points; the cap on
                // s limits it to 60.
                jump(ratio * 30.0f + 30.0f * NumberUtils::fRand_0_1());
            }
        }
        _lastSpeed = s;
    }
    if (_shadow) _shadow->setPosition(tern::Vec2(p.x, p.y - 40.0f));
    updateBallAnimation();
}

void SoccerBallElementLayer::jump(float height) {
    // The sound comes kHitDelaySec after the start, halfway through the jump, and low jumps stay
    // silent.
    if (height > 20.0f) {
        runAction(tern::Sequence::create(
            tern::DelayTime::create(kHitDelaySec),
            tern::CallFunc::create([this] { QVEventData::post(EventNames::BALL_JUMP_SOUND); }), nullptr));
    }
    if (!_ballSprite) return;
    // Only the sprite moves, so body and shadow stay on the ground. Rise and fall take 0.4 and 1.6
    // times kHitDelaySec, together the time for which update holds back the next jump.
    auto* up = tern::EaseOut::create(tern::MoveTo::create(0.4f * kHitDelaySec, tern::Vec2(0.0f, height)), 2.0f);
    auto* down = tern::EaseBounceOut::create(tern::MoveTo::create(1.6f * kHitDelaySec, tern::Vec2::ZERO));
    tern::Sequence* jumpAction = tern::Sequence::create(up, down, nullptr);
    jumpAction->setTag(kTagActionBallJump);
    _ballSprite->runAction(jumpAction);
}

void SoccerBallElementLayer::updateWallHitSounds() {
    tern::Vec2 p = getPosition();
    // This is the movement with its sign turned round, which does no harm as only changes of sign
    // are compared. For x going 100, 104, 101 it is -4 and then 3, a bounce.
    tern::Vec2 d = _previousPosition - p;
    bool bounced = reversed(_lastMove.x, d.x) || reversed(_lastMove.y, d.y);
    // The cause of the reversal is not examined; the timer keeps sounds at least 0.2 seconds
    // apart.
    if (bounced && _wallSoundTimer < 0.0f) {
        _wallSoundTimer = 0.2f;
        QVEventData::post(EventNames::BALL_WALL_SOUND);
    }
    _previousPosition = p;
    _lastMove = d;
}

bool SoccerBallElementLayer::updateBallAnimation() {
    tern::Vec2 v = getPositionChangePerSec();
    if (v == tern::Vec2::ZERO) {
        // With no direction stored, the next movement counts as a change of direction.
        _animationDirection = -1;
        return false;
    }
    int direction = getRotationIndex8(int(getAngleDegFrom(tern::Vec2::ZERO, v)));
    bool directionChanged = direction != _animationDirection;
    // 5 metres per second give level 8; below about 0.31 the level rounds to 0 and the animation
    // stops.
    int level = int(std::roundf(1.6f * getBallSpeed()));
    if (level == _animationSpeedLevel && !directionChanged) return false;
    _animationSpeedLevel = level;
    _animationDirection = direction;
    if (level == 0) {
        if (_ballSprite) _ballSprite->stopActionByTag(kTagActionBallAni);
        _animating = false;
    } else if (!_animating) {
        _animating = true;
        // A change of level alone does not restart a running cycle: it ends at its old speed and
        // the callback starts the next at the new one.
        startBallAnimation();
    } else if (directionChanged) {
        startBallAnimation();
    }
    return true;
}

void SoccerBallElementLayer::startBallAnimation() {
    if (!_ballSprite) return;
    // Stopping the old cycle first keeps two from running on the sprite at once when the direction
    // changes midway.
    _ballSprite->stopActionByTag(kTagActionBallAni);
    tern::Animate* animate = createBallAnimation();
    if (!animate) return;
    tern::Sequence* cycle = tern::Sequence::create(animate, tern::CallFunc::create(_animationCallback), nullptr);
    cycle->setTag(kTagActionBallAni);
    _ballSprite->runAction(cycle);
}

tern::Animate* SoccerBallElementLayer::createBallAnimation() {
    tern::Animation* animation =
        AnimationCacheLoader::getAnimationByCacheName("ball1", _animationDirection == -1 ? 0 : _animationDirection);
    if (!animation || animation->getFrames().empty()) return nullptr;
    animation->setDelayPerUnit(getCurrentAnimationSpeed());
    // A single loop, so that the sequence reaches its callback.
    animation->setLoops(1);
    return tern::Animate::create(animation);
}

// Seconds per frame: level 1 gives 0.2 and level 8 gives 0.025. The level must not be 0 here, as
// the division would give infinity.
float SoccerBallElementLayer::getCurrentAnimationSpeed() const { return 0.2f / float(_animationSpeedLevel); }
