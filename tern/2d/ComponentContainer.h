#pragma once
// The component container as the scene graph sees it: the operations a node calls on the container
// it owns (created by its first addComponent, deleted with the node).
//
// Components are not part of the engine yet. Until they are, this header only declares the
// interface, no container is ever created, and Node::addComponent adds nothing (one log line,
// false). The component system replaces this header with the full class, keeping these signatures,
// and creates the container in Node::addComponent.
//
// Main thread only.
#include <string>

namespace tern {

class Component;
class Node;

class ComponentContainer {
public:
    virtual ~ComponentContainer() = default;

    // Retains the component and makes the owner node its owner; true when added.
    virtual bool add(Component* component) = 0;
    virtual Component* get(const std::string& name) const = 0;
    // True when a component of that name was there and is now released.
    virtual bool remove(const std::string& name) = 0;
    virtual bool remove(Component* component) = 0;
    // Releases every component; also unschedules the owner's update when it held any.
    virtual void removeAll() = 0;
    virtual bool isEmpty() const = 0;
    // Each component's enter and exit hooks.
    virtual void onEnter() = 0;
    virtual void onExit() = 0;
    // Each component's update with the delta (seconds), the owner retained meanwhile.
    virtual void visit(float delta) = 0;
};

} // namespace tern
