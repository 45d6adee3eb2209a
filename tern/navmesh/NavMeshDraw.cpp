// The debug view of a navigation mesh: obstacles, the mesh with the query's closed list, agents and
// off-mesh connections, recorded through Recast's drawing utilities.
#include "tern/navmesh/NavMesh.h"

#include <DebugDraw.h>
#include <DetourCrowd.h>
#include <DetourDebugDraw.h>
#include <DetourTileCache.h>

#include "tern/navmesh/NavMeshAgent.h"
#include "tern/navmesh/NavMeshObstacle.h"
#include "tern/navmesh/NavMeshUtils.h"

namespace tern {

namespace {

// The colour follows the state of the agent's move request and shifts further toward violet as the
// request goes from queue to path search. duLerpCol weighs its second colour by the last argument
// out of 255: a requesting or queued agent gets (220 * 223 + 128 * 32) / 255 = 208 for red and
// (208, 192, 224) in all, one waiting for its path (173, 109, 237). States without a case, such as
// a valid target, keep the plain grey.
unsigned int agentBodyColour(unsigned char targetState, int alpha) {
    const unsigned int start = duRGBA(220, 220, 220, alpha);
    switch (targetState) {
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        return duLerpCol(start, duRGBA(128, 0, 255, alpha), 32);
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        return duLerpCol(start, duRGBA(128, 0, 255, alpha), 128);
    case DT_CROWDAGENT_TARGET_FAILED:
        return duRGBA(255, 32, 16, alpha);
    case DT_CROWDAGENT_TARGET_VELOCITY:
        return duLerpCol(start, duRGBA(64, 255, 0, alpha), 128);
    default:
        return start;
    }
}

}  // namespace

void NavMesh::debugDraw(Renderer* renderer) {
    if (!_debugDrawEnabled) return;
    // Dropping the previous recording first keeps primitives from piling up over repeated calls.
    _debugDraw.clear();
    dtDraw();
    _debugDraw.draw(renderer);
}

void NavMesh::dtDraw() {
    // Obstacles are recorded while depth writes are on. The mesh, agents and connections follow
    // with them off, so these translucent layers don't hide one another, and the last step turns
    // them on again for whatever is recorded next.
    drawObstacles();
    _debugDraw.depthMask(false);
    // The loader creates the mesh first and the query near its end, so a load that stopped between
    // them leaves a mesh without a query.
    if (_navMesh && _navMeshQuery)
        duDebugDrawNavMeshWithClosedList(&_debugDraw, *_navMesh, *_navMeshQuery,
                                         DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
    drawAgents();
    drawOffMeshConnections();
    _debugDraw.depthMask(true);
}

void NavMesh::drawObstacles() {
    if (!_tileCache) return;
    for (NavMeshObstacle* obstacle : _obstacleList) {
        if (!obstacle) continue;
        const dtTileCacheObstacle* ob = _tileCache->getObstacleByRef(obstacle->getObstacleId());
        // A reference whose obstacle slot has been freed or reused gives null here.
        if (!ob || ob->state == DT_OBSTACLE_EMPTY) continue;
        float bmin[3];
        float bmax[3];
        // The cylinder is drawn inside its bounding box: radius 1 and height 2 at (5, 0, 5) give
        // the corners (4, 0, 4) and (6, 2, 6).
        _tileCache->getObstacleBounds(ob, bmin, bmax);
        unsigned int colour = 0;
        if (ob->state == DT_OBSTACLE_PROCESSING)
            colour = duRGBA(255, 255, 0, 128);
        else if (ob->state == DT_OBSTACLE_PROCESSED)
            colour = duRGBA(255, 192, 0, 192);
        else if (ob->state == DT_OBSTACLE_REMOVING)
            colour = duRGBA(220, 0, 0, 128);
        duDebugDrawCylinder(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], colour);
        duDebugDrawCylinderWire(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], duDarkenCol(colour),
                                2.0f);
    }
}

void NavMesh::drawAgents() {
    if (!_crowd) return;
    for (NavMeshAgent* agent : _agentList) {
        if (!agent) continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getAgentId());
        if (!ag) continue;
        const float* p = ag->npos;
        const float r = agent->getRadius();
        const float h = agent->getHeight();
        duDebugDrawCircle(&_debugDraw, p[0], p[1], p[2], r, duRGBA(0, 0, 0, 32), 2.0f);
        // The body starts a tenth of the radius above the ground circle, 0.06 for a radius of 0.6,
        // which keeps its base apart from that circle.
        duDebugDrawCylinder(&_debugDraw, p[0] - r, p[1] + r * 0.1f, p[2] - r, p[0] + r, p[1] + h, p[2] + r,
                            agentBodyColour(ag->targetState, 128));
    }
    // A second pass puts the top circles and velocity arrows after all the bodies, so no
    // translucent body is blended over them.
    for (NavMeshAgent* agent : _agentList) {
        if (!agent) continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getAgentId());
        if (!ag) continue;
        const float* p = ag->npos;
        const float r = ag->params.radius;
        const float h = ag->params.height;
        duDebugDrawCircle(&_debugDraw, p[0], p[1] + h, p[2], r, agentBodyColour(ag->targetState, 192), 2.0f);
        // The arrow ends where one second at the present velocity would take the agent; the 0
        // leaves its tail without a head.
        duDebugDrawArrow(&_debugDraw, p[0], p[1] + h, p[2], p[0] + ag->vel[0], p[1] + h + ag->vel[1], p[2] + ag->vel[2],
                         0.0f, 0.4f, duRGBA(0, 0, 0, 160), 2.0f);
    }
}

void NavMesh::drawOffMeshConnections() {
    if (!_geomData) return;
    const unsigned int connectionColour = duRGBA(192, 0, 128, 192);
    const unsigned int baseColour = duRGBA(0, 0, 0, 64);
    // One line batch holds all connections. The duAppend functions only add vertices to an open
    // batch, so they must stay between begin and end, and the vertices given by hand must come in
    // pairs.
    _debugDraw.begin(DU_DRAW_LINES, 2.0f);
    for (int i = 0; i < _geomData->connectionCount; ++i) {
        // Six floats for each connection: number 2 starts at index 12, with its end point at 15.
        const float* v = &_geomData->connectionVerts[i * 6];
        _debugDraw.vertex(v[0], v[1], v[2], baseColour);
        _debugDraw.vertex(v[0], v[1] + 0.2f, v[2], baseColour);
        _debugDraw.vertex(v[3], v[4], v[5], baseColour);
        _debugDraw.vertex(v[3], v[4] + 0.2f, v[5], baseColour);
        duAppendCircle(&_debugDraw, v[0], v[1] + 0.1f, v[2], _geomData->connectionRadii[i], baseColour);
        duAppendCircle(&_debugDraw, v[3], v[4] + 0.1f, v[5], _geomData->connectionRadii[i], baseColour);
        // The arc rises by a quarter of the connection's length, 1 unit for one 4 units long. The
        // far end has an arrow head in either case, the start only when direction bit 0 marks the
        // connection as two-way.
        duAppendArc(&_debugDraw, v[0], v[1], v[2], v[3], v[4], v[5], 0.25f,
                    (_geomData->connectionDirections[i] & 1) ? 0.6f : 0.0f, 0.6f, connectionColour);
    }
    _debugDraw.end();
}

}  // namespace tern
