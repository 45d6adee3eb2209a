// The scene's navigation-mesh members: the scene graph sits below this folder, so they are defined here.
#include "tern/navmesh/NavMesh.h"
#include "tern/scene/Scene.h"

namespace tern {

void Scene::setNavMesh(NavMesh* navMesh) { replaceSimulation(_navMesh, navMesh); }

NavMesh* Scene::getNavMesh() const { return static_cast<NavMesh*>(_navMesh); }

}  // namespace tern
