// The ball step of the soccer rules: goals, kicks, pushes and fouls, and the reset of the pitch at
// the kick-off after a goal. Touches are found by the distance between element centres and sizes,
// not by the physics contacts.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/StaticElement.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ClientSession.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/rules/SoccerBehavior.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace {
// Passed as the angle in the body updates here, which set position and velocity and leave the
// rotation as it is.
constexpr int kAngleUnchanged = ElementBodyUpdateCommand::kUndefinedAngle;
constexpr int kKickSprite = 1;
constexpr int kKickSpriteZ = 10020;
// The UID a ball notes once a barrel blew up on it, until it forgets its hits.
constexpr int kBarrelHitMark = 1;
// Takes the place that the explosion size has for a bullet: the push is 3 times kickSpeedMult.
constexpr float kBarrelPushStrength = 3.0f;

// A velocity of the length along the direction from `from` to `to`.
tern::Vec2 velocityFromTo(const tern::Vec2& from, const tern::Vec2& to, float length) {
    // The distance between the points has no part in the result, so callers set the strength by
    // `length` alone.
    return tern::Vec2(length, 0.0f).rotate(tern::Vec2::forAngle(DefaultElementLayer::getAngleTo(from, to)));
}

// Serves as a radius: the touch tests treat elements as circles as wide as the element and ignore
// its height. Widths of 40 and 60 meet at a distance of 20 + 30 = 50.
float halfWidth(qvDefaultElement* element) { return element->getElementSize().width / 2.0f; }

// The character that plays through the element: the driver of a tank, the character itself.
CharElementLayer* playerOf(DefaultElementLayer* element) {
    // The result is null for a vehicle without a driver, so callers have to test it.
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
        return dynamic_cast<CharElementLayer*>(vehicle->getChar());
    }
    return dynamic_cast<CharElementLayer*>(element);
}

}  // namespace

