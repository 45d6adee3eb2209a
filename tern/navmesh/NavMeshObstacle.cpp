/*
 * Keeps a node and a cylinder in Detour's tile cache in step. Entering a scene registers the
 * component with the scene's navigation mesh, and addTo then stores the tile cache and the
 * obstacle reference that the later calls work through. That reference also serves as the mark of
 * being in a mesh, so removal and detaching both reset it. Around a tile-cache step, preUpdate
 * carries node changes to the obstacle and postUpdate carries the obstacle's values back.
 */
#include "tern/navmesh/NavMeshObstacle.h"

#include <DetourTileCache.h>

#include "tern/math/Mat4.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern {

const std::string& NavMeshObstacle::getNavMeshObstacleComponentName() {
    static const std::string name = "___NavMeshObstacleComponent___";
    return name;
}

NavMeshObstacle* NavMeshObstacle::create(float radius, float height) {
    auto* obstacle = new NavMeshObstacle();
    if (obstacle->initWith(radius, height)) {
        obstacle->autorelease();
        return obstacle;
    }
    delete obstacle;
    return nullptr;
}

bool NavMeshObstacle::initWith(float radius, float height) {
    _radius = radius;
    _height = height;
    setName(getNavMeshObstacleComponentName());
    return true;
}

void NavMeshObstacle::onEnter() {
    // A valid reference means the obstacle is already in a mesh; going on would add a second
    // cylinder.
    if (_obstacleId != INVALID_ID) return;
    Component::onEnter();
    Scene* scene = _owner ? _owner->getScene() : nullptr;
    if (scene && scene->getNavMesh()) scene->getNavMesh()->addNavMeshObstacle(this);
}

void NavMeshObstacle::onExit() {
    if (_obstacleId == INVALID_ID) return;
    Component::onExit();
    Scene* scene = _owner ? _owner->getScene() : nullptr;
    if (scene && scene->getNavMesh()) scene->getNavMesh()->removeNavMeshObstacle(this);
}

void NavMeshObstacle::addTo(dtTileCache* tileCache) {
    _tileCache = tileCache;
    const Mat4 world = _owner ? _owner->getNodeToWorldTransform() : Mat4();
    // Elements 12 to 14 are the matrix's translation. Detour takes the position as the centre of
    // the cylinder's base, so the obstacle extends upward from the node.
    const float pos[3] = {world.m[12], world.m[13], world.m[14]};
    tileCache->addObstacle(pos, _radius, _height, &_obstacleId);
}

void NavMeshObstacle::removeFrom(dtTileCache* /*tileCache*/) {
    // Works on the tile cache remembered by addTo, not on the argument.
    if (_tileCache) _tileCache->removeObstacle(_obstacleId);
    _tileCache = nullptr;
    _obstacleId = INVALID_ID;
}

void NavMeshObstacle::detachFromNavMesh() {
    _tileCache = nullptr;
    _obstacleId = INVALID_ID;
}

void NavMeshObstacle::preUpdate(float /*delta*/) {
    // The two low bits of the flag are independent: its initial 3 passes both this test and the
    // one for 2 in postUpdate.
    if (_syncFlag & 1) syncToObstacle();
}

void NavMeshObstacle::postUpdate(float /*delta*/) {
    if (_syncFlag & 2) syncToNode();
}

void NavMeshObstacle::syncToObstacle() {
    if (!_tileCache || !_owner) return;
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    if (!obstacle) return;
    const Mat4 world = _owner->getNodeToWorldTransform();
    const float* pos = obstacle->cylinder.pos;
    // Exact comparison suits this test, because the obstacle holds copies of the floats it was
    // added with. Detour can't move or resize an obstacle in place, so a radius going from 1 to 2
    // means a removal and an addition, and the addition writes a new reference.
    if (world.m[12] != pos[0] || world.m[13] != pos[1] || world.m[14] != pos[2] ||
        obstacle->cylinder.radius != _radius || obstacle->cylinder.height != _height) {
        _tileCache->removeObstacle(_obstacleId);
        const float newPos[3] = {world.m[12], world.m[13], world.m[14]};
        _tileCache->addObstacle(newPos, _radius, _height, &_obstacleId);
    }
}

void NavMeshObstacle::syncToNode() {
    if (!_tileCache || !_owner) return;
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    if (!obstacle) return;
    Vec3 position(obstacle->cylinder.pos[0], obstacle->cylinder.pos[1], obstacle->cylinder.pos[2]);
    // The obstacle lies in world space but a node's position is relative to its parent: under an
    // unrotated, unscaled parent at (10, 0, 0), an obstacle at (12, 0, 0) puts the node at (2, 0,
    // 0).
    if (Node* parent = _owner->getParent()) parent->getWorldToNodeTransform().transformPoint(&position);
    _owner->setPosition3D(position);
    _radius = obstacle->cylinder.radius;
    _height = obstacle->cylinder.height;
}

}  // namespace tern
