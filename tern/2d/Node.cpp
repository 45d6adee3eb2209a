/*
 * Links nodes into a tree and carries stage state through it. Adding a child appends it to the
 * list, sets its parent and, on a running parent, makes it enter; removal runs the exit steps,
 * optional cleanup and unlinking in that order. Local Z changes mark the child list dirty and
 * leave the sorting to sortAllChildren. Enter and exit also resume and pause the node's listeners
 * in its dispatcher, which the node retains from construction.
 */
#include "tern/2d/Node.h"

#include <algorithm>
#include <new>

#include "tern/2d/Scene.h"
#include "tern/base/EventDispatcher.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ternUtils.h"

namespace tern {

// One counter for all nodes, raised by each add and reorder, so a later arrival has the higher
// number whichever parent it joined.
int Node::s_globalOrderOfArrival = 1;

namespace {
EventDispatcher* s_defaultEventDispatcher = nullptr;  // retained
}

bool nodeComparisonLess(Node* n1, Node* n2) {
    return n1->getLocalZOrder() < n2->getLocalZOrder() ||
           (n1->getLocalZOrder() == n2->getLocalZOrder() && n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// Nodes already built keep the dispatcher they took; only later ones get the new default.
void Node::setDefaultEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == s_defaultEventDispatcher) return;
    TN_SAFE_RETAIN(dispatcher);
    TN_SAFE_RELEASE(s_defaultEventDispatcher);
    s_defaultEventDispatcher = dispatcher;
}

EventDispatcher* Node::getDefaultEventDispatcher() { return s_defaultEventDispatcher; }

Node* Node::create() {
    auto* ret = new (std::nothrow) Node();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Node::Node() {
    _eventDispatcher = s_defaultEventDispatcher;
    TN_SAFE_RETAIN(_eventDispatcher);
}

Node::~Node() {
    // Children outlive this node only when held elsewhere; they must not point back at it.
    for (Node* child : _children) child->_parent = nullptr;

    // A destroyed node leaves no listener behind, stored or pending.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);

    TN_ASSERT(!_running, "Node still marked as running on node destruction! Was base class onExit() called in "
                         "derived class onExit() implementations?");
    TN_SAFE_RELEASE(_eventDispatcher);
}

bool Node::init() { return true; }

std::string Node::getDescription() const { return StringUtils::format("<Node | Tag = %d", _tag); }

// The value is stored before the parent is told, and reorderChild also renews the arrival number,
// so a changed Z puts the node behind siblings that already had that value. An unchanged Z returns
// early and keeps its place.
void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    _setLocalZOrder(localZOrder);
    if (_parent) _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setOrderOfArrival(int orderOfArrival) {
    TN_ASSERT(orderOfArrival >= 0, "Invalid orderOfArrival");
    _orderOfArrival = orderOfArrival;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children) child->setCameraMask(mask, applyChildren);
    }
}

// Passing the child's name on selects the name overload, which rewrites the same name and leaves
// the tag as it was.
void Node::addChild(Node* child) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    addChild(child, child->getLocalZOrder(), child->getName());
}

void Node::addChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    addChild(child, localZOrder, child->getName());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    TN_ASSERT(child->_parent == nullptr, "child already added. It can't be added again");
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    TN_ASSERT(child->_parent == nullptr, "child already added. It can't be added again");
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (_children.empty()) _children.reserve(4);
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent link must be set before onEnter: getScene climbs from it, and a camera finds the
    // scene whose list it joins that way while entering.
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    if (_running) {
        child->onEnter();
        // A child added after the transition ended gets this step at once; one added during it
        // waits for the parent's own call.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(z);
}

// Searches direct children only and returns the first in list order; with duplicate tags a sort
// can therefore change which child is found.
Node* Node::getChildByTag(int tag) const {
    TN_ASSERT(tag != INVALID_TAG, "Invalid tag");
    for (Node* child : _children) {
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    TN_ASSERT(!name.empty(), "Invalid name");
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (_children.empty()) return;
    const int64_t index = _children.getIndex(child);
    if (index != -1) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    TN_ASSERT(tag != INVALID_TAG, "Invalid tag");
    Node* child = getChildByTag(tag);
    if (child == nullptr)
        log("tern: removeChildByTag(tag = %d): child not found!", tag);
    else
        removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy: the exit steps run callbacks that may change the list.
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    _children.clear();
}

void Node::detachChild(Node* child, int64_t index, bool doCleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    child->setParent(nullptr);
    // The exit steps run callbacks that may have changed the list: erase the child where it is now.
    if (index >= _children.size() || _children.at(index) != child) index = _children.getIndex(child);
    // An index of -1 now means a callback already took the child out, so nothing is left to erase.
    if (index != -1) _children.erase(index);
}

// With siblings A and B at Z 0 and arrivals 5 and 6, reordering A to 0 gives it, say, 7, so it
// sorts after B.
void Node::reorderChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Child must be non-nil");
    _reorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // std::sort does not keep equal elements in place; the arrival number in the comparison is
    // what holds siblings of equal Z in order.
    std::sort(_children.begin(), _children.end(), nodeComparisonLess);
    _reorderChildDirty = false;
}

// Starts at the parent, hence null for a detached node, and the cast gives null when the topmost
// node is not a scene.
Scene* Node::getScene() const {
    if (_parent == nullptr) return nullptr;
    const Node* root = _parent;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::onEnter() {
    if (_onEnterCallback) _onEnterCallback();
    _transitionFinished = false;
    // On a first entry running is still false here, so addChild from a callback does not enter the
    // new child itself; this loop rereads the size and reaches it once appended.
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnter();
    this->resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
    _transitionFinished = true;
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    if (_onExitCallback) _onExitCallback();
    this->pause();
    // Cleared before the children exit, so a child that removes itself from its exit callback is
    // detached without running onExit a second time.
    _running = false;
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->onExit();
}

void Node::cleanup() {
    // Timers and actions are stopped here once the node has a scheduler and an action manager.
    for (int64_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    // Listeners are dropped, not moved, and this must precede the release below, which may destroy
    // the old dispatcher.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    TN_SAFE_RETAIN(dispatcher);
    TN_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::resume() {
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

} // namespace tern
