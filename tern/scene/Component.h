#pragma once
// A named piece of behaviour a node carries. The node's component container tells it when it is
// added and removed, when the node enters and leaves the running scene, and hands it the node's
// per-frame update. Subclasses override the hooks; the base's hooks only reach a JavaScript engine,
// which this program never installs. Main thread only.
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class Node;

class Component : public Ref {
public:
    // Autoreleased, unnamed, enabled, without an owner.
    static Component* create();

    Component();
    ~Component() override = default;
    virtual bool init() { return true; }

    // The flag is only stored: the container updates disabled components too.
    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    // The key under which the owner's container stores the component; set it before adding.
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    // Not retained; set by the container.
    Node* getOwner() const { return _owner; }
    virtual void setOwner(Node* owner) { _owner = owner; }

    // Seconds since the last frame.
    virtual void update(float delta);
    // Does nothing; true.
    virtual bool serialize(void* data);
    virtual void onEnter();
    virtual void onExit();
    // After the component is stored and owned.
    virtual void onAdd();
    // After the component left the container, before it loses its owner.
    virtual void onRemove();

protected:
    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
    int _scriptType = 0;  // of the script engine installed at construction; 0 when none
};

// Hands a component event (0 enter, 1 exit, 2 add, 3 remove, 4 update) to the installed script engine;
// true when the engine handled it. False without an engine, and when the current call came from script
// (the mark is cleared).
bool sendComponentEventToJS(Component* component, int action);

}  // namespace tern
