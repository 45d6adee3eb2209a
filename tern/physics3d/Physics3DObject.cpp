/*
 * Keeps the world's record of its objects in step with each object's world pointer, so that a
 * destroyed or moved object is forgotten by the world it named.
 */
#include "tern/physics3d/Physics3DObject.h"

#include "tern/physics3d/Physics3DWorld.h"

namespace tern {

Physics3DObject::~Physics3DObject() {
    if (_physicsWorld) _physicsWorld->forgetRecordingObject(this);
}

void Physics3DObject::setPhysicsWorld(Physics3DWorld* world) {
    if (_physicsWorld == world) return;
    if (_physicsWorld) _physicsWorld->forgetRecordingObject(this);
    _physicsWorld = world;
    if (_physicsWorld) _physicsWorld->rememberRecordingObject(this);
}

}  // namespace tern
