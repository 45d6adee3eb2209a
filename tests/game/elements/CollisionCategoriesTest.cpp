// Headless: the collision categories on bare Box2D bodies. Every kind's filter is put on a small
// body; after one step the pairs that touch must be exactly those whose categories are in each
// other's masks, and the scheme's stated facts must hold.
#include "game/elements/ElementPhysics.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Kind {
    const char* name;
    CollisionFilter filter;
};

const std::vector<Kind> kKinds = {
    {"wall", Collision::kWall},
    {"explosion", Collision::kExplosion},
    {"decoration", Collision::kDecoration},
    {"character", Collision::kCharacter},
    {"vehicle", Collision::kVehicle},
    {"bullet", Collision::kBullet},
    {"collectable", Collision::kCollectable},
    {"debris", Collision::kDebris},
    {"ammo box", Collision::kAmmoBox},
    {"locked vehicle", Collision::kVehicleLocked},
    {"ball", Collision::kBall},
    {"invisible", Collision::kInvisible},
    {"sensor", Collision::kSensor},
};

// Pairs (by name, in table order) that touch when two bodies of each kind overlap.
std::set<std::pair<std::string, std::string>> touchingPairs() {
    b2World world(b2Vec2(0.0f, 0.0f));
    // Two overlapping bodies of every kind at one spot: every pair overlaps.
    std::vector<b2Body*> bodies;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.userData.pointer = i + 1;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        kKinds[i].filter.applyTo(fixture);
        body->CreateFixture(&fixture);
    }
    world.Step(1.0f / 60.0f, 10, 10);
    std::set<std::pair<std::string, std::string>> pairs;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        size_t a = c->GetFixtureA()->GetBody()->GetUserData().pointer - 1;
        size_t b = c->GetFixtureB()->GetBody()->GetUserData().pointer - 1;
        if (a > b) std::swap(a, b);
        pairs.emplace(kKinds[a].name, kKinds[b].name);
    }
    return pairs;
}

}  // namespace

TEST(CollisionCategories, BodiesTouchExactlyWhenEachCategoryIsInTheOthersMask) {
    auto pairs = touchingPairs();
    for (size_t a = 0; a < kKinds.size(); ++a) {
        for (size_t b = a + 1; b < kKinds.size(); ++b) {
            bool expected = Collision::touches(kKinds[a].filter, kKinds[b].filter);
            EXPECT_EQ(pairs.count({kKinds[a].name, kKinds[b].name}) == 1, expected)
                << kKinds[a].name << " / " << kKinds[b].name;
        }
    }
}

TEST(CollisionCategories, TheSchemesStatedFactsHold) {
    using namespace Collision;
    // Characters and the ball pass through each other; so do characters and locked vehicles.
    EXPECT_FALSE(touches(kCharacter, kBall));
    EXPECT_FALSE(touches(kCharacter, kVehicleLocked));
    // Collectables touch characters only.
    for (const Kind& kind : kKinds) {
        EXPECT_EQ(touches(kCollectable, kind.filter), kind.filter.category == kCharacter.category) << kind.name;
    }
    // Sensors touch nothing, not even each other.
    for (const Kind& kind : kKinds) EXPECT_FALSE(touches(kSensor, kind.filter)) << kind.name;
    // Walls stop characters, vehicles, bullets, debris and the ball, not explosions or decorations.
    for (const CollisionFilter& stopped : {kCharacter, kVehicle, kBullet, kDebris, kBall})
        EXPECT_TRUE(touches(kWall, stopped));
    for (const CollisionFilter& passes : {kExplosion, kCollectable, kDecoration}) EXPECT_FALSE(touches(kWall, passes));
    // Bullets and debris pass through invisible squares; characters and the ball do not.
    EXPECT_FALSE(touches(kInvisible, kBullet));
    EXPECT_FALSE(touches(kInvisible, kDebris));
    EXPECT_TRUE(touches(kInvisible, kCharacter));
    EXPECT_TRUE(touches(kInvisible, kBall));
}
