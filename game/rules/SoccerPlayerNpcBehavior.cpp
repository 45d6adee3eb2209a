/*
 * Turns the state of the pitch into speed, turn, boost and fire orders for one computer soccer
 * player. The frame step only counts timers until the decision timer falls below zero; then one
 * decision runs through fixed stages, from a character that is down, through getting round
 * obstacles and firing, to the move its role asks for. The first stage that gives an order usually
 * ends the decision. Fire and boost each use a pair of timers as their state: a cooldown above
 * zero is a rest, below zero means ready, and exactly zero means in use. Initialisation must
 * succeed before the first update, which uses the NPC and the world unchecked.
 */
#include "game/rules/SoccerPlayerNpcBehavior.h"

#include <algorithm>
#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementAbilities.h"
#include "game/elements/StaticElement.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "tern/base/Macros.h"

int SoccerPlayerNpcBehavior::_strikerCounter = 0;
int SoccerPlayerNpcBehavior::_defenceCounter = 0;

namespace {
// Players this close around the NPC count as near it; the keeper's critical distance to its goal.
constexpr float kNearNpcDistance = 200.0f;
constexpr float kCriticalBallDistance = 200.0f;
constexpr float kSearchDistance = 300.0f;
// Measured to each side of the search direction, so a search covers 240 degrees. Ahead and behind
// therefore overlap: an element at a right angle to the player is found by both.
constexpr float kSearchHalfAngle = 120.0f / angles::kDegPerRadF;
constexpr float kFireTime = 2.0f;
constexpr float kBoostTime = 2.0f;
constexpr float kRestAfterUse = 3.0f;
constexpr float kKeeperDistance = 120.0f;

// Takes degrees, while getAngleTo and the angles namespace work in radians. A length of 120 at 90
// degrees gives the point 120 above the centre.
tern::Vec2 pointAt(const tern::Vec2& centre, float length, float angleDeg) {
    return centre + tern::Vec2(length, 0.0f).rotate(tern::Vec2::forAngle(angleDeg / angles::kDegPerRadF));
}

float degreesFromTo(const tern::Vec2& from, const tern::Vec2& to) {
    return DefaultElementLayer::getAngleTo(from, to) * angles::kDegPerRadF;
}

// Timers run on below zero, and the checks rely on that: a negative value tells a timer that has
// run out from one that is switched off at 0.
void countDown(float& timer, float dt) {
    // A timer set to 0 rests there until it is set again.
    if (timer != 0.0f) timer -= dt;
}

}  // namespace

SoccerPlayerNpcBehavior::SoccerPlayerNpcBehavior() { gameLogLifecycle("SoccerPlayerNpcBehavior", "constructor"); }
SoccerPlayerNpcBehavior::~SoccerPlayerNpcBehavior() { gameLogLifecycle("SoccerPlayerNpcBehavior", "destructor"); }

bool SoccerPlayerNpcBehavior::initWithNpc(qvNpc* npc, NpcExtras extras, qvGameWorld* world, HostSenders& host,
                                          const CurrentMatch& match) {
    if (!DefaultNpcBehavior::initWithNpc(npc, extras, world, host, match)) return false;
    float factor = 0.7f;
    if (isRole(BEHAVIOR_SOCCER_ATTACKER)) {
        factor = ++_strikerCounter % 2 == 0 ? 0.8f : 0.9f;
    } else if (isRole(BEHAVIOR_SOCCER_DEFENDER)) {
        factor = ++_defenceCounter % 2 == 0 ? 0.7f : 0.8f;
    }
    // The speeds travel in the records' fixed point; the host takes the values the other peers read,
    // so that every copy of this player runs at exactly the same pace.
    const float speeds[3] = {1.0f, GameSettings::normalSpeed() * factor, GameSettings::boostSpeed() * factor};
    const PropertyKey keys[3] = {PropertyKeys::BASE_SPEED_SLOW, PropertyKeys::BASE_SPEED_NORMAL,
                                 PropertyKeys::BASE_SPEED_FAST};
    ElementData* record = ElementData::create();
    for (int i = 0; i < 3; ++i) record->addElementValue(keys[i], ElementData::toFixed(speeds[i]));
    // The values are read back out of the record instead of taken from speeds, because the
    // conversion to fixed point may round them.
    _npc->npcUpdateBaseSpeed(ElementData::fromFixed(record->getValue(keys[0])),
                             ElementData::fromFixed(record->getValue(keys[1])),
                             ElementData::fromFixed(record->getValue(keys[2])));
    // The role counters belong to one process and can stand differently on another peer, so the
    // host's values are the ones sent out.
    if (match.isHost()) host.sendElementPropertyUpdateFromHost(0, ElementProperties::BASE_SPEED, getNpcUID(), record);
    return true;
}

