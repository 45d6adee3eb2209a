/*
 * Reads and tears down a static element's Box2D body; destroyBody clears the pointer, so a second
 * call finds no body and returns.
 */
#include "game/elements/StaticElement.h"

#include <box2d/box2d.h>

#include "game/elements/ElementPhysics.h"

tern::Vec2 StaticElement::getElementPosition() {
    return _body ? ElementPhysics::toPoints(_body->GetPosition()) : tern::Vec2::ZERO;
}

void StaticElement::destroyBody(b2World* world) {
    _alive = false;
    if (!_body) return;
    ElementPhysics::clearElement(_body);
    if (world) world->DestroyBody(_body);
    _body = nullptr;
}

void StaticElement::createBody(b2World*) {}
