#pragma once
// The base of elements without a node: a reference-counted object that owns one Box2D body (walls,
// invisible blockers, sensors, teleporters). The registry creates the body when it takes the
// element in and destroys it when it lets it go. Static elements have no UID (0).
#include "game/elements/qvDefaultElement.h"
#include "tern/base/Ref.h"

class b2World;

class StaticElement : public qvDefaultElement, public tern::Ref {
public:
    // True from construction until the body is destroyed.
    bool hasTTL() override { return _alive; }
    void update(float) override {}
    int getElementUID() override { return 0; }
    b2Body* getBody() override { return _body; }
    // The body position in points; (0, 0) without a body.
    tern::Vec2 getElementPosition() override;

    void setBody(b2Body* body) { _body = body; }
    // Marks the element dead and destroys its body in the world.
    virtual void destroyBody(b2World* world);
    // Kinds build their body here.
    virtual void createBody(b2World* world);

protected:
    StaticElement() = default;

    b2Body* _body = nullptr;  // owned through the world
    bool _alive = true;
};
