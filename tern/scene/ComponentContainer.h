#pragma once
// A node's components by name. The node creates its container with its first addComponent and
// deletes it with itself, after removing every component. Hooks may add or remove components of the
// same node while the container runs its passes (visit, onEnter, onExit): each pass walks the
// components present when it began, skipping any removed on the way, and one added meanwhile waits
// for the next pass. Main thread only.
#include <string>
#include <unordered_map>

namespace tern {

class Component;
class Node;

class ComponentContainer {
public:
    // owner is not retained.
    explicit ComponentContainer(Node* owner) : _owner(owner) {}
    // Releases nothing: the node empties the container first.
    ~ComponentContainer() = default;
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // Retains the component under its name, makes the owner node its owner and calls its onAdd. A null
    // component, one that has an owner already and a name already stored are programming errors.
    bool add(Component* component);
    // Not retained for the caller; null when absent.
    Component* get(const std::string& name) const;
    // Takes the component out, calls its onRemove, clears its owner and releases it; false when no
    // component has that name.
    bool remove(const std::string& name);
    // Removes whatever is stored under the component's name (which need not be this component).
    bool remove(Component* component);
    // Removes every component and unschedules the owner's update (also one the node scheduled itself).
    void removeAll();
    bool isEmpty() const { return _componentMap.empty(); }
    // Each component's enter and exit hooks.
    void onEnter();
    void onExit();
    // Each component's update with the delta (seconds), enabled or not; the owner is retained meanwhile.
    void visit(float delta);

private:
    template <class Hook>
    void forEachComponent(Hook hook);

    std::unordered_map<std::string, Component*> _componentMap;  // each value retained once
    Node* _owner = nullptr;
};

}  // namespace tern
