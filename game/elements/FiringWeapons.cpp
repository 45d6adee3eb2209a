/*
 * Holds the ranged weapons: each reads the aim and the operator's position when it fires, spends
 * ammunition and produces a projectile. The simple and tank weapons pass the shot's values to
 * addBullet2Host, while the rifles, the area launcher and the laser create their element here and
 * put it on the stage with addElement2Stage. The laser also keeps state between calls: fireStart
 * aims the beam, update sweeps it, fireUpdate burns holes at its end and fireEnd takes it away.
 */
#include "game/elements/FiringWeapons.h"

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementSprites.h"
#include "tern/base/Create.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"

namespace {

// Five degrees in radians, the angle between neighbouring bullets of a rifle shot.
constexpr double kFiveDegrees = 0.08726646259971647;
// In points, from the shooter along the direction of fire.
constexpr float kMuzzleDistance = 20.0f;

// Muzzle vectors by eight-way direction index; the offset is twice the vector.
constexpr float kSimpleOffsets[8][2] = {{10, 30}, {23, 20},  {25, 7},  {20, -8},
                                        {-5, -5}, {-20, -8}, {-25, 7}, {-23, 23}};
// Longer than the simple weapon's vectors, so tank shells start further out: direction 0 gives (0,
// 120) after doubling, against (20, 60).
constexpr float kTankOffsets[8][2] = {{0, 60},  {35, 50},   {50, 20},  {45, -15},
                                      {0, -20}, {-45, -15}, {-50, 20}, {-35, 50}};

tern::Vec2 offsetFor(const float (&table)[8][2], int degrees) {
    int index = DefaultElementLayer::getRotationIndex8(degrees);
    // Without a valid direction the shot starts at the operator's own position.
    if (index < 0 || index > 7) return tern::Vec2::ZERO;
    return tern::Vec2(table[index][0] * 2.0f, table[index][1] * 2.0f);
}

// The aim in whole degrees, truncated toward zero; a value no int holds counts as 0.
int wholeDegrees(float radians) {
    double degrees = double(radians) * angles::kDegPerRad;
    // Casting a double that int cannot hold is undefined, hence the limit; NaN fails the
    // comparison and gives 0 as well. An aim of 0.79 radians is 45.26 degrees and becomes 45.
    return std::fabs(degrees) < 1.0e9 ? int(degrees) : 0;
}

// Degrees brought into [0, 360) by whole turns.
double reduceDegrees(double degrees) {
    // Negative angles need one turn more than the truncation yields: -30 truncates to 0 turns,
    // becomes -1 and ends at 330. A positive 725 takes off 2 turns and ends at 5.
    double turns = std::trunc(degrees / 360.0) - (degrees < 0.0 ? 1.0 : 0.0);
    return degrees - 360.0 * turns;
}

}  // namespace

// --- simple weapon ---

SimpleWeapon::SimpleWeapon() { gameLogLifecycle("SimpleWeapon", "constructor"); }
SimpleWeapon::~SimpleWeapon() { gameLogLifecycle("SimpleWeapon", "destructor"); }

SimpleWeapon* SimpleWeapon::create(qvRangedElement* owner, int strength) {
    auto* weapon = new SimpleWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initSimpleWeapon(owner, strength));
}

bool SimpleWeapon::initSimpleWeapon(qvRangedElement* owner, int strength) {
    _strength = strength;
    return initWeapon(owner);
}

tern::Vec2 SimpleWeapon::getGunOffset(int degrees) { return offsetFor(kSimpleOffsets, degrees); }

void SimpleWeapon::fireUpdate() {
    DefaultWeapon::fireUpdate();
    start();
}

void SimpleWeapon::start() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    tern::Vec2 position = getOperatorPosition();
    // Any other strength fires nothing and costs no ammunition.
    if (_strength != 1) return;
    // The muzzle snaps to one of eight directions, while the force below follows the exact aim.
    tern::Vec2 offset = getGunOffset(wholeDegrees(angle));
    tern::Vec2 force = tern::Vec2::forAngle(angle) * GameSettings::simpleBulletSpeedMult();
    // No bullet element is made here; the call carries all that describes the shot.
    addBullet2Host(getOperatorElementUID(), BulletElementLayer::GFX_GUN, position + offset, force, EXPLOSION_SMALL);
    addAmmo(-1);
}

