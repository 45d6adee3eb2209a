#pragma once
// The base of everything that drives around the pitch and fights: characters and vehicles. It adds
// to the element base a team, a speed turned into a constant body velocity along the target angle,
// hit points and a shield, one weapon chosen by its WeaponType, the projectile UID block, the
// position change per second, the animation trigger that tells a kind when to restart its
// animation, the heads-up record of a local player, and a speech bubble. Main thread only.
#include <string>

#include <box2d/b2_math.h>

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementAbilities.h"

class AnimationTrigger;
class DefaultWeapon;
class MoveCommandData;
class PlayerUIData;

class MoveableElementLayer : public DefaultElementLayer,
                             public qvHitable,
                             public qvRangedElement,
                             public qvPositionChange {
public:
    static constexpr int kSpeechBubbleTag = 333;

    // Element base update, position change, animation trigger, weapon, then the stored velocity is
    // imposed on the body again.
    void update(float dt) override;
    // The base record plus "hp", "maxHp", "shield", "weapon", "ammo", "teamIndex", "speed" (x 10000,
    // rounded) and "lastAvailableElementUID".
    ElementData* getElementData() override;
    // Enters, then turns to the team's facing.
    void onEnter() override;
    // The base angle, then the velocity follows it.
    void setAngle(float angle) override;
    // A new target angle makes the velocity follow it at once (the body turns by easing).
    bool rotateSlowlyTo(float angle) override;
    bool rotateSlowlyTo(const tern::Vec2& target) override;

    // A new autoreleased move record of the element as it stands: UID, node position, body angle
    // (radians) and current speed. Callers change it and send it.
    virtual MoveCommandData* getCurrentMoveCommandData();
    virtual bool isSpeedMultFast() { return false; }
    bool hasShield() override { return _shield; }
    // Body radius in metres.
    virtual float getElementRad() { return 0.3f; }
    // Speed in m/s (characters: relative speed). A negative speed (or not a number) is refused with a
    // log line: speeds come in host commands. With apply the body takes it at once.
    virtual void setSpeed(float speed, bool apply);
    virtual bool fireStart(const tern::Vec2& target);
    bool fireStart() { return fireStart(getPosition()); }
    virtual bool fireEnd();
    // Turns toward the target and aims the weapon at it; nothing for null.
    virtual void rotateAndAimAt(qvDefaultElement* target);
    void hit(int damage) override;
    virtual float getCurrentSpeed() { return _currentSpeed; }
    int getRangedElementUID() override { return getElementUID(); }
    virtual void setAngleAndSpeed(float angle, float speed);
    virtual DefaultWeapon* getWeapon() { return _weapon; }
    virtual void setWeapon(DefaultWeapon* weapon);
    virtual AnimationTrigger* getAniTrigger() { return _aniTrigger; }
    virtual void setAniTrigger(AnimationTrigger* trigger);
    virtual PlayerUIData* getPlayerData() { return _playerData; }
    virtual void setPlayerData(PlayerUIData* data);
    // Plays the animation of the index; the kinds do, the base plays nothing.
    virtual bool runAnimationByIndex(int index);
    virtual void triggerCurrentAnimationData(int index, float holdSeconds);
    // UID, node size from the radius, weapon and ammunition, trigger, speed 0, player record.
    [[nodiscard]] virtual bool initMoveable(int uid, WeaponType weapon, int ammo);
    // The same from a record: base record, "teamIndex", "lastAvailableElementUID", "hp"/"maxHp",
    // "weapon"/"ammo", "speed".
    [[nodiscard]] virtual bool initMoveableWithPredefinedData(ElementData* data);
    // A new autoreleased weapon of the type (WeaponKinds), or null.
    virtual DefaultWeapon* createWeaponByID(WeaponType type);
    // Rebuilds the fixtures after the local-player flag changed; nothing here.
    virtual void updateFixtures() {}

    // Replaces the weapon; type 1 (none) leaves the element unarmed. A new weapon keeps the old one's
    // aim target and, when the old one was firing, starts firing at once.
    void updateWeapon(WeaponType type, int ammo);
    WeaponType getCurrentWeaponType() const { return _currentWeaponType; }
    int getAmmo();
    void setAimAt(int uid);
    void changeWeaponRotation(float angle);
    void lockWeaponRotation(bool lock);
    // Run by the weapon after each shot; nothing here.
    virtual void onFireStarted() {}

    bool isMoving() { return getCurrentSpeed() > 0.01f; }
    void enableShield() { _shield = true; }
    int getTeamIndex() const { return _teamIndex; }
    // Stores the team and turns to its facing.
    void setTeamIndex(int team);
    // Team 0 faces pi/2 (90), team 1 3pi/2 (270); other teams keep their angle. The facing in whole
    // degrees.
    int setAngleByTeamIndex();
    bool getIsMy() const { return _isMy; }
    void setIsMy(bool isMy);
    // Damping and velocity (m/s); the velocity is imposed again every frame.
    void setBodyVelociy(float linearDamping, const b2Vec2& velocity);
    const b2Vec2& getVelocity() const { return _velocity; }
    bool getPositionChanged() const { return _positionChanged; }

    bool hasSpeech() const { return _hasSpeech; }
    // Stops the element and shows the text in its bubble (child 333), replacing a shown text.
    void pause4Speech(const std::string& text);
    void resumeFromSpeech();

    // Coins the element stands for in a level wave; not in the record.
    int _coinsToDrop = 0;

protected:
    MoveableElementLayer();
    ~MoveableElementLayer() override;

    // The velocity along the target angle at the current speed; a speed under 0.01 stops the body.
    void updateVelocityBySpeed();

    float _currentSpeed = 0.0f;
    int _teamIndex = -1;
    bool _hasSpeech = false;
    bool _shield = false;
    bool _isMy = false;
    WeaponType _currentWeaponType = WEAPON_NONE;
    DefaultWeapon* _weapon = nullptr;         // retained
    AnimationTrigger* _aniTrigger = nullptr;  // retained
    PlayerUIData* _playerData = nullptr;      // retained
    bool _positionChanged = false;
    b2Vec2 _velocity{0.0f, 0.0f};
};
