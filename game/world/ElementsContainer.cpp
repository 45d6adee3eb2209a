/*
 * Takes nodes into the world at once or through a queue of timed changes, and lets them go in two
 * steps: they are hidden first, and update() detaches hidden children later. An addition passes
 * the null and parent tests, then the bound, then gets the physics world, and only then joins the
 * layer. The queue list is mirrored by a count per node and a count of additions, so code that
 * changes the list must keep these in step through queue() and unqueue() or reset them together.
 * Static elements skip the queue and the sweep: their bodies are made and destroyed on the spot.
 */
#include "game/world/ElementsContainer.h"

#include <unordered_set>
#include <vector>

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticElement.h"
#include "game/net/ElementData.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

namespace {

// Five zeros match every kind, 0 included. Otherwise zeros are only padding: {3, 0, 0, 0, 0}
// matches kind 3, and an element of kind 0 is turned away before it could equal the padding.
bool matchesKinds(GameElementType type, const GameElementType (&kinds)[5]) {
    bool any = true;
    for (GameElementType kind : kinds) any = any && kind == 0;
    if (any) return true;
    if (type == 0) return false;
    for (GameElementType kind : kinds) {
        if (kind == type) return true;
    }
    return false;
}

// The cast drops fractions of a millisecond: 1.5 s gives 1500, and anything under 0.001 s gives 0.
int64_t delayMs(float delaySeconds) { return int64_t(delaySeconds * 1000.0f); }

}  // namespace

ElementWithDelay* ElementWithDelay::create() { return tern::autoreleasedOrNull(new ElementWithDelay(), true); }

ElementWithDelay::~ElementWithDelay() { setElement(nullptr); }

void ElementWithDelay::setElement(tern::Node* node) { game::setRetained(_element, node); }

ElementsContainer::ElementsContainer() { gameLogLifecycle("ElementsContainer", "constructor"); }

ElementsContainer::~ElementsContainer() {
    gameLogLifecycle("ElementsContainer", "destructor");
    _elementsWithDelay.clear();
    _staticElements.clear();
}

ElementsContainer* ElementsContainer::createWithWorld(b2World* world) {
    auto* container = new ElementsContainer();
    return tern::autoreleasedOrNull(container, container->initWithWorld(world));
}

bool ElementsContainer::initWithWorld(b2World* world) {
    if (!tern::Layer::init()) return false;
    _world = world;
    return true;
}

void ElementsContainer::onEnter() { tern::Layer::onEnter(); }

void ElementsContainer::setWorld4GameElement(tern::Node* node) {
    TN_ASSERT(node->getReferenceCount() >= 1 && node->getReferenceCount() < 1000, "invalid ref count");
    if (auto* element = dynamic_cast<DefaultElementLayer*>(node)) element->setWorld4Element(_world, this);
}

bool ElementsContainer::admits(tern::Node* node) {
    // With a bound of 200, a sprite joins while 199 nodes are held and is refused at 200. An
    // element layer gets in either way but still counts as held, so layers can carry the total
    // past the bound and keep sprites out.
    if (_nodeBound == 0 || countHeldNodes() < _nodeBound || dynamic_cast<DefaultElementLayer*>(node)) return true;
    ++_refusedNodes;
    return false;
}

// The entry's node and _addTime must be set before this call, because the counts are taken from
// them, and must not change until unqueue() subtracts the same values.
void ElementsContainer::queue(ElementWithDelay* entry) {
    _elementsWithDelay.pushBack(entry);
    entry->_counted = true;
    ++_queuedChanges[entry->getElement()];
    if (entry->_addTime != 0) ++_queuedAdds;
}

