#pragma once
// Guns that aim and fire by themselves, and the choice of what guns and computer players shoot at.
// The stationary gun (kind 33) belongs to nobody and looks for a target every 0.5 s on every peer;
// it turns toward anything it may target within 1000 points and fires at targets closer than 300.
// The mobile gun (kind 34) is a pick-up object with an owner, hit points and a bar; on the host its
// behaviour aims and fires through NPC-update commands. Main thread only.
#include "game/elements/ElementAbilities.h"
#include "game/elements/NpcElement.h"
#include "game/elements/PickupElements.h"
#include "tern/base/Vector.h"

class DefaultWeapon;
class HpBar;
class qvGameWorld;
class qvNpcBehavior;

// A shooter is its own UID and its owner's (0 for none): neither of them, no vehicle driven by
// either and no computer player owned by either is ever a target.
class GunAimHelper : public tern::Ref {
public:
    static constexpr float kRange = 1000.0f;  // points, exclusive

    // Player characters and tanks, then soldiers, mobile guns and computer tanks.
    static tern::Vector<DefaultElementLayer*> getElements2ShootAt4Npcs(qvGameWorld* world, int uid, int ownerUid);
    // Soldiers, mobile guns, computer tanks and the boss, then player characters, tanks and
    // stationary guns.
    static tern::Vector<DefaultElementLayer*> getElements2ShootAt4Player(qvGameWorld* world, int uid, int ownerUid);
    static DefaultElementLayer* getElement2ShootAt4Npcs(const tern::Vec2& position, qvGameWorld* world, int uid,
                                                        int ownerUid);
    static DefaultElementLayer* getElement2ShootAt4Player(const tern::Vec2& position, qvGameWorld* world, int uid,
                                                          int ownerUid);
    // The nearest in range; the first of equally near ones.
    static DefaultElementLayer* getElement2ShootAtFromList(const tern::Vec2& position,
                                                           const tern::Vector<DefaultElementLayer*>& list);
    static bool checkElement2Add(DefaultElementLayer* element, int uid, int ownerUid);

protected:
    GunAimHelper();
    ~GunAimHelper() override;
};

class StationaryGunElementLayer : public DefaultElementLayer, public qvRangedElement {
public:
    static StationaryGunElementLayer* createStationaryGun(int uid, qvGameWorld* world);
    static StationaryGunElementLayer* createStationaryGunWithPredefinedData(qvGameWorld* world, ElementData* data);
    ~StationaryGunElementLayer() override;

    void update(float dt) override;
    GameElementType getType() override { return ELEMENT_STATIONARY_GUN; }
    // The base record plus "lastAvailableElementUID".
    ElementData* getElementData() override;
    void createBody() override;
    void onEnter() override;
    void onExit() override;
    int getRangedElementUID() override { return getElementUID(); }
    virtual DefaultWeapon* getWeapon() { return _weapon; }
    virtual void setWeapon(DefaultWeapon* weapon);

    bool setupStationaryGun(qvGameWorld* world);
    // 300 to 1000 points: turn, do not fire.
    static bool isInFarDistance(float distance) { return distance >= 300.0f && distance < 1000.0f; }
    float getAimTimer() const { return _aimTimer; }

protected:
    StationaryGunElementLayer();

    float _aimTimer = 1.0f;
    DefaultWeapon* _weapon = nullptr;   // retained
    qvGameWorld* _gameWorld = nullptr;  // not owned
};

class MobileGunElementLayer : public NpcElement<PickupableElementLayer>, public qvHitable, public qvRangedElement {
public:
    static MobileGunElementLayer* createMobileGun(int uid, int ownerUid, qvGameWorld* world);
    static MobileGunElementLayer* createMobileGunWithPredefinedData(qvGameWorld* world, ElementData* data);
    ~MobileGunElementLayer() override;

    // The element's update, the weapon, then the behaviour (host only).
    void update(float dt) override;
    GameElementType getType() override { return ELEMENT_MOBILE_GUN; }
    // The base record plus "hp", "maxHp", "owner" and "lastAvailableElementUID".
    ElementData* getElementData() override;
    void createBody() override;
    void onEnter() override;
    void onExit() override;

    bool hasShield() override { return false; }
    void hit(int damage) override;
    void setHp(int hp, int maxHp) override;
    int getRangedElementUID() override { return getElementUID(); }

    // Aiming and speed are not for a gun (its turns take no speed): logged and ignored.
    void npcRotateAndAimAt(qvDefaultElement* target) override;
    void setNpcSpeed(float speed) override;
    void npcFireStart() override;
    void npcFireEnd() override;
    void npcUpdateBaseSpeed(float slow, float normal, float fast) override;

    virtual HpBar* getGunHpBar() { return _gunHpBar; }
    virtual void setGunHpBar(HpBar* bar);
    virtual DefaultWeapon* getWeapon() { return _weapon; }
    virtual void setWeapon(DefaultWeapon* weapon);
    // The gun's names for its current behaviour.
    qvNpcBehavior* getBehavior() { return getCurrentBehavior(); }
    void setBehavior(qvNpcBehavior* behavior) { setCurrentBehavior(behavior); }

    bool setupMobileGun(qvGameWorld* world, int ownerUid);

protected:
    MobileGunElementLayer();

    HpBar* _gunHpBar = nullptr;        // retained
    DefaultWeapon* _weapon = nullptr;  // retained
};
