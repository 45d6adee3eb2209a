/*
 * Ferries orders and positions between a scene node and one agent of a Detour crowd. Setters,
 * move() and the pause calls touch only local fields and raise _needsAgentUpdate. In a navigation
 * step preUpdate() runs before the crowd moves, pushing the node's position and pending changes
 * in, and postUpdate() runs after it, pulling position, state and heading back out. _agentId ties
 * the two sides together: addTo() obtains it from the crowd, and -1 means there is no crowd agent
 * to talk to.
 */
#include "tern/navmesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "tern/math/Mat4.h"
#include "tern/math/Quaternion.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern {

namespace {

// Debian's Detour offers no accessor for the crowd's records of off-mesh traversals. An explicit
// instantiation may name a private member, which hands its pointer-to-member out here.
using AgentAnimsMember = dtCrowdAgentAnimation* dtCrowd::*;
// Declared at namespace scope so that ordinary name lookup finds it; the body arrives only when
// AgentAnimsAccess is instantiated below.
AgentAnimsMember crowdAgentAnims();
template <AgentAnimsMember Member>
struct AgentAnimsAccess {
    friend AgentAnimsMember crowdAgentAnims() { return Member; }
};
// This instantiation defines crowdAgentAnims(). Removing it leaves the function declared but
// without a body, and the link fails.
template struct AgentAnimsAccess<&dtCrowd::m_agentAnims>;

// Matrices are stored by columns, so elements 12 to 14 hold the translation.
Vec3 translationOf(const Mat4& m) { return Vec3(m.m[12], m.m[13], m.m[14]); }

// The rotation that turns unit vector a onto unit vector d. The cosine is clamped against rounding;
// opposite vectors turn half a circle about an axis perpendicular to a.
Quaternion rotationBetween(const Vec3& a, const Vec3& d) {
    const float cosine = std::clamp(Vec3::dot(a, d), -1.0f, 1.0f);
    Vec3 axis;
    Vec3::cross(a, d, &axis);
    if (axis.lengthSquared() > 1e-12f) return Quaternion(axis, std::acos(cosine));
    // Without a usable cross product the vectors are parallel or opposite; a positive cosine means
    // parallel, so no turn is needed.
    if (cosine > 0) return Quaternion();
    // Any axis perpendicular to a: cross it with the coordinate axis it is least aligned with.
    const Vec3 helper = std::fabs(a.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3::cross(a, helper, &axis);
    return Quaternion(axis, float(M_PI));
}

}  // namespace

const std::string& NavMeshAgent::getNavMeshAgentComponentName() {
    static const std::string name = "___NavMeshAgentComponent___";
    return name;
}

NavMeshAgent* NavMeshAgent::create(const NavMeshAgentParam& param) {
    auto* agent = new NavMeshAgent();
    if (agent->initWith(param)) {
        agent->autorelease();
        return agent;
    }
    delete agent;
    return nullptr;
}

bool NavMeshAgent::initWith(const NavMeshAgentParam& param) {
    _param = param;
    setName(getNavMeshAgentComponentName());
    return true;
}

void NavMeshAgent::setRadius(float radius) {
    _param.radius = radius;
    _needsAgentUpdate = true;
}

void NavMeshAgent::setHeight(float height) {
    _param.height = height;
    _needsAgentUpdate = true;
}

void NavMeshAgent::setMaxAcceleration(float maxAcceleration) {
    _param.maxAcceleration = maxAcceleration;
    _needsAgentUpdate = true;
}

void NavMeshAgent::setMaxSpeed(float maxSpeed) {
    _param.maxSpeed = maxSpeed;
    _needsAgentUpdate = true;
}

void NavMeshAgent::setSeparationWeight(float weight) {
    _param.separationWeight = weight;
    _needsAgentUpdate = true;
}

void NavMeshAgent::setObstacleAvoidanceType(unsigned char type) {
    _param.obstacleAvoidanceType = type;
    _needsAgentUpdate = true;
}

// A second call before the next step replaces both the destination and the callback, so only the
// latest order reaches the crowd. Omitting the callback clears the previous one.
void NavMeshAgent::move(const Vec3& destination, const MoveCallback& callback) {
    _destination = destination;
    _moveCallback = callback;
    _movePending = true;
    _needsAgentUpdate = true;
}

void NavMeshAgent::pause() {
    if (_state == STATE_INVALID) return;
    // Detour steers and moves only walking agents, so the invalid state halts this one while it
    // keeps its slot in the crowd.
    _state = STATE_INVALID;
    _needsAgentUpdate = true;
}

void NavMeshAgent::resume() {
    if (_state != STATE_INVALID) return;
    _state = STATE_WALKING;
    _needsAgentUpdate = true;
}

void NavMeshAgent::stop() { pause(); }

void NavMeshAgent::completeOffMeshLink() {
    if (_crowd && isOnOffMeshLink()) {
        // The next syncToAgent() writes this state together with the node's current position, so
        // the node must already stand at the far end of the link.
        _state = STATE_WALKING;
        _needsAgentUpdate = true;
    }
}

dtCrowdAgentAnimation* NavMeshAgent::editableAgentAnim() const {
    if (!_crowd || _agentId < 0 || !_crowd->getAgent(_agentId)) return nullptr;
    // The animation records form an array parallel to the crowd's agents, hence the same index;
    // the checks above keep that index valid.
    dtCrowdAgentAnimation* anims = _crowd->*crowdAgentAnims();
    return anims ? &anims[_agentId] : nullptr;
}

void NavMeshAgent::setAutoTraverseOffMeshLink(bool isAuto) {
    if (!_crowd || !isOnOffMeshLink()) return;
    // Detour advances a crossing only while its record is active. Clearing the flag freezes the
    // crossing and leaves the state at off-mesh until completeOffMeshLink().
    if (dtCrowdAgentAnimation* anim = editableAgentAnim()) anim->active = isAuto;
}

OffMeshLinkData NavMeshAgent::getCurrentOffMeshLinkData() {
    OffMeshLinkData data;
    if (!_crowd || !isOnOffMeshLink()) return data;
    const dtCrowdAgentAnimation* anim = editableAgentAnim();
    if (!anim) return data;
    // Detour keeps link ends in world coordinates, while the caller gets them in the space that
    // the node's own position uses.
    const Mat4 toParent = parentWorldToNode();
    toParent.transformPoint(Vec3(anim->startPos[0], anim->startPos[1], anim->startPos[2]), &data.startPosition);
    toParent.transformPoint(Vec3(anim->endPos[0], anim->endPos[1], anim->endPos[2]), &data.endPosition);
    return data;
}

Vec3 NavMeshAgent::getVelocity() const {
    if (!_crowd) return Vec3();
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    return agent ? Vec3(agent->vel[0], agent->vel[1], agent->vel[2]) : Vec3();
}

void NavMeshAgent::onEnter() {
    if (_agentId != -1) return;
    Component::onEnter();
    Scene* scene = _owner ? _owner->getScene() : nullptr;
    if (scene && scene->getNavMesh()) scene->getNavMesh()->addNavMeshAgent(this);
}

void NavMeshAgent::onExit() {
    if (_agentId == -1) return;
    Component::onExit();
    Scene* scene = _owner ? _owner->getScene() : nullptr;
    if (scene && scene->getNavMesh()) scene->getNavMesh()->removeNavMeshAgent(this);
}

void NavMeshAgent::convertTodtAgentParam(const NavMeshAgentParam& param, dtCrowdAgentParams& out) {
    // Zeroing first gives defined values to Detour fields that have no counterpart here, such as
    // the user data pointer.
    std::memset(&out, 0, sizeof(out));
    out.radius = param.radius;
    out.height = param.height;
    out.maxAcceleration = param.maxAcceleration;
    out.maxSpeed = param.maxSpeed;
    out.collisionQueryRange = param.collisionQueryRange;
    out.pathOptimizationRange = param.pathOptimizationRange;
    out.separationWeight = param.separationWeight;
    out.updateFlags = param.updateFlags;
    out.obstacleAvoidanceType = param.obstacleAvoidanceType;
    out.queryFilterType = param.queryFilterType;
}

void NavMeshAgent::addTo(dtCrowd* crowd) {
    _crowd = crowd;
    dtCrowdAgentParams params;
    convertTodtAgentParam(_param, params);
    const Vec3 position = _owner ? translationOf(_owner->getNodeToWorldTransform()) : Vec3();
    const float pos[3] = {position.x, position.y, position.z};
    // Detour returns -1 when the crowd has no free agent slot.
    _agentId = crowd->addAgent(pos, &params);
}

void NavMeshAgent::removeFrom(dtCrowd* crowd) {
    // The crowd needs the id, so it is reset only afterwards; -1 then lets a later onEnter() join
    // again.
    crowd->removeAgent(_agentId);
    _crowd = nullptr;
    _agentId = -1;
}

void NavMeshAgent::detachFromNavMesh() {
    _crowd = nullptr;
    _navMeshQuery = nullptr;
    _agentId = -1;
}

void NavMeshAgent::preUpdate(float delta) {
    // Time spent paused is not counted.
    if (_state != STATE_INVALID) _timeSinceMove += delta;
    if (_moveCallback && _state != STATE_INVALID) _moveCallback(this, _timeSinceMove);
    // Runs after the callback, so a pause() or parameter change made there reaches the crowd in
    // this same step.
    if (_syncFlag & 1) syncToAgent();

    // A move ordered on an off-mesh link stays pending until the crossing is over, as it does
    // while the agent has no crowd or query.
    if (_movePending && _crowd && _navMeshQuery && _state != STATE_OFFMESH) {
        _state = STATE_WALKING;
        _timeSinceMove = 0;
        dtPolyRef ref = 0;
        float nearest[3] = {};
        const float destination[3] = {_destination.x, _destination.y, _destination.z};
        // The crowd steers towards a polygon and a point on it, so the destination is first
        // snapped to the mesh within the crowd's search extents.
        _navMeshQuery->findNearestPoly(destination, _crowd->getQueryExtents(), _crowd->getFilter(0), &ref, nearest);
        _crowd->requestMoveTarget(_agentId, ref, nearest);
        _movePending = false;
    }
}

void NavMeshAgent::postUpdate(float /*delta*/) {
    if (_syncFlag & 2) syncToNode();
}

void NavMeshAgent::syncToAgent() {
    if (!_crowd || !_owner) return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(_agentId);
    if (!agent) return;
    // Copied every step, so a node moved by other code takes its crowd agent along.
    const Vec3 position = translationOf(_owner->getNodeToWorldTransform());
    agent->npos[0] = position.x;
    agent->npos[1] = position.y;
    agent->npos[2] = position.z;
    if (_needsAgentUpdate) {
        convertTodtAgentParam(_param, agent->params);
        agent->state = _state;
        _needsAgentUpdate = false;
    }
}

Mat4 NavMeshAgent::parentWorldToNode() const {
    if (_owner && _owner->getParent()) return _owner->getParent()->getWorldToNodeTransform();
    return Mat4();
}

void NavMeshAgent::syncToNode() {
    if (!_crowd || !_owner) return;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    if (!agent) return;
    const Mat4 toParent = parentWorldToNode();
    Vec3 position;
    // Node positions are relative to the parent: with an unrotated, unscaled parent at (10, 0, 0),
    // an agent at (12, 0, 3) puts the node at (2, 0, 3).
    toParent.transformPoint(Vec3(agent->npos[0], agent->npos[1], agent->npos[2]), &position);
    _owner->setPosition3D(position);
    // This is how the agent learns that the crowd has started or finished a link. Local state
    // changes survive because syncToAgent() has sent them before the crowd stepped.
    _state = agent->state;

    const float* vel = agent->vel;
    // Tested per axis, not by speed: a velocity of (0.25, 0, 0.25) is about 0.35 long yet leaves
    // the rotation as it was.
    if (_autoOrientation && (std::fabs(vel[0]) > 0.3f || std::fabs(vel[1]) > 0.3f || std::fabs(vel[2]) > 0.3f)) {
        Vec3 axes = _orientationRefAxes;
        axes.normalize();
        Vec3 direction;
        toParent.transformVector(Vec3(vel[0], vel[1], vel[2]), &direction);
        direction.normalize();
        // A zero reference axis or a parent scaled to nothing gives no heading to turn to.
        if (axes.lengthSquared() < 0.5f || direction.lengthSquared() < 0.5f) return;
        _owner->setRotationQuat(rotationBetween(axes, direction));
    }
}

}  // namespace tern
