#pragma once
// The weapons that fire in a line. The gun and the cannon ask the host for their bullets
// ("addBullet2Host"); the rifle, the assault rifle, the area launcher and the laser build their
// projectiles on every peer with UIDs from the owner's block and add them through
// "addElement2Stage". Each kind defines one shot (fireUpdate) and its cooldown; the fire cycle is
// DefaultWeapon's. Main thread only.
#include "game/elements/DefaultWeapon.h"

namespace tern {
class ParticleSystemQuad;
class Sprite;
}  // namespace tern

// The characters' gun: strength 1 fires one bullet; strengths 2 and 3 fire nothing.
class SimpleWeapon : public DefaultWeapon {
public:
    static SimpleWeapon* create(qvRangedElement* owner, int strength);
    ~SimpleWeapon() override;

    void fireUpdate() override;
    float getCooldownSec() override { return 0.5f; }
    [[nodiscard]] bool initSimpleWeapon(qvRangedElement* owner, int strength);
    // The muzzle offset (points) for the aim in whole degrees.
    static tern::Vec2 getGunOffset(int degrees);
    void start();
    int getStrength() const { return _strength; }

protected:
    SimpleWeapon();
    int _strength = 0;
};

// The cannon of vehicles and guns: strength 1 fires one shell of the weapon's explosion size.
class TankWeapon : public DefaultWeapon {
public:
    static TankWeapon* create(qvRangedElement* owner, int strength, ExplosionSize explosionSize);
    ~TankWeapon() override;

    bool fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) override;
    void fireUpdate() override;
    float getCooldownSec() override { return 0.8f; }
    [[nodiscard]] bool initWithStrength(qvRangedElement* owner, int strength, ExplosionSize explosionSize);
    static tern::Vec2 getGunOffset(int degrees);
    void start();
    int getStrength() const { return _strength; }
    ExplosionSize getExplosionSize() const { return _explosionSize; }

protected:
    TankWeapon();
    ExplosionSize _explosionSize = ExplosionSize(0);
    int _strength = 0;
};

// Three pellets at -5, 0 and +5 degrees that live 0.1 s, and a muzzle effect.
class RifleWeapon : public DefaultWeapon {
public:
    static RifleWeapon* create(qvRangedElement* owner);
    ~RifleWeapon() override;

    void fireUpdate() override;
    float getCooldownSec() override { return 1.0f; }
    [[nodiscard]] virtual bool initRifle(qvRangedElement* owner);
    void fireBullet(float speed, const tern::Vec2& direction);

protected:
    RifleWeapon();
    tern::ParticleSystemQuad* _particles = nullptr;  // retained
};

// One bullet every 0.05 s that lives 0.15 s.
class AssaultRiffleWeapon : public DefaultWeapon {
public:
    static AssaultRiffleWeapon* create(qvRangedElement* owner);
    ~AssaultRiffleWeapon() override;

    void fireUpdate() override;
    float getCooldownSec() override { return 0.05f; }
    void fireBullet(float speed, const tern::Vec2& direction);

protected:
    AssaultRiffleWeapon();
};

// One area bullet carrying up to 8 explosions, one unit of ammunition each.
class AreawideExplWeapon : public DefaultWeapon {
public:
    static AreawideExplWeapon* create(qvRangedElement* owner);
    ~AreawideExplWeapon() override;

    void fireUpdate() override;
    float getCooldownSec() override { return 1.0f; }
    void fireBullet(float speed, const tern::Vec2& direction, int explosions);

protected:
    AreawideExplWeapon();
};

// A beam that starts 10 degrees clockwise of the aim target and sweeps counter-clockwise 0.4
// degrees per frame; every shot burns a hole at its end.
class LaserWeapon : public DefaultWeapon {
public:
    static constexpr float kSweepPerFrame = 0.006981317007977318f;  // 0.4 degrees

    static LaserWeapon* create(qvRangedElement* owner);
    ~LaserWeapon() override;

    void update() override;
    bool fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) override;
    bool fireEnd() override;
    void fireUpdate() override;
    float getCooldownSec() override { return 0.3f; }
    // From the owner toward the aim target; 0 without either.
    float getWeaponAngleRadian() override;
    virtual tern::Sprite* getLaserBeamSprite() { return _laserBeamSprite; }
    virtual void setLaserBeamSprite(tern::Sprite* sprite);
    [[nodiscard]] virtual bool initLaser(qvRangedElement* owner);

    float getBeamAngle() const { return _beamAngle; }
    float getBeamLength() const { return _beamLength; }
    bool isBeamOn() const { return _beamOn; }

protected:
    LaserWeapon();
    float _beamAngle = 0.0f;   // radians
    float _beamLength = 0.0f;  // points
    bool _beamOn = false;
    tern::Sprite* _laserBeamSprite = nullptr;  // retained
};