// --- tank weapon ---

TankWeapon::TankWeapon() { gameLogLifecycle("TankWeapon", "constructor"); }
TankWeapon::~TankWeapon() { gameLogLifecycle("TankWeapon", "destructor"); }

TankWeapon* TankWeapon::create(qvRangedElement* owner, int strength, ExplosionSize explosionSize) {
    auto* weapon = new TankWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWithStrength(owner, strength, explosionSize));
}

bool TankWeapon::initWithStrength(qvRangedElement* owner, int strength, ExplosionSize explosionSize) {
    _explosionSize = explosionSize;
    _strength = strength;
    return initWeapon(owner);
}

tern::Vec2 TankWeapon::getGunOffset(int degrees) { return offsetFor(kTankOffsets, degrees); }

bool TankWeapon::fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) {
    bool ok = DefaultWeapon::fireStart(body, firePosition, container);
    // Logged only when the base class accepted the start, whose answer is passed on unchanged.
    if (ok) gameCommandLog("TankWeapon::fireStart");
    return ok;
}

void TankWeapon::fireUpdate() {
    gameCommandLog("TankWeapon::fireUpdate");
    DefaultWeapon::fireUpdate();
    start();
}

// Works like SimpleWeapon::start, with the tank's muzzle table, bullet picture and speed, and with
// the explosion size given at creation.
void TankWeapon::start() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    tern::Vec2 position = getOperatorPosition();
    if (_strength != 1) return;
    tern::Vec2 offset = getGunOffset(wholeDegrees(angle));
    tern::Vec2 force = tern::Vec2::forAngle(angle) * GameSettings::tankBulletSpeedMult();
    addBullet2Host(getOperatorElementUID(), BulletElementLayer::GFX_TANK, position + offset, force, _explosionSize);
    addAmmo(-1);
}

// --- rifle ---

RifleWeapon::RifleWeapon() { gameLogLifecycle("RifleWeapon", "constructor"); }

RifleWeapon::~RifleWeapon() {
    gameLogLifecycle("RifleWeapon", "destructor");
    // Pairs with the retain in fireUpdate; a rifle that never fired has nothing to release.
    if (_particles) _particles->release();
}

RifleWeapon* RifleWeapon::create(qvRangedElement* owner) {
    auto* weapon = new RifleWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initRifle(owner));
}

bool RifleWeapon::initRifle(qvRangedElement* owner) { return initWeapon(owner); }

void RifleWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    // One shot is a fan of three bullets at -5, 0 and +5 degrees from the aim, each a little
    // faster than the one before.
    const double offsets[3] = {-kFiveDegrees, 0.0, kFiveDegrees};
    const float speeds[3] = {3.0f, 3.1f, 3.2f};
    for (int i = 0; i < 3; ++i) {
        // Every bullet costs a round, so with 2 rounds left only the -5 and 0 degree bullets
        // leave.
        if (getAmmo() < 1) break;
        // Taken before the bullet exists: a bullet that cannot be created still costs its round.
        addAmmo(-1);
        fireBullet(speeds[i], tern::Vec2::forAngle(float(double(angle) + offsets[i])));
    }
    // The particle system is made on the first shot and restarted on later ones. If it cannot be
    // created the pointer stays null, the bullets fly all the same and the next shot tries again.
    if (_particles) {
        _particles->resetSystem();
    } else if ((_particles = tern::ParticleSystemQuad::create("wpnparticles1.plist"))) {
        _particles->retain();
        addChild(_particles);
    }
    // Turns the aim's radians into node degrees, which run the other way: an aim of 90 degrees
    // gives a rotation of 270.
    if (_particles) _particles->setRotation(float(double(angle) * -angles::kDegPerRad + 360.0));
}

