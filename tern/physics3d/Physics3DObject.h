#pragma once
// What takes part in a 3D physics world: the common base of rigid bodies and trigger colliders, and
// the record of one contact manifold handed to collision callbacks. Main thread only; callbacks run
// inside the world's step and must not add or remove objects.
#include <functional>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Mat4.h"
#include "tern/math/Vec3.h"

namespace tern {

class Physics3DObject;
class Physics3DWorld;

// One contact manifold between two objects, its points in Bullet's order.
struct Physics3DCollisionInfo {
    struct CollisionPoint {
        Vec3 localPositionOnA;
        Vec3 worldPositionOnA;
        Vec3 localPositionOnB;
        Vec3 worldPositionOnB;
        Vec3 worldNormalOnB;
    };

    Physics3DObject* objA = nullptr;
    Physics3DObject* objB = nullptr;
    std::vector<CollisionPoint> collisionPointList;
};

class Physics3DObject : public Ref {
public:
    enum class PhysicsObjType { UNKNOWN = 0, RIGID_BODY = 1, COLLIDER = 2 };
    using CollisionCallbackFunc = std::function<void(const Physics3DCollisionInfo&)>;

    virtual PhysicsObjType getObjType() const { return _type; }
    // The Bullet object's world transform.
    virtual Mat4 getWorldTransform() const = 0;

    // The world a component put the object into; not retained. A world that goes forgets itself here.
    Physics3DWorld* getPhysicsWorld() const { return _physicsWorld; }
    void setPhysicsWorld(Physics3DWorld* world);

    // Called once per contact manifold of the object in each step.
    void setCollisionCallback(const CollisionCallbackFunc& callback) { _collisionCallback = callback; }
    const CollisionCallbackFunc& getCollisionCallback() const { return _collisionCallback; }
    bool needCollisionCallback() const { return static_cast<bool>(_collisionCallback); }

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setMask(unsigned int mask) { _mask = mask; }
    unsigned int getMask() const { return _mask; }

protected:
    Physics3DObject() = default;
    ~Physics3DObject() override;

    bool _isEnabled = true;
    PhysicsObjType _type = PhysicsObjType::UNKNOWN;
    void* _userData = nullptr;
    Physics3DWorld* _physicsWorld = nullptr;

private:
    friend class Physics3DWorld;
    CollisionCallbackFunc _collisionCallback;
    unsigned int _mask = 0xFFFFFFFFu;
};

}  // namespace tern
