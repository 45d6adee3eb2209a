#pragma once
// Vehicles driven by computer players: the tank without a weapon (kind 10) and the slow boss with
// its laser and turning head (kind 11). On the host a behaviour decides what the vehicle wants and
// sends it as NPC-update commands; every peer applies them through the qvNpc operations. The
// extras, the behaviour and the head are not recorded: a peer that builds one from a record sets
// them up again as at creation. Main thread only.
#include "game/elements/NpcElement.h"
#include "game/elements/VehicleElementLayer.h"

class qvGameWorld;

class NpcVehicleElementLayer : public NpcElement<VehicleElementLayer> {
public:
    ~NpcVehicleElementLayer() override;

    // Vehicle update, then the behaviour (host only) decides and sends its changes.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    void npcRotateAndAimAt(qvDefaultElement* target) override;
    // A negative or non-finite speed (a bad command) is ignored.
    void setNpcSpeed(float speed) override;
    void npcFireStart() override;
    void npcFireEnd() override;
    // Vehicles do not boost: logged and ignored.
    void npcUpdateBaseSpeed(float slow, float normal, float fast) override;

    [[nodiscard]] bool initNpcVehicle(int uid, WeaponType weapon, int ammo);
    [[nodiscard]] bool initNpcVehicleWithPredefinedData(ElementData* data);
    // 10 hit points, the world kept, the hunter's behaviour.
    bool setupNpcVehicle(qvGameWorld* world);

protected:
    NpcVehicleElementLayer();

    // Whether the speed of a command can be given to the vehicle.
    static bool isUsableSpeed(float speed);
    // A turn command's speed: an unusable one is logged and ignored.
    void takeTurnSpeed(float speed) override;
};

class NpcTank1Element : public NpcVehicleElementLayer {
public:
    static NpcTank1Element* createNpcTank1(int uid, qvGameWorld* world);
    static NpcTank1Element* createNpcTank1WithPredefinedData(qvGameWorld* world, ElementData* data);
    ~NpcTank1Element() override;

    GameElementType getType() override { return ELEMENT_NPC_TANK; }
    // The moveable element's enter and a plain hull picture.
    void onEnter() override;
    virtual void onSingleFireShootAboutToStart();
    virtual void onMoveAnimation(int level);
    virtual void onIdleAnimation();
    virtual void onHitAnimation();

protected:
    NpcTank1Element();
};

class BossNpcElementLayer : public NpcVehicleElementLayer {
public:
    static BossNpcElementLayer* createBossNpc(int uid, qvGameWorld* world);
    static BossNpcElementLayer* createBossNpcWithPredefinedData(qvGameWorld* world, ElementData* data);
    ~BossNpcElementLayer() override;

    // Turns the head toward the weapon's aim once it has aimed at something.
    void update(float dt) override;
    GameElementType getType() override { return ELEMENT_BOSS_NPC; }
    void onEnter() override;
    void destroyBody() override;
    float getElementRad() override { return 0.85f; }
    void rotateAndAimAt(qvDefaultElement* target) override;
    virtual void onSingleFireShootAboutToStart() {}
    virtual void onMoveAnimation(int level);
    virtual void onIdleAnimation();
    virtual void onHitAnimation();
    virtual tern::Sprite* getHeadSprite() { return _headSprite; }
    virtual void setHeadSprite(tern::Sprite* sprite);

    [[nodiscard]] bool initBossNpc(int uid);
    [[nodiscard]] bool initBossNpcWithPredefinedData(ElementData* data);
    // Speed factor 0.25, slow turning, the boss's behaviour.
    bool setupBossNpc(qvGameWorld* world);
    // The head's direction (0 to 7) for the weapon's aim; -1 without body or aim.
    int getHeadAnimationRotationIndex();
    // The same for an aim angle (radians, not 0) and 8 or 16 directions.
    static int headRotationIndexFor(float aimAngle, int directions);
    int getShownHeadRotationIndex() const { return _headRotationIndex; }
    void playHeadAnimation(const std::string& name);

protected:
    BossNpcElementLayer();

    int _headRotationIndex = -1;
    qvDefaultElement* _aimTarget = nullptr;  // not owned; only tested for being set
    tern::Sprite* _headSprite = nullptr;     // retained
};
