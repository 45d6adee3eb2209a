#pragma once
// The physics world's contact listener: the fixture pairs that touch now, in the order their
// contacts began. Nothing reacts during the step; the match layer reads the list afterwards (through
// MapLayer::getContacts) and turns pairs into hits, pickups and pushes. Main thread only; the
// callbacks run inside b2World::Step and inside body destruction.
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "tern/base/Ref.h"

class b2Fixture;

// One touching pair, as the physics world orders its fixtures.
struct MyContact {
    b2Fixture* fixtureA = nullptr;  // not owned
    b2Fixture* fixtureB = nullptr;  // not owned

    bool operator==(const MyContact& other) const { return fixtureA == other.fixtureA && fixtureB == other.fixtureB; }
};

class MyContactListener : public b2ContactListener, public tern::Ref {
public:
    static MyContactListener* create();
    ~MyContactListener() override;

    [[nodiscard]] bool init() { return true; }

    // Appends the pair (no check for an equal one).
    void BeginContact(b2Contact* contact) override;
    // Removes the first equal pair, keeping the order of the others.
    void EndContact(b2Contact* contact) override;
    // Two bodies without density (characters, bullets) still pass through each other: they only
    // weigh so that walls stop them. Their contact stays listed.
    void PreSolve(b2Contact* contact, const b2Manifold*) override;
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    void removeAll() { _contacts.clear(); }
    // Readers must not destroy bodies while they walk it (that removes entries).
    const std::vector<MyContact>& getContacts() const { return _contacts; }

protected:
    MyContactListener() = default;

    std::vector<MyContact> _contacts;
};
