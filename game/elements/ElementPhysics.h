#pragma once
// What every element kind shares about the physics world: the scale between points and metres, the
// link from a body to its element, and the collision categories. Two fixtures touch only when each
// one's category is in the other's mask (Box2D's rule), so the table below decides which kinds can
// ever meet.
#include <cstdint>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "tern/math/Vec2.h"

class qvDefaultElement;

namespace ElementPhysics {

// Nodes are in points, bodies in metres.
inline constexpr float kPointsPerMetre = 128.0f;

inline b2Vec2 toMetres(const tern::Vec2& points) {
    return b2Vec2(points.x / kPointsPerMetre, points.y / kPointsPerMetre);
}
inline tern::Vec2 toPoints(const b2Vec2& metres) {
    return tern::Vec2(metres.x * kPointsPerMetre, metres.y * kPointsPerMetre);
}

// The element a body belongs to; null for a body without one (the world's ground body) or null.
inline qvDefaultElement* elementOf(b2Body* body) {
    return body ? reinterpret_cast<qvDefaultElement*>(body->GetUserData().pointer) : nullptr;
}
inline void setElement(b2BodyDef& def, qvDefaultElement* element) {
    def.userData.pointer = reinterpret_cast<uintptr_t>(element);
}
inline void clearElement(b2Body* body) { body->GetUserData().pointer = 0; }

// A moving body whose fixtures have no density (characters, bullets).
inline bool hasNoDensity(const b2Body* body) {
    if (body->GetType() != b2_dynamicBody) return false;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() > 0.0f) return false;
    }
    return true;
}

// Box2D 2.4 leaves a moving body whose fixtures have no density without mass, and a body without
// mass is pushed by no contact: walls would not stop it. Such a body weighs one kilogram instead,
// without rotational inertia, as Box2D used to make it.
inline void giveMassIfNone(b2Body* body) {
    if (body->GetType() != b2_dynamicBody || body->GetMass() > 0.0f) return;
    b2MassData mass;
    mass.mass = 1.0f;
    mass.center.SetZero();
    mass.I = 0.0f;
    body->SetMassData(&mass);
}

// The element's body as `def` describes it, linked to the element, with one fixture: `fixture` on
// `shape` (Box2D copies the shape).
inline b2Body* createBody(b2World* world, qvDefaultElement* element, b2BodyDef def, const b2Shape& shape,
                          b2FixtureDef fixture) {
    setElement(def, element);
    b2Body* body = world->CreateBody(&def);
    fixture.shape = &shape;
    body->CreateFixture(&fixture);
    giveMassIfNone(body);
    return body;
}

}  // namespace ElementPhysics

// One row of the category scheme: the kind's own bit and the bits it touches.
struct CollisionFilter {
    uint16_t category;
    uint16_t mask;

    void applyTo(b2FixtureDef& def) const {
        def.filter.categoryBits = category;
        def.filter.maskBits = mask;
        def.filter.groupIndex = 0;
    }
};

namespace Collision {
// Walls, doors, checkpoints and teleporters.
inline constexpr CollisionFilter kWall{0x0001, 0x06B8};
inline constexpr CollisionFilter kExplosion{0x0002, 0x093C};
// Decorations, explodables and dynamite.
inline constexpr CollisionFilter kDecoration{0x0004, 0x063A};
inline constexpr CollisionFilter kCharacter{0x0008, 0x09FF};
// Vehicles that can be entered, and the guns.
inline constexpr CollisionFilter kVehicle{0x0010, 0x09BF};
inline constexpr CollisionFilter kBullet{0x0020, 0x011F};
inline constexpr CollisionFilter kCollectable{0x0040, 0x0008};
inline constexpr CollisionFilter kDebris{0x0080, 0x0119};
inline constexpr CollisionFilter kAmmoBox{0x0100, 0x023A};
inline constexpr CollisionFilter kVehicleLocked{0x0200, 0x0905};
inline constexpr CollisionFilter kBall{0x0400, 0x0805};
inline constexpr CollisionFilter kInvisible{0x0800, 0x041A};
// Markers: they touch nothing.
inline constexpr CollisionFilter kSensor{0x0000, 0x0000};

// Box2D's test for two filters of group 0.
inline constexpr bool touches(const CollisionFilter& a, const CollisionFilter& b) {
    return (a.category & b.mask) != 0 && (b.category & a.mask) != 0;
}
}  // namespace Collision

namespace ElementPhysics {

// Where a body of the filter and radius (metres) put from `from` to `to` may rest: `to`, unless
// its centre would lie inside something solid that never moves and that the filter touches (a
// wall). Box2D pushes such a body out on the nearer side, which can be the far one, off the pitch;
// instead it stops touching the wall on the side it came from.
b2Vec2 stopAtWall(b2World* world, const CollisionFilter& filter, const b2Vec2& from, const b2Vec2& to, float radius);

}  // namespace ElementPhysics
