#pragma once
// A computer player of a soccer match: attacker, defender or keeper by its behaviour index. Every
// half second to second it looks at the ball, the goals, the players around it and its weapon, and
// records a speed, a point to run to, boost and fire; between decisions the element runs on.
//
// The attacker runs round the ball so that it pushes it towards the opponent's goal, boosting into
// opponents in its way. The defender does the same while the ball is in its own half, and otherwise
// holds the middle of its half level with the ball when another soldier is near. The keeper guards
// a point in front of its goal and leaves it only for a ball in its half that nobody else is near.
// With a mine layer or a gun, attacker and defender lay mines behind them or shoot ahead.
//
// A field player that ran but hardly moved since its last decision is stuck against something (a
// wall, a barrel, a stone, or between two of them): it asks the world for a way round to the ball
// and follows it, deciding more often, until it has passed the last turn or the way runs out of
// time; without a way, or stuck again within a few seconds of the last one, it heads straight for
// the ball.
//
// The own half is the half of the pitch that holds the own goal. Main thread only.
#include <vector>

#include "game/elements/StaticElement.h"
#include "game/rules/DefaultNpcBehavior.h"

class SoccerPlayerNpcBehavior : public DefaultNpcBehavior {
public:
    static constexpr float kUpdateSec = 0.5f;
    static constexpr float kBoostPercentage = 0.5f;
    static constexpr float kFirePercentage = 0.4f;
    // The radius of the path round the ball and the largest angle between two of its points.
    static constexpr float kPathRadius = 90.0f;
    static constexpr float kStepAngleDeg = 45.0f;
    // Running at less than this many points a second since the last decision counts as stuck (a
    // player runs at 180 or more).
    static constexpr float kStuckSpeed = 25.0f;
    // A turn of the way round counts as passed this near; the way is given up after kDetourSeconds.
    static constexpr float kTurnReach = 24.0f;
    static constexpr float kDetourSeconds = 6.0f;
    // After a way round the next one waits this long: stuck again on it, the player is held by
    // something that moves (other players), and heads straight for the ball in the meantime.
    static constexpr float kDetourPause = 3.0f;
    // Within this distance of a line a body running it would touch what lies beside it.
    static constexpr float kBodyRadius = 28.0f;

    SoccerPlayerNpcBehavior();
    ~SoccerPlayerNpcBehavior() override;

    // The base's, then the NPC's base speeds for its role.
    bool initWithNpc(qvNpc* npc, NpcExtras extras, qvGameWorld* world, HostSenders& host,
                     const CurrentMatch& match) override;
    void update(float dt) override;

    // The points at kPathRadius round the centre from one angle to the other (radians), the short way
    // or, with otherWay, the long one; at most kStepAngleDeg apart, the last at the `to` angle.
    static void getPath(const tern::Vec2& centre, float from, float to, std::vector<tern::Vec2>& path, bool otherWay);
    // The points of the path on which the world has a wall.
    int getCosts4Path(const std::vector<tern::Vec2>& path);
    // The point the player runs to, after recording the turn and the speed.
    tern::Vec2 searchForNextPosition();

    tern::Vec2 getBallPosition();
    tern::Vec2 getFutureBallPosition();
    // Own and opponent goal, looked up once; (0, 0) while the map has no such goal.
    tern::Vec2 getMyGoalPosition();
    tern::Vec2 getGoalPosition();
    tern::Rect myHalf();
    tern::Rect foreighHalf();
    bool ballInMyHalf();
    bool ballInForeignHalf();
    bool ballInCriticalPos();
    bool hasOtherNpcs();
    bool hasOtherNpcsNearBall();
    DefaultElementLayer* getFriendlyElementInFrontOf();
    DefaultElementLayer* getForeignElementInFrontOf();
    DefaultElementLayer* getFriendlyElementBehind();
    DefaultElementLayer* getForeignElementBehind();
    // Of the markers ordered by x, largest first, the middle one (of two, the one with smaller x).
    static tern::Vec2 getElementPosInXCenter(tern::Vector<StaticElement*> list);

    static int getStrikerCounter() { return _strikerCounter; }
    static int getDefenceCounter() { return _defenceCounter; }
    float getDecisionTimer() const { return _decisionTimer; }
    // The turns of the way round still ahead (the ball's place last); empty while not on one.
    const std::vector<tern::Vec2>& getDetour() const { return _detour; }

private:
    int getNpcsTeamIndex();
    bool isRole(NpcBehaviorIndex role) const { return _currentBehaviorIndex == role; }
    // A character of the team within 300 whose direction lies within 120 degrees of the search angle.
    DefaultElementLayer* getElementInFrontOf(int teamIndex, float searchAngle);
    tern::Vec2 goalOfKind(GameElementType kind, tern::Vec2& cache);
    DefaultElementLayer* canStartFire();
    bool checkStartFire();
    bool checkStopFire();
    bool didStartFire() const { return _fireTime > 0.0f && _fireCooldown == 0.0f; }
    bool canStartBoost();
    bool checkStartBoost();
    bool checkStopBoost();
    void lookForNextHitOrBoost();
    void moveNpcDefencePosition();
    void moveNpcGoalPosition();
    // Stuck since the last decision: a way round to the ball, or else straight for it.
    void getUnstuck(const tern::Vec2& position);
    // On a way round: drops the turns passed and heads for the next one; false when there is none.
    bool followDetour(const tern::Vec2& position);
    // No blocked tile under a body running the straight line.
    bool isWayClear(const tern::Vec2& from, const tern::Vec2& to);

    float _fireTime = 0.0f;
    float _fireCooldown = 1.0f;
    float _boostTime = 0.0f;
    float _boostCooldown = 1.0f;
    tern::Vec2 _myGoalPosition;
    tern::Vec2 _goalPosition;
    float _decisionTimer = 1.0f;
    tern::Vec2 _lastPosition;
    bool _ranSinceLastDecision = false;
    float _sinceLastDecision = 0.0f;
    std::vector<tern::Vec2> _detour;
    float _detourTime = 0.0f;
    float _detourPause = 0.0f;
    int _fireTargetUID = 0;

    // Attackers and defenders initialised since the program started; they alternate the speeds.
    static int _strikerCounter;
    static int _defenceCounter;
};
