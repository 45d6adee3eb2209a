/*
 * Turns a weapon's firing updates, or for the chargeable gun its release, into mines, dynamite,
 * grenades and bullets. Each weapon takes angle, position and ammunition from the DefaultWeapon
 * base and fires nothing once fewer than one round is left. The two layers hand their charge to
 * the host calls, while the others build bullets or sprites themselves and put them on the stage
 * or into the container. A grenade is flown by a chain of actions whose last step calls
 * explodeGrenade, so the launcher must outlive the flight and still have its operator to make an
 * explosion.
 */
#include "game/elements/SpecialWeapons.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/ElementAbilities.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Create.h"
#include "tern/scene/Sprite.h"

namespace {

constexpr double kTenDegrees = 0.17453292519943295;

// Keeps a reference-counted object alive as long as the function object holding it.
class Retained {
public:
    explicit Retained(tern::Ref* ref) : _ref(ref) { _ref->retain(); }
    // std::function copies its callable, so each copy needs a reference of its own; sharing one
    // would release the object once per copy.
    Retained(const Retained& other) : _ref(other._ref) { _ref->retain(); }
    Retained& operator=(const Retained&) = delete;
    ~Retained() { _ref->release(); }

private:
    tern::Ref* _ref;
};

}  // namespace

// The base point of a laid charge: the fire position of the last accepted start, once; then the
// owner's present position.
static tern::Vec2 takeLayingBase(tern::Vec2& firePosition, const tern::Vec2& ownerPosition) {
    // (0, 0) stands for a used-up position, so clearing the caller's field below is what makes
    // later charges follow the owner. A start at exactly (0, 0) falls back to the owner as well.
    if (firePosition == tern::Vec2::ZERO) return ownerPosition;
    tern::Vec2 base = firePosition;
    firePosition = tern::Vec2::ZERO;
    return base;
}

// --- mine layer ---

MineLayerWeapon::MineLayerWeapon() { gameLogLifecycle("MineLayerWeapon", "constructor"); }
MineLayerWeapon::~MineLayerWeapon() { gameLogLifecycle("MineLayerWeapon", "destructor"); }

MineLayerWeapon* MineLayerWeapon::create(qvRangedElement* owner) {
    auto* weapon = new MineLayerWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

void MineLayerWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    tern::Vec2 base = takeLayingBase(_firePosition, getOperatorPosition());
    // forAngle gives a unit vector, so the laying distance is the whole gap: with 20 points, base
    // (100, 50) and angle 0 the mine lies at (120, 50).
    tern::Vec2 position = base + tern::Vec2::forAngle(angle) * GameSettings::layingDistance();
    addBullet2Host(getOperatorElementUID(), BulletElementLayer::GFX_MINE, position, tern::Vec2::ZERO, EXPLOSION_LARGE);
    addAmmo(-1);
}

// --- dynamite layer ---

DynamiteLayerWeapon::DynamiteLayerWeapon() { gameLogLifecycle("DynamiteLayerWeapon", "constructor"); }
DynamiteLayerWeapon::~DynamiteLayerWeapon() { gameLogLifecycle("DynamiteLayerWeapon", "destructor"); }

DynamiteLayerWeapon* DynamiteLayerWeapon::create(qvRangedElement* owner) {
    auto* weapon = new DynamiteLayerWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

void DynamiteLayerWeapon::fireUpdate() {
    if (getAmmo() < 1) return;
    float angle = getWeaponAngleRadian();
    tern::Vec2 base = takeLayingBase(_firePosition, getOperatorPosition());
    tern::Vec2 position = base + tern::Vec2::forAngle(angle) * GameSettings::layingDistance();
    // One UID is drawn and used for both calls below, because the delayed removal must name the
    // very stick that was added.
    int uid = getNextAvailableElementUID();
    addElement2Host(DynamiteElementLayer::getElementData(uid, position, getOperatorElementUID()), 0.0f);
    removeElementFromHost(uid, GameSettings::secDynamiteFuse());
    ExplosionData explosion;
    explosion.operatorElementUID = getOperatorElementUID();
    explosion.pos = position;
    explosion.explosionSize = EXPLOSION_LARGE;
    // The same fuse setting times the removal above; if the two differed, the stick would vanish
    // before the blast or outlast it.
    explosion.delaySec = GameSettings::secDynamiteFuse();
    addExplosionByHost(explosion);
    addAmmo(-1);
}

// --- grenade launcher ---

GrenadeLauncherWeapon::~GrenadeLauncherWeapon() = default;

GrenadeLauncherWeapon* GrenadeLauncherWeapon::createGrenadeLauncher(bool isMy, qvRangedElement* owner) {
    auto* weapon = new GrenadeLauncherWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initGrenadeLauncher(isMy, owner));
}

