#pragma once
// The navigation-mesh fixture (tools/generate/make-navmesh-fixture.cpp): a 28.8 x 28.8 floor at y 0 with a
// 6 x 6 box from (12, 12) to (18, 18) in x and z, 2 high, and one off-mesh connection from (10, 0, 15)
// onto the box's top at (13.5, 2, 15).
#include <gtest/gtest.h>

#include <string>

#include "platform/FileTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/navmesh/NavMesh.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern::test {

inline const std::string kFixtureNav = TERN_TEST_DATA_DIR "/navmesh/floor_box_link.bin";
inline const std::string kFixtureGeom = TERN_TEST_DATA_DIR "/navmesh/floor_box_link.gset";

inline Data dataOf(const std::string& bytes) {
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), int64_t(bytes.size()));
    return data;
}

// The fixture mesh, retained for the caller (autorelease pools are drained between tests).
inline NavMesh* loadFixture() {
    NavMesh* mesh = NavMesh::create(kFixtureNav, kFixtureGeom);
    if (mesh) mesh->retain();
    return mesh;
}

class NavMeshFixtureTest : public testing::Test {
protected:
    void SetUp() override {
        mesh = loadFixture();
        ASSERT_NE(mesh, nullptr);
    }
    void TearDown() override {
        if (mesh) mesh->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    NavMesh* mesh = nullptr;
};

// The fixture mesh in a scene on stage; nodes added to the scene register their components.
class NavMeshSceneTest : public NavMeshFixtureTest {
protected:
    void SetUp() override {
        NavMeshFixtureTest::SetUp();
        scene = Scene::create();
        ASSERT_NE(scene, nullptr);
        scene->retain();
        scene->setNavMesh(mesh);
        scene->onEnter();
    }
    void TearDown() override {
        if (scene) {
            scene->onExit();
            scene->release();
        }
        NavMeshFixtureTest::TearDown();
    }

    // A node at the position carrying the component, added to the scene (so it registers).
    Node* place(Component* component, const Vec3& position) {
        Node* node = Node::create();
        node->setPosition3D(position);
        node->addComponent(component);
        scene->addChild(node);
        return node;
    }
    void step(int frames, float dt = 1.0f / 30) {
        for (int i = 0; i < frames; ++i) scene->stepPhysicsAndNavigation(dt);
    }

    Scene* scene = nullptr;
};

}  // namespace tern::test
