/*
 * Steers computer players by slow polling: update counts a timer down by dt and decides only in
 * the call that takes it below zero, then sets the next wait. A decision looks up positions,
 * compares distances and sets speed, heading and, for the two armed behaviours, fire. Nothing is
 * corrected between decisions, so a chosen course stands until a later one replaces it.
 */
#include "game/rules/SupportNpcBehaviors.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/GunElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/elements/qvPlayerExistance.h"
#include "game/rules/DistanceBands.h"

namespace {

float awayFrom(const tern::Vec2& position, const tern::Vec2& threat) {
    return float(angles::headingAwayWide(position, threat));
}

float towards(const tern::Vec2& position, const tern::Vec2& target) {
    return float(angles::headingToWide(position, target));
}

}  // namespace

ArtilleryNpcBehavior::ArtilleryNpcBehavior() { gameLogLifecycle("ArtilleryNpcBehavior", "constructor"); }
ArtilleryNpcBehavior::~ArtilleryNpcBehavior() { gameLogLifecycle("ArtilleryNpcBehavior", "destructor"); }

// Zero makes the first update with a positive dt decide at once instead of finishing an old wait.
void ArtilleryNpcBehavior::onEnter() { _timer = 0.0f; }

void ArtilleryNpcBehavior::update(float dt) {
    _timer -= dt;
    if (_timer >= 0.0f) return;
    // A player who walks out of range 0.5 s after a decision is noticed only 1.5 s later, when
    // fireEnd is called.
    _timer = 2.0f;

    setSpeed(0.0f);
    if (_playerExistance && distanceTo(_playerExistance->getPlayersPosition()) < 200.0f) {
        rotateAndAimAt(_playerExistance->getPlayer());
        fireStart();
    } else {
        fireEnd();
    }
}

ProtectorNpcBehavior::ProtectorNpcBehavior() { gameLogLifecycle("ProtectorNpcBehavior", "constructor"); }
ProtectorNpcBehavior::~ProtectorNpcBehavior() { gameLogLifecycle("ProtectorNpcBehavior", "destructor"); }

void ProtectorNpcBehavior::onEnter() { _timer = 0.0f; }

DefaultElementLayer* ProtectorNpcBehavior::getNearestEnemy() {
    DefaultElementLayer* nearest = nullptr;
    // Also the search limit: an element at this distance or farther is not picked.
    float best = 100000.0f;
    for (DefaultElementLayer* element :
         GunAimHelper::getElements2ShootAt4Player(_world, getNpcUID(), getNpcOwnerUID())) {
        const float d = distanceTo(element->getElementPosition());
        if (d < best) {
            best = d;
            nearest = element;
        }
    }
    return nearest;
}

// Picks by distance to the nearest enemy: below 100 it backs off at full speed without firing,
// from 100 to below 300 it attacks at half speed, and beyond that it turns to the player.
void ProtectorNpcBehavior::update(float dt) {
    _timer -= dt;
    if (_timer >= 0.0f) return;
    _timer = 0.5f + NumberUtils::fRand_0_1();

    const tern::Vec2 p = getPosition();
    DefaultElementLayer* enemy = getNearestEnemy();
    const float dEnemy = enemy ? distanceTo(enemy->getElementPosition()) : 100000.0f;
    if (dEnemy < 100.0f) {
        setSpeed(1.0f);
        rotateSlowlyTo(awayFrom(p, enemy->getElementPosition()));
        fireEnd();
        return;
    }
    if (dEnemy < 300.0f) {
        setSpeed(0.5f);
        rotateAndAimAt(enemy);
        fireStart();
        return;
    }
    if (!_playerExistance) return;
    // Follows the player, or waits beside him.
    setSpeed(distanceTo(_playerExistance->getPlayersPosition()) > 200.0f ? 1.0f : 0.0f);
    // This aims at the player himself, hence the fireEnd that follows.
    rotateAndAimAt(_playerExistance->getPlayer());
    fireEnd();
}

ScaredNpcBehavior::ScaredNpcBehavior() { gameLogLifecycle("ScaredNpcBehavior", "constructor"); }
ScaredNpcBehavior::~ScaredNpcBehavior() { gameLogLifecycle("ScaredNpcBehavior", "destructor"); }

void ScaredNpcBehavior::update(float dt) {
    _timer -= dt;
    if (_timer >= 0.0f) return;
    _timer = 2.0f + NumberUtils::fRand_0_1();

    tern::Vec2 threat;
    bool fleeing = false;
    tern::Vector<DefaultElementLayer*> people = _world->getElementLayerListByType(
        ELEMENT_PLAYER_CHAR, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    // A player on foot takes precedence: with one in the list, tanks are not looked at. The first
    // entry counts, not the nearest.
    if (!people.empty()) {
        threat = people.at(0)->getPosition();
    } else {
        for (DefaultElementLayer* element : _world->getElementLayerListByType(
                 ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
            auto* tank = dynamic_cast<VehicleElementLayer*>(element);
            if (tank && !tank->isEmpty()) {
                fleeing = true;
                threat = tank->getElementPosition();
                break;
            }
        }
    }
    const tern::Vec2 p = getPosition();
    // A zero position means that neither search found anyone. Returning here leaves speed and
    // heading as they were.
    if (threat == tern::Vec2::ZERO || DistanceBands::isInTooFarDistance(threat.distance(p))) return;
    setSpeed(0.75f);
    rotateSlowlyTo(fleeing ? awayFrom(p, threat) : towards(p, threat));
}
