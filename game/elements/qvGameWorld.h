#pragma once
// The two interfaces through which elements, weapons, computer players, the host's rules and the
// command executors reach the world: qvElementsContainer, the registry that holds element nodes and
// static elements, and qvGameWorld, the world as a whole. The world (MapLayer) implements both; its
// element container implements the first. Positions in points, delays in seconds, kinds are
// GameElementType numbers with 0 for an unused place in the lists by kind. The lists are returned
// by value, so the element bases come with this header. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticElement.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

namespace tern {
class Node;
}
class ElementData;
class qvDefaultElement;

class qvElementsContainer {
public:
    // Hides the node now; the registry drops it at its next update (an element layer loses its body
    // at once).
    virtual void removeChild(tern::Node* node) = 0;
    virtual void removeChildWithDelay(tern::Node* node, float delay) = 0;
    // z 0 keeps the node's own z order.
    virtual void addChild(tern::Node* node, int z) = 0;
    virtual void addElement(qvDefaultElement* element, int z) = 0;
    // The delay lies in (0, 500) seconds; a node with a queued change is not queued again.
    virtual void addChildWithDelay(float delay, tern::Node* node, int z) = 0;
    // Element layers only (anything else is logged and left out).
    virtual void addElementLayerWithDelay(float delay, qvDefaultElement* element) = 0;
    virtual void removeElement(qvDefaultElement* element) = 0;
    // Null when no element has that UID.
    virtual qvDefaultElement* getElementByUID(int uid) = 0;

protected:
    ~qvElementsContainer() = default;
};

class qvGameWorld {
public:
    virtual ~qvGameWorld() = default;

    // Whether the 64-point tile under the position holds a wall.
    virtual bool hasCollision(tern::Vec2& position) = 0;
    // Waypoints from start to goal, ending with the goal; empty when there is no way.
    virtual std::vector<tern::Vec2> calculatePath(tern::Vec2 start, tern::Vec2 goal) = 0;
    // Host only: 1, 101, 201, ...
    virtual int getNextHostElementUIDSeed() = 0;
    virtual void addChild(tern::Node* node, int z) = 0;
    // A child added with addChild under that name, or null.
    virtual tern::Node* findChildByName(const std::string& name) = 0;
    virtual void removeChildWithDelay(tern::Node* node, float delay) = 0;
    // Builds the element a record describes and adds it; null (with a log line) for a record that is
    // refused.
    virtual qvDefaultElement* addExistingElement(ElementData* data) = 0;
    // New lists of the live elements of up to five kinds (five zeros: every kind), in registry order.
    virtual tern::Vector<StaticElement*> getStaticElementListByType(GameElementType t1, GameElementType t2,
                                                                    GameElementType t3, GameElementType t4,
                                                                    GameElementType t5) = 0;
    virtual tern::Vector<DefaultElementLayer*> getElementLayerListByType(GameElementType t1, GameElementType t2,
                                                                         GameElementType t3, GameElementType t4,
                                                                         GameElementType t5) = 0;
    virtual DefaultElementLayer* getElementLayerByUID(int uid) = 0;
    virtual void addStaticElement(StaticElement* element) = 0;
    virtual void addElementLayer(DefaultElementLayer* element) = 0;
    virtual void addElementLayerWithDelay(float delay, DefaultElementLayer* element) = 0;
    virtual void removeElementLayer(DefaultElementLayer* element) = 0;
    virtual void removeStaticElement(StaticElement* element) = 0;
    // The map's extent in points.
    virtual tern::Size getSize() = 0;
    // The nodes the world holds now: element layers, static elements and effect sprites, hidden ones
    // until they leave, and those queued to join. Cheap enough to ask for every command.
    virtual size_t countHeldNodes() = 0;
    // The effect sprites left out so far because the world held all the nodes it may (a joining
    // game's world is bounded); none for a world without a bound.
    virtual uint64_t countRefusedNodes() { return 0; }

    // As an element layer or a static element, by what the element is.
    void addElement(qvDefaultElement* element);
    void removeElement(qvDefaultElement* element);
};