void RifleWeapon::fireBullet(float speed, const tern::Vec2& direction) {
    // Adds the weapon's own position to the operator's, which the assault rifle does not. The
    // direction has length 1, so the bullet starts exactly kMuzzleDistance further on.
    tern::Vec2 start = getOperatorPosition() + getPosition() + direction * kMuzzleDistance;
    BulletElementLayer* bullet =
        BulletElementLayer::createWithMyCharFlag(getNextAvailableElementUID(), BulletElementLayer::GFX_GUN, _isMy,
                                                 getOperatorElementUID(), direction * speed, 1);
    if (!bullet) return;
    bullet->setPosition(start);
    // The short life limits the reach; the assault rifle gives its bullets 0.15 s at a similar
    // speed.
    bullet->setMaxTTL(0.1f);
    addElement2Stage(bullet);
}

// --- assault rifle ---

AssaultRiffleWeapon::AssaultRiffleWeapon() { gameLogLifecycle("AssaultRiffleWeapon", "constructor"); }
AssaultRiffleWeapon::~AssaultRiffleWeapon() { gameLogLifecycle("AssaultRiffleWeapon", "destructor"); }

AssaultRiffleWeapon* AssaultRiffleWeapon::create(qvRangedElement* owner) {
    auto* weapon = new AssaultRiffleWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

void AssaultRiffleWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    // One round and one bullet per call, straight along the aim.
    addAmmo(-1);
    fireBullet(3.1f, tern::Vec2::forAngle(angle));
}

void AssaultRiffleWeapon::fireBullet(float speed, const tern::Vec2& direction) {
    tern::Vec2 start = getOperatorPosition() + direction * kMuzzleDistance;
    BulletElementLayer* bullet =
        BulletElementLayer::createWithMyCharFlag(getNextAvailableElementUID(), BulletElementLayer::GFX_GUN, _isMy,
                                                 getOperatorElementUID(), direction * speed, 1);
    if (!bullet) return;
    bullet->setPosition(start);
    bullet->setMaxTTL(0.15f);
    addElement2Stage(bullet);
}

// --- area launcher ---

AreawideExplWeapon::AreawideExplWeapon() { gameLogLifecycle("AreawideExplWeapon", "constructor"); }
AreawideExplWeapon::~AreawideExplWeapon() { gameLogLifecycle("AreawideExplWeapon", "destructor"); }

AreawideExplWeapon* AreawideExplWeapon::create(qvRangedElement* owner) {
    auto* weapon = new AreawideExplWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

void AreawideExplWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    // All the rounds go into a single projectile that carries their number: with 20 left it gets 8
    // and 12 remain, with 5 left it gets 5 and none remain.
    int n = std::min(8, getAmmo());
    float angle = getWeaponAngleRadian();
    addAmmo(-n);
    fireBullet(1.0f, tern::Vec2::forAngle(angle), n);
}

void AreawideExplWeapon::fireBullet(float speed, const tern::Vec2& direction, int explosions) {
    tern::Vec2 start = getOperatorPosition() + direction * kMuzzleDistance;
    AreawideExplosionBulletElementLayer* bullet = AreawideExplosionBulletElementLayer::createExplosiveBullet(
        getNextAvailableElementUID(), getOperatorElementUID(), direction * speed, explosions);
    if (!bullet) return;
    bullet->setPosition(start);
    bullet->setMaxTTL(1.0f);
    addElement2Stage(bullet);
}

// --- laser ---

LaserWeapon::LaserWeapon() { gameLogLifecycle("LaserWeapon", "constructor"); }

LaserWeapon::~LaserWeapon() {
    gameLogLifecycle("LaserWeapon", "destructor");
    // Releases the reference held on the beam; the setter handles a beam that was never loaded.
    setLaserBeamSprite(nullptr);
}

LaserWeapon* LaserWeapon::create(qvRangedElement* owner) {
    auto* weapon = new LaserWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initLaser(owner));
}

void LaserWeapon::setLaserBeamSprite(tern::Sprite* sprite) {
    if (sprite == _laserBeamSprite) return;
    // Retain comes before release so that the new sprite outlives the old one's release.
    if (sprite) sprite->retain();
    if (_laserBeamSprite) _laserBeamSprite->release();
    _laserBeamSprite = sprite;
}

