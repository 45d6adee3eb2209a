#pragma once
// The base of everything in a scene graph. This is the part of the node that event dispatch
// needs: children ordered by local Z and order of arrival, the parent link, global Z, camera mask,
// visibility, the enter/exit lifecycle and the link to the event dispatcher. Transforms, drawing,
// scheduling and actions are added on top of it.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/Vector.h"

namespace tern {

class EventDispatcher;
class Scene;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Autoreleased node, or null when init fails.
    static Node* create();

    // The dispatcher every new node takes (and retains) at construction. Until the director owns
    // one and installs it here, it is whatever the program sets; null leaves new nodes without a
    // dispatcher, and their listener operations do nothing.
    static void setDefaultEventDispatcher(EventDispatcher* dispatcher);
    static EventDispatcher* getDefaultEventDispatcher();

    ~Node() override;

    virtual bool init();
    virtual std::string getDescription() const;

    // Z order among siblings; equal values keep the order of arrival. Changing it reorders the node
    // in its parent and re-sorts its listeners at the next dispatch.
    virtual void setLocalZOrder(int localZOrder);
    // Stores only.
    virtual void _setLocalZOrder(int localZOrder) { _localZOrder = localZOrder; }
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    int getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(int orderOfArrival);

    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }

    // Cameras whose flag shares a bit with the mask see the node; with applyChildren the whole
    // subtree takes the mask.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    // Children. A parent holds one reference to each child.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual int64_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // A node that is not a child is ignored. A running child exits first.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Sets the child's local Z and gives it a new order of arrival (it moves behind its equals).
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local Z, then order of arrival, when an addition or reorder marked them.
    virtual void sortAllChildren();
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    // The scene at the root of the node's tree, or null (also for a scene itself).
    virtual Scene* getScene() const;

    // Lifecycle. Children enter before their parent is marked running; the parent is marked off
    // the stage before its children leave.
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's timers and actions, recursively. Event listeners stay.
    virtual void cleanup();

    // Retained. Setting another one takes this node's listeners out of the old one.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Pause and resume the node's own listeners (not its children's).
    virtual void resume();
    virtual void pause();

    // Called by the lifecycle steps when set.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }

protected:
    Node();

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, int64_t index, bool doCleanup);

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vector<Node*> _children;
    Node* _parent = nullptr;  // weak
    int _tag = INVALID_TAG;
    std::string _name;
    int _orderOfArrival = 0;
    EventDispatcher* _eventDispatcher = nullptr;  // retained
    bool _running = false;
    bool _visible = true;
    bool _reorderChildDirty = false;
    bool _transitionFinished = false;
    unsigned short _cameraMask = 1;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    static int s_globalOrderOfArrival;
};

// Local Z ascending, then order of arrival ascending.
bool nodeComparisonLess(Node* n1, Node* n2);

} // namespace tern