void SoccerBehavior::updateSoccerBall() {
    // No type is asked for; the balls and the elements that may touch them are both picked out of
    // this one list.
    tern::Vector<DefaultElementLayer*> elements = _world->getElementLayerListByType(
        kNoElementType, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    std::vector<SoccerBallElementLayer*> balls;
    for (DefaultElementLayer* element : elements) {
        if (auto* ball = dynamic_cast<SoccerBallElementLayer*>(element)) balls.push_back(ball);
    }
    // Goals are judged before the touches of this frame, so a goal is credited to whoever touched
    // the ball in an earlier frame and not to a player who reaches it only now.
    checkGoals(balls);
    for (DefaultElementLayer* element : elements) {
        // The remove flags are read inside the loops and not when the list is taken, because
        // touchBall can change them on the way, as knockDown does for a player.
        if (element->getRemoveFlag()) continue;
        if (!isPlayer(element) && !element->canExplode() && !element->isBullet()) continue;
        for (SoccerBallElementLayer* ball : balls) {
            if (!ball->getRemoveFlag() && touches(element, ball)) touchBall(element, ball);
        }
    }
}

void SoccerBehavior::checkGoals(const std::vector<SoccerBallElementLayer*>& balls) {
    tern::Vector<StaticElement*> goals = _world->getStaticElementListByType(
        ELEMENT_SENSOR_GOAL_TEAM0, ELEMENT_SENSOR_GOAL_TEAM1, kNoElementType, kNoElementType, kNoElementType);
    // A second goal in the same frame finds the match in the cooldown the first one started.
    for (StaticElement* goal : goals) {
        for (SoccerBallElementLayer* ball : balls) {
            // The goal counts as soon as the two circles meet, not when the ball's centre is
            // inside. A ball 40 wide scores in a goal 100 wide from a distance of 20 + 50 = 70.
            if (goal->getElementPosition().distance(ball->getPosition()) <= halfWidth(ball) + halfWidth(goal)) {
                onGoalScored(goal, ball);
            }
        }
    }
}

bool SoccerBehavior::isPlayer(DefaultElementLayer* element) { return element->isVehicle(-1) || element->isChar(-1); }

bool SoccerBehavior::touches(DefaultElementLayer* element, SoccerBallElementLayer* ball) {
    return element->getPosition().distance(ball->getPosition()) < halfWidth(ball) + halfWidth(element);
}

// A bullet is finished after its own branch. The other two tests do not exclude each other: an
// element that passes both first pushes the ball as a barrel and then plays it.
void SoccerBehavior::touchBall(DefaultElementLayer* element, SoccerBallElementLayer* ball) {
    if (element->isBullet()) {
        if (auto* bullet = dynamic_cast<BulletElementLayer*>(element)) pushBallByBullet(bullet, ball);
        return;
    }
    if (element->canExplode()) pushBallByBarrel(element, ball);
    if (isPlayer(element)) playBall(element, ball);
}

void SoccerBehavior::pushBallByBullet(BulletElementLayer* bullet, SoccerBallElementLayer* ball) {
    // A refused hit ends here, before the bullet is removed or an explosion is added, so one
    // bullet does not push the ball in frame after frame.
    if (!ball->checkHit(bullet->getElementUID())) return;
    removeElementByHost(bullet);
    ExplosionData explosion;
    explosion.operatorElementUID = bullet->getOperatorElementUID();
    explosion.pos = bullet->getPosition();
    explosion.explosionSize = bullet->getExplosionSize();
    addExplosionByHost(explosion);
    // A bigger explosion pushes harder: size 2 with a kickSpeedMult of 1.5 gives a velocity of
    // length 3.
    const float push = float(bullet->getExplosionSize()) * GameSettings::kickSpeedMult();
    _host->sendElementBodyUpdateFromHost(ball->getElementUID(), ball->getPosition(),
                                         velocityFromTo(bullet->getPosition(), ball->getPosition(), push),
                                         kAngleUnchanged, 0);
    // Noted as the shooter's UID and not the bullet's, because goals and dodges look up the player
    // behind the last hit by this value.
    ball->_lastHitElementUID = bullet->getOperatorElementUID();
}

void SoccerBehavior::pushBallByBarrel(DefaultElementLayer* barrel, SoccerBallElementLayer* ball) {
    // The mark belongs to no particular barrel: once one has blown up on the ball, a second barrel
    // has no effect until the ball forgets its hits.
    if (ball->didHitWithElementUID(kBarrelHitMark)) return;
    ExplosionData explosion;
    // The blast is put down to whoever touched the ball last. This is read before checkHit below
    // is given the barrel's own UID.
    explosion.operatorElementUID = ball->_lastHitElementUID;
    explosion.pos = barrel->getPosition();
    explosion.explosionSize = ExplosionSize(0);
    addExplosionByHost(explosion);
    ball->hitWithElement(kBarrelHitMark);
    ball->checkHit(barrel->getElementUID());
    _host->sendElementBodyUpdateFromHost(
        ball->getElementUID(), ball->getPosition(),
        velocityFromTo(barrel->getPosition(), ball->getPosition(), kBarrelPushStrength * GameSettings::kickSpeedMult()),
        kAngleUnchanged, 0);
}

// Multiplies the player's current speed by the character's own multiplier, if it is one, and by
// kickSpeedMult: 4 * 1.5 * 2 gives 12. Anything slower than kMinKickSpeed, a standing player
// included, is raised to exactly that constant, and playBall relies on this when it compares with
// ==.
float SoccerBehavior::kickSpeed(DefaultElementLayer* player) {
    auto* moveable = dynamic_cast<MoveableElementLayer*>(player);
    float kick = moveable ? moveable->getCurrentSpeed() : 0.0f;
    if (auto* character = dynamic_cast<CharElementLayer*>(player)) kick *= character->getSpeedMult();
    return std::max(kick * GameSettings::kickSpeedMult(), kMinKickSpeed);
}

void SoccerBehavior::playBall(DefaultElementLayer* player, SoccerBallElementLayer* ball) {
    // Taken before any knockdown, so a fouled player still kicks with the speed he arrived with.
    const float kick = kickSpeed(player);
    auto* character = dynamic_cast<CharElementLayer*>(player);
    // Only a character can be fouled or down. For a tank the cast gives null, both flags are false
    // and it simply kicks.
    const bool fouled = ball->hasCriticalSpeed() && character && !character->isSpeedMultFast();
    const bool down = character && (character->isFalling() || character->isBlinking() || character->isExploding());
    if (ball->checkHit(player->getElementUID())) {
        // Tested after checkHit, so the touch of a player who is down has already been put to the
        // ball, though it brings neither a foul nor a kick.
        if (down) return;
        if (fouled) foul(character, ball);
        kickBall(player, ball, kick);
    } else if (kick == kMinKickSpeed && fouled && !down) {
        // A slow player touching a fast ball again within its hit window falls without a kick; one
        // that is down or blinking after a respawn does not fall again.
        knockDown(character);
    }
}

// Reached only when checkHit accepts the touch. A repeated touch calls knockDown directly, so it
// brings no second whistle and no second dodge.
void SoccerBehavior::foul(CharElementLayer* character, SoccerBallElementLayer* ball) {
    knockDown(character);
    _host->sendPlaySoundFromHost(SOUND_IMPACT_FOUL);
    // The toucher is the fouled character itself by now.
    if (PlayerStats* stats = _match->getCountingStatsByCharUID(ball->_lastHitElementUID)) stats->totalDodge += 1;
}

void SoccerBehavior::kickBall(DefaultElementLayer* player, SoccerBallElementLayer* ball, float speed) {
    // The position is the one predicted for delayApply ahead, to match where the ball will be when
    // the command takes effect; the direction still comes from where both stand now.
    _host->sendElementBodyUpdateFromHost(
        ball->getElementUID(), ball->getPredictedFuturePosition(HostSenders::delayApply()),
        velocityFromTo(player->getPosition(), ball->getPosition(), speed), kAngleUnchanged, 0);
    _host->sendAddSpriteFromHost(kKickSprite, ball->getPosition(), kKickSpriteZ, 0);
    // A kick by a tank counts for its driver. A tank without one moves the ball all the same, but
    // nobody's statistics change.
    if (CharElementLayer* kicker = playerOf(player)) {
        if (PlayerStats* stats = _match->getCountingStatsByCharUID(kicker->getElementUID())) stats->totalBalls += 1;
    }
}

void SoccerBehavior::knockDown(CharElementLayer* character) {
    // The flag is set on the element here directly, while the fall itself goes out as a host
    // command.
    character->setRemoveFlag(GameSettings::secFallTime());
    _host->sendDodgeAndFallFromHost(character->getPosition(), character->getElementUID(), 0);
}

void SoccerBehavior::onGoalScored(StaticElement* goal, SoccerBallElementLayer* ball) {
    MatchData* match = record();
    // The cooldown test keeps one goal from being counted again while the ball still lies in the
    // sensor.
    if (!match || _match->isInCooldown()) return;
    // The sensor belongs to the defending side: a ball in the goal of team 0 is a point for team
    // 1.
    const int scoringTeam = goal->getType() == ELEMENT_SENSOR_GOAL_TEAM0 ? 1 : 0;

    // Only the scoring team's own player counts the goal; an own goal counts for nobody.
    if (DefaultElementLayer* toucher = _world->getElementLayerByUID(ball->_lastHitElementUID)) {
        // This decides only the personal statistics. If the last toucher has left the world or
        // plays for the other side, the team's score below still rises.
        CharElementLayer* scorer = playerOf(toucher);
        if (!toucher->canExplode() && scorer && scorer->getTeamIndex() == scoringTeam) {
            if (PlayerStats* stats = _match->getCountingStatsByCharUID(scorer->getElementUID())) stats->totalGoals += 1;
        }
    }

    // The host's record owns the score: counted here, at the goal; the command brings clients the new
    // value.
    const int score = match->getScoreByTeam(scoringTeam) + 1;
    match->setScoreByTeam(scoringTeam, score);
    GameModeData* scored = GameModeData::create();
    scored->addElementValue(GameModeKeys::TEAM_INDEX_SCORED, scoringTeam);
    scored->addElementValue(GameModeKeys::SCORE_VALUE, score);
    _host->sendGameModeUpdateFromHost(GameModeActions::GOAL_SCORED, scored);
    _host->sendPlaySoundFromHost(SOUND_AUDIENCE_GOAL);
    // Set before the scene is looked up, so the match enters its cooldown even when no countdown
    // can be announced.
    match->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + GameSettings::msGoalCooldown());
    GameModeData* celebrate = GameModeData::create();
    celebrate->addElementValue(GameModeKeys::TEAM_INDEX_SCORED, scoringTeam);
    _host->sendGameModeUpdateFromHost(GameModeActions::CELEBRATE, celebrate);

    tern::Scene* scene = tern::Director::getInstance()->getRunningScene();
    if (!scene) {
        gameLog("SoccerBehavior::onGoalScored no running scene; the kick-off countdown is not announced");
        return;
    }
    // The action keeps the rules alive for as long as it exists; the serial tells whether the match
    // moved on meanwhile.
    const int serial = _matchSerial;
    // This reference is the one that the deleter below gives back. Copies of the lambda share the
    // pointer's count, so release runs once, when the last copy goes, whether or not the action
    // ever ran.
    retain();
    std::shared_ptr<SoccerBehavior> self(this, [](SoccerBehavior* behavior) { behavior->release(); });
    auto announce = tern::CallFunc::create([self, serial] { self->announceCountdownAfterGoal(serial); });
    // The closing nullptr ends the argument list of the sequence and must stay last.
    scene->runAction(
        tern::Sequence::create(tern::DelayTime::create(GameSettings::secCountdownAfterGoal()), announce, nullptr));
}

