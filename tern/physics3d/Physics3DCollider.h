#pragma once
// A trigger volume: a Bullet ghost object that reports other objects entering and leaving its shape's
// bounds. Bullet reports overlaps to it only while its world has the ghost-pair callback attached,
// which the world does whenever it holds a collider. Its transform is the identity until a component
// (or the caller, through the ghost object) moves it. Main thread only.
#include <functional>
#include <memory>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "tern/physics3d/Physics3DObject.h"

namespace tern {

class Physics3DCollider;
class Physics3DShape;

struct Physics3DColliderDes {
    Physics3DShape* shape = nullptr;
    bool isTrigger = false;
    float friction = 0.5f;
    float rollingFriction = 0;
    float restitution = 0;
    float hitFraction = 1;
    float ccdSweptSphereRadius = 0;
    float ccdMotionThreshold = 0;
};

// The ghost object behind a collider; keeps its overlap list and calls the collider's callbacks when
// an object joins or leaves it.
class btCollider : public btGhostObject {
public:
    explicit btCollider(Physics3DCollider* collider) : _collider(collider) {}

    void addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy = nullptr) override;
    void removeOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btDispatcher* dispatcher,
                                         btBroadphaseProxy* thisProxy = nullptr) override;

private:
    Physics3DCollider* _collider;  // the owner; not retained
};

class Physics3DCollider : public Physics3DObject {
public:
    // Autoreleased; null without a shape.
    static Physics3DCollider* create(const Physics3DColliderDes* info);

    btCollider* getGhostObject() const { return _btGhostObject.get(); }
    Physics3DShape* getShape() const { return _physics3DShape; }
    Mat4 getWorldTransform() const override;

    float getFriction() const;
    void setFriction(float friction);
    float getRollingFriction() const;
    void setRollingFriction(float friction);
    float getRestitution() const;
    void setRestitution(float restitution);
    float getHitFraction() const;
    void setHitFraction(float fraction);
    float getCcdMotionThreshold() const;
    void setCcdMotionThreshold(float threshold);
    float getCcdSweptSphereRadius() const;
    void setCcdSweptSphereRadius(float radius);
    // Bullet's no-contact-response flag; only triggers call their callbacks.
    bool isTrigger() const;
    void setTrigger(bool isTrigger);

    // Called with the object that entered or left (null when it belongs to no object of the world).
    std::function<void(Physics3DObject*)> triggerEnterCallback;
    std::function<void(Physics3DObject*)> triggerExitCallback;

protected:
    Physics3DCollider() = default;
    ~Physics3DCollider() override;
    bool init(const Physics3DColliderDes* info);

private:
    friend class btCollider;
    // The object of the collider's world whose Bullet object this is.
    Physics3DObject* findObject(const btCollisionObject* object) const;

    std::unique_ptr<btCollider> _btGhostObject;
    Physics3DShape* _physics3DShape = nullptr;  // retained
};

}  // namespace tern
