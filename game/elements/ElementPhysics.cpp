#include "game/elements/ElementPhysics.h"

namespace {

// Finds a solid fixture of a static body that the filter touches and that holds the point.
class SolidAt : public b2QueryCallback {
public:
    SolidAt(const CollisionFilter& filter, const b2Vec2& point) : _filter(filter), _point(point) {}

    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->IsSensor() || fixture->GetBody()->GetType() != b2_staticBody) return true;
        const b2Filter& data = fixture->GetFilterData();
        if (!Collision::touches(_filter, CollisionFilter{data.categoryBits, data.maskBits})) return true;
        if (!fixture->TestPoint(_point)) return true;
        found = fixture;
        return false;
    }

    b2Fixture* found = nullptr;

private:
    CollisionFilter _filter;
    b2Vec2 _point;
};

}  // namespace

b2Vec2 ElementPhysics::stopAtWall(b2World* world, const CollisionFilter& filter, const b2Vec2& from, const b2Vec2& to,
                                  float radius) {
    if (!world) return to;
    SolidAt solid(filter, to);
    b2AABB point;
    point.lowerBound = to;
    point.upperBound = to;
    world->QueryAABB(&solid, point);
    if (!solid.found) return to;
    b2RayCastInput ray;
    ray.p1 = from;
    ray.p2 = to;
    ray.maxFraction = 1.0f;
    b2RayCastOutput hit;
    // Coming from inside the same wall there is no side to keep.
    if (!solid.found->RayCast(&hit, ray, 0)) return to;
    return from + hit.fraction * (to - from) + radius * hit.normal;
}