void SoccerBehavior::announceCountdownAfterGoal(int matchSerial) {
    MatchData* match = record();
    // start and stop both raise the serial. A goal scored at serial 3, followed by a stop and a
    // new start, finds 5 here and is dropped, although a match is running again.
    if (!_started || matchSerial != _matchSerial || !match || !match->isRunning()) {
        gameLog("SoccerBehavior: the match of the goal no longer runs; no kick-off countdown");
        return;
    }
    // The connection can be lost during the delay, so it is checked here and not when the goal
    // falls.
    if (!_session->hasConnection2Host()) return;
    _host->sendMatchFromHost();
    _host->sendGameModeUpdateFromHost(GameModeActions::COUNTDOWN, GameModeData::create());
}

// Called by the countdown event that start subscribes to, so the pitch is reset when the countdown
// begins and not at the moment of the goal.
void SoccerBehavior::onCountdownStart() {
    // The first countdown is the match's start: everything already stands on its spot.
    if (!_didFirstCountdown) {
        _didFirstCountdown = true;
        return;
    }
    setElements2DefaultPos();
    removeElementsAddedByGameMode();
}

void SoccerBehavior::placeElement(int elementUID, const tern::Vec2& position) {
    // The zero velocity matters as much as the position: without it a rolling ball would move on
    // from its new spot.
    _host->sendElementBodyUpdateFromHost(elementUID, position, tern::Vec2::ZERO, kAngleUnchanged, 0);
}

