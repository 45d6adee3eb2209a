#pragma once
// A scene's 3D rigid-body world over one Bullet discrete dynamics world. It holds the physics objects
// that take part (one reference each), steps the simulation once per frame with the node-sync
// components around the step, turns contact manifolds into the objects' collision callbacks, answers
// closest-hit ray and sweep queries, and hands Bullet's debug lines to its drawer. Main thread only.
#include <memory>
#include <vector>

#include "tern/math/Mat4.h"
#include "tern/math/Vec3.h"
#include "tern/scene/SceneSimulation.h"

class btCollisionObject;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btSequentialImpulseConstraintSolver;

namespace tern {

class Physics3DComponent;
class Physics3DConstraint;
class Physics3DDebugDrawer;
class Physics3DObject;
class Physics3DShape;
class Renderer;

struct Physics3DWorldDes {
    bool debugDrawEnabled = false;
    Vec3 gravity = Vec3(0.0f, -9.8f, 0.0f);
};

class Physics3DWorld : public SceneSimulation {
public:
    struct HitResult {
        Vec3 hitPosition;
        Vec3 hitNormal;
        Physics3DObject* hitObj = nullptr;  // null when nothing was hit
    };

    // Autoreleased; never null.
    static Physics3DWorld* create(Physics3DWorldDes* info);

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;

    // Enabling attaches the drawer (made on first use); disabling detaches it and keeps it for later.
    void setDebugDrawEnable(bool enableDebugDraw);
    bool isDebugDrawEnabled() const;
    Physics3DDebugDrawer* getDebugDrawer() const { return _debugDrawer; }

    // Retains the object and adds its Bullet object; nothing when already in.
    void addPhysics3DObject(Physics3DObject* physicsObj);
    void removePhysics3DObject(Physics3DObject* physicsObj);
    void removeAllPhysics3DObjects();
    // disableCollisions: Bullet skips collisions between the constraint's two bodies.
    void addPhysics3DConstraint(Physics3DConstraint* constraint, bool disableCollisions = false);
    void removePhysics3DConstraint(Physics3DConstraint* constraint);
    void removeAllPhysics3DConstraints();

    // Seconds: at most 3 fixed substeps of 1/60 s, components synced before and after.
    void stepSimulate(float dt);
    // Clears the drawer, lets Bullet draw into it and queues the lines.
    void debugDraw(Renderer* renderer);

    // A scene owning the world steps it and draws its debug lines through these.
    void stepSimulation(float deltaTime) override { stepSimulate(deltaTime); }
    bool drawsSimulationDebug() const override { return isDebugDrawEnabled(); }
    void drawSimulationDebug(Renderer* renderer) override { debugDraw(renderer); }

    // Closest hit between two points. False when nothing is hit: hitObj becomes null and the two
    // vectors keep their values.
    bool rayCast(const Vec3& startPos, const Vec3& endPos, HitResult* result);
    // Closest hit of a convex shape moved from one transform to another; meshes and height fields
    // cannot be swept.
    bool sweepShape(Physics3DShape* shape, const Mat4& startTransform, const Mat4& endTransform, HitResult* result);

    const std::vector<Physics3DObject*>& getPhysicsObjects() const { return _objects; }
    // The object whose Bullet object it is; null when none.
    Physics3DObject* getPhysicsObject(const btCollisionObject* btObj) const;
    const std::vector<Physics3DComponent*>& getPhysicsComponents() const { return _physicsComponents; }
    btDiscreteDynamicsWorld* getDynamicsWorld() const { return _btPhysicsWorld; }
    // Whether the ghost-pair callback is attached to the broadphase.
    bool isGhostPairCallbackAttached() const { return _ghostPairCallbackAttached; }

protected:
    Physics3DWorld() = default;
    ~Physics3DWorld() override;
    bool init(Physics3DWorldDes* info);

    bool needCollisionChecking();
    void collisionChecking();
    void setGhostPairCallback();

private:
    friend class Physics3DComponent;
    friend class Physics3DObject;
    // Objects that recorded this world (Physics3DObject::setPhysicsWorld); they forget it when it goes.
    void rememberRecordingObject(Physics3DObject* object);
    void forgetRecordingObject(Physics3DObject* object);

    std::vector<Physics3DObject*> _objects;               // each retained
    std::vector<Physics3DComponent*> _physicsComponents;  // not retained; components list themselves
    std::vector<Physics3DObject*> _recordingObjects;      // not retained
    bool _needCollisionChecking = false;
    bool _collisionCheckingDirty = false;
    bool _ghostPairCallbackDirty = false;
    bool _ghostPairCallbackAttached = false;
    btDiscreteDynamicsWorld* _btPhysicsWorld = nullptr;
    btDefaultCollisionConfiguration* _collisionConfiguration = nullptr;
    btCollisionDispatcher* _dispatcher = nullptr;
    btDbvtBroadphase* _broadphase = nullptr;
    btSequentialImpulseConstraintSolver* _solver = nullptr;
    btGhostPairCallback* _ghostCallback = nullptr;
    Physics3DDebugDrawer* _debugDrawer = nullptr;
};

}  // namespace tern
