// 100 crowd agents walking back and forth across the navigation-mesh fixture (a floor with a box in
// the middle), each on a node of a scene: time per iteration is one navigation update at 30 Hz
// (agents and obstacles synced, crowd and tile cache stepped). Also one smoothed path query.
#include <benchmark/benchmark.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/navmesh/NavMeshAgent.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

const char* const kNav = TERN_TEST_DATA_DIR "/navmesh/floor_box_link.bin";
const char* const kGeom = TERN_TEST_DATA_DIR "/navmesh/floor_box_link.gset";

void BM_NavMeshUpdateHundredAgents(benchmark::State& state) {
    NavMesh* mesh = NavMesh::create(kNav, kGeom);
    if (!mesh) {
        state.SkipWithError("fixture missing");
        return;
    }
    Scene* scene = Scene::create();
    scene->retain();
    scene->setNavMesh(mesh);
    scene->onEnter();
    // Two columns of 50 along the floor's left and right edges, each walking to the other side.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> homes;
    for (int i = 0; i < 100; ++i) {
        const Vec3 home(i < 50 ? 1.5f : 27.3f, 0, 1.0f + float(i % 50) * 0.54f);
        NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
        Node* node = Node::create();
        node->setPosition3D(home);
        node->addComponent(agent);
        scene->addChild(node);
        agents.push_back(agent);
        homes.push_back(home);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    int frame = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) {
            const bool out = (frame / 240) % 2 == 0;
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->move(out ? Vec3(28.8f - homes[i].x, 0, 28.8f - homes[i].z) : homes[i]);
        }
        scene->stepPhysicsAndNavigation(1.0f / 30);
        frame++;
    }
    scene->onExit();
    scene->release();
}
BENCHMARK(BM_NavMeshUpdateHundredAgents)->Unit(benchmark::kMillisecond)->Iterations(960);

void BM_NavMeshFindPathRoundTheBox(benchmark::State& state) {
    NavMesh* mesh = NavMesh::create(kNav, kGeom);
    if (!mesh) {
        state.SkipWithError("fixture missing");
        return;
    }
    mesh->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    std::vector<Vec3> path;
    for (auto _ : state) {
        path.clear();
        mesh->findPath(Vec3(6, 0, 15), Vec3(24, 0, 15), path);
        benchmark::DoNotOptimize(path.data());
    }
    mesh->release();
}
BENCHMARK(BM_NavMeshFindPathRoundTheBox)->Unit(benchmark::kMicrosecond);

}  // namespace
