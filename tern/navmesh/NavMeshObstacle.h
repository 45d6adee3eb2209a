#pragma once
// A node component that puts an upright cylinder obstacle into the navigation mesh's tile cache at its
// node's world position. The tile cache cuts it out of the tiles it touches at its next steps, so
// agents and paths go round it. A moved node, or a new radius or height, replaces the obstacle before
// the next tile-cache step; after the step the node takes the obstacle's place. Main thread only.
#include <cstdint>
#include <string>

#include "tern/scene/Component.h"

class dtTileCache;

namespace tern {

class NavMeshObstacle : public Component {
public:
    static constexpr uint32_t INVALID_ID = 0xFFFFFFFFu;

    // Autoreleased; never null.
    static NavMeshObstacle* create(float radius, float height);
    static const std::string& getNavMeshObstacleComponentName();

    // A changed value replaces the tile cache's obstacle at the next step.
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    void setHeight(float height) { _height = height; }
    float getHeight() const { return _height; }

    // The tile cache's reference; INVALID_ID while in no tile cache.
    uint32_t getObstacleId() const { return _obstacleId; }
    dtTileCache* getTileCache() const { return _tileCache; }

    void onEnter() override;
    void onExit() override;

    // Called by the navigation mesh.
    void addTo(dtTileCache* tileCache);
    void removeFrom(dtTileCache* tileCache);
    // The mesh is going: forget its tile cache without touching it.
    void detachFromNavMesh();
    void preUpdate(float delta);
    void postUpdate(float delta);

protected:
    NavMeshObstacle() = default;
    ~NavMeshObstacle() override = default;
    bool initWith(float radius, float height);

private:
    void syncToObstacle();
    void syncToNode();

    float _radius = 0;
    float _height = 0;
    int _syncFlag = 3;  // bit 1: node to obstacle, bit 2: obstacle to node
    uint32_t _obstacleId = INVALID_ID;
    dtTileCache* _tileCache = nullptr;  // not owned
};

}  // namespace tern
