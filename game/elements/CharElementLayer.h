#pragma once
// The base of every walking figure: people's characters and computer-controlled soldiers, soccer
// players and the referee. A character is a moveable element with a circular body and a sprite that
// plays the cached animations of its look (CharAnimationStyle) by action and direction. Speeds given
// to a character are relative (1 is walking pace); the body speed is that times the multiplier in
// force (normal, or fast while boosting). Four timed states run on the server clock (exploding,
// falling, dodging, blinking), so a state started by a host command ends at the same moment on every
// peer. Nothing here decides an outcome or sends a command: the executors of the host's commands call
// these operations on every peer. Main thread only.
#include <string>

#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/MoveableElementLayer.h"

namespace tern {
class Animate;
class Sprite;
}  // namespace tern
class AnimationTimer;

class CharElementLayer : public MoveableElementLayer {
public:
    // Indexes of the character's animations (the trigger hands them out).
    enum AnimationIndex {
        ANI_MOVE = 1,
        ANI_FALL = 4,
        ANI_STAND_UP = 5,
        ANI_DODGE = 6,
        ANI_CELEBRATE = 7,
        ANI_EXPLODE = 8,
        ANI_SHOT = 9,
        ANI_RUN_OVER = 10,
    };
    // Timed states of the character's AnimationTimer.
    enum TimedState { STATE_EXPLODING = 2, STATE_FALLING = 3, STATE_DODGING = 4, STATE_BLINKING = 5 };
    static constexpr int kBlinkActionTag = 4325;

    // The requested run / idle animation, then the moveable update, then the dust while boosting.
    void update(float dt) override;
    // The moveable record plus "baseSpeedSlow", "baseSpeedNormal", "baseSpeedFast" (x 10000,
    // truncated), "charAnimationStyle", "gamepadName" when set, and the carried element as payload 0.
    ElementData* getElementData() override;
    // A dynamic circle of the character's radius with fixed rotation.
    void createBody() override;
    void onEnter() override;
    // Pauses or resumes the sprite (and so its animation); nothing without a sprite.
    void freeze(bool paused) override;
    bool isSpeedMultFast() override { return _speedMultFast; }
    float getElementRad() override { return _elementRad; }
    // Relative speed times the multiplier in force.
    void setSpeed(float relativeSpeed, bool apply) override;
    // The relative speed.
    float getCurrentSpeed() override;
    void setAngleAndSpeed(float angle, float relativeSpeed) override;
    bool runAnimationByIndex(int index) override;
    [[nodiscard]] bool initMoveable(int uid, WeaponType weapon, int ammo) override;

    virtual DefaultElementLayer* getElementPickedUp() { return _elementPickedUp; }
    // Retains the new one, releases the old one; null drops it. The element is not re-parented.
    virtual void setElementPickedUp(DefaultElementLayer* element);
    virtual tern::Sprite* getCharSprite() { return _charSprite; }
    virtual void setCharSprite(tern::Sprite* sprite);
    virtual tern::Animate* getCurAnimate() { return _curAnimate; }
    virtual void setCurAnimate(tern::Animate* animate);
    virtual AnimationTimer* getAniTimer() { return _aniTimer; }
    virtual void setAniTimer(AnimationTimer* timer);
    // Plays the cached animation on the sprite (animate) or shows its first frame; a name the cache
    // does not hold leaves the sprite as it is (logged).
    virtual bool playAnimation(const std::string& cacheName, bool animate);

    // From a record: the moveable keys, "gamepadName", "charAnimationStyle" (a registered look;
    // anything else fails) and the base speeds.
    [[nodiscard]] bool initCharWithPredefinedData(ElementData* data);
    // Stores the base speeds and returns to the normal multiplier.
    void updateBaseSpeed(float slow, float normal, float fast);
    void setSpeedMultNormal();
    void setSpeedMultFast();
    float getSpeedMult() const { return _speedMult; }
    float getBaseSpeedSlow() const { return _baseSpeedSlow; }
    float getBaseSpeedNormal() const { return _baseSpeedNormal; }
    float getBaseSpeedFast() const { return _baseSpeedFast; }

    bool isExploding();
    bool isFalling();
    bool isDodging();
    bool isBlinking();
    // Lies down for GameSettings::secFallTime (fall, then stand up, then run or idle).
    void fall();
    void dodge();
    // On: blinks for GameSettings::secBlinkTime; off: stops and restores full opacity.
    void blink(bool on);
    // Plays the win animation for 2 s, unless the character is the referee.
    void celebrate();
    // The reaction to a hit from the direction angleDeg (the angle from the hitter toward the
    // character); HIT_NONE and unknown values only store the angle.
    void hitCharacter(HitType type, float angleDeg);
    void onSingleFireShootAboutToStart() {}

    CharAnimationStyle getCharAnimationStyle() const { return _charAnimationStyle; }
    float getHitAngle() const { return _hitAngle; }
    float getDustTimer() const { return _dustTimer; }
    bool isCarryingElement() const { return _elementPickedUp != nullptr; }
    // The cache name of the action in the element's current direction.
    std::string getAnimationName(CharAnimationAction action);

    // The gamepad of the person who controls the character; empty for computer-controlled ones. The
    // match layer writes it right after creating a player's character.
    std::string _gamepadName;

protected:
    CharElementLayer();
    ~CharElementLayer() override;

    void createCharSpriteIfAbsent();
    void onMoveAnimation();
    void onIdleAnimation();
    void onDodge();
    void onFall();
    void onStandup();
    void onCelebrate();
    void onExplode();
    void onShot();
    void onRunOver();
    // Drops of blood: count of them, fanned around angleDeg in 5-degree steps, or all around for an
    // angle of exactly 0.
    void addBlood(float angleDeg, int count);
    void addDust();
    void addLastFrameToGround();
    void playAction(CharAnimationAction action, int direction);

    DefaultElementLayer* _elementPickedUp = nullptr;  // retained
    float _hitAngle = 0.0f;
    float _dustTimer = 0.0f;
    float _elementRad = 0.25f;
    bool _speedMultFast = false;
    float _speedMult = 0.0f;
    tern::Sprite* _charSprite = nullptr;   // retained
    tern::Animate* _curAnimate = nullptr;  // retained
    AnimationTimer* _aniTimer = nullptr;   // retained
    CharAnimationStyle _charAnimationStyle = STYLE_UNDEFINED;
    float _baseSpeedSlow = 1.0f;
    float _baseSpeedNormal = 0.0f;
    float _baseSpeedFast = 0.0f;
};
