#pragma once
// A node component that makes its node a member of the navigation mesh's crowd. When the node enters
// a scene with a navigation mesh the agent joins the mesh's crowd; every navigation step it copies
// the node's world position (and changed parameters and state) into its crowd agent before the crowd
// moves, and the crowd agent's position (and, optionally, its heading) back into the node after.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "tern/math/Vec3.h"
#include "tern/scene/Component.h"

class dtCrowd;
class dtNavMeshQuery;
struct dtCrowdAgentParams;
struct dtCrowdAgentAnimation;

namespace tern {

class Mat4;

// The crowd parameters of an agent. The two ranges follow the default radius only: setting the
// radius later leaves them as they are.
struct NavMeshAgentParam {
    float radius = 0.6f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float collisionQueryRange = 12.0f * 0.6f;
    float pathOptimizationRange = 30.0f * 0.6f;
    float separationWeight = 2.0f;
    // Detour's crowd flags: anticipate turns, obstacle avoidance, visibility and topology optimisation.
    unsigned char updateFlags = 27;
    unsigned char obstacleAvoidanceType = 3;
    unsigned char queryFilterType = 0;
};

// The off-mesh connection an agent is crossing, in the coordinates of its node's parent.
struct OffMeshLinkData {
    Vec3 startPosition;
    Vec3 endPosition;
};

class NavMeshAgent : public Component {
public:
    // Detour's crowd-agent states as the agent sees them.
    enum State : uint8_t { STATE_INVALID = 0, STATE_WALKING = 1, STATE_OFFMESH = 2 };
    // Called every step while the agent is not stopped, with the seconds since the last move was
    // handed to the crowd. There is no arrival event: the callback decides when the move is done.
    using MoveCallback = std::function<void(NavMeshAgent* agent, float totalTimeAfterMove)>;

    // Autoreleased; never null.
    static NavMeshAgent* create(const NavMeshAgentParam& param);
    static const std::string& getNavMeshAgentComponentName();

    void setRadius(float radius);
    float getRadius() const { return _param.radius; }
    void setHeight(float height);
    float getHeight() const { return _param.height; }
    void setMaxAcceleration(float maxAcceleration);
    float getMaxAcceleration() const { return _param.maxAcceleration; }
    void setMaxSpeed(float maxSpeed);
    float getMaxSpeed() const { return _param.maxSpeed; }
    void setSeparationWeight(float weight);
    float getSeparationWeight() const { return _param.separationWeight; }
    void setObstacleAvoidanceType(unsigned char type);
    unsigned char getObstacleAvoidanceType() const { return _param.obstacleAvoidanceType; }
    const NavMeshAgentParam& getParam() const { return _param; }

    // Remembers the destination; the crowd gets it at the agent's next step in a crowd, off any link.
    void move(const Vec3& destination, const MoveCallback& callback = nullptr);
    void pause();
    void resume();
    void stop();
    uint8_t getState() const { return _state; }

    bool isOnOffMeshLink() const { return _state == STATE_OFFMESH; }
    // Walks on after the game has carried the node across the link itself.
    void completeOffMeshLink();
    // False leaves the agent at the link for the game to carry across; only while on a link.
    void setAutoTraverseOffMeshLink(bool isAuto);
    OffMeshLinkData getCurrentOffMeshLinkData();

    void setOrientationRefAxes(const Vec3& axes) { _orientationRefAxes = axes; }
    void setAutoOrientation(bool isAuto) { _autoOrientation = isAuto; }
    // The crowd agent's velocity; zero when the agent is in no crowd.
    Vec3 getVelocity() const;
    Vec3 getCurrentVelocity() const { return getVelocity(); }

    // The crowd index; -1 while in no crowd.
    int getAgentId() const { return _agentId; }
    dtCrowd* getCrowd() const { return _crowd; }
    dtNavMeshQuery* getNavMeshQuery() const { return _navMeshQuery; }

    void onEnter() override;
    void onExit() override;

    // Called by the navigation mesh.
    void setNavMeshQuery(dtNavMeshQuery* query) { _navMeshQuery = query; }
    void addTo(dtCrowd* crowd);
    void removeFrom(dtCrowd* crowd);
    // The mesh is going: forget its crowd and query without touching them.
    void detachFromNavMesh();
    void preUpdate(float delta);
    void postUpdate(float delta);

    static void convertTodtAgentParam(const NavMeshAgentParam& param, dtCrowdAgentParams& out);

protected:
    NavMeshAgent() = default;
    ~NavMeshAgent() override = default;
    bool initWith(const NavMeshAgentParam& param);

private:
    void syncToAgent();
    void syncToNode();
    // The parent's world-to-node transform, or the identity without owner or parent.
    Mat4 parentWorldToNode() const;
    dtCrowdAgentAnimation* editableAgentAnim() const;

    MoveCallback _moveCallback;
    NavMeshAgentParam _param;
    int _syncFlag = 3;  // bit 1: node to crowd agent, bit 2: crowd agent to node
    Vec3 _destination;
    Vec3 _orientationRefAxes = Vec3::UNIT_Z;
    uint8_t _state = STATE_WALKING;
    bool _autoOrientation = true;
    int _agentId = -1;
    bool _needsAgentUpdate = true;
    bool _movePending = false;
    float _timeSinceMove = 0;
    dtCrowd* _crowd = nullptr;                // not owned
    dtNavMeshQuery* _navMeshQuery = nullptr;  // not owned
};

}  // namespace tern
