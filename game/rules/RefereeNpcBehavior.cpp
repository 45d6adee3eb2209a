/*
 * Runs the referee frame by frame: update first settles the kickoff and end whistles from the
 * state of the match, then lets two countdown timers decide when to follow the ball and when to
 * look for fouls. Both timers also serve as a pause, because a foul whistle sets them to the same
 * longer time. Whistles and the stop at a foul go out through the host's senders, while walking
 * and turning use the inherited steering.
 */
#include "game/rules/RefereeNpcBehavior.h"

#include <cmath>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"

RefereeNpcBehavior::RefereeNpcBehavior() { gameLogLifecycle("RefereeNpcBehavior", "constructor"); }
RefereeNpcBehavior::~RefereeNpcBehavior() { gameLogLifecycle("RefereeNpcBehavior", "destructor"); }

DefaultElementLayer* RefereeNpcBehavior::getNearestEnemy(const tern::Vec2& position, int uid,
                                                         tern::Vector<DefaultElementLayer*> list) {
    DefaultElementLayer* nearest = nullptr;
    // Also a limit: an element 100000 points away or farther is not chosen.
    float best = 100000.0f;
    for (DefaultElementLayer* element : list) {
        if (element->getElementUID() == uid) continue;
        const float d = element->getPosition().distance(position);
        if (d < best) {
            best = d;
            nearest = element;
        }
    }
    return nearest;
}

void RefereeNpcBehavior::whistle(ElementProperty property) {
    // The property itself says which whistle it is, so no data goes with it, and a delay of 0
    // sends it for now.
    host().sendElementPropertyUpdateFromHost(0, property, getNpcUID(), nullptr);
}

void RefereeNpcBehavior::update(float dt) {
    const CurrentMatch& current = currentMatch();
    // Nothing else runs during the countdown, and the timers stand still too. Setting the flag
    // again in each such frame yields a single whistle in the first frame after it.
    if (current.isInCooldown()) {
        _kickoffWhistlePending = true;
        return;
    }
    if (_kickoffWhistlePending) {
        _kickoffWhistlePending = false;
        whistle(ElementProperties::WHISTLE1);
    }
    MatchData* match = current.isInLevel() ? current.getArenaMatchData() : nullptr;
    // The flag is not cleared again in this class, so a behaviour gives the end whistle once,
    // however long the timeout lasts.
    if (match && match->isTimeout() && !_endWhistleGiven) {
        whistle(ElementProperties::WHISTLE_END);
        _endWhistleGiven = true;
    }

    _movementTimer -= dt;
    if (_movementTimer < 0.0f) {
        // The next decision comes 1 to 2 seconds later. The timer is renewed before the check
        // below, so a referee who is down also waits that long before he follows the ball again.
        _movementTimer = 1.0f + NumberUtils::fRand_0_1();
        // A referee that is down himself skips this frame's foul check too.
        auto* self = dynamic_cast<CharElementLayer*>(_npc);
        if (self && (self->isFalling() || self->isBlinking() || self->isExploding())) return;
        followBall();
    }

    _foulCheckTimer -= dt;
    if (_foulCheckTimer < 0.0f) {
        _foulCheckTimer = kFoulCheckInterval;
        checkFouls();
    }
}

void RefereeNpcBehavior::followBall() {
    tern::Vector<DefaultElementLayer*> balls = _world->getElementLayerListByType(
        ELEMENT_SOCCER_BALL, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    DefaultElementLayer* ball = nullptr;
    if (balls.size() == 1) {
        ball = balls.at(0);
    } else if (balls.size() > 1) {
        // With several balls he follows the one nearest to him at this moment, so the choice can
        // change from one decision to the next.
        ball = getNearestEnemy(getPosition(), getNpcUID(), balls);
    }
    if (!ball) {
        setSpeed(0.0f);
        return;
    }
    const tern::Vec2 p = getPosition();
    const tern::Vec2 b = ball->getPosition();
    // Speed is either 0 or 1. Close to the ball he stands but still turns towards it, as the
    // rotation below does not depend on the distance.
    setSpeed(p.distance(b) < GameSettings::refereeFollowDistance() ? 0.0f : 1.0f);
    rotateSlowlyTo(float(angles::headingToWide(p, b)));
}

void RefereeNpcBehavior::checkFouls() {
    const tern::Vec2 p = getPosition();
    for (DefaultElementLayer* element : _world->getElementLayerListByType(
             ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType)) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character || character->getPosition().distance(p) >= GameSettings::refereeFollowDistance()) continue;
        const bool falling = character->isFalling();
        // Blinking counts as well as falling, so a character just back from a respawn draws a
        // whistle too. When both hold, falling decides the sound.
        if (!falling && !character->isBlinking()) continue;
        setSpeed(0.0f);
        // The angle 999 leaves the referee's facing as it is.
        host().sendElementBodyUpdateFromHost(getNpcUID(), p, tern::Vec2::ZERO,
                                             ElementBodyUpdateCommand::kUndefinedAngle, 0);
        whistle(falling ? ElementProperties::WHISTLE1 : ElementProperties::WHISTLE2);
        // Both timers have to be set: a short movement timer would let followBall start him
        // walking again, and a short foul timer would repeat the whistle for the same character
        // after a tenth of a second.
        _movementTimer = kStandAfterWhistle;
        _foulCheckTimer = kStandAfterWhistle;
        // One character is enough for a check; others nearby wait until the pause is over.
        return;
    }
}