void ElementsContainer::unqueue(ElementWithDelay* entry) {
    // Makes a second call harmless. An entry that update() has already uncounted stays in the list
    // for a while, and removeChild() may meet it there during an enter step.
    if (!entry->_counted) return;
    entry->_counted = false;
    auto found = _queuedChanges.find(entry->getElement());
    // A node's key must go with its last entry: hasChildInDelay() only asks whether the key
    // exists, and a key left behind could match a later node at the same address.
    if (found != _queuedChanges.end() && --found->second == 0) _queuedChanges.erase(found);
    if (entry->_addTime != 0) --_queuedAdds;
}

void ElementsContainer::addChild(tern::Node* child) {
    // admits() comes last because it counts refusals; a null or already parented node must not
    // raise that count.
    if (!child || child->getParent() || !admits(child)) return;
    // The world is handed over before attaching, since joining the layer can run the node's enter
    // step.
    setWorld4GameElement(child);
    tern::Layer::addChild(child, child->getLocalZOrder());
}

void ElementsContainer::addChild(tern::Node* child, int z) {
    if (!child || child->getParent() || !admits(child)) return;
    setWorld4GameElement(child);
    tern::Layer::addChild(child, z == 0 ? child->getLocalZOrder() : z);
}

void ElementsContainer::addChild(tern::Node* child, int z, int tag) {
    // The bound is not tested here: the form called below does it, and asking twice would count
    // one refusal twice. The tag is set even if that form then refuses the node.
    if (!child || child->getParent()) return;
    child->setTag(tag);
    addChild(child, z);
}

void ElementsContainer::addChild(tern::Node* child, int z, const std::string& name) {
    if (!child || child->getParent() || !admits(child)) return;
    setWorld4GameElement(child);
    tern::Layer::addChild(child, z == 0 ? child->getLocalZOrder() : z, name);
}

void ElementsContainer::addElement(qvDefaultElement* element, int z) {
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
        addElementLayer(layer, z);
    } else {
        // The z order is dropped here, since a static element is not drawn as a child of this
        // layer.
        addStaticElement(dynamic_cast<StaticElement*>(element));
    }
}

void ElementsContainer::addElementLayer(DefaultElementLayer* element, int z) { addChild(element, z); }

void ElementsContainer::addStaticElement(StaticElement* element) {
    if (element && _staticElements.contains(element)) return;
    _staticElements.pushBack(element);
    element->createBody(_world);
}

void ElementsContainer::removeElement(qvDefaultElement* element) {
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
        removeElementLayer(layer);
    } else {
        removeStaticElement(dynamic_cast<StaticElement*>(element));
    }
}

void ElementsContainer::removeElementLayer(DefaultElementLayer* element) { removeChild(element); }

void ElementsContainer::removeStaticElement(StaticElement* element) {
    if (!element) return;
    auto it = _staticElements.find(element);
    if (it == _staticElements.end()) return;
    // The body is destroyed while the list still holds the element; erasing it may release the
    // last reference.
    element->destroyBody(_world);
    _staticElements.erase(it);
}

void ElementsContainer::removeChild(tern::Node* node) {
    if (!node) return;
    // A node can be a child, queued, or both, such as a visible sprite waiting to be hidden, so
    // the two parts run independently. A node still waiting to be added has no parent here and
    // only loses its queue entry.
    if (node->getParent() == this) {
        if (auto* element = dynamic_cast<DefaultElementLayer*>(node)) element->destroyBody();
        node->setVisible(false);
    }
    if (!hasChildInDelay(node)) return;
    for (auto it = _elementsWithDelay.begin(); it != _elementsWithDelay.end(); ++it) {
        if ((*it)->getElement() == node) {
            // Uncount before erasing: unqueue() reads the entry, which the erase may free. The
            // loop must then stop, as the iterator is no longer valid.
            unqueue(*it);
            _elementsWithDelay.erase(it);
            break;
        }
    }
}

void ElementsContainer::removeAll() {
    // The list, the map and the counter are reset together instead of entry by entry. If one were
    // left, hasChildInDelay() would go on reporting dropped nodes or countHeldNodes() would stay
    // too high. The count of refused nodes is kept.
    _elementsWithDelay.clear();
    _queuedChanges.clear();
    _queuedAdds = 0;
    _staticElements.clear();
    removeAllChildren();
}