void SoccerPlayerNpcBehavior::update(float dt) {
    _decisionTimer -= dt;
    _sinceLastDecision += dt;
    countDown(_fireTime, dt);
    countDown(_fireCooldown, dt);
    countDown(_boostTime, dt);
    countDown(_boostCooldown, dt);
    if (_detourTime > 0.0f) _detourTime -= dt;
    if (_detourPause > 0.0f) _detourPause -= dt;
    if (_decisionTimer >= 0.0f) return;
    // Gives 0.5 to 1 second until the next decision. The random part keeps players created
    // together from all deciding in the same frame.
    _decisionTimer = kUpdateSec + NumberUtils::fRand_0_1() * kUpdateSec;
    // Both values are copied and cleared before the early returns below. A player that fell or
    // waited out a cooldown therefore starts afresh and is not taken for stuck because it stood
    // still.
    const bool ran = _ranSinceLastDecision;
    const float elapsed = _sinceLastDecision;
    _ranSinceLastDecision = false;
    _sinceLastDecision = 0.0f;

    auto* character = dynamic_cast<CharElementLayer*>(_npc);
    // A character that is down drops all its orders. This repeats at each decision while it is
    // down, so the one second before it may fire or boost again counts from the last of them.
    if (character &&
        (character->isFalling() || character->isExploding() || character->getRemoveFlag() || !character->hasHP())) {
        _fireCooldown = 1.0f;
        _fireTime = 0.0f;
        _boostCooldown = 1.0f;
        _boostTime = 0.0f;
        setBoost(false);
        setSpeed(0.0f);
        fireEnd();
        _detour.clear();
        return;
    }
    // Done before the cooldown and match checks, so that a burst or boost already running still
    // ends while the match is paused.
    checkStopFire();
    checkStopBoost();

    const CurrentMatch& current = currentMatch();
    if (current.isInCooldown()) return;
    MatchData* match = current.isInLevel() ? current.getArenaMatchData() : nullptr;
    if (!match || !match->isRunning()) return;

    // Ran into something since the last decision: a way round it; on one, its next turn.
    const tern::Vec2 position = getPosition();
    // The limit grows with the time passed: after 0.8 seconds less than 20 points of movement
    // counts as stuck, after 0.1 seconds on a way round less than 2.5.
    const bool stuck = ran && position.distance(_lastPosition) < kStuckSpeed * elapsed;
    _lastPosition = position;
    // The keeper takes no part in this, so its decisions go straight to the role's move below.
    if (!isRole(BEHAVIOR_SOCCER_KEEPER)) {
        if (stuck) {
            getUnstuck(position);
            // Set by hand because this return skips the isMoving line below; both outcomes of
            // getUnstuck order full speed, so the next decision must test for being stuck again.
            _ranSinceLastDecision = true;
            return;
        }
        if (followDetour(position)) {
            _ranSinceLastDecision = true;
            return;
        }
    }
    _ranSinceLastDecision = isMoving();

    // While a burst runs, the player keeps turning to the target it chose at the start. If that
    // element has left the world, the decision goes on to the role's move; no second burst can
    // start meanwhile, as the fire cooldown rests at 0 and canStartFire wants it negative.
    if (didStartFire()) {
        if (DefaultElementLayer* target = _world->getElementLayerByUID(_fireTargetUID)) {
            setSpeed(1.0f);
            rotateSlowlyTo(target->getPosition());
            return;
        }
    }
    if (!isRole(BEHAVIOR_SOCCER_KEEPER) && checkStartFire()) return;

    if (isRole(BEHAVIOR_SOCCER_ATTACKER)) {
        lookForNextHitOrBoost();
    } else if (isRole(BEHAVIOR_SOCCER_DEFENDER)) {
        if (ballInMyHalf()) {
            lookForNextHitOrBoost();
        } else if (hasOtherNpcsNearBall()) {
            moveNpcDefencePosition();
        } else {
            lookForNextHitOrBoost();
        }
    } else if (isRole(BEHAVIOR_SOCCER_KEEPER)) {
        // Must be asked before the own half: a ball close to the goal normally lies in that half
        // too, and there the keeper holds its post even when nobody else is near.
        if (ballInCriticalPos()) {
            moveNpcGoalPosition();
        } else if (ballInMyHalf()) {
            if (hasOtherNpcsNearBall()) {
                moveNpcGoalPosition();
            } else {
                lookForNextHitOrBoost();
            }
        } else if (hasOtherNpcs()) {
            moveNpcGoalPosition();
        } else {
            lookForNextHitOrBoost();
        }
    }
}