bool GrenadeLauncherWeapon::initGrenadeLauncher(bool isMy, qvRangedElement* owner) {
    if (!initWeapon(owner)) return false;
    _launcherIsMy = isMy;
    // Drawn once per launcher, not per throw: a random 0.25 gives this launcher a cooldown of 2.25
    // s.
    _cooldownSec = NumberUtils::fRand_0_1() + 2.0f;
    return true;
}

// The operator is cleared before the base changes the parent, because getParent() must still
// report the old one for the test to work.
void GrenadeLauncherWeapon::setParent(tern::Node* parent) {
    // The owner holds its weapon as a child: a launcher taken out of it has no owner any more, and
    // a grenade still flying must not read the owner's UID block.
    if (!parent && getParent()) setOperator(nullptr);
    DefaultWeapon::setParent(parent);
}

// Half a sine wave along the throw: zero at both ends, highest in the middle. The height enters
// twice as a factor, so a level throw with height 8 rises 8 * 8 = 64 points at its midpoint. The
// slope factor shrinks that to 32 at 45 degrees and to 0 for a vertical throw. A distance of zero,
// or one that is not a number, gives 0 before anything is divided by it.
float GrenadeLauncherWeapon::getDeviation(float x, float distance, float angle, float height) {
    if (!(distance > 0.0f)) return 0.0f;
    double arc = std::sin(double(x) * angles::kPi / double(distance));
    return float(arc * double(height) * (1.0 - std::fabs(double(angle)) / (angles::kPi / 2.0)) * double(height));
}

void GrenadeLauncherWeapon::fireUpdate() {
    DefaultWeapon::fireUpdate();
    start();
}

