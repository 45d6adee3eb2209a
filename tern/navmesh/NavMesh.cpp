/*
 * Owns a Detour navigation mesh with its query, crowd and tile cache, steps the agents and
 * obstacles registered with it, and answers path queries. Loading takes the geometry before the
 * navigation data. Agents and obstacles sit in slot lists where null marks a free place; an
 * occupied slot holds one reference, taken on adding and dropped on removal or destruction.
 * findPath uses only the query and mesh, not the crowd, and walks a polygon corridor in short
 * steps to produce points.
 */
#include "tern/navmesh/NavMesh.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "tern/base/Data.h"
#include "tern/navmesh/NavMeshAgent.h"
#include "tern/navmesh/NavMeshObstacle.h"
#include "tern/navmesh/NavMeshUtils.h"

namespace tern {

NavMesh* NavMesh::create(const std::string& navFilePath, const std::string& geomFilePath) {
    auto* mesh = new NavMesh();
    if (mesh->initWithFilePath(navFilePath, geomFilePath)) {
        mesh->autorelease();
        return mesh;
    }
    // Loading can fail halfway, so the destructor must cope with a mesh whose later members were
    // not set up.
    delete mesh;
    return nullptr;
}

NavMesh* NavMesh::createWithData(const Data& navData, const Data& geomData) {
    auto* mesh = new NavMesh();
    if (mesh->loadGeomData(geomData) && mesh->loadNavMeshData(navData)) {
        mesh->autorelease();
        return mesh;
    }
    delete mesh;
    return nullptr;
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    // Agents and obstacles may outlive the mesh: they forget its crowd and tile cache first.
    for (NavMeshAgent* agent : _agentList)
        if (agent) agent->detachFromNavMesh();
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle) obstacle->detachFromNavMesh();

    // dtTileCache does not own its allocator, compressor or mesh process, so they are deleted
    // separately, and only after the cache that points to them.
    dtFreeTileCache(_tileCache);
    _tileCache = nullptr;
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    dtFreeNavMesh(_navMesh);
    _navMesh = nullptr;
    dtFreeNavMeshQuery(_navMeshQuery);
    _navMeshQuery = nullptr;
    delete _allocator;
    _allocator = nullptr;
    delete _compressor;
    _compressor = nullptr;
    delete _meshProcess;
    _meshProcess = nullptr;
    delete _geomData;
    _geomData = nullptr;

    // The references are dropped last: the detach loops above need these objects alive, and a
    // release may destroy them.
    for (NavMeshAgent* agent : _agentList)
        if (agent) agent->release();
    _agentList.clear();
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle) obstacle->release();
    _obstacleList.clear();
}

bool NavMesh::initWithFilePath(const std::string& navFilePath, const std::string& geomFilePath) {
    _navFilePath = navFilePath;
    _geomFilePath = geomFilePath;
    return read();
}

bool NavMesh::read() { return loadGeomFile() && loadNavMeshFile(); }

void NavMesh::update(float deltaTime) {
    for (NavMeshAgent* agent : _agentList)
        if (agent) agent->preUpdate(deltaTime);
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle) obstacle->preUpdate(deltaTime);
    if (_crowd) _crowd->update(deltaTime, nullptr);
    // Detour rebuilds at most one affected tile per call, so a change that touches several tiles
    // takes several updates to show fully in the mesh.
    if (_tileCache) _tileCache->update(deltaTime, _navMesh);
    for (NavMeshAgent* agent : _agentList)
        if (agent) agent->postUpdate(deltaTime);
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle) obstacle->postUpdate(deltaTime);
}

void NavMesh::addNavMeshAgent(NavMeshAgent* agent) {
    auto slot = std::find(_agentList.begin(), _agentList.end(), nullptr);
    // With no free slot the agent is neither attached nor retained, and the caller gets no signal.
    if (slot == _agentList.end()) return;
    agent->addTo(_crowd);
    agent->setNavMeshQuery(_navMeshQuery);
    agent->retain();
    *slot = agent;
}

void NavMesh::removeNavMeshAgent(NavMeshAgent* agent) {
    auto slot = std::find(_agentList.begin(), _agentList.end(), agent);
    // The null test is needed because searching for null would match a free slot.
    if (!agent || slot == _agentList.end()) return;
    agent->removeFrom(_crowd);
    agent->setNavMeshQuery(nullptr);
    *slot = nullptr;
    // Last, since this may be the final reference and the calls above still use the agent.
    agent->release();
}

void NavMesh::addNavMeshObstacle(NavMeshObstacle* obstacle) {
    auto slot = std::find(_obstacleList.begin(), _obstacleList.end(), nullptr);
    if (slot == _obstacleList.end()) return;
    obstacle->addTo(_tileCache);
    obstacle->retain();
    *slot = obstacle;
}

void NavMesh::removeNavMeshObstacle(NavMeshObstacle* obstacle) {
    auto slot = std::find(_obstacleList.begin(), _obstacleList.end(), obstacle);
    if (!obstacle || slot == _obstacleList.end()) return;
    // Leaves the tile cache while the slot's reference still keeps the obstacle alive.
    obstacle->removeFrom(_tileCache);
    *slot = nullptr;
    obstacle->release();
}

