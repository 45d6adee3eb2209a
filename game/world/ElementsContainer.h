#pragma once
// The node that holds the world's elements: every element layer and every other node the game puts
// into the world (effect sprites) are its children; static elements (which are not nodes) sit in a
// list beside them. It hands each element layer the physics world and itself, creates and destroys
// static elements' bodies, runs the queue of delayed additions and hidings on the shared server clock
// (a change queued at the same server time on every peer falls due at the same moment everywhere),
// orders the children by their height on screen, and removes every child that has been hidden.
// A client's world holds a bounded number of nodes (setNodeBound): past it, an effect sprite the
// host's commands make (blood, a thrown weapon, a wreck) is left out. Main thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "tern/base/Vector.h"
#include "tern/scene/Layer.h"

class b2World;

// One queued change: the node is added at _addTime or hidden at _hideTime (ms of server time; the
// other one is 0).
class ElementWithDelay : public tern::Ref {
public:
    static ElementWithDelay* create();
    ~ElementWithDelay() override;

    virtual tern::Node* getElement() { return _element; }
    // Retains the new node, releases the old one.
    virtual void setElement(tern::Node* node);

    int64_t _addTime = 0;
    int64_t _hideTime = 0;
    int _zOrder = 0;
    bool _counted = false;  // in its container's counts of the queue

private:
    tern::Node* _element = nullptr;  // retained
};

class ElementsContainer : public tern::Layer, public qvElementsContainer {
public:
    static ElementsContainer* createWithWorld(b2World* world);
    ~ElementsContainer() override;

    [[nodiscard]] bool initWithWorld(b2World* world);

    // Every form ignores null and a node that already has a parent, and hands an element layer the
    // world first. z 0 means the node's own z order.
    void addChild(tern::Node* child) override;
    void addChild(tern::Node* child, int z) override;
    void addChild(tern::Node* child, int z, int tag) override;
    void addChild(tern::Node* child, int z, const std::string& name) override;
    void onEnter() override;
    // Delayed changes due, depth order, and the sweep of hidden children (dt is not used).
    void update(float dt) override;

    // qvElementsContainer.
    qvDefaultElement* getElementByUID(int uid) override;
    void addElement(qvDefaultElement* element, int z) override;
    // The delay lies in (0, 500) s (a programming error otherwise: "may invalid delay"); a node with a
    // queued change is not queued again.
    void addChildWithDelay(float delay, tern::Node* node, int z) override;
    // Element layers only: a static element is logged and left out.
    void addElementLayerWithDelay(float delay, qvDefaultElement* element) override;
    void removeElement(qvDefaultElement* element) override;
    // An element layer loses its body at once; the node is hidden and leaves at the next update.
    // Its first queued change is dropped.
    void removeChild(tern::Node* node) override;
    void removeChildWithDelay(tern::Node* node, float delay) override;

    void addElementLayer(DefaultElementLayer* element, int z);
    void addElementLayerWithDelay(float delay, DefaultElementLayer* element);
    // Appends it and creates its body; nothing when it is in the list already.
    void addStaticElement(StaticElement* element);
    void removeElementLayer(DefaultElementLayer* element);
    // Destroys its body and drops it; nothing when it is not in the list.
    void removeStaticElement(StaticElement* element);
    // Empties the queue and the static list (the world destroys the remaining bodies) and removes
    // every child.
    void removeAll();
    bool hasChildInDelay(tern::Node* node);

    // New lists of the live elements (hasTTL). Five zeros: every element layer / every static
    // element whose kind is not 0; otherwise those of the kinds given.
    tern::Vector<DefaultElementLayer*> getElementLayerListCopyByType(GameElementType t1, GameElementType t2,
                                                                     GameElementType t3, GameElementType t4,
                                                                     GameElementType t5);
    tern::Vector<StaticElement*> getStaticElementListCopyByType(GameElementType t1, GameElementType t2,
                                                                GameElementType t3, GameElementType t4,
                                                                GameElementType t5);
    tern::Vector<DefaultElementLayer*> getAllElementsLayers();
    // One record per live element layer of a kind, then per live static element of a kind.
    tern::Vector<ElementData*> getAllElementsDataList();

    const tern::Vector<StaticElement*>& getStaticElements() const { return _staticElements; }
    // Children (hidden ones until the sweep), static elements and the nodes queued to be added.
    size_t countHeldNodes() const { return size_t(getChildrenCount()) + size_t(_staticElements.size()) + _queuedAdds; }
    // Past this many held nodes a node that is no element layer is left out (an element layer's
    // record is bounded before it is built); 0, the default, for none.
    void setNodeBound(size_t bound) { _nodeBound = bound; }
    // The nodes left out for the bound so far.
    uint64_t refusedNodes() const { return _refusedNodes; }
    const tern::Vector<ElementWithDelay*>& getElementsWithDelay() const { return _elementsWithDelay; }

protected:
    ElementsContainer();

    // Hands an element layer the world and this container.
    void setWorld4GameElement(tern::Node* node);
    // Whether the node may join the world now; counts it when it may not.
    bool admits(tern::Node* node);
    // The queue's own count of each node's changes and of its additions, kept with every entry that
    // comes and goes, so that no add walks the queue.
    void queue(ElementWithDelay* entry);
    void unqueue(ElementWithDelay* entry);

    b2World* _world = nullptr;  // not owned
    float _nextDepthSortTime = 1.0f;
    tern::Vector<StaticElement*> _staticElements;
    tern::Vector<ElementWithDelay*> _elementsWithDelay;
    std::unordered_map<tern::Node*, size_t> _queuedChanges;  // entries per node
    size_t _queuedAdds = 0;
    size_t _nodeBound = 0;
    uint64_t _refusedNodes = 0;
};
