/*
 * Steers computer-controlled fighters: each update() counts a timer down and, when it runs out,
 * picks a target and sets speed, heading and firing. Those settings stay in force until the next
 * decision, so each branch has to set whatever must change. The hunter, the boss and the mobile
 * gun choose by the distance band of their target, while the zombie asks only whether it is a
 * vehicle. The hunter and the zombie share one timed target choice; the boss weighs the player
 * against the player's elements.
 */
#include "game/rules/CombatNpcBehaviors.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/GunElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/elements/qvPlayerExistance.h"
#include "game/rules/DistanceBands.h"

using DistanceBands::Band;

namespace {

// Starting value for the search for the nearest element; anything at this distance or beyond is
// never chosen.
constexpr float kNoneFarther = 100000.0f;

}  // namespace

// Adds half a turn, in radians, to the heading towards the threat. The sum is not wrapped back
// into one turn here.
float fleeHeading(const tern::Vec2& position, const tern::Vec2& threat) {
    return float(angles::headingToWide(position, threat) + angles::kPi);
}

namespace {

// Away from the element at full speed, not firing.
void flee(DefaultNpcBehavior& behavior, const tern::Vec2& threat) {
    behavior.rotateSlowlyTo(fleeHeading(behavior.getPosition(), threat));
    behavior.setSpeed(1.0f);
    behavior.fireEnd();
}

// Ends fire explicitly when `fire` is false, because a burst begun by an earlier decision would
// otherwise go on.
void approach(DefaultNpcBehavior& behavior, float speed, qvDefaultElement* target, bool fire) {
    behavior.setSpeed(speed);
    behavior.rotateAndAimAt(target);
    if (fire) {
        behavior.fireStart();
    } else {
        behavior.fireEnd();
    }
}

// The hunter's and the zombie's decision step: every 1-2 s, the player to go for, or none (and
// standing still). Null also while the timer runs.
DefaultElementLayer* decideOnTarget(DefaultNpcBehavior& behavior, float& timer, float dt) {
    // Callers can return on null without asking why: either the timer still runs and the last
    // orders stand, or there is no target and the speed has just been set to 0.
    timer -= dt;
    if (timer >= 0.0f) return nullptr;
    // Set afresh rather than added to, so the overshoot of a long frame is dropped. A random value
    // of 0.25 gives 1.25 s until the next decision.
    timer = 1.0f + NumberUtils::fRand_0_1();
    DefaultElementLayer* target = behavior.getSomePlayer2ShootAt();
    if (!target) behavior.setSpeed(0.0f);
    return target;
}
}  // namespace

HunterNpcBehavior::HunterNpcBehavior() { gameLogLifecycle("HunterNpcBehavior", "constructor"); }
HunterNpcBehavior::~HunterNpcBehavior() { gameLogLifecycle("HunterNpcBehavior", "destructor"); }

void HunterNpcBehavior::update(float dt) {
    DefaultElementLayer* target = decideOnTarget(*this, _timer, dt);
    if (!target) return;
    const float d = distanceTo(target->getElementPosition());
    // A manned vehicle close by is run from, unless the hunter carries a bomb to it.
    const bool runFromIt = target->isVehicle(-1) && !_npc->hasBombAttached();
    // Full speed without firing while far, half speed with fire once near. Only the two closest
    // bands depend on `runFromIt`.
    switch (DistanceBands::bandOf(d)) {
    case Band::TooFar:
    case Band::Far:
        approach(*this, 1.0f, target, false);
        break;
    case Band::Near:
        approach(*this, 0.5f, target, true);
        break;
    case Band::TooNear:
        if (runFromIt) {
            flee(*this, target->getElementPosition());
        } else {
            approach(*this, 0.5f, target, true);
        }
        break;
    case Band::Critical:
        if (runFromIt) {
            flee(*this, target->getElementPosition());
        } else {
            // At the closest range the hunter stops firing and drives at the target at full speed.
            // This covers targets that are no vehicle and, for a bomb carrier, vehicles too.
            approach(*this, 1.0f, target, false);
        }
        break;
    }
}

BossNpcBehavior::BossNpcBehavior() { gameLogLifecycle("BossNpcBehavior", "constructor"); }
BossNpcBehavior::~BossNpcBehavior() { gameLogLifecycle("BossNpcBehavior", "destructor"); }

// Returns null for an empty list. The strict comparison keeps the first of several elements at the
// same distance.
DefaultElementLayer* BossNpcBehavior::getNearestElement2Npc(const tern::Vector<DefaultElementLayer*>& elements) {
    DefaultElementLayer* nearest = nullptr;
    float best = kNoneFarther;
    for (DefaultElementLayer* element : elements) {
        const float d = distanceTo(element->getElementPosition());
        if (d < best) {
            best = d;
            nearest = element;
        }
    }
    return nearest;
}

