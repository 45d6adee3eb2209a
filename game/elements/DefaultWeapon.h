#pragma once
// The base of every weapon. A weapon belongs to one owner element (a character, a vehicle, a gun),
// which adds it as a child node, hands it its fire start and end, and calls update once per frame.
// The base keeps ammunition, aim, owner and the fire cycle and decides when a shot is due; a kind
// decides what one shot does (fireUpdate). Shots reach the world through five requests to the match
// layer: four answered on the host only ("addBullet2Host", "addElement2Host", "removeElementFromHost",
// "createExplosionByHost") and one on every peer ("addElement2Stage").
//
// Cooldowns run on the match time (TimeUtil::getCurTime). Main thread only.
#include <functional>

#include "game/elements/ElementTypes.h"
#include "tern/scene/Layer.h"

class b2Body;
struct b2Vec2;
class DelayedElementData;
class ElementData;
class qvDefaultElement;
class qvElementsContainer;
class qvRangedElement;

class DefaultWeapon : public tern::Layer {
public:
    ~DefaultWeapon() override;

    virtual int getRequiredNumOfElementUIDs() { return 1000; }
    using tern::Layer::update;
    // The per-frame fire cycle: one shot when firing, stocked and due.
    virtual void update();
    // Starts firing with the owner's body, the fire position and the world's element container.
    // False (with a log line) when already firing, out of ammunition or cooling down; a start
    // refused for the cooldown still fires once the cooldown ends.
    virtual bool fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container);
    // False when not firing.
    virtual bool fireEnd();
    // One shot; nothing in the base.
    virtual void fireUpdate() {}
    virtual float getCooldownSec() { return 0.5f; }
    // Locked angle, else the set rotation, else the body's angle (0 counts as unset); 0 without body.
    virtual float getWeaponAngleRadian();
    virtual bool initWeapon(qvRangedElement* owner);

    // Owner wiring.
    void setOperator(qvRangedElement* owner) { _operator = owner; }
    qvRangedElement* getOperator() const { return _operator; }
    // The owner's UID, 0 without owner.
    int getOperatorElementUID();
    int getAmmo() const { return _ammo; }
    void setAmmo(int ammo) { _ammo = ammo; }
    // Never below 0, never above the largest int.
    void addAmmo(int delta);
    void setAimAt(int uid) { _aimAt = uid; }
    int getAimAt() const { return _aimAt; }
    bool fireStarted() const { return _fireStarted; }
    void changeWeaponRotation(float radians) { _weaponRotation = radians; }
    // True freezes the aim at the body's current angle (nothing without body); false releases it.
    void lockWeaponRotation(bool lock);
    void setFrequenceUp() { _frequenceFactor = 0.5f; }
    bool getIsMy() const { return _isMy; }
    void setIsMy(bool isMy) { _isMy = isMy; }
    // Run after every shot; the owner sets it when it takes the weapon and clears it when it lets go.
    void setFireCallback(tern::Ref* target, std::function<void()> callback);
    void clearFireCallback() { setFireCallback(nullptr, nullptr); }

    // For the kinds.
    static float getCurTime();
    bool isInCooldown();
    bool willStartFireUpdate();
    // The body's position in points / metres; zero without body.
    tern::Vec2 getOperatorPosition();
    b2Vec2 getB2Position();
    // The aim target's position; zero without target, container or when the target is gone.
    tern::Vec2 getAimPosition();
    qvElementsContainer* getContainer() const { return _container; }
    b2Body* getBody() const { return _body; }
    const tern::Vec2& getFirePosition() const { return _firePosition; }
    // The next UID of the owner's projectile block; 0 (and a log line) without an owner, which the
    // projectiles' creators refuse.
    int getNextAvailableElementUID();

    // Requests to the match layer, posted at once as event records (QVEventData::post) on the
    // director's dispatcher; the explosion's record goes as a copy.
    void addBullet2Host(int operatorUID, int gfx, const tern::Vec2& position, const tern::Vec2& force,
                        ExplosionSize explosionSize);
    void addElement2Host(ElementData* data, float delay);
    void addElement2Host(qvDefaultElement* element, float delay);
    void addElement2Host(DelayedElementData* data);
    void removeElementFromHost(int uid, float delay);
    void addExplosionByHost(ExplosionData& data);
    void addElement2Stage(qvDefaultElement* element);

protected:
    DefaultWeapon();

    void runFireCallback();

    tern::Ref* _fireCallbackTarget = nullptr;  // the owner, not retained
    std::function<void()> _fireCallback;
    bool _isMy = false;
    qvRangedElement* _operator = nullptr;  // not owned
    int _aimAt = 0;
    float _weaponRotation = 0.0f;
    float _lockedRotation = 0.0f;
    int _ammo = 2147483647;
    bool _fireStarted = false;
    float _nextFireTime = 0.0f;
    b2Body* _body = nullptr;                    // the owner's, not owned
    qvElementsContainer* _container = nullptr;  // not owned
    tern::Vec2 _firePosition;
    float _frequenceFactor = 1.0f;
};
