#include "tern/scene/ProtectedNode.h"

#include <algorithm>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/scene/Director.h"

namespace tern {

ProtectedNode* ProtectedNode::create() {
    auto* ret = new ProtectedNode();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

ProtectedNode::~ProtectedNode() { removeAllProtectedChildren(); }

// Adding and reordering

void ProtectedNode::addProtectedChild(Node* child) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    TN_ASSERT(child->getParent() == nullptr, "child already added. It can't be added again");

    if (_protectedChildren.empty()) _protectedChildren.reserve(4);
    insertProtectedChild(child, localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

void ProtectedNode::insertProtectedChild(Node* child, int localZOrder) {
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    // The child has no parent yet, so no parent is asked to reorder.
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Child must be non-nil");
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // A changed Z also reaches Node::reorderChild through the child's parent link, which marks the
    // normal list for sorting (harmless) and hands out one more order of arrival.
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(), nodeComparisonLess);
    _reorderProtectedChildDirty = false;
}

// Finding and removing

Node* ProtectedNode::getProtectedChildByTag(int tag) {
    TN_ASSERT(tag != Node::INVALID_TAG, "Invalid tag");
    for (Node* child : _protectedChildren) {
        if (child && child->getTag() == tag) return child;
    }
    return nullptr;
}

void ProtectedNode::detachProtectedSteps(Node* child, bool cleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (_protectedChildren.empty()) return;
    int64_t index = _protectedChildren.getIndex(child);
    if (index == -1) return;
    detachProtectedSteps(child, cleanup);
    // The exit steps run callbacks that may have changed the list: erase the child where it is now.
    index = _protectedChildren.getIndex(child);
    if (index != -1) _protectedChildren.erase(index);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    TN_ASSERT(tag != Node::INVALID_TAG, "Invalid tag");
    Node* child = getProtectedChildByTag(tag);
    if (child == nullptr)
        log("tern: removeChildByTag(tag = %d): child not found!", tag);
    else
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // A copy: the exit steps run callbacks that may change the list.
    const Vector<Node*> children(_protectedChildren);
    for (Node* child : children) {
        if (child->getParent() == this) detachProtectedSteps(child, cleanup);
    }
    // Children added by those callbacks leave the same way, so no cleared child keeps a parent link.
    for (Node* child : Vector<Node*>(_protectedChildren)) {
        if (!children.contains(child) && child->getParent() == this) detachProtectedSteps(child, cleanup);
    }
    _protectedChildren.clear();
}

// Visit

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    TN_ASSERT(_director != nullptr, "Director is null when setting matrix stack");
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();

    // Both lists are walked by index and re-checked every step: a child's visit may change them.
    int64_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* node = _children.at(i);
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    int64_t j = 0;
    for (; j < _protectedChildren.size(); ++j) {
        Node* node = _protectedChildren.at(j);
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }

    if (isVisitableByVisitingCamera()) this->draw(renderer, _modelViewTransform, flags);

    for (; j < _protectedChildren.size(); ++j) {
        if (Node* node = _protectedChildren.at(j)) node->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        if (Node* node = _children.at(i)) node->visit(renderer, _modelViewTransform, flags);
    }

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Lifecycle: Node's work (which covers the normal children), then the protected children.

void ProtectedNode::onEnter() {
    if (!offerNodeEventToScript(kNodeOnEnter)) return;
    Node::onEnter();
    for (int64_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    if (!offerNodeEventToScript(kNodeOnEnterTransitionDidFinish)) return;
    Node::onEnterTransitionDidFinish();
    for (int64_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnterTransitionDidFinish();
}

void ProtectedNode::onExitTransitionDidStart() {
    if (!offerNodeEventToScript(kNodeOnExitTransitionDidStart)) return;
    Node::onExitTransitionDidStart();
    for (int64_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExitTransitionDidStart();
}

void ProtectedNode::onExit() {
    if (!offerNodeEventToScript(kNodeOnExit)) return;
    Node::onExit();
    for (int64_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExit();
}

void ProtectedNode::cleanup() {
    if (!offerNodeEventToScript(kNodeOnCleanup)) return;
    Node::cleanup();
    for (int64_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->cleanup();
}

// Colour, opacity and camera mask: the protected children always follow, cascading or not.

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(int(_realOpacity) * int(parentOpacity) / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(int(_realColor.r) * int(parentColor.r) / 255.0);
    _displayedColor.g = static_cast<uint8_t>(int(_realColor.g) * int(parentColor.g) / 255.0);
    _displayedColor.b = static_cast<uint8_t>(int(_realColor.b) * int(parentColor.b) / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
    for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor() {
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren) {
        for (Node* child : _protectedChildren) child->setCameraMask(mask, true);
    }
}

}  // namespace tern
