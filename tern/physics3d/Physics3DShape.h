#pragma once
// A reference-counted Bullet collision shape that rigid bodies and colliders share. Owns the Bullet
// shape and whatever it reads from (triangles, heights). Main thread only.
#include <memory>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Vec3.h"

class btCollisionShape;
class btStridingMeshInterface;

namespace tern {

class Physics3DShape : public Ref {
public:
    enum class ShapeType { UNKNOWN = 0, BOX, SPHERE, CYLINDER, CAPSULE, CONVEX, MESH, HEIGHT_FIELD, PLANE };

    // Autoreleased shapes; null (with a log line) for sizes that are not positive and finite.
    // Full box sizes along x, y, z.
    static Physics3DShape* createBox(const Vec3& extent);
    static Physics3DShape* createSphere(float radius);
    // Upright along y.
    static Physics3DShape* createCylinder(float radius, float height);
    // Upright along y; the height is that of the cylinder between the two half spheres.
    static Physics3DShape* createCapsule(float radius, float height);
    static Physics3DShape* createConvexHull(const std::vector<Vec3>& points);
    // Static triangle mesh: three points per triangle. Not for moving bodies nor for sweeps.
    static Physics3DShape* createMesh(const std::vector<Vec3>& triangles);
    // Heights on a width x depth grid (row by row along x), centred on the origin, y up.
    static Physics3DShape* createHeightfield(int width, int depth, const std::vector<float>& heights, float minHeight,
                                             float maxHeight);
    // The infinite plane of points p with dot(normal, p) == constant; static bodies only.
    static Physics3DShape* createStaticPlane(const Vec3& normal, float constant);

    virtual ShapeType getShapeType() const { return _shapeType; }
    btCollisionShape* getbtShape() const { return _btShape.get(); }

protected:
    Physics3DShape() = default;
    ~Physics3DShape() override;

private:
    static Physics3DShape* make(ShapeType type, btCollisionShape* shape);

    ShapeType _shapeType = ShapeType::UNKNOWN;
    std::unique_ptr<btStridingMeshInterface> _meshData;  // what a mesh shape reads
    std::vector<float> _heights;                         // what a height field reads
    std::unique_ptr<btCollisionShape> _btShape;          // destroyed before what it reads
};

}  // namespace tern