// Gives -1 for an NPC that is not moveable, which the assertion catches. The goal lookups compare
// the index with 0 only, so any other value gets the goals of team 1.
int SoccerPlayerNpcBehavior::getNpcsTeamIndex() {
    auto* moveable = dynamic_cast<MoveableElementLayer*>(_npc);
    const int teamIndex = moveable ? moveable->getTeamIndex() : -1;
    TN_ASSERT(teamIndex >= 0, "npc has invalid team index");
    return teamIndex;
}

// Uses the first ball of the list. Without a ball the answer is (0, 0), which callers cannot tell
// from a real place on the pitch.
tern::Vec2 SoccerPlayerNpcBehavior::getBallPosition() {
    tern::Vector<DefaultElementLayer*> balls = _world->getElementLayerListByType(
        ELEMENT_SOCCER_BALL, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    return balls.empty() ? tern::Vec2::ZERO : balls.at(0)->getPosition();
}

// Looks 500 milliseconds ahead, the shortest normal gap between two decisions, so the player runs
// to where the ball will be and not to where it was.
tern::Vec2 SoccerPlayerNpcBehavior::getFutureBallPosition() {
    tern::Vector<DefaultElementLayer*> balls = _world->getElementLayerListByType(
        ELEMENT_SOCCER_BALL, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    if (balls.empty()) return tern::Vec2::ZERO;
    auto* change = dynamic_cast<qvPositionChange*>(balls.at(0));
    return change ? change->getPredictedFuturePosition(int64_t(kUpdateSec * 1000.0f)) : balls.at(0)->getPosition();
}

// The stable sort keeps markers with equal x in the order of the list, so the same list gives the
// same marker each time. With x values 100, 200, 300 and 400 the order is 400, 300, 200, 100 and
// index 2 picks 200.
tern::Vec2 SoccerPlayerNpcBehavior::getElementPosInXCenter(tern::Vector<StaticElement*> list) {
    std::vector<StaticElement*> sorted(list.begin(), list.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](StaticElement* a, StaticElement* b) {
        return a->getElementPosition().x > b->getElementPosition().x;
    });
    return sorted.empty() ? tern::Vec2::ZERO : sorted[sorted.size() / 2]->getElementPosition();
}

// (0, 0) in the cache means not found yet. A goal that was found is kept for the life of the
// behaviour, so it must not move and the player must not change teams; a missing one is searched
// for again at each call.
tern::Vec2 SoccerPlayerNpcBehavior::goalOfKind(GameElementType kind, tern::Vec2& cache) {
    if (cache != tern::Vec2::ZERO) return cache;
    tern::Vector<StaticElement*> goals =
        _world->getStaticElementListByType(kind, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    if (goals.empty()) {
        gameLog("SoccerPlayerNpcBehavior: the map has no goal of kind %i; the player aims at the origin", int(kind));
        return tern::Vec2::ZERO;
    }
    cache = getElementPosInXCenter(goals);
    return cache;
}

tern::Vec2 SoccerPlayerNpcBehavior::getMyGoalPosition() {
    return goalOfKind(getNpcsTeamIndex() == 0 ? ELEMENT_SENSOR_GOAL_TEAM0 : ELEMENT_SENSOR_GOAL_TEAM1, _myGoalPosition);
}

tern::Vec2 SoccerPlayerNpcBehavior::getGoalPosition() {
    return goalOfKind(getNpcsTeamIndex() == 0 ? ELEMENT_SENSOR_GOAL_TEAM1 : ELEMENT_SENSOR_GOAL_TEAM0, _goalPosition);
}

tern::Rect SoccerPlayerNpcBehavior::myHalf() {
    const tern::Size size = _world->getSize();
    const tern::Rect upper(0.0f, size.height / 2.0f, size.width, size.height / 2.0f);
    const tern::Rect lower(0.0f, 0.0f, size.width, size.height / 2.0f);
    // The half that holds the own goal; team 0 plays the upper half on a map without goals.
    const tern::Vec2 goal = getMyGoalPosition();
    if (goal == tern::Vec2::ZERO) return getNpcsTeamIndex() == 0 ? upper : lower;
    // On a pitch 1000 high, a goal at y 900 gives the half from 500 to 1000. A goal exactly on the
    // middle line counts as upper.
    return goal.y >= size.height / 2.0f ? upper : lower;
}

tern::Rect SoccerPlayerNpcBehavior::foreighHalf() {
    const tern::Size size = _world->getSize();
    const tern::Rect mine = myHalf();
    // Only the upper half has an origin above 0, so that test tells which half is the own one and
    // picks the other.
    return tern::Rect(0.0f, mine.origin.y > 0.0f ? 0.0f : size.height / 2.0f, size.width, size.height / 2.0f);
}

namespace {

// All four edges belong to the rectangle, so a ball exactly on the halfway line lies in both
// halves at once.
bool containsWithEdges(const tern::Rect& rect, const tern::Vec2& point) {
    return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y <= rect.origin.y + rect.size.height;
}

}  // namespace

bool SoccerPlayerNpcBehavior::ballInMyHalf() { return containsWithEdges(myHalf(), getBallPosition()); }

bool SoccerPlayerNpcBehavior::ballInForeignHalf() { return containsWithEdges(foreighHalf(), getBallPosition()); }

bool SoccerPlayerNpcBehavior::ballInCriticalPos() {
    return getBallPosition().distance(getMyGoalPosition()) < kCriticalBallDistance;
}

bool SoccerPlayerNpcBehavior::hasOtherNpcs() {
    return !_world
                ->getElementLayerListByType(ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType,
                                            kNoElementType)
                .empty();
}

// The distance is measured from this player, not from the ball, and soldiers of both teams count.
// The player's own UID must be left out, or its distance of 0 would make the answer always true.
bool SoccerPlayerNpcBehavior::hasOtherNpcsNearBall() {
    const int uid = getNpcUID();
    const tern::Vec2 position = getPosition();
    for (DefaultElementLayer* other : _world->getElementLayerListByType(
             ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        if (other->getElementUID() != uid && other->getPosition().distance(position) < kNearNpcDistance) return true;
    }
    return false;
}

// Returns the first match in the world's list, which need not be the nearest. Elements less than 1
// away are skipped, since two points that nearly coincide give no usable direction. The search
// angle may lie past a full turn, as the behind variants add half a turn without wrapping;
// shortestArc has to take care of that.
DefaultElementLayer* SoccerPlayerNpcBehavior::getElementInFrontOf(int teamIndex, float searchAngle) {
    const int uid = getNpcUID();
    const tern::Vec2 position = getPosition();
    for (DefaultElementLayer* element : _world->getElementLayerListByType(
             ELEMENT_NPC_SOLDIER, ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType)) {
        if (element->getElementUID() == uid) continue;
        const float d = element->getPosition().distance(position);
        if (d < 1.0f || d > kSearchDistance) continue;
        auto* moveable = dynamic_cast<MoveableElementLayer*>(element);
        if (!moveable || moveable->getTeamIndex() != teamIndex) continue;
        const float direction = DefaultElementLayer::getAngleTo(position, element->getPosition());
        if (std::fabs(angles::shortestArc(direction, searchAngle)) < kSearchHalfAngle) return element;
    }
    return nullptr;
}

DefaultElementLayer* SoccerPlayerNpcBehavior::getFriendlyElementInFrontOf() {
    return getElementInFrontOf(getNpcsTeamIndex(), getLastAngle());
}

DefaultElementLayer* SoccerPlayerNpcBehavior::getForeignElementInFrontOf() {
    return getElementInFrontOf(getNpcsTeamIndex() == 0 ? 1 : 0, getLastAngle());
}

DefaultElementLayer* SoccerPlayerNpcBehavior::getFriendlyElementBehind() {
    return getElementInFrontOf(getNpcsTeamIndex(), getLastAngle() + angles::kPiF);
}

DefaultElementLayer* SoccerPlayerNpcBehavior::getForeignElementBehind() {
    return getElementInFrontOf(getNpcsTeamIndex() == 0 ? 1 : 0, getLastAngle() + angles::kPiF);
}

// Returns the target, or null when the player should hold its fire. The cooldown must be strictly
// negative: it starts at 1, so a new player cannot fire in its first second, and it rests at 0
// during a burst.
DefaultElementLayer* SoccerPlayerNpcBehavior::canStartFire() {
    auto* moveable = dynamic_cast<MoveableElementLayer*>(_npc);
    if (!moveable) return nullptr;
    const WeaponType weapon = moveable->getCurrentWeaponType();
    if (weapon == WEAPON_NONE || _fireCooldown >= 0.0f || moveable->getAmmo() < 1) return nullptr;
    // Mines go behind, shots ahead; never with a team-mate in the way.
    if (weapon == WEAPON_MINE_LAYER) return getFriendlyElementBehind() ? nullptr : getForeignElementBehind();
    if (weapon == WEAPON_SIMPLE_1) return getFriendlyElementInFrontOf() ? nullptr : getForeignElementInFrontOf();
    return nullptr;
}

bool SoccerPlayerNpcBehavior::checkStartFire() {
    DefaultElementLayer* target = canStartFire();
    // The random draw comes last, so it is made only when there is a target. A player with a
    // target may thus let several decisions pass before it fires.
    if (!target || NumberUtils::fRand_0_1() >= kFirePercentage) return false;
    fireStart();
    // The player stands still for a vehicle and runs at anyone else. This speed holds until the
    // next decision, which orders full speed towards the target.
    setSpeed(target->isVehicle(-1) ? 0.0f : 1.0f);
    rotateSlowlyTo(target->getPosition());
    _fireTime = kFireTime;
    // Exactly 0 stops the cooldown from counting and, together with a positive fire time, is what
    // didStartFire recognises as a running burst.
    _fireCooldown = 0.0f;
    _fireTargetUID = target->getElementUID();
    return true;
}

// An idle timer rests at 0 and fails the test, so only a burst that ran out gets here. As this is
// asked at decisions only, a burst of 2 seconds can last up to about one second longer.
bool SoccerPlayerNpcBehavior::checkStopFire() {
    if (_fireTime >= 0.0f) return false;
    fireEnd();
    _fireTime = 0.0f;
    _fireCooldown = kRestAfterUse;
    return true;
}

// Only an unarmed player boosts, while canStartFire needs a weapon, so at any one decision at most
// one of the two can start.
bool SoccerPlayerNpcBehavior::canStartBoost() {
    auto* moveable = dynamic_cast<MoveableElementLayer*>(_npc);
    return moveable && moveable->getCurrentWeaponType() == WEAPON_NONE && _boostCooldown < 0.0f;
}

bool SoccerPlayerNpcBehavior::checkStartBoost() {
    if (!canStartBoost() || getFriendlyElementInFrontOf() || NumberUtils::fRand_0_1() >= kBoostPercentage) return false;
    setBoost(true);
    _boostTime = kBoostTime;
    // As with firing, 0 marks the boost as in use; canStartBoost then refuses until checkStopBoost
    // has set the rest and that rest has run out.
    _boostCooldown = 0.0f;
    return true;
}

bool SoccerPlayerNpcBehavior::checkStopBoost() {
    if (_boostTime >= 0.0f) return false;
    setBoost(false);
    _boostTime = 0.0f;
    _boostCooldown = kRestAfterUse;
    return true;
}

void SoccerPlayerNpcBehavior::lookForNextHitOrBoost() {
    DefaultElementLayer* opponent = getForeignElementInFrontOf();
    // checkStartBoost has to stay last in this condition because it switches the boost on when it
    // succeeds. While a boost is already running it fails, so the player goes back to running
    // round the ball, still boosted.
    if (opponent && !opponent->isVehicle(-1) && checkStartBoost()) {
        // Into the opponent where he will be when the command applies; the speed stays.
        auto* change = dynamic_cast<qvPositionChange*>(opponent);
        rotateSlowlyTo(change ? change->getPredictedFuturePosition(HostSenders::delayApply())
                              : opponent->getPosition());
        return;
    }
    searchForNextPosition();
}

// Appends points to the path and leaves out the starting angle, where the player already is. An
// arc of -100 degrees gives three steps of about -33.3; dividing the arc by the whole number of
// steps makes the last point land on the end angle.
void SoccerPlayerNpcBehavior::getPath(const tern::Vec2& centre, float from, float to, std::vector<tern::Vec2>& path,
                                      bool otherWay) {
    float arc = angles::shortestArc(from, to) * angles::kDegPerRadF;
    // The long way turns in the opposite direction: an arc of 100 becomes -260, walked in six
    // steps of about -43.3. An arc of 0 becomes a full circle.
    if (otherWay) arc = arc <= 0.0f ? arc + 360.0f : -(360.0f - arc);
    const int steps = int(std::fabs(std::floor(arc / kStepAngleDeg)));
    if (steps == 0) return;
    const float step = arc / float(steps);
    const float fromDeg = from * angles::kDegPerRadF;
    for (int i = 1; i <= steps; ++i) path.push_back(pointAt(centre, kPathRadius, fromDeg + float(i) * step));
}

int SoccerPlayerNpcBehavior::getCosts4Path(const std::vector<tern::Vec2>& path) {
    int costs = 0;
    for (tern::Vec2 point : path) costs += _world->hasCollision(point) ? 1 : 0;
    return costs;
}

// Plans a fresh arc at each decision and heads for its first point only. With the ball at (500,
// 500) and the goal at (500, 1000), the arc ends at (500, 410), below the ball, from where running
// on pushes it up towards the goal.
tern::Vec2 SoccerPlayerNpcBehavior::searchForNextPosition() {
    const tern::Vec2 p = getPosition();
    const tern::Vec2 ball = getFutureBallPosition();
    const tern::Vec2 goal = getGoalPosition();
    // From the ball back to the player, and on from the goal through the ball to the spot behind it.
    const float alpha = DefaultElementLayer::normaliseDegrees(degreesFromTo(p, ball) - 180.0f) / angles::kDegPerRadF;
    const float beyondDeg = DefaultElementLayer::normaliseDegrees(
        DefaultElementLayer::normaliseDegrees(degreesFromTo(ball, goal)) + 180.0f);
    const float beta = beyondDeg / angles::kDegPerRadF;

    std::vector<tern::Vec2> path;
    getPath(ball, alpha, beta, path, false);
    const int costs = getCosts4Path(path);
    // The long way is tried only when the short one has blocked points, and must have fewer of
    // them to win; on a tie the short way stays.
    if (costs > 0) {
        std::vector<tern::Vec2> otherWay;
        getPath(ball, alpha, beta, otherWay, true);
        if (getCosts4Path(otherWay) < costs) path.swap(otherWay);
    }
    // Even the better way may still have blocked points. Dropping them makes the front of the path
    // the first point the player can head for.
    path.erase(
        std::remove_if(path.begin(), path.end(), [this](tern::Vec2 point) { return _world->hasCollision(point); }),
        path.end());

    tern::Vec2 target;
    // Either no point is left, or just one with the player already within the ball's radius. Then
    // it aims at the ball's own edge on the side away from the goal, which brings it into contact.
    if (path.empty() || (path.size() <= 1 && p.distance(ball) < GameSettings::getBallRad())) {
        target = pointAt(ball, GameSettings::getBallRad(), beyondDeg);
    } else {
        target = path.front();
    }
    rotateSlowlyTo(target);
    setSpeed(1.0f);
    return target;
}

void SoccerPlayerNpcBehavior::getUnstuck(const tern::Vec2& position) {
    const tern::Vec2 ball = getBallPosition();
    // Any way still being followed is dropped first. During the pause the list stays empty, so
    // followDetour fails and the player runs straight at the ball.
    _detour.clear();
    if (_detourPause <= 0.0f) {
        _detour = _world->calculatePath(position, ball);
        _detourTime = kDetourSeconds;
    }
    if (followDetour(position)) {
        // The pause counts from the start of the way, not from its end. Success here also means at
        // least two points are left, so the number of turns logged below is at least 1.
        _detourPause = kDetourPause;
        gameLog("SoccerPlayerNpcBehavior: player %i stuck at (%.0f, %.0f) takes a way round with %zu turns",
                getNpcUID(), double(position.x), double(position.y), _detour.size() - 1);
        return;
    }
    rotateSlowlyTo(ball);
    setSpeed(1.0f);
}

bool SoccerPlayerNpcBehavior::isWayClear(const tern::Vec2& from, const tern::Vec2& to) {
    const tern::Vec2 way = to - from;
    const float length = way.length();
    // Also keeps the division by the length below away from zero.
    if (length < 1.0f) return true;
    // The middle and both sides of a body running the line, every 16 points.
    const tern::Vec2 side = tern::Vec2(-way.y, way.x) * (kBodyRadius / length);
    // The step is cut to the remaining length so that the end point itself is tested: a line of 40
    // is sampled at 0, 16, 32 and 40. Without the cut the loop would look past the target.
    for (float along = 0.0f;; along = std::min(length, along + 16.0f)) {
        const tern::Vec2 at = from + way * (along / length);
        for (tern::Vec2 point : {at, at + side, at - side}) {
            if (_world->hasCollision(point)) return false;
        }
        if (along >= length) return true;
    }
}

bool SoccerPlayerNpcBehavior::followDetour(const tern::Vec2& position) {
    // A turn is passed when the player is near it, or when the next point is in a clear line already
    // (the grid's ways turn more often than a runner needs to). The last point is the ball's place
    // when the way was found: past the last turn the player decides as usual again.
    while (_detour.size() > 1 &&
           (position.distance(_detour.front()) < kTurnReach || isWayClear(position, _detour[1]))) {
        // Several turns can go in one call. The loop stops at one point, which keeps the look at
        // the second element within the list.
        _detour.erase(_detour.begin());
    }
    if (_detour.size() <= 1 || _detourTime <= 0.0f) {
        _detour.clear();
        return false;
    }
    rotateSlowlyTo(_detour.front());
    setSpeed(1.0f);
    // A turn is a tile wide: look again soon, so as not to run past it into what it goes round.
    _decisionTimer = std::min(_decisionTimer, kUpdateSec / 5.0f);
    return true;
}

// Holds level with the ball at mid-height of the own half: y 750 for the upper half of a pitch
// 1000 high. Within 100 of that point the player stops, so small movements of the ball do not keep
// it running to and fro.
void SoccerPlayerNpcBehavior::moveNpcDefencePosition() {
    const tern::Rect half = myHalf();
    const tern::Vec2 hold(getBallPosition().x, half.origin.y + half.size.height / 2.0f);
    if (distanceTo(hold) >= 100.0f) {
        rotateSlowlyTo(hold);
        setSpeed(1.0f);
    } else {
        setSpeed(0.0f);
    }
}

// The post lies 120 from the goal on the line to the ball: with the goal at (500, 0) and the ball
// at (500, 400) it is (500, 120). The 50 points of slack let the keeper stand while the ball moves
// a little.
void SoccerPlayerNpcBehavior::moveNpcGoalPosition() {
    const tern::Vec2 goal = getMyGoalPosition();
    const tern::Vec2 hold = pointAt(goal, kKeeperDistance, degreesFromTo(goal, getBallPosition()));
    if (distanceTo(hold) >= 50.0f) {
        rotateSlowlyTo(hold);
        setSpeed(1.0f);
    } else {
        setSpeed(0.0f);
    }
}
