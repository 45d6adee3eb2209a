#pragma once
// The soccer rules, the game-mode behaviour of every match. On the host only, it puts the ball and
// the doormats on the pitch, keeps the computer players of both teams and the referee alive, drops
// tanks, items and barrels, refills the tanks' ammunition, ends the match when its time runs out,
// and runs the ball: goals, kicks, pushes by bullets and barrels, fouls by a fast ball, and the
// reset of the pitch at every kick-off after a goal. It changes the world only through host
// commands and the base's requests, so every peer sees the same: it is handed the host's senders,
// the match it asks and the host's own client session, whose connection the host's play needs.
//
// It acts only while the match is running, and apart from keeping the players alive only outside
// the cooldown that follows a kick-off countdown or a goal. A map without a marker the rules need
// (spawn points, ball spot, tank or barrel spots) logs and skips that step. Main thread only.
#include <cstdint>
#include <vector>

#include "game/base/GameTypes.h"
#include "game/elements/qvNpc.h"
#include "game/rules/DefaultBehavior.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

namespace tern {
class EventListenerCustom;
}
class BulletElementLayer;
class CharElementLayer;
class ClientSession;
class CurrentMatch;
class DefaultElementLayer;
class HostSenders;
class MatchData;
class SoccerBallElementLayer;
class StaticElement;
class qvGameWorld;

class SoccerBehavior : public DefaultBehavior {
public:
    // Computer players come back at most this often (seconds).
    static constexpr float kNpcSpawnInterval = 1.0f;
    static constexpr float kVehicleAmmoInterval = 10.0f;
    static constexpr float kExplodableDropInterval = 16.0f;
    // Kicks slower than this are raised to it.
    static constexpr float kMinKickSpeed = 1.0f;

    // Autoreleased and initialised for the host's world (not retained) and the roles (not owned;
    // they outlive the rules).
    static SoccerBehavior* createLevelBehavior(qvGameWorld* world, HostSenders& host, const CurrentMatch& match,
                                               const ClientSession& session);
    ~SoccerBehavior() override;

    [[nodiscard]] bool initWithLevelProperties(qvGameWorld* world, HostSenders& host, const CurrentMatch& match,
                                               const ClientSession& session);

    // Listens for the kick-off countdown, then puts the ball and the doormats on the pitch.
    void start() override;
    // Stops listening; a delayed kick-off announcement of this match is dropped.
    void stop() override;
    // The frame step.
    void update(float dt) override;

    // The steps of the frame, callable on their own.
    void spawnNpcs(int teamIndex);
    void spawnReferee();
    // The new character's UID; 0 when the map has no spawn point for the team or the behaviour
    // makes no character.
    int spawnNpc(int teamIndex, NpcBehaviorIndex behavior, CharAnimationStyle style);
    void onTimeout();
    // The ball's step: goals, then each touch of a ball by a player, a barrel or a bullet.
    void updateSoccerBall();
    // A ball within a goal scores (onGoalScored).
    void checkGoals(const std::vector<SoccerBallElementLayer*>& balls);
    static bool isPlayer(DefaultElementLayer* element);
    // Whether the element reaches the ball: their centres closer than their half widths together.
    static bool touches(DefaultElementLayer* element, SoccerBallElementLayer* ball);
    // What a touch does: a bullet or a barrel pushes the ball, a player kicks it or is fouled by it.
    void touchBall(DefaultElementLayer* element, SoccerBallElementLayer* ball);
    // A bullet not yet counted by the ball blows up and pushes the ball away from it.
    void pushBallByBullet(BulletElementLayer* bullet, SoccerBallElementLayer* ball);
    // A barrel blows up on the ball and pushes it, once until the ball forgets its hits.
    void pushBallByBarrel(DefaultElementLayer* barrel, SoccerBallElementLayer* ball);
    // The speed a player kicks with: its own, raised to kMinKickSpeed.
    static float kickSpeed(DefaultElementLayer* player);
    // A player's touch that the ball counts (not one of its hits within the open window) kicks the
    // ball, and a fast ball fouls a slow character first; a character that is down does nothing.
    void playBall(DefaultElementLayer* player, SoccerBallElementLayer* ball);
    void foul(CharElementLayer* character, SoccerBallElementLayer* ball);
    void kickBall(DefaultElementLayer* player, SoccerBallElementLayer* ball, float speed);
    void updateNextItemDrop(float dt);
    bool dropTank();
    void dropExplodables();
    void updateVehicleAmmo();
    void onGoalScored(StaticElement* goal, SoccerBallElementLayer* ball);
    // The kick-off reset after a goal: ball, tanks and characters back on their spots.
    void setElements2DefaultPos();
    void removeElementsAddedByGameMode();

    // Live computer players of the team carrying the behaviour.
    int getTotalNpcsByBehaviorIndex(NpcBehaviorIndex behavior, int teamIndex);
    // How many of the elements lie closer than 100 to the point.
    static int getTotalElementsNear(const tern::Vec2& point, const tern::Vector<DefaultElementLayer*>& elements);
    // The first ball spot moved 300 to the left; false without a ball spot.
    bool getRefereeSpawnPos(tern::Vec2& position);

    float getNpcSpawnTimer() const { return _npcSpawnTimer; }
    float getVehicleAmmoTimer() const { return _vehicleAmmoTimer; }
    float getItemDropTimer() const { return _itemDropTimer; }
    float getExplodableDropTimer() const { return _explodableDropTimer; }
    bool didFirstCountdown() const { return _didFirstCountdown; }

protected:
    SoccerBehavior();

    void addBall();
    void addDoormats();
    void onCountdownStart();
    void removeListeners();
    // Sends the record and the kick-off countdown, unless this match has ended or moved on since.
    void announceCountdownAfterGoal(int matchSerial);
    // The match record while in a level, else null.
    MatchData* record() const;
    tern::Vector<StaticElement*> markers(GameElementType kind);
    // A marker of the kind drawn at random; false (with a log line) when the map has none.
    bool randomMarker(GameElementType kind, tern::Vec2& position);
    // Sends the body update that puts the element there, standing.
    void placeElement(int elementUID, const tern::Vec2& position);
    // The fall of a character hit by a fast ball: a ghost for the fall time and a fall command.
    void knockDown(CharElementLayer* character);

    std::vector<tern::EventListenerCustom*> _eventListeners;
    qvGameWorld* _world = nullptr;            // not retained
    HostSenders* _host = nullptr;             // not owned
    const CurrentMatch* _match = nullptr;     // not owned
    const ClientSession* _session = nullptr;  // not owned
    float _npcSpawnTimer = kNpcSpawnInterval;
    float _vehicleAmmoTimer = kVehicleAmmoInterval;
    float _itemDropTimer = 1.0f;
    float _explodableDropTimer = 1.0f;
    int _spawnPointIndex0 = 0;
    int _spawnPointIndex1 = 0;
    bool _didFirstCountdown = false;
    // Changes at every start and stop, so a delayed announcement knows whether its match still runs.
    int _matchSerial = 0;
    bool _started = false;
};
