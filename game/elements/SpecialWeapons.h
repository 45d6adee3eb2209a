#pragma once
// The weapons that do not simply fire along the aim: the mine and dynamite layers put a charge 20
// points ahead of the owner; the grenade launcher of computer soldiers throws a grenade along an
// arc to the aim target, where it explodes on every peer by itself; the chargeable gun and the
// three-way bouncing gun. Main thread only.
#include "game/elements/DefaultWeapon.h"

namespace tern {
class Node;
}
class ExplosiveBulletElementLayer;

// One mine per shot, requested from the host ("addBullet2Host" with gfx 4).
class MineLayerWeapon : public DefaultWeapon {
public:
    static MineLayerWeapon* create(qvRangedElement* owner);
    ~MineLayerWeapon() override;
    void fireUpdate() override;
    float getCooldownSec() override { return 0.4f; }

protected:
    MineLayerWeapon();
};

// One stick per shot: the host adds it at once, removes it after 5 s and sets off a large
// explosion at its place at the same moment.
class DynamiteLayerWeapon : public DefaultWeapon {
public:
    static DynamiteLayerWeapon* create(qvRangedElement* owner);
    ~DynamiteLayerWeapon() override;
    void fireUpdate() override;
    float getCooldownSec() override { return 0.4f; }

protected:
    DynamiteLayerWeapon();
};

// Throws a grenade (two sprites flown by actions, nothing collides with them) to the aim target;
// the landing makes a large explosion in this peer's world. Each peer draws its own cooldown (2 to
// 3 s) and jitter. The launcher stays alive while grenades fly; a grenade whose launcher was let go
// by its owner (the owner went, or took another weapon) lands without exploding.
class GrenadeLauncherWeapon : public DefaultWeapon {
public:
    static constexpr float kArcHeight = 8.0f;

    // Null when the initialisation fails.
    static GrenadeLauncherWeapon* createGrenadeLauncher(bool isMy, qvRangedElement* owner);
    ~GrenadeLauncherWeapon() override;

    void fireUpdate() override;
    float getCooldownSec() override { return _cooldownSec; }
    // Losing the owner clears the operator.
    void setParent(tern::Node* parent) override;
    [[nodiscard]] bool initGrenadeLauncher(bool isMy, qvRangedElement* owner);

    void start();
    // The arc's sideways offset at x along a throw of that length and angle (radians).
    static float getDeviation(float x, float distance, float angle, float height);
    void explodeGrenade(tern::Node* grenade);
    static void disapearSprite(tern::Node* node);
    int getGrenadesInFlight() const { return _grenadesInFlight; }

protected:
    GrenadeLauncherWeapon() = default;
    bool _launcherIsMy = false;
    float _cooldownSec = 2.0f;
    int _grenadesInFlight = 0;
};

// Fires on release: a single bullet, or a charged explosive bullet. Its fire start never starts
// firing, so it fires only when something else has set it firing.
class ChargeableWeapon : public DefaultWeapon {
public:
    static ChargeableWeapon* create(qvRangedElement* owner);
    ~ChargeableWeapon() override;

    bool fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) override;
    bool fireEnd() override;
    virtual ExplosiveBulletElementLayer* getChargedBullet() { return _chargedBullet; }
    virtual void setChargedBullet(ExplosiveBulletElementLayer* bullet);
    void singleBullet();

protected:
    ChargeableWeapon();
    // The charge clock; it has no time source, so it always reads 0.
    static int64_t chargeClock() { return 0; }

    ExplosiveBulletElementLayer* _chargedBullet = nullptr;  // retained
    int64_t _lastChargedShotTime = 0;
    int64_t _chargeStartTime = 0;
};

// Three bouncing bullets at -10, 0 and +10 degrees.
class BounceWeapon : public DefaultWeapon {
public:
    static BounceWeapon* create(qvRangedElement* owner);
    ~BounceWeapon() override;
    void fireUpdate() override;
    void start();

protected:
    BounceWeapon();
};
