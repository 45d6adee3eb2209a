// Node searches and bounding boxes over a scene graph. Main thread only.
#include "tern/scene/SceneUtils.h"

#include "tern/math/AffineTransform.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/Node.h"

namespace tern::utils {

namespace {

// All direct children first, then each child's subtree in child order.
template <class Key>
Node* findChildBreadthFirstPerLevel(Node* levelRoot, const Key& key, Node* (*direct)(Node*, const Key&)) {
    if (levelRoot == nullptr) return nullptr;
    if (Node* found = direct(levelRoot, key)) return found;
    // Not a true breadth-first search: a child's whole subtree is finished before its next
    // sibling's is begun. With children A and B, a match three levels down under A is returned
    // before a direct child of B.
    for (Node* child : levelRoot->getChildren()) {
        if (Node* found = findChildBreadthFirstPerLevel(child, key, direct)) return found;
    }
    return nullptr;
}

// Key is deduced from both the key and the function pointer, so these wrappers must take exactly
// const Key&, even for an int.
Node* directChildByName(Node* node, const std::string& name) { return node->getChildByName(name); }
Node* directChildByTag(Node* node, const int& tag) { return node->getChildByTag(tag); }

// The first box is copied, not merged: a union with the default rectangle would stretch the result
// to the world origin.
void mergeInto(Rect* box, bool* merged, const Rect& other) {
    if (!*merged) {
        *box = other;
        *merged = true;
    } else {
        box->merge(other);
    }
}

}  // namespace

Node* findChild(Node* levelRoot, const char* name) {
    if (levelRoot == nullptr) return nullptr;
    // A std::string must not be built from a null pointer, so a null name is searched as an empty
    // one.
    return findChildBreadthFirstPerLevel(levelRoot, std::string(name ? name : ""), directChildByName);
}

Node* findChild(Node* levelRoot, int tag) { return findChildBreadthFirstPerLevel(levelRoot, tag, directChildByTag); }

std::vector<Node*> findChildren(const Node& node, const std::string& name) {
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        // False lets the enumeration go on, so all matches are collected.
        return false;
    });
    return found;
}

Rect getCascadeBoundingBox(Node* node) {
    Rect box;
    bool merged = false;
    for (Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        // Already in world space at each level, so boxes merge without a further transform. The
        // visibility test above covers children only, not the node passed in.
        const Rect childBox = getCascadeBoundingBox(child);
        if (childBox.size.width <= 0 || childBox.size.height <= 0) continue;
        mergeInto(&box, &merged, childBox);
    }
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const Rect local(0, 0, size.width, size.height);
        // The result is axis-aligned: a 100x100 node turned by 45 degrees contributes a box of
        // about 141x141.
        mergeInto(&box, &merged, RectApplyAffineTransform(local, node->getNodeToWorldAffineTransform()));
    }
    return box;
}

}  // namespace tern::utils