bool ElementsContainer::hasChildInDelay(tern::Node* node) { return node && _queuedChanges.contains(node); }

void ElementsContainer::addChildWithDelay(float delay, tern::Node* node, int z) {
    // A queued hiding blocks this as well, so for a node that should appear and later vanish the
    // addition has to be queued first.
    if (!node || hasChildInDelay(node)) return;
    TN_ASSERT(delay > 0.0f && delay < 500.0f, "may invalid delay");
    // Counted as held from now on: a bound full of queued additions takes no more.
    if (!admits(node)) return;
    ElementWithDelay* entry = ElementWithDelay::create();
    entry->setElement(node);
    entry->_zOrder = z;
    // With the server clock at 10000 and a delay of 1.5 s this gives 11500; the comparison in
    // update() is strict, so the entry runs at the first update after 11500.
    entry->_addTime = TimeUtil::msNowServer() + delayMs(delay);
    queue(entry);
}

void ElementsContainer::addElementLayerWithDelay(float delay, DefaultElementLayer* element) {
    addChildWithDelay(delay, element, 0);
}

void ElementsContainer::addElementLayerWithDelay(float delay, qvDefaultElement* element) {
    auto* layer = dynamic_cast<DefaultElementLayer*>(element);
    if (!layer) {
        // A static element has no node to queue; the element may come from a host command.
        gameLog("ElementsContainer::addElementLayerWithDelay not supported for static elements (type %i)",
                element ? int(element->getType()) : 0);
        return;
    }
    addElementLayerWithDelay(delay, layer);
}

void ElementsContainer::removeChildWithDelay(tern::Node* node, float delay) {
    if (!node) return;
    // Unlike an addition, a hiding is queued even if the node has a change waiting, which is why
    // the map holds counts. _addTime stays 0, so the number of held nodes does not change.
    ElementWithDelay* entry = ElementWithDelay::create();
    entry->setElement(node);
    entry->_hideTime = TimeUtil::msNowServer() + delayMs(delay);
    queue(entry);
}

void ElementsContainer::update(float) {
    int64_t now = TimeUtil::msNowServer();
    if (!_elementsWithDelay.empty()) {
        // Adding a node runs its enter step, which must not change the queue being walked: note the
        // due entries first, act on them in order, then drop them.
        std::vector<ElementWithDelay*> due;
        for (ElementWithDelay* entry : _elementsWithDelay) {
            if ((entry->_addTime != 0 && entry->_addTime < now) || (entry->_hideTime != 0 && entry->_hideTime < now)) {
                // An enter step below may call removeChild() and erase this entry from the queue;
                // the extra reference keeps it alive until the end of this block.
                entry->retain();
                due.push_back(entry);
            }
        }
        // Out of the queue's counts first: a due addition was counted as held when it was queued.
        std::unordered_set<ElementWithDelay*> running(due.begin(), due.end());
        for (ElementWithDelay* entry : due) unqueue(entry);
        for (ElementWithDelay* entry : due) {
            tern::Node* node = entry->getElement();
            if (!node) continue;
            if (entry->_addTime != 0) {
                // The usual tests apply again at this moment: a node that has found a parent since
                // it was queued is skipped, and one that no longer fits the bound is refused.
                addChild(node, entry->_zOrder);
            } else {
                node->setVisible(false);
            }
        }
        // One pass over the queue, whatever the entries came or went meanwhile.
        tern::Vector<ElementWithDelay*> kept;
        // Entries queued by an enter step are not among the running ones, so they survive into the
        // new list.
        for (ElementWithDelay* entry : _elementsWithDelay) {
            if (!running.contains(entry)) kept.pushBack(entry);
        }
        _elementsWithDelay = kept;
        for (ElementWithDelay* entry : due) {
            // Lets go of the node even if something else still holds the entry.
            entry->setElement(nullptr);
            entry->release();
        }
    }
    // Lower on screen draws above: z = 10000 - y, for children whose z order lies in 0 to 10000.
    for (tern::Node* child : getChildren()) {
        int z = child->getLocalZOrder();
        // A child at y 250 gets 9750 and one at y 400 gets 9600, so the first is drawn over the
        // second. Orders outside the band are left alone, which keeps such children in front of or
        // behind the sorted ones.
        if (z >= 0 && z <= 10000) child->setLocalZOrder(int(10000.0f - child->getPositionY()));
    }
    // Collected first, because detaching a child changes the list being walked.
    std::vector<tern::Node*> hidden;
    for (tern::Node* child : getChildren()) {
        if (!child->isVisible()) hidden.push_back(child);
    }
    // The base class's form is named on purpose: this class's removeChild() would only hide the
    // node again.
    for (tern::Node* child : hidden) tern::Layer::removeChild(child, true);
}

