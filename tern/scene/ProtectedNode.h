#pragma once
// A node with a second, protected list of children that holds its own visual parts (a widget's
// sprites, labels and bars) apart from the children its users add. The normal child operations do
// not see the protected list; both lists share the node's transform, lifecycle, colour and opacity
// cascade and camera mask, and are drawn together by visit: normal children of negative local Z,
// protected children of negative local Z, the node, the other protected children, the other
// normal children.
//
// Main thread only.
#include "tern/scene/Node.h"

namespace tern {

class ProtectedNode : public Node {
public:
    // Autoreleased node, or null when init fails.
    static ProtectedNode* create();

    // Adds with the child's own local Z and tag; the child must have no parent. Retained.
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    // The first protected child with the tag (not INVALID_TAG), or null.
    virtual Node* getProtectedChildByTag(int tag);
    // A node that is not a protected child is ignored. A running child exits first.
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    // A missing tag logs and changes nothing.
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    // New local Z and a new order of arrival: the child moves behind its equals.
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    // Sorts the protected list by local Z, then order of arrival, when it was marked.
    virtual void sortAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    ProtectedNode() = default;
    ~ProtectedNode() override;

    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    // Marks the list for sorting, appends (retains) the child and sets its local Z.
    void insertProtectedChild(Node* child, int localZOrder);
    // The exit, cleanup and unlink steps of removing one protected child.
    void detachProtectedSteps(Node* child, bool cleanup);

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace tern
