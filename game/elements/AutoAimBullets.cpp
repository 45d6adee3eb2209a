/*
 * Each pass takes characters and bullets from the world, derives a bullet's flight direction from
 * its current velocity and lets getNearestEnemy choose a target by distance, team and forward
 * cone. No aim is remembered between passes, so a large correction builds up step by step: with an
 * unmoving bearing, 45 degrees off becomes 35, 25 and then 15, where steering stops.
 */
#include "game/elements/AutoAimBullets.h"

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "tern/base/Create.h"

AutoAimBullets::AutoAimBullets() { gameLogLifecycle("AutoAimBullets", "constructor"); }
AutoAimBullets::~AutoAimBullets() { gameLogLifecycle("AutoAimBullets", "destructor"); }

AutoAimBullets* AutoAimBullets::createWithWorld(qvGameWorld* world) {
    auto* service = new AutoAimBullets();
    return tern::autoreleasedOrNull(service, service->initWithWorld(world));
}

// A null world is accepted; update then only runs its countdown.
bool AutoAimBullets::initWithWorld(qvGameWorld* world) {
    _world = world;
    return true;
}

bool AutoAimBullets::hasForeighCharInFrontOf(const tern::Vec2& bulletPos, float flightDeg, const tern::Vec2& target) {
    float d = target.distance(bulletPos);
    // Written as a negated test so that a NaN distance is refused too.
    if (!(d > kNearLimit && d < kReach)) return false;
    float a = angles::headingTo(bulletPos, target);
    // The shortest arc keeps the cone whole across 0 degrees: flight at 350 and a target at 20 are
    // 30 apart, which passes.
    return std::fabs(angles::shortestArc(flightDeg * angles::kRadPerDegF, a)) * angles::kDegPerRadF < kConeHalfDeg;
}

DefaultElementLayer* AutoAimBullets::getNearestEnemy(const tern::Vec2& bulletPos, float flightDeg, int team,
                                                     const tern::Vector<DefaultElementLayer*>& candidates) {
    DefaultElementLayer* best = nullptr;
    float bestDistance = 10000.0f;
    for (DefaultElementLayer* candidate : candidates) {
        auto* character = dynamic_cast<MoveableElementLayer*>(candidate);
        if (!character) continue;
        auto* figure = dynamic_cast<CharElementLayer*>(candidate);
        if (figure && figure->getCharAnimationStyle() == STYLE_REFEREE) continue;
        tern::Vec2 p = candidate->getPosition();
        float d = bulletPos.distance(p);
        // The strict comparison keeps the earlier candidate on a tie. The start value of 10000
        // lies above kReach, so it excludes nobody within reach.
        if (d < bestDistance && d < kReach && character->getTeamIndex() != team &&
            hasForeighCharInFrontOf(bulletPos, flightDeg, p)) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

void AutoAimBullets::update(float dt) {
    _updateCountdown -= dt;
    if (!(_updateCountdown < 0.0f)) return;
    // The countdown restarts at the full interval instead of carrying the overshoot, so a long
    // frame causes one pass, not several.
    _updateCountdown = GameSettings::autoAimUpdateIntervalSec();
    if (!_world) return;
    auto characters = _world->getElementLayerListByType(ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType,
                                                        kNoElementType, kNoElementType);
    auto bullets = _world->getElementLayerListByType(ELEMENT_BULLET, kNoElementType, kNoElementType, kNoElementType,
                                                     kNoElementType);
    if (characters.empty() || bullets.empty()) return;
    for (DefaultElementLayer* element : bullets) {
        auto* bullet = dynamic_cast<BulletElementLayer*>(element);
        if (!bullet || !bullet->isOnStage() || !bullet->hasTTL()) continue;
        // Team -1 stays when the shooter is no longer found or is not a moveable element; every
        // character with another team number then counts as foreign.
        int team = -1;
        if (auto* owner =
                dynamic_cast<MoveableElementLayer*>(_world->getElementLayerByUID(bullet->getOperatorElementUID()))) {
            team = owner->getTeamIndex();
        }
        tern::Vec2 p = bullet->getPosition();
        tern::Vec2 f = bullet->getCurrentForceVec();
        // A velocity of zero has no direction to steer from.
        if (f == tern::Vec2::ZERO) continue;
        float flight = DefaultElementLayer::getAngleDegFrom(tern::Vec2::ZERO, f);
        DefaultElementLayer* target = getNearestEnemy(p, flight, team, characters);
        if (!target) continue;
        float wanted = DefaultElementLayer::getAngleDegFrom(p, target->getPosition());
        float arc =
            angles::shortestArc(flight * angles::kRadPerDegF, wanted * angles::kRadPerDegF) * angles::kDegPerRadF;
        if (std::fabs(arc) < kMinChangeDeg) continue;
        arc = std::clamp(arc, -kMaxChangeDeg, kMaxChangeDeg);
        // Rotating about the origin changes the direction and keeps the speed.
        f = f.rotateByAngle(tern::Vec2::ZERO, arc * angles::kRadPerDegF);
        int angle = int(DefaultElementLayer::getAngleDegFrom(tern::Vec2::ZERO, f));
        if (_sender) {
            _sender(bullet->getElementUID(), f, angle);
        } else {
            gameCommandLog("AutoAimBullets::update no sender for bullet %i", bullet->getElementUID());
        }
    }
}
