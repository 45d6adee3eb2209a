#include "tern/physics3d/Physics3DShape.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "tern/base/Log.h"
#include "tern/physics3d/Physics3DConversions.h"

namespace tern {

namespace {
bool positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

Physics3DShape::~Physics3DShape() { _btShape.reset(); }

Physics3DShape* Physics3DShape::make(ShapeType type, btCollisionShape* shape) {
    auto* result = new Physics3DShape();
    result->_shapeType = type;
    result->_btShape.reset(shape);
    result->autorelease();
    return result;
}

Physics3DShape* Physics3DShape::createBox(const Vec3& extent) {
    if (!positive(extent.x) || !positive(extent.y) || !positive(extent.z)) {
        log("Physics3DShape: box of size (%g, %g, %g) refused", extent.x, extent.y, extent.z);
        return nullptr;
    }
    return make(ShapeType::BOX, new btBoxShape(convertVec3TobtVector3(extent * 0.5f)));
}

Physics3DShape* Physics3DShape::createSphere(float radius) {
    if (!positive(radius)) {
        log("Physics3DShape: sphere of radius %g refused", radius);
        return nullptr;
    }
    return make(ShapeType::SPHERE, new btSphereShape(radius));
}

Physics3DShape* Physics3DShape::createCylinder(float radius, float height) {
    if (!positive(radius) || !positive(height)) {
        log("Physics3DShape: cylinder of radius %g and height %g refused", radius, height);
        return nullptr;
    }
    return make(ShapeType::CYLINDER, new btCylinderShape(btVector3(radius, height * 0.5f, radius)));
}

Physics3DShape* Physics3DShape::createCapsule(float radius, float height) {
    if (!positive(radius) || !positive(height)) {
        log("Physics3DShape: capsule of radius %g and height %g refused", radius, height);
        return nullptr;
    }
    return make(ShapeType::CAPSULE, new btCapsuleShape(radius, height));
}

Physics3DShape* Physics3DShape::createConvexHull(const std::vector<Vec3>& points) {
    if (points.size() < 4) {
        log("Physics3DShape: convex hull of %zu points refused (4 at least)", points.size());
        return nullptr;
    }
    auto* hull = new btConvexHullShape();
    for (const Vec3& p : points) hull->addPoint(convertVec3TobtVector3(p), false);
    hull->recalcLocalAabb();
    return make(ShapeType::CONVEX, hull);
}

Physics3DShape* Physics3DShape::createMesh(const std::vector<Vec3>& triangles) {
    if (triangles.empty() || triangles.size() % 3 != 0) {
        log("Physics3DShape: mesh of %zu points refused (whole triangles needed)", triangles.size());
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < triangles.size(); i += 3)
        mesh->addTriangle(convertVec3TobtVector3(triangles[i]), convertVec3TobtVector3(triangles[i + 1]),
                          convertVec3TobtVector3(triangles[i + 2]));
    auto* shape = new btBvhTriangleMeshShape(mesh.get(), true);
    Physics3DShape* result = make(ShapeType::MESH, shape);
    result->_meshData = std::move(mesh);
    return result;
}

Physics3DShape* Physics3DShape::createHeightfield(int width, int depth, const std::vector<float>& heights,
                                                  float minHeight, float maxHeight) {
    if (width < 2 || depth < 2 || heights.size() != size_t(width) * size_t(depth) || !(minHeight <= maxHeight)) {
        log("Physics3DShape: height field of %d x %d with %zu heights refused", width, depth, heights.size());
        return nullptr;
    }
    auto* result = new Physics3DShape();
    result->_shapeType = ShapeType::HEIGHT_FIELD;
    result->_heights = heights;
    result->_btShape.reset(
        new btHeightfieldTerrainShape(width, depth, result->_heights.data(), minHeight, maxHeight, 1, false));
    result->autorelease();
    return result;
}

Physics3DShape* Physics3DShape::createStaticPlane(const Vec3& normal, float constant) {
    if (!(normal.lengthSquared() > 0) || !std::isfinite(constant)) {
        log("Physics3DShape: plane with a zero normal refused");
        return nullptr;
    }
    Vec3 unit = normal;
    unit.normalize();
    return make(ShapeType::PLANE, new btStaticPlaneShape(convertVec3TobtVector3(unit), constant));
}

}  // namespace tern
