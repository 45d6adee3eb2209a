// The scene's 3D physics members: the scene graph sits below this folder, so they are defined here.
#include "tern/physics3d/Physics3DWorld.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace tern {

Scene* Scene::createWithPhysics() {
    auto* ret = new Scene();
    if (ret->initWithPhysics()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Scene::initWithPhysics() {
    if (!_director) return false;
    setContentSize(_director->getWinSize());
    Physics3DWorldDes descriptor;
    Physics3DWorld* world = Physics3DWorld::create(&descriptor);
    if (!world) return false;
    replaceSimulation(_physics3DWorld, world);
    return true;
}

Physics3DWorld* Scene::getPhysics3DWorld() const { return static_cast<Physics3DWorld*>(_physics3DWorld); }

}  // namespace tern
