/*
 * Keeps a list of touching fixture pairs from the physics world's begin and end callbacks, and
 * switches off the response between two bodies without density.
 */
#include "game/world/MyContactListener.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "game/elements/ElementPhysics.h"
#include "tern/base/Create.h"

MyContactListener* MyContactListener::create() {
    auto* listener = new MyContactListener();
    return tern::autoreleasedOrNull(listener, listener->init());
}

MyContactListener::~MyContactListener() = default;

void MyContactListener::BeginContact(b2Contact* contact) {
    _contacts.push_back(MyContact{contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    MyContact pair{contact->GetFixtureA(), contact->GetFixtureB()};
    // Erases a single entry, so an equal pair from another contact stays listed.
    auto it = std::find(_contacts.begin(), _contacts.end(), pair);
    if (it != _contacts.end()) _contacts.erase(it);
}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (ElementPhysics::hasNoDensity(contact->GetFixtureA()->GetBody()) &&
        ElementPhysics::hasNoDensity(contact->GetFixtureB()->GetBody())) {
        // Box2D enables the contact again at its next update, so this is repeated in every step in
        // which the two bodies touch.
        contact->SetEnabled(false);
    }
}
