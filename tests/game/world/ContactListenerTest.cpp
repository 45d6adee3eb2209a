// Headless: the list of touching fixture pairs kept by the contact listener.
#include "game/world/MyContactListener.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/elements/ElementPhysics.h"

namespace {

// Holds a physics world without gravity and the listener attached to it. Discs have no velocity,
// so they stay where they are put, and the list changes only when a test adds, moves or destroys a
// body.
struct ContactListenerTest : testing::Test {
    ContactListenerTest() : listener(MyContactListener::create()) {
        listener->retain();
        world.SetContactListener(listener);
    }
    ~ContactListenerTest() override {
        // Detached first, so the world never points at a listener whose reference has been given
        // up. The world itself is destroyed only after this body has run.
        world.SetContactListener(nullptr);
        listener->release();
    }
    b2Body* disc(float x, float y) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.isSensor = true;  // overlapping without pushing apart
        body->CreateFixture(&fixture);
        return body;
    }
    // Box2D finds new contacts inside Step, so a body just added or moved shows in the list only
    // after a step.
    void step() { world.Step(1.0f / 60.0f, 10, 10); }
    size_t count() const { return listener->getContacts().size(); }

    b2World world{b2Vec2(0.0f, 0.0f)};
    MyContactListener* listener;
};

}  // namespace

TEST_F(ContactListenerTest, KeepsPairsInTheOrderTheyBeganAndDropsEndedOnes) {
    b2Body* a = disc(0, 0);
    // Radii of 0.5 overlap below a distance of 1, so a-b at 0.8 touch. The later c at -0.8 touches
    // a too but is 1.6 from b, and so adds one pair, not two.
    b2Body* b = disc(0.8f, 0);
    step();
    ASSERT_EQ(count(), 1);
    b2Body* c = disc(-0.8f, 0);
    step();
    ASSERT_EQ(count(), 2);
    b2Fixture* first = listener->getContacts()[0].fixtureA;
    EXPECT_TRUE(first == a->GetFixtureList() || first == b->GetFixtureList());

    b->SetTransform(b2Vec2(10, 0), 0);
    step();
    ASSERT_EQ(count(), 1);  // a-b ended, a-c stays
    const MyContact& left = listener->getContacts()[0];
    EXPECT_TRUE((left.fixtureA == a->GetFixtureList() && left.fixtureB == c->GetFixtureList()) ||
                (left.fixtureA == c->GetFixtureList() && left.fixtureB == a->GetFixtureList()));

    world.DestroyBody(c);  // ends its contacts at once
    EXPECT_EQ(count(), 0);
}

TEST_F(ContactListenerTest, AfterItIsDetachedTheListStaysEmpty) {
    disc(0, 0);
    disc(0.5f, 0);
    step();
    ASSERT_EQ(count(), 1);
    // Once the listener is detached, destroying bodies reports no ended contacts, so the list has
    // to be emptied by hand or it would keep pairs of destroyed fixtures.
    listener->removeAll();
    world.SetContactListener(nullptr);
    for (b2Body* body = world.GetBodyList(); body;) {
        // Read before DestroyBody, which frees the body together with its link to the next.
        b2Body* next = body->GetNext();
        world.DestroyBody(body);
        body = next;
    }
    EXPECT_EQ(count(), 0);
    world.SetContactListener(listener);
}

// Two bodies without density (characters, bullets) run through each other, their contact listed;
// with density on either side they meet and stop.
TEST_F(ContactListenerTest, BodiesWithoutDensityPassThroughEachOtherOnly) {
    struct Case {
        float densityA, densityB;
        bool passes;
    };
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, false}, Case{1, 1, false}}) {
        b2Body* bodies[2] = {};
        const float density[2] = {c.densityA, c.densityB};
        for (int i = 0; i < 2; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.position.Set(i == 0 ? -1.0f : 1.0f, 0);
            b2CircleShape circle;
            circle.m_radius = 0.25f;
            b2FixtureDef fixture;
            fixture.density = density[i];
            bodies[i] = ElementPhysics::createBody(&world, nullptr, def, circle, fixture);
        }
        bool listed = false;
        for (int frame = 0; frame < 60; ++frame) {
            // Set again before every step, since a collision changes it. Unhindered, each disc
            // covers 2/60 a step and 2 in 60 steps, so the two swap places.
            bodies[0]->SetLinearVelocity(b2Vec2(2, 0));
            bodies[1]->SetLinearVelocity(b2Vec2(-2, 0));
            step();
            // Latched, because a passing pair has parted by the last frame: the discs overlap only
            // while closer than 0.5, roughly from frame 23 to 38.
            listed = listed || count() == 1;
        }
        EXPECT_TRUE(listed) << c.densityA << "/" << c.densityB;
        EXPECT_EQ(bodies[0]->GetPosition().x > bodies[1]->GetPosition().x, c.passes) << c.densityA << "/" << c.densityB;
        for (b2Body* body : bodies) world.DestroyBody(body);
    }
}