// Finds a corridor of polygons, then slides a point along it, appending each position. Points go
// after whatever pathPoints already holds, and nothing is added when no corridor is found.
void NavMesh::findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& pathPoints) {
    if (!_navMeshQuery) return;
    constexpr int kMaxPolys = 256;
    constexpr int kMaxSmooth = 2048;
    constexpr int kMaxVisited = 16;
    constexpr float kStepSize = 0.5f;
    constexpr float kSlop = 0.01f;
    // Half sizes, so each end is matched to a polygon within a box 4 wide, 8 high and 4 deep. If
    // there is none, its reference stays 0 and the path search yields no polygons.
    const float halfExtents[3] = {2, 4, 2};

    const dtQueryFilter filter;
    const float startPos[3] = {start.x, start.y, start.z};
    const float endPos[3] = {end.x, end.y, end.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    _navMeshQuery->findNearestPoly(startPos, halfExtents, &filter, &startRef, nullptr);
    _navMeshQuery->findNearestPoly(endPos, halfExtents, &filter, &endRef, nullptr);

    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    _navMeshQuery->findPath(startRef, endRef, startPos, endPos, &filter, polys, &npolys, kMaxPolys);
    if (npolys <= 0) return;

    auto append = [&pathPoints](const float* p) { pathPoints.emplace_back(p[0], p[1], p[2]); };
    float iterPos[3];
    float targetPos[3];
    _navMeshQuery->closestPointOnPoly(startRef, startPos, iterPos, nullptr);
    // Uses the last corridor polygon rather than endRef: when the end cannot be reached, Detour
    // returns a partial path, and the target becomes the nearest point on its final polygon.
    _navMeshQuery->closestPointOnPoly(polys[npolys - 1], endPos, targetPos, nullptr);
    append(iterPos);
    int count = 1;

    while (npolys > 0 && count < kMaxSmooth) {
        float steerPos[3];
        unsigned char steerPosFlag = 0;
        dtPolyRef steerPosRef = 0;
        if (!getSteerTarget(_navMeshQuery, iterPos, targetPos, kSlop, polys, npolys, steerPos, steerPosFlag,
                            steerPosRef))
            break;
        const bool endOfPath = (steerPosFlag & DT_STRAIGHTPATH_END) != 0;
        const bool offMeshConnection = (steerPosFlag & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;

        // A step of kStepSize towards the steer point, or onto it when it is the end or a link.
        float delta[3];
        dtVsub(delta, steerPos, iterPos);
        float len = std::sqrt(dtVdot(delta, delta));
        // The factor scales delta. A steer point 2 units away gives 0.25, a move of 0.5; an end
        // point 0.2 away gives 1 and is hit exactly. An ordinary corner 0.2 away gives 2.5 and is
        // overshot, with moveAlongSurface keeping the result on the mesh.
        len = (endOfPath || offMeshConnection) && len < kStepSize ? 1.0f : kStepSize / len;
        float moveTarget[3];
        dtVmad(moveTarget, iterPos, delta, len);

        float result[3];
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        _navMeshQuery->moveAlongSurface(polys[0], iterPos, moveTarget, &filter, result, visited, &nvisited,
                                        kMaxVisited);
        // The move may have crossed into other polygons, so the corridor is patched with those
        // visited; the code below relies on polys[0] being the polygon under the new position.
        npolys = fixupCorridor(polys, npolys, kMaxPolys, visited, nvisited);
        npolys = fixupShortcuts(polys, npolys, _navMeshQuery);

        // moveAlongSurface does not fit the height to the surface, so it is looked up separately.
        float height = 0;
        _navMeshQuery->getPolyHeight(polys[0], result, &height);
        result[1] = height;
        dtVcopy(iterPos, result);

        if (endOfPath && inRange(iterPos, steerPos, kSlop, 1.0f)) {
            dtVcopy(iterPos, targetPos);
            if (count < kMaxSmooth) {
                append(iterPos);
                count++;
            }
            break;
        }
        if (offMeshConnection && inRange(iterPos, steerPos, kSlop, 1.0f)) {
            // Drop the corridor up to the connection, keeping the polygon before it.
            dtPolyRef prevRef = 0;
            dtPolyRef polyRef = polys[0];
            int npos = 0;
            // With corridor A, B, C, D and the connection at C, the loop ends with prevRef B,
            // polyRef C and npos 3, leaving only D in the corridor.
            while (npos < npolys && polyRef != steerPosRef) {
                prevRef = polyRef;
                polyRef = polys[npos];
                npos++;
            }
            for (int i = npos; i < npolys; ++i) polys[i - npos] = polys[i];
            npolys -= npos;

            float connectionStart[3];
            float connectionEnd[3];
            // prevRef tells Detour from which side the link is entered, and so which end is the
            // start.
            if (dtStatusSucceed(
                    _navMesh->getOffMeshConnectionPolyEndPoints(prevRef, polyRef, connectionStart, connectionEnd))) {
                if (count < kMaxSmooth) {
                    append(connectionStart);
                    // The limit holds even with the extra point, because kMaxSmooth is even: from
                    // 2046 the count goes to 2047, is odd, and stops at 2048.
                    count++;
                    // An odd count would make the pair-wise drawing of the path skip the connection.
                    if (count & 1) {
                        append(connectionStart);
                        count++;
                    }
                }
                // Jumps across the link without stepping; the append below records the landing
                // point.
                dtVcopy(iterPos, connectionEnd);
                float endHeight = 0;
                _navMeshQuery->getPolyHeight(polys[0], iterPos, &endHeight);
                iterPos[1] = endHeight;
            }
        }
        if (count < kMaxSmooth) {
            append(iterPos);
            count++;
        }
    }
}

}  // namespace tern
