#pragma once
// The interface through which everything reaches an element: the world and its registry, the
// contact handling, the factory, the match layer, the command executors, computer players and
// weapons. Two bases implement it: DefaultElementLayer (a node with one body) and StaticElement (a
// body alone). The kind predicates are derived from getType and never overridden.
#include "game/base/GameTypes.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

class ElementData;
class b2Body;

class qvDefaultElement {
public:
    virtual ~qvDefaultElement() = default;

    // Whether the element is still alive (its time to live has not run out).
    virtual bool hasTTL() = 0;
    // Per-frame work; dt in seconds.
    virtual void update(float dt) = 0;
    virtual GameElementType getType() = 0;
    virtual int getElementUID() = 0;
    // Null when the element has no body (yet).
    virtual b2Body* getBody() = 0;
    // In points.
    virtual tern::Vec2 getElementPosition() = 0;
    virtual tern::Size getElementSize() = 0;
    // A new autoreleased record of the element.
    virtual ElementData* getElementData() = 0;

    // Kind predicates. Those with a UID also require it to be -1 (any) or the element's own.
    bool isSoccerGoal();
    bool isSoccerBall();
    bool isCollectable();
    bool isAmmoBox();
    bool isNpcChar(int uid);
    bool isChar(int uid);
    bool isNpc(int uid);
    bool isVehicle(int uid);
    bool isVehicleOrChar(int uid);
    bool isHitable(int uid);
    bool isExplosion();
    bool canExplode();
    bool canPickUp();
    bool isTeleporter();
    bool isCheckpoint();
    bool isDecoration();
    // Kinds 3 to 7: the mine counts as a bullet.
    bool isBullet();
    bool isLandmine();

private:
    bool matchesUID(int uid) { return uid == -1 || uid == getElementUID(); }
};
