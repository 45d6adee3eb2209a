#include "tern/scene/ComponentContainer.h"

#include <vector>

#include "tern/base/Macros.h"
#include "tern/scene/Component.h"
#include "tern/scene/Node.h"

namespace tern {

bool ComponentContainer::add(Component* component) {
    TN_ASSERT(component != nullptr, "Component must be non-nil");
    TN_ASSERT(component->getOwner() == nullptr, "Component already added. It can't be added again");
    TN_ASSERT(_componentMap.find(component->getName()) == _componentMap.end(),
              "ComponentContainer already have this kind of component");
    _componentMap[component->getName()] = component;
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

Component* ComponentContainer::get(const std::string& name) const {
    auto it = _componentMap.find(name);
    return it == _componentMap.end() ? nullptr : it->second;
}

bool ComponentContainer::remove(const std::string& name) {
    auto it = _componentMap.find(name);
    if (it == _componentMap.end()) return false;
    Component* component = it->second;
    _componentMap.erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component) { return component && remove(component->getName()); }

void ComponentContainer::removeAll() {
    if (_componentMap.empty()) return;
    // Emptied first, so that a component's onRemove finds the container as it will be.
    std::unordered_map<std::string, Component*> removed;
    removed.swap(_componentMap);
    for (auto& entry : removed) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    if (_owner) _owner->unscheduleUpdate();
}

template <class Hook>
void ComponentContainer::forEachComponent(Hook hook) {
    std::vector<Component*> snapshot;
    snapshot.reserve(_componentMap.size());
    for (auto& entry : _componentMap) {
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    Node* owner = _owner;
    for (Component* component : snapshot) {
        // A component removed by an earlier hook of this pass has lost its owner.
        if (component->getOwner() == owner) hook(component);
    }
    for (Component* component : snapshot) component->release();
}

void ComponentContainer::onEnter() {
    forEachComponent([](Component* component) { component->onEnter(); });
}

void ComponentContainer::onExit() {
    forEachComponent([](Component* component) { component->onExit(); });
}

void ComponentContainer::visit(float delta) {
    if (_componentMap.empty()) return;
    // A component may drop the owner's last reference; the owner (and so this container) must outlive
    // the pass. Nothing of this object is touched after the release.
    Node* owner = _owner;
    TN_SAFE_RETAIN(owner);
    forEachComponent([delta](Component* component) { component->update(delta); });
    TN_SAFE_RELEASE(owner);
}

}  // namespace tern
