// Navigation-mesh files: the bytes before the first "TEST" are the geometry file, the rest the
// navigation data (which begins with that magic). Any input must load into a usable mesh or be
// refused cleanly; a mesh that loads must answer a path query and take a step with an agent and an
// obstacle.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/MutedLog.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/navmesh/NavMeshAgent.h"
#include "tern/navmesh/NavMeshObstacle.h"
#include "tern/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), data ? size : 0);
    const size_t split = std::min(input.find("TEST"), input.size());
    tern::Data geom;
    tern::Data nav;
    geom.copy(reinterpret_cast<const unsigned char*>(input.data()), int64_t(split));
    nav.copy(reinterpret_cast<const unsigned char*>(input.data()) + split, int64_t(input.size() - split));

    if (tern::NavMesh* mesh = tern::NavMesh::createWithData(nav, geom)) {
        std::vector<tern::Vec3> path;
        mesh->findPath(tern::Vec3(1, 0, 1), tern::Vec3(20, 0, 20), path);
        tern::Node* walker = tern::Node::create();
        tern::NavMeshAgent* agent = tern::NavMeshAgent::create(tern::NavMeshAgentParam());
        walker->addComponent(agent);
        mesh->addNavMeshAgent(agent);
        agent->move(tern::Vec3(20, 0, 20));
        tern::Node* post = tern::Node::create();
        post->setPosition3D(tern::Vec3(10, 0, 10));
        tern::NavMeshObstacle* obstacle = tern::NavMeshObstacle::create(1, 2);
        post->addComponent(obstacle);
        mesh->addNavMeshObstacle(obstacle);
        for (int i = 0; i < 3; ++i) mesh->update(0.1f);
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
