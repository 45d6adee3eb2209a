#pragma once
// A scene's navigation service over Recast/Detour: a tile-cache navigation mesh loaded from a
// navigation-data file, the off-mesh connections of a geometry file, a crowd of up to 128 agents
// and a table of tile-cache obstacles. A scene holding a mesh updates it every frame (agents and
// obstacles copy their nodes in, the crowd and the tile cache step, the results go back to the
// nodes) and can debug-draw it through one camera. Agents and obstacles are node components that
// register themselves when their node enters the scene. Main thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "tern/math/Vec3.h"
#include "tern/navmesh/NavMeshDebugDraw.h"
#include "tern/scene/SceneSimulation.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace tern {

class Data;
class FastLZCompressor;
class LinearAllocator;
class MeshProcess;
class NavMeshAgent;
class NavMeshObstacle;
class Renderer;
struct GeomData;

class NavMesh : public SceneSimulation {
public:
    static constexpr int MAX_AGENTS = 128;

    // Autoreleased mesh loaded from the two files (found through the search paths); null, with one log
    // line, when either is missing, empty or broken.
    static NavMesh* create(const std::string& navFilePath, const std::string& geomFilePath);
    // The same from the files' bytes.
    static NavMesh* createWithData(const Data& navData, const Data& geomData);

    // One navigation step: agents and obstacles sync in, the crowd and the tile cache step, they
    // sync back. Seconds.
    void update(float deltaTime);

    // Into the first free slot, where the mesh retains it; nothing when the table is full.
    void addNavMeshAgent(NavMeshAgent* agent);
    void removeNavMeshAgent(NavMeshAgent* agent);
    void addNavMeshObstacle(NavMeshObstacle* obstacle);
    void removeNavMeshObstacle(NavMeshObstacle* obstacle);

    // Appends the smoothed path from start to end (steps of 0.5, at most 2048 points, over off-mesh
    // connections) to pathPoints; appends nothing when no corridor joins them.
    void findPath(const Vec3& start, const Vec3& end, std::vector<Vec3>& pathPoints);

    void setDebugDrawEnable(bool enable) { _debugDrawEnabled = enable; }
    bool isDebugDrawEnabled() const { return _debugDrawEnabled; }
    // Records the mesh, obstacles, agents and off-mesh connections and queues them with the renderer.
    void debugDraw(Renderer* renderer);

    // A scene owning the mesh steps and draws it through these.
    void stepSimulation(float deltaTime) override { update(deltaTime); }
    bool drawsSimulationDebug() const override { return _debugDrawEnabled; }
    void drawSimulationDebug(Renderer* renderer) override { debugDraw(renderer); }

    // The tables keep slot positions: an empty slot is null.
    const std::vector<NavMeshAgent*>& getAgents() const { return _agentList; }
    const std::vector<NavMeshObstacle*>& getObstacles() const { return _obstacleList; }
    const GeomData* getGeomData() const { return _geomData; }
    dtNavMesh* getDetourNavMesh() const { return _navMesh; }
    dtNavMeshQuery* getNavMeshQuery() const { return _navMeshQuery; }
    dtTileCache* getTileCache() const { return _tileCache; }
    dtCrowd* getCrowd() const { return _crowd; }
    const NavMeshDebugDraw& getDebugDrawer() const { return _debugDraw; }

protected:
    NavMesh();
    ~NavMesh() override;

    bool initWithFilePath(const std::string& navFilePath, const std::string& geomFilePath);
    bool read();
    bool loadGeomFile();
    bool loadNavMeshFile();
    bool loadGeomData(const Data& data);
    bool loadNavMeshData(const Data& data);

    void dtDraw();
    void drawObstacles();
    void drawAgents();
    void drawOffMeshConnections();

private:
    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _navMeshQuery = nullptr;
    dtCrowd* _crowd = nullptr;
    dtTileCache* _tileCache = nullptr;
    LinearAllocator* _allocator = nullptr;
    FastLZCompressor* _compressor = nullptr;
    MeshProcess* _meshProcess = nullptr;
    GeomData* _geomData = nullptr;
    std::vector<NavMeshAgent*> _agentList;        // one reference per filled slot
    std::vector<NavMeshObstacle*> _obstacleList;  // one reference per filled slot
    NavMeshDebugDraw _debugDraw;
    std::string _navFilePath;
    std::string _geomFilePath;
    bool _debugDrawEnabled = false;
};

// Cuts the next row of text from `buf` (at most len - 1 characters; leading blanks and empty lines
// are skipped, carriage returns dropped) into `row`, zero-terminated. Returns where the next row starts.
const char* parseRow(const char* buf, const char* bufEnd, char* row, int len);

}  // namespace tern