// Puts the first ball, the tanks and the characters back for a kick-off. Each missing marker is
// handled by itself: whatever has no spot stays where it is and the rest are still placed.
void SoccerBehavior::setElements2DefaultPos() {
    tern::Vector<StaticElement*> ballSpots = markers(ELEMENT_SENSOR_BALL_SPAWN);
    tern::Vector<DefaultElementLayer*> balls = _world->getElementLayerListByType(
        ELEMENT_SOCCER_BALL, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    if (ballSpots.empty()) {
        gameLog("SoccerBehavior::setElements2DefaultPos the map has no ball spot; the ball stays");
    } else if (!balls.empty()) {
        placeElement(balls.at(0)->getElementUID(), ballSpots.at(0)->getElementPosition());
    }

    const tern::Vector<StaticElement*> spawns[2] = {markers(ELEMENT_SENSOR_SPAWN_TEAM0),
                                                    markers(ELEMENT_SENSOR_SPAWN_TEAM1)};
    for (int team = 0; team < 2; ++team) {
        if (spawns[team].empty()) {
            gameLog("SoccerBehavior::setElements2DefaultPos no spawn position defined for team %i; its players stay",
                    team);
        }
    }
    // Counts from 0 at each reset, apart from the indexes that spawnNpc keeps. Five players on
    // three spots get 0, 1, 2, 0, 1, so a spot is shared only when there are too few.
    int64_t spawnIndex[2] = {0, 0};
    tern::Vector<DefaultElementLayer*> players = _world->getElementLayerListByType(
        ELEMENT_NPC_SOLDIER, ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType);
    for (DefaultElementLayer* element : players) {
        CharElementLayer* character = dynamic_cast<CharElementLayer*>(element);
        if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
            character = dynamic_cast<CharElementLayer*>(vehicle->getChar());
            // The driver is taken out before the tank is moved, and then goes through the
            // placement below like a player on foot. An empty tank is moved too and ends at the
            // test for a character.
            if (character) {
                _host->sendExitVehicleFromHost(character->getElementUID(), vehicle->getElementUID(), 0.0f, 0.0f);
            }
            tern::Vec2 spot;
            if (randomMarker(ELEMENT_SENSOR_TANK_SPAWN, spot)) placeElement(vehicle->getElementUID(), spot);
        }
        if (!character) continue;

        const int team = character->getTeamIndex();
        tern::Vec2 position;
        if (team == 0 || team == 1) {
            // This also guards the two lines below: with an empty list, at() would have no entry
            // and the modulo would divide by zero.
            if (spawns[team].empty()) continue;
            position = spawns[team].at(spawnIndex[team])->getElementPosition();
            spawnIndex[team] = (spawnIndex[team] + 1) % spawns[team].size();
        } else if (!getRefereeSpawnPos(position)) {
            continue;
        }
        placeElement(character->getElementUID(), position);
        // The character's current move command is rewritten as well, with speed 0, so that it does
        // not walk on from the new spot with its old movement.
        MoveCommandData* move = character->getCurrentMoveCommandData();
        move->pos = position;
        move->speed = 0.0f;
        // setAngleByTeamIndex turns the character and returns degrees, while the command takes
        // radians: 90 becomes about 1.57.
        move->angle = float(character->setAngleByTeamIndex()) * angles::kRadPerDegF;
        _host->sendMoveCommandFromHost(move);
    }
}

// Only collectables go. Barrels and tanks stay on the pitch through a kick-off.
void SoccerBehavior::removeElementsAddedByGameMode() {
    for (DefaultElementLayer* item : _world->getElementLayerListByType(
             ELEMENT_COLLECTABLE, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        _host->sendElementRemoveFromHost(item->getElementUID(), 0.0f);
    }
}
