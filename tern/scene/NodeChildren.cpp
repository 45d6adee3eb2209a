// The node's children: adding, reordering, finding, removing, names and enumeration by path.
#include "tern/scene/Node.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <regex>
#include <set>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {

namespace {

// setName stores this hash and getChildByName compares against it, so both must keep using this
// one function, or lookups by name would miss.
std::size_t hashOfName(const std::string& name) { return std::hash<std::string>()(name); }

// A path segment is a regular expression from the caller. One the engine rejects matches nothing;
// each bad pattern text is logged once so a search run every frame does not flood the log.
bool segmentMatches(const std::string& segment, const std::string& name) {
    try {
        // The match covers the whole name: the segment "ab" accepts "ab" but not "abc", while
        // "ab.*" accepts both. The expression is compiled again on each call, so once for each
        // child tested.
        return std::regex_match(name, std::regex(segment));
    } catch (const std::regex_error& e) {
        static std::mutex mutex;
        static std::set<std::string> reported;
        // The set is shared by all calls, so the lock covers both the insertion and the log line.
        // Insertion reports true only the first time a pattern text is seen.
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.insert(segment).second)
            log("tern: enumerateChildren: invalid pattern '%s' (%s); it matches no child", segment.c_str(), e.what());
        return false;
    }
}

}  // namespace

// Adding

void Node::addChild(Node* child) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    // Forwarding the child's own z order and name leads to the name overload, so its tag stays as
    // it was.
    this->addChild(child, child->getLocalZOrder(), child->getName());
}

void Node::addChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    this->addChild(child, localZOrder, child->getName());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    // A child has one parent at a time, so moving it to another node means removing it from the
    // old one first.
    TN_ASSERT(child->_parent == nullptr, "child already added. It can't be added again");
    // The empty name is a filler: with setTag true the helper never reads it, and the child keeps
    // its name.
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    TN_ASSERT(child->_parent == nullptr, "child already added. It can't be added again");
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// By the time onEnter runs, the child is in the list and has its z order, tag or name, parent link
// and arrival number, so its callback sees a complete placement. Keep the enter calls after those
// steps.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (_children.empty()) childrenAlloc();
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    child->setParent(this);
    // The shared counter is read and then advanced, so a child added or reordered later gets a
    // higher number than one handled before it.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // Under a node that is not running the child gets no enter calls here. The second call also
    // waits until this node's own transition has finished.
    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
    // Both refreshes start at this node and walk down, which gives the new child its share of the
    // parent's displayed values.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

// Nothing is sorted here: the child is appended whatever its z order, and the dirty flag records
// that the order needs attention.
void Node::insertChild(Node* child, int z) {
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(z);
}

void Node::reorderChild(Node* child, int localZOrder) {
    TN_ASSERT(child != nullptr, "Child must be non-nil");
    _reorderChildDirty = true;
    // A fresh arrival number makes the child count as the latest arrival, even when its z order is
    // unchanged. Its place in the list is not moved here.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

// Finding

Node* Node::getChildByTag(int tag) const {
    TN_ASSERT(tag != INVALID_TAG, "Invalid tag");
    for (Node* child : _children) {
        // When several direct children share a tag, the first in list order is returned. Deeper
        // descendants are not searched.
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    TN_ASSERT(!name.empty(), "Invalid name");
    const std::size_t hash = hashOfName(name);
    for (Node* child : _children) {
        // Comparing hashes first rejects most children cheaply; the string comparison then settles
        // the case of two names with the same hash.
        if (child->_hashOfName == hash && child->_name == name) return child;
    }
    return nullptr;
}

void Node::setName(const std::string& name) {
    _name = name;
    _hashOfName = hashOfName(name);
}

void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const {
    TN_ASSERT(!name.empty(), "Invalid name");
    TN_ASSERT(callback != nullptr, "Invalid callback function");

    std::string pattern = name;
    bool searchRecursively = false;
    if (pattern.size() > 2 && pattern.compare(0, 2, "//") == 0) {
        searchRecursively = true;
        pattern.erase(0, 2);
    }
    // The length test uses the original name, as the path syntax has always done.
    if (name.size() > 3 && pattern.size() >= 3 && pattern.compare(pattern.size() - 3, 3, "/..") == 0) {
        // For example, "ab/.." is cut to "ab" and becomes "[[:alnum:]]+/ab", which matches
        // children named "ab" one level further down, below a child with an alphanumeric name.
        pattern.erase(pattern.size() - 3);
        pattern = "[[:alnum:]]+/" + pattern;
    }

    if (searchRecursively)
        (void)doEnumerateRecursive(this, pattern, callback);
    else
        (void)doEnumerate(pattern, callback);
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const {
    // The node's own children are tried before the walk goes deeper. A true result means the
    // callback asked to stop, and it is passed up through each level to end the whole search.
    if (node->doEnumerate(name, callback)) return true;
    // Copies: the callback may add or remove children while the walk is under way.
    const Vector<Node*> children(node->getChildren());
    for (Node* child : children) {
        if (doEnumerateRecursive(child, name, callback)) return true;
    }
    return false;
}

bool Node::doEnumerate(std::string name, std::function<bool(Node*)> callback) const {
    bool needRecursive = false;
    std::string searchName = name;
    std::string remainingName;
    // The path is split at the first slash: "a/b/c" tests children against "a" and hands "b/c" to
    // those that match. The callback runs only for the last segment, and a slash cannot be part of
    // a segment's expression.
    const std::size_t pos = name.find('/');
    if (pos != std::string::npos) {
        searchName = name.substr(0, pos);
        remainingName = name.substr(pos + 1);
        needRecursive = true;
    }

    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (!segmentMatches(searchName, child->_name)) continue;
        if (needRecursive) {
            if (child->doEnumerate(remainingName, callback)) return true;
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

// Removing

void Node::removeFromParent() { this->removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (_children.empty()) return;
    const int64_t index = _children.getIndex(child);
    // A node that is not a direct child gives -1 and is ignored without a log line.
    if (index != -1) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    TN_ASSERT(tag != INVALID_TAG, "Invalid tag");
    // With duplicate tags, one call removes only the first match.
    Node* child = this->getChildByTag(tag);
    if (child == nullptr)
        log("tern: removeChildByTag(tag = %d): child not found!", tag);
    else
        this->removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    TN_ASSERT(!name.empty(), "Invalid name");
    Node* child = this->getChildByName(name);
    if (child == nullptr)
        log("tern: removeChildByName(name = %s): child not found!", name.c_str());
    else
        this->removeChild(child, cleanup);
}

void Node::removeAllChildren() { this->removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy: the exit steps run callbacks that may change the list.
    const Vector<Node*> children(_children);
    for (Node* child : children) detachSteps(child, cleanup);
    // Children added by those callbacks leave the same way, so no cleared child keeps a parent link.
    if (!std::equal(children.begin(), children.end(), _children.begin(), _children.end())) {
        const Vector<Node*> now(_children);
        for (Node* child : now) {
            if (!children.contains(child)) detachSteps(child, cleanup);
        }
    }
    _children.clear();
}

void Node::detachSteps(Node* child, bool cleanup) {
    // A child that an earlier child's exit callback already removed has left.
    if (child->_parent != this) return;
    // The exit calls and the cleanup run while the parent link is still set, so callbacks can
    // reach the parent.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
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
    // If the child was at 2 and its exit callback removed the sibling at 0, the index has been
    // corrected to 1. A value of -1 means a callback already took the child out, so nothing is
    // left to erase.
    if (index != -1) _children.erase(index);
}

}  // namespace tern