void BossNpcBehavior::update(float dt) {
    // Counted before the early return so that it runs down on every update, not just on those that
    // decide.
    _fireCooldown -= dt;
    _timer -= dt;
    if (_timer >= 0.0f) return;
    // Gives 0.5 to 1 s between decisions. The timer restarts even when there is no
    // `_playerExistance` to decide with.
    _timer = 0.5f + 0.5f * NumberUtils::fRand_0_1();
    if (_playerExistance) decide();
}

void BossNpcBehavior::decide() {
    const float d = distanceTo(_playerExistance->getPlayersPosition());
    DefaultElementLayer* nearest = getNearestElement2Npc(_playerExistance->getPlayersElements());
    // An element wins only when strictly nearer than the player: with the player at 300 and an
    // element at 200 the element is the target, while at equal distances the player is.
    if (nearest && d > distanceTo(nearest->getElementPosition())) {
        switch (DistanceBands::bandOf(distanceTo(nearest->getElementPosition()))) {
        case Band::TooFar:
            setSpeed(0.0f);
            fireEnd();
            break;
        case Band::Far:
            approach(*this, 1.0f, nearest, false);
            break;
        case Band::Near:
            approach(*this, 0.5f, nearest, true);
            break;
        case Band::TooNear:
            approach(*this, 0.25f, nearest, true);
            break;
        case Band::Critical:
            // Unlike the player, an element this close is run from, whether or not it is a
            // vehicle.
            flee(*this, nearest->getElementPosition());
            break;
        }
        return;
    }

    qvDefaultElement* player = _playerExistance->getPlayer();
    switch (DistanceBands::bandOf(d)) {
    case Band::TooFar:
        setSpeed(0.0f);
        fireEnd();
        break;
    case Band::Far:
    // The closest band is handled like the far one: full speed at the player, without firing.
    case Band::Critical:
        approach(*this, 1.0f, player, false);
        break;
    case Band::Near:
    case Band::TooNear:
        setSpeed(0.5f);
        rotateAndAimAt(player);
        // One burst, lasting until the next decision, at most every two seconds.
        if (_fireCooldown < 0.0f) {
            // With an interval of 2 s and decisions at 0, 0.7, 1.4 and 2.1 s, fire starts at 0,
            // ends at 0.7, stays off at 1.4 and starts again at 2.1.
            _fireCooldown = GameSettings::secBossFireInterval();
            fireStart();
        } else {
            fireEnd();
        }
        break;
    }
}

ZombieNpcBehavior::ZombieNpcBehavior() { gameLogLifecycle("ZombieNpcBehavior", "constructor"); }
ZombieNpcBehavior::~ZombieNpcBehavior() { gameLogLifecycle("ZombieNpcBehavior", "destructor"); }

// Returns the first match in the world's list order, which need not be the closest one. Elements
// of the type that are not a VehicleElementLayer are skipped; null means none is empty and in
// range.
DefaultElementLayer* ZombieNpcBehavior::getNextEmptyVehicleByDistance(float maxDistance) {
    for (DefaultElementLayer* element : _world->getElementLayerListByType(
             ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
        if (vehicle && vehicle->isEmpty() && distanceTo(vehicle->getElementPosition()) < maxDistance) return vehicle;
    }
    return nullptr;
}

void ZombieNpcBehavior::update(float dt) {
    DefaultElementLayer* target = decideOnTarget(*this, _timer, dt);
    if (!target) return;
    // Flees a vehicle at whatever distance, with no band test as the hunter has; a zombie with a
    // bomb attached goes for it instead.
    if (target->isVehicle(-1) && !_npc->hasBombAttached()) {
        setSpeed(1.0f);
        rotateSlowlyTo(fleeHeading(getPosition(), target->getElementPosition()));
        return;
    }
    setSpeed(0.75f);
    rotateAndAimAt(target);
}

MobileGunNpcBehavior::MobileGunNpcBehavior() { gameLogLifecycle("MobileGunNpcBehavior", "constructor"); }
MobileGunNpcBehavior::~MobileGunNpcBehavior() { gameLogLifecycle("MobileGunNpcBehavior", "destructor"); }

// Decides once a second and sets only heading and firing, never speed.
void MobileGunNpcBehavior::update(float dt) {
    _timer -= dt;
    if (_timer >= 0.0f) return;
    _timer = 1.0f;

    DefaultElementLayer* target =
        GunAimHelper::getElement2ShootAt4Player(getPosition(), _world, getNpcUID(), getNpcOwnerUID());
    if (!target) {
        fireEnd();
        return;
    }
    // Turns before the range test, so the gun follows a target that is still too far to fire at.
    rotateSlowlyTo(target->getPosition());
    if (DistanceBands::isInFarDistance(distanceTo(target->getPosition()))) {
        fireEnd();
    } else {
        fireStart();
    }
}