qvDefaultElement* ElementsContainer::getElementByUID(int uid) {
    // Children are searched first, so a layer wins over a static element with the same UID. A
    // hidden layer is still found until the sweep, while a node waiting in the queue is not.
    for (tern::Node* child : getChildren()) {
        auto* element = dynamic_cast<DefaultElementLayer*>(child);
        if (element && element->getElementUID() == uid) return element;
    }
    for (StaticElement* element : _staticElements) {
        if (element->getElementUID() == uid) return element;
    }
    return nullptr;
}

tern::Vector<DefaultElementLayer*> ElementsContainer::getElementLayerListCopyByType(
    GameElementType t1, GameElementType t2, GameElementType t3, GameElementType t4, GameElementType t5) {
    const GameElementType kinds[5] = {t1, t2, t3, t4, t5};
    bool every = t1 == 0 && t2 == 0 && t3 == 0 && t4 == 0 && t5 == 0;
    // Filling a separate list lets the caller add or remove elements while walking the result.
    tern::Vector<DefaultElementLayer*> list;
    for (tern::Node* child : getChildren()) {
        auto* element = dynamic_cast<DefaultElementLayer*>(child);
        if (!element || !element->hasTTL()) continue;
        if (every || matchesKinds(element->getType(), kinds)) list.pushBack(element);
    }
    return list;
}

tern::Vector<StaticElement*> ElementsContainer::getStaticElementListCopyByType(GameElementType t1, GameElementType t2,
                                                                               GameElementType t3, GameElementType t4,
                                                                               GameElementType t5) {
    const GameElementType kinds[5] = {t1, t2, t3, t4, t5};
    tern::Vector<StaticElement*> list;
    for (StaticElement* element : _staticElements) {
        // Kind 0 is dropped even when five zeros ask for everything; the layer list above keeps it
        // in that case.
        if (!element->hasTTL() || element->getType() == 0) continue;
        if (matchesKinds(element->getType(), kinds)) list.pushBack(element);
    }
    return list;
}

tern::Vector<DefaultElementLayer*> ElementsContainer::getAllElementsLayers() {
    tern::Vector<DefaultElementLayer*> list;
    for (tern::Node* child : getChildren()) {
        auto* element = dynamic_cast<DefaultElementLayer*>(child);
        if (element && element->hasTTL() && element->getType() != 0) list.pushBack(element);
    }
    return list;
}

tern::Vector<ElementData*> ElementsContainer::getAllElementsDataList() {
    tern::Vector<ElementData*> list;
    // Nodes still waiting in the queue are not children yet and give no record.
    for (tern::Node* child : getChildren()) {
        auto* element = dynamic_cast<DefaultElementLayer*>(child);
        if (element && element->hasTTL() && element->getType() != 0) list.pushBack(element->getElementData());
    }
    for (StaticElement* element : _staticElements) {
        if (element->hasTTL() && element->getType() != 0) list.pushBack(element->getElementData());
    }
    return list;
}
