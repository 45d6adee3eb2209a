#pragma once
// Projectiles: the plain bullet (kind 3) and the kinds built on it, the explosive bullet that
// bursts into shrapnel (4), the area bullet that sets off a ring of explosions (5) and the laser
// hole (7); the mine (6) is in MineElementLayer.h. A bullet flies as a small circle with a constant
// starting velocity (its force, m/s), trails smoke, turns its picture to its flight and lives 10 s
// unless its maker shortens that. It decides nothing by itself: on the host the match layer reports
// each element it touches to doCollision and asks shouldBeRemoved. Main thread only.
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementAbilities.h"
#include "game/elements/ElementTypes.h"

class BulletElementLayer : public DefaultElementLayer, protected qvPositionChange {
public:
    // The pictures a bullet can have.
    enum Gfx : int { GFX_GUN = 1, GFX_TANK = 2, GFX_SHRAPNEL = 3, GFX_MINE = 4, GFX_LASER_HOLE = 5 };
    static bool isKnownGfx(int gfx) { return gfx >= GFX_GUN && gfx <= GFX_LASER_HOLE; }

    // Hit allowance 1 or less: a sensor that is spent by its first hit; 2 or more: a solid body
    // that bounces. The UID must be above 0.
    static BulletElementLayer* createWithMyCharFlag(int uid, int gfx, bool isMy, int operatorUID,
                                                    const tern::Vec2& force, int hitAllowance);
    static BulletElementLayer* createByMyChar(int uid, int gfx, int operatorUID, const tern::Vec2& force,
                                              int hitAllowance);
    static BulletElementLayer* createByForeignChar(int uid, int gfx, int operatorUID, const tern::Vec2& force,
                                                   int hitAllowance);
    // "gfx", "operatorElementUID", "force" and "explosionSize" of a checked record.
    static BulletElementLayer* createBulletWithPredefinedData(ElementData* data);
    // The record the host announces for a new bullet: z -10, angle 0, 10 s to live.
    static ElementData* getElementData(int uid, const tern::Vec2& pos, int gfx, int operatorUID,
                                       const tern::Vec2& force, ExplosionSize explosionSize);

    ~BulletElementLayer() override;

    GameElementType getType() override { return ELEMENT_BULLET; }
    void update(float dt) override;
    // The base record plus "explosionSize", "gfx", "operatorElementUID", "force" (the velocity now),
    // z -10.
    ElementData* getElementData() override;
    void createBody() override;
    void onEnter() override;
    void onExit() override;
    // Turns the picture toward the new angle over 0.3 s (not a mine's).
    void setAngle(float angle) override;

    // Spent: no hits left.
    virtual bool shouldBeRemoved() { return _remainingHits <= 0; }
    // Host only: the bullet touched the element.
    virtual void doCollision(qvDefaultElement* other);
    virtual tern::Sprite* getCurSprite() { return _curSprite; }
    virtual void setCurSprite(tern::Sprite* sprite);

    // False for a picture kind outside 1 to 5.
    [[nodiscard]] bool setupBullet(int gfx, bool isMy, int operatorUID, const tern::Vec2& force, int hitAllowance,
                                   ExplosionSize explosionSize);

    int getOperatorElementUID() const { return _operatorElementUID; }
    int getGFX() const { return _gfx; }
    bool isMy() const { return _isMyChar; }
    bool getIsMy() const { return _isMyChar; }
    ExplosionSize getExplosionSize() const { return _explosionSize; }
    int getHitAllowance() const { return _hitAllowance; }
    float getRad() const { return _rad; }
    // Also sets the node's content size to the circle's.
    void setRad(float rad);
    // The body's velocity once it has a body, else the force it was set up with.
    tern::Vec2 getCurrentForceVec();
    // Spends the bullet (its removal by the host is the base's setRemoveFlag with a countdown).
    void setRemoveFlag() { _remainingHits = 0; }
    using DefaultElementLayer::setRemoveFlag;
    using qvPositionChange::getPositionChangePerSec;

protected:
    BulletElementLayer();
    explicit BulletElementLayer(const char* className);

    const char* _className;
    ExplosionSize _explosionSize = ExplosionSize(0);
    bool _isMyChar = false;
    float _rad = 0.0f;
    int _operatorElementUID = -1;
    int _hitAllowance = 0;
    int _gfx = 0;
    float _smokeCountdown = 0.0f;
    float _smokeScale = 1.0f;
    tern::Vec2 _force;
    int _remainingHits = 0;
    tern::Sprite* _curSprite = nullptr;                // retained
    qvDefaultElement* _lastCollidedElement = nullptr;  // not owned; compared only
};

// Bursts into 27 shrapnel bullets when it strikes a character or a vehicle (or a bullet of this
// peer's own player); anything else solid only spends it.
class ExplosiveBulletElementLayer : public BulletElementLayer {
public:
    // Flies at half the force given.
    static ExplosiveBulletElementLayer* createExplosiveBullet(int uid, int operatorUID, const tern::Vec2& force);
    // The record holds the velocity it flew with, which it keeps.
    static ExplosiveBulletElementLayer* createExplosiveBulletWithPredefinedData(ElementData* data);

    ~ExplosiveBulletElementLayer() override;
    GameElementType getType() override { return ELEMENT_EXPLOSIVE_BULLET; }
    bool shouldBeRemoved() override { return _burst; }
    void doCollision(qvDefaultElement* other) override;

    [[nodiscard]] bool setupExplosive(bool isMy, int operatorUID, const tern::Vec2& velocity);

protected:
    ExplosiveBulletElementLayer();
    bool _burst = false;
};

// Sets off a ring of 1 to 8 medium explosions around the point where it is spent.
class AreawideExplosionBulletElementLayer : public BulletElementLayer {
public:
    static constexpr float kRingRadius = 70.0f;  // points

    static AreawideExplosionBulletElementLayer* createExplosiveBullet(int uid, int operatorUID, const tern::Vec2& force,
                                                                      int explosions);
    static AreawideExplosionBulletElementLayer* createAreaExplosiveBulletWithPredefinedData(ElementData* data);

    ~AreawideExplosionBulletElementLayer() override;
    GameElementType getType() override { return ELEMENT_AREAWIDE_EXPLOSION_BULLET; }
    // The bullet's record plus "totalSmallExpl".
    ElementData* getElementData() override;
    // The plain bullet's rule; the contact that spends the bullet also sets off the ring, once. The
    // ring's explosions take new host UIDs (HostElementUIDs) and go to the host with delays of
    // (n - i + 1) / 20 s, so the first one of the ring comes last.
    void doCollision(qvDefaultElement* other) override;

    // The count is held to 1..8.
    [[nodiscard]] bool setupExplosive(bool isMy, int operatorUID, const tern::Vec2& force, int explosions);
    int getTotalSmallExplosions() const { return _totalSmallExpl; }
    bool hasSetOffRing() const { return _ringSetOff; }

protected:
    AreawideExplosionBulletElementLayer();
    int _totalSmallExpl = 1;
    bool _ringSetOff = false;
};

// The laser's motionless shot: spent by anything but its operator.
class LaserHoleElementLayer : public BulletElementLayer {
public:
    static LaserHoleElementLayer* createLaserWithMyFlag(int uid, int operatorUID);
    static LaserHoleElementLayer* createLaserWithPredefinedData(ElementData* data);

    ~LaserHoleElementLayer() override;
    GameElementType getType() override { return ELEMENT_LASER_HOLE; }
    void doCollision(qvDefaultElement* other) override;

    [[nodiscard]] bool setupLaser(bool isMy, int operatorUID);

protected:
    LaserHoleElementLayer();
};
