// A pile of 1,000 falling boxes on a floor, stepped at 60 Hz: the bare world, and the same pile on
// nodes synced by components in a scene made with physics. Time per iteration is one step.
#include <benchmark/benchmark.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/physics3d/Physics3DComponent.h"
#include "tern/physics3d/Physics3DRigidBody.h"
#include "tern/physics3d/Physics3DShape.h"
#include "tern/physics3d/Physics3DWorld.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

constexpr int kSide = 10;  // 10 x 10 x 10 boxes
constexpr int kSteps = 240;

Physics3DRigidBody* body(Physics3DShape* shape, float mass, const Vec3& at) {
    Physics3DRigidBodyDes des;
    des.mass = mass;
    des.shape = shape;
    Mat4::createTranslation(at, &des.startTransform);
    return Physics3DRigidBody::create(&des);
}

Vec3 gridPlace(int i) {
    // Loosely stacked and staggered, so that the pile topples and keeps its contacts busy.
    const int x = i % kSide, z = (i / kSide) % kSide, y = i / (kSide * kSide);
    return Vec3(float(x) * 1.1f + float(y % 2) * 0.3f, 1.0f + float(y) * 1.2f, float(z) * 1.1f + float(y % 3) * 0.2f);
}

void BM_Physics3DStepThousandBodies(benchmark::State& state) {
    Physics3DWorldDes des;
    Physics3DWorld* world = Physics3DWorld::create(&des);
    world->retain();
    world->addPhysics3DObject(body(Physics3DShape::createBox(Vec3(100, 2, 100)), 0, Vec3(5, -1, 5)));
    Physics3DShape* box = Physics3DShape::createBox(Vec3(1, 1, 1));
    for (int i = 0; i < kSide * kSide * kSide; ++i) world->addPhysics3DObject(body(box, 1, gridPlace(i)));
    PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) world->stepSimulate(1.0f / 60);
    world->release();
}
BENCHMARK(BM_Physics3DStepThousandBodies)->Unit(benchmark::kMillisecond)->Iterations(kSteps);

void BM_Physics3DStepThousandBodiesOnNodes(benchmark::State& state) {
    Scene* scene = Scene::createWithPhysics();
    scene->retain();
    scene->onEnter();
    Physics3DWorld* world = scene->getPhysics3DWorld();
    world->addPhysics3DObject(body(Physics3DShape::createBox(Vec3(100, 2, 100)), 0, Vec3(5, -1, 5)));
    Physics3DShape* box = Physics3DShape::createBox(Vec3(1, 1, 1));
    for (int i = 0; i < kSide * kSide * kSide; ++i) {
        Node* node = Node::create();
        node->setPosition3D(gridPlace(i));
        node->addComponent(Physics3DComponent::create(body(box, 1, gridPlace(i))));
        scene->addChild(node);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) scene->stepPhysicsAndNavigation(1.0f / 60);
    scene->onExit();
    scene->release();
}
BENCHMARK(BM_Physics3DStepThousandBodiesOnNodes)->Unit(benchmark::kMillisecond)->Iterations(kSteps);

}  // namespace
