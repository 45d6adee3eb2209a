#pragma once
// Ties one physics object to the node that owns the component. When the node enters a scene with a
// physics world the object joins that world and the component lists itself there; around every step
// the node's world transform (without its scale) goes to the object, and after it the object's
// transform comes back as the node's position and rotation. A fixed offset holds both ways: object =
// node x inverse(offset), node = object x offset. Main thread only.
#include <string>

#include "tern/math/Mat4.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec3.h"
#include "tern/scene/Component.h"

namespace tern {

class Physics3DObject;
class Physics3DWorld;

class Physics3DComponent : public Component {
public:
    enum PhysicsSyncFlag { NONE = 0, NODE_TO_PHYSICS = 1, PHYSICS_TO_NODE = 2, NODE_AND_PHYSICS = 3 };

    // Autoreleased; the offset is the node's transform relative to the object.
    static Physics3DComponent* create(Physics3DObject* physicsObj, const Vec3& translateInPhysics = Vec3(),
                                      const Quaternion& rotInPhysics = Quaternion());
    static const std::string& getPhysics3DComponentName();

    bool init() override;

    // Retains the new object and releases the old; touches no world.
    void setPhysics3DObject(Physics3DObject* physicsObj);
    Physics3DObject* getPhysics3DObject() const { return _physics3DObj; }
    void setTransformInPhysics(const Vec3& translateInPhysics, const Quaternion& rotInPhysics);
    void setSyncFlag(PhysicsSyncFlag syncFlag) { _syncFlag = syncFlag; }

    // Puts the object into its world or takes it out when the state changes.
    void setEnabled(bool enabled) override;
    // Records the world in the object, adds the object and lists this component, after the
    // components of the owner's ancestors.
    void addToPhysicsWorld(Physics3DWorld* world);

    void onEnter() override;
    void onExit() override;

    // Called by the world around its step.
    void preSimulate();
    void postSimulate();
    void syncNodeToPhysics();
    void syncPhysicsToNode();

protected:
    Physics3DComponent() = default;
    ~Physics3DComponent() override;

private:
    Mat4 _transformInPhysics;
    Mat4 _invTransformInPhysics;
    Physics3DObject* _physics3DObj = nullptr;  // retained
    PhysicsSyncFlag _syncFlag = NODE_AND_PHYSICS;
};

}  // namespace tern