void GrenadeLauncherWeapon::start() {
    if (getAmmo() < 1) return;
    tern::Vec2 target = getAimPosition();
    // An aim of (0, 0) means there is no target, so firing ends instead. The test has to come
    // before the jitter, which would hide that value.
    if (target == tern::Vec2::ZERO) {
        fireEnd();
        return;
    }
    qvElementsContainer* container = getContainer();
    if (!container) return;
    // Shifts each axis by -10 to +10 points: a random 0.75 gives 0.75 * 20 - 10 = +5.
    target.x += NumberUtils::fRand_0_1() * 20.0f - 10.0f;
    target.y += NumberUtils::fRand_0_1() * 20.0f - 10.0f;
    float angle = getWeaponAngleRadian();
    tern::Vec2 start = getOperatorPosition() + tern::Vec2::forAngle(angle);

    // Without their pictures the grenade and its shadow still fly, unseen.
    tern::Sprite* grenade = DefaultElementLayer::createSpriteByImgName("bullet_granade_0_0000");
    tern::Sprite* shadow = tern::Sprite::create("shadow.png");
    if (!shadow) shadow = tern::Sprite::create();
    grenade->setPosition(start);
    shadow->setPosition(start);

    float distance = start.distance(target);
    bool rightwards = !(start.x > target.x);
    // Leftward throws are measured against the left-pointing axis, which keeps the angle within 90
    // degrees either way. Beyond that the slope factor in getDeviation would turn negative and
    // bend the arc the other way.
    tern::Vec2 reference = rightwards ? tern::Vec2(1.0f, 0.0f) : tern::Vec2(-1.0f, 0.0f);
    float a = tern::Vec2::angle(reference, target - start);
    if (start.y > target.y) a = -a;
    // A constant 200 points per second: a throw of 300 points takes 1.5 s, in ten steps of 30
    // points and 0.15 s.
    float flightTime = distance * 0.5f / 100.0f;
    float stepLength = distance / 10.0f;
    float stepTime = flightTime / 10.0f;

    tern::Vector<tern::FiniteTimeAction*> flight;
    // Straight moves join ten points of the curve. On a level throw of 300 points step 5 ends 150
    // along and 64 up; at step 10 the offset is practically 0, so the grenade comes down on the
    // target.
    for (int i = 1; i <= 10; ++i) {
        float x = float(i) * stepLength;
        float d = getDeviation(x, distance, a, kArcHeight);
        // The point is built along the x axis with the offset at right angles to it, then turned
        // to the slope of the throw. Leftward throws are computed as if they went right and are
        // mirrored in x below.
        tern::Vec2 p = tern::Vec2(x, d).rotateByAngle(tern::Vec2::ZERO, a);
        if (!rightwards) p.x = -p.x;
        flight.pushBack(tern::MoveTo::create(stepTime, start + p));
    }
    // The landing holds the launcher: it lives while the grenade's actions do, and goes with them
    // when the container (and the grenade with it) goes before the grenade lands.
    Retained keep(this);
    flight.pushBack(tern::CallFuncN::create([this, keep](tern::Node* node) { explodeGrenade(node); }));
    grenade->runAction(tern::Sequence::create(flight));
    // The turn runs beside the moves and lasts as long as they do. A level throw to the right at
    // angle 0 ends at 90 degrees.
    double turn = rightwards ? double(angle) + angles::kPi / 2.0 : double(angle) - angles::kPi / 2.0;
    grenade->runAction(tern::RotateTo::create(flightTime, float(turn * angles::kDegPerRad)));
    // The shadow takes the straight line in the same time, so both meet at the target and the gap
    // between them reads as height. It removes itself on arrival.
    shadow->runAction(tern::Sequence::create(tern::MoveTo::create(flightTime, target),
                                             tern::CallFuncN::create(&GrenadeLauncherWeapon::disapearSprite), nullptr));
    container->addChild(shadow, 0);
    shadow->setLocalZOrder(-1000);
    container->addChild(grenade, 0);
    ++_grenadesInFlight;
    addAmmo(-1);
}

void GrenadeLauncherWeapon::explodeGrenade(tern::Node* grenade) {
    --_grenadesInFlight;
    // An owner that was destroyed drops its children without telling them.
    if (!getParent()) setOperator(nullptr);
    // Read before disapearSprite at the end, since the removal may free the grenade.
    tern::Vec2 position = grenade->getPosition();
    if (_operator) {
        ExplosionElementLayer* explosion = ExplosionElementLayer::createExplosion(
            getNextAvailableElementUID(), getOperatorElementUID(), 0, EXPLOSION_LARGE);
        if (explosion) {
            explosion->setPosition(position);
            addElement2Stage(explosion);
        }
    } else {
        gameLog("GrenadeLauncherWeapon::explodeGrenade the thrower is gone, no explosion");
    }
    disapearSprite(grenade);
}

void GrenadeLauncherWeapon::disapearSprite(tern::Node* node) {
    node->stopAllActions();
    node->removeFromParent();
}

// --- chargeable gun ---

ChargeableWeapon::ChargeableWeapon() { gameLogLifecycle("ChargeableWeapon", "constructor"); }

ChargeableWeapon::~ChargeableWeapon() {
    gameLogLifecycle("ChargeableWeapon", "destructor");
    setChargedBullet(nullptr);
}