bool LaserWeapon::initLaser(qvRangedElement* owner) {
    // Retained here but not yet a child, so the beam stays out of sight until fireStart adds it.
    // Without the image the laser still fires, just without a visible beam.
    setLaserBeamSprite(ElementSprites::imageSprite("redLaserRay.png"));
    if (_laserBeamSprite) {
        // Places the pivot near the left end at half height, so the beam turns and stretches away
        // from the weapon rather than around its middle.
        _laserBeamSprite->setAnchorPoint(tern::Vec2(0.05f, 0.5f));
        _laserBeamSprite->setPosition(tern::Vec2::ZERO);
    }
    if (!initWeapon(owner)) return false;
    addChild(tern::LayerColor::create(tern::Color4B::BLUE, 3.0f, 3.0f));
    return true;
}

float LaserWeapon::getWeaponAngleRadian() {
    tern::Vec2 target = getAimPosition();
    tern::Vec2 origin = getOperatorPosition();
    // A point at exactly (0, 0) counts as unset and gives angle 0.
    if (target == tern::Vec2::ZERO || origin == tern::Vec2::ZERO) return 0.0f;
    // The x difference is taken backwards, so atan2 gives 180 degrees minus the real heading, and
    // the subtraction below restores it. A target down and to the left gives -45 here and then
    // 225.
    double a = ::atan2f(target.y - origin.y, origin.x - target.x);
    double degrees = reduceDegrees(180.0 - a * angles::kDegPerRad);
    return float(degrees * angles::kRadPerDeg);
}

bool LaserWeapon::fireStart(b2Body* body, const tern::Vec2& firePosition, qvElementsContainer* container) {
    bool ok = DefaultWeapon::fireStart(body, firePosition, container);
    // While the beam is on, further starts leave its angle and length alone, so the sweep is not
    // restarted.
    if (ok && !_beamOn) {
        _beamOn = true;
        if (_laserBeamSprite && !_laserBeamSprite->getParent()) addChild(_laserBeamSprite);
        tern::Vec2 target = getAimPosition();
        tern::Vec2 origin = getOperatorPosition();
        _beamLength = origin.distance(target);
        double a = ::atan2f(origin.y - target.y, target.x - origin.x);
        // Starts the sweep 10 degrees off the aim. For a target straight up atan2 gives -90, so 90
        // + 360 - 10 = 440, which reduces to 80.
        double degrees = reduceDegrees(a * -angles::kDegPerRad + 360.0 - 10.0);
        _beamAngle = float(degrees * angles::kRadPerDeg);
        // Length and angle are set above even without a sprite, since fireUpdate places the holes
        // by them.
        if (_laserBeamSprite) {
            _laserBeamSprite->setRotation(float(double(_beamAngle) * -angles::kDegPerRad + 360.0));
            float width = _laserBeamSprite->getContentSize().width;
            // Stretches the image to the distance of the target: 300 points with an image 100 wide
            // give a scale of 3. The width check avoids a division by zero.
            if (width > 0.0f) _laserBeamSprite->setScaleX(_beamLength / width);
        }
    }
    return ok;
}

void LaserWeapon::update() {
    DefaultWeapon::update();
    if (!_beamOn) return;
    // The step is per call, not per second. fireUpdate reads the same angle, so the holes follow
    // the beam.
    _beamAngle += kSweepPerFrame;
    if (_laserBeamSprite) _laserBeamSprite->setRotation(float(360.0 - angles::kDegPerRad * double(_beamAngle)));
}

void LaserWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    tern::Vec2 base = getOperatorPosition() + getPosition();
    LaserHoleElementLayer* hole =
        LaserHoleElementLayer::createLaserWithMyFlag(getNextAvailableElementUID(), getOperatorElementUID());
    if (hole) {
        // The hole goes to the far end of the beam: at 80 degrees and a length of 200 that is
        // about (35, 197) from the base.
        hole->setPosition(base + tern::Vec2::forAngle(_beamAngle) * _beamLength);
        hole->setLocalZOrder(-10);
        addElement2Stage(hole);
    }
    // Spent even when no hole could be created.
    addAmmo(-1);
}

bool LaserWeapon::fireEnd() {
    if (_beamOn) {
        // The weapon's own reference keeps the sprite alive after the removal, so the next
        // fireStart can add it again.
        if (_laserBeamSprite && _laserBeamSprite->getParent() == this) removeChild(_laserBeamSprite, true);
        // Lets the next fireStart take a new aim, and stops the sweep in update.
        _beamOn = false;
    }
    return DefaultWeapon::fireEnd();
}