ChargeableWeapon* ChargeableWeapon::create(qvRangedElement* owner) {
    auto* weapon = new ChargeableWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

// Swaps the held reference: the new bullet is retained before the old one is released, the same
// bullet again changes nothing, and null just lets go, which is how the destructor uses it.
void ChargeableWeapon::setChargedBullet(ExplosiveBulletElementLayer* bullet) {
    if (bullet == _chargedBullet) return;
    if (bullet) bullet->retain();
    if (_chargedBullet) _chargedBullet->release();
    _chargedBullet = bullet;
}

bool ChargeableWeapon::fireStart(b2Body*, const tern::Vec2&, qvElementsContainer*) { return false; }

bool ChargeableWeapon::fireEnd() {
    // The base has the first say: if it rejects the release, or no ammunition is left, nothing is
    // fired and the caller gets false.
    if (!DefaultWeapon::fireEnd() || getAmmo() < 1) return false;
    int64_t held = chargeClock() - _chargeStartTime;
    if (held < 2) {
        singleBullet();
        return true;
    }
    float angle = getWeaponAngleRadian();
    tern::Vec2 origin = getOperatorPosition();
    tern::Vec2 d = tern::Vec2::forAngle(angle);
    ExplosiveBulletElementLayer* bullet =
        ExplosiveBulletElementLayer::createExplosiveBullet(getNextAvailableElementUID(), getOperatorElementUID(), d);
    if (!bullet) return false;
    bullet->setPosition(origin + d);
    addElement2Stage(bullet);
    addAmmo(-10);
    _lastChargedShotTime = chargeClock();
    setChargedBullet(bullet);
    return true;
}

void ChargeableWeapon::singleBullet() {
    if (getAmmo() < 1) return;
    tern::Vec2 origin = getOperatorPosition();
    float angle;
    if (chargeClock() - _lastChargedShotTime < 3 && _chargedBullet && _chargedBullet->getParent()) {
        tern::Vec2 b = _chargedBullet->getPosition();
        // Mirroring x inside atan2 yields pi minus the true angle, so 3 * pi minus that is the
        // true angle plus a full turn. For a bullet straight to the right atan2 gives pi, the
        // result is 2 * pi, and forAngle still points right.
        angle = float(3.0 * angles::kPi - ::atan2f(b.y - origin.y, origin.x - b.x));
    } else {
        angle = getWeaponAngleRadian();
    }
    tern::Vec2 d = tern::Vec2::forAngle(angle);
    BulletElementLayer* bullet = BulletElementLayer::createWithMyCharFlag(
        getNextAvailableElementUID(), BulletElementLayer::GFX_GUN, _isMy, getOperatorElementUID(), d * 2.0f, 1);
    // The round is taken only after the bullet is on the stage, so a failed creation costs
    // nothing.
    if (!bullet) return;
    bullet->setPosition(origin + d);
    addElement2Stage(bullet);
    addAmmo(-1);
}

// --- bouncing gun ---

BounceWeapon::BounceWeapon() { gameLogLifecycle("BounceWeapon", "constructor"); }
BounceWeapon::~BounceWeapon() { gameLogLifecycle("BounceWeapon", "destructor"); }

BounceWeapon* BounceWeapon::create(qvRangedElement* owner) {
    auto* weapon = new BounceWeapon();
    return tern::autoreleasedOrNull(weapon, weapon->initWeapon(owner));
}

void BounceWeapon::fireUpdate() {
    DefaultWeapon::fireUpdate();
    start();
}

void BounceWeapon::start() {
    float angle = getWeaponAngleRadian();
    tern::Vec2 origin = getOperatorPosition();
    const double offsets[3] = {-kTenDegrees, 0.0, kTenDegrees};
    for (double offset : offsets) {
        // Checked for each bullet, so with two rounds left only the shots at -10 and 0 degrees
        // leave.
        if (getAmmo() < 1) break;
        addAmmo(-1);
        tern::Vec2 d = tern::Vec2::forAngle(float(double(angle) + offset));
        BulletElementLayer* bullet = BulletElementLayer::createWithMyCharFlag(
            getNextAvailableElementUID(), BulletElementLayer::GFX_GUN, _isMy, getOperatorElementUID(), d, 2);
        if (!bullet || !_container) continue;
        // Each bullet starts 20 points out along its own direction: aiming at angle 0, the outer
        // two begin about (19.7, -3.5) and (19.7, 3.5) from the owner.
        bullet->setPosition(origin + d * 20.0f);
        _container->addChild(bullet, 0);
    }
}
