#pragma once
// Nodes that record what the scene graph does to them, for the node and protected-node tests.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Node.h"
#include "tern/scene/ProtectedNode.h"

namespace tern::testing_support {

inline void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Appends its name to a shared journal when drawn, and counts colour refreshes and updates.
template <class Base>
class Recording : public Base {
public:
    static Recording* make(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new Recording(journal, name);
        node->init();
        node->autorelease();
        return node;
    }

    void draw(Renderer*, const Mat4&, uint32_t flags) override {
        if (_journal) _journal->push_back(_label);
        lastDrawFlags = flags;
    }
    void update(float delta) override {
        ++updates;
        Base::update(delta);
    }
    void tick(float delta) { ticks.push_back(delta); }

    uint32_t lastDrawFlags = 0xffffffffu;
    int colorUpdates = 0;
    int updates = 0;
    std::vector<float> ticks;

protected:
    Recording(std::vector<std::string>* journal, const std::string& name) : _journal(journal), _label(name) {}
    void updateColor() override { ++colorUpdates; }

private:
    std::vector<std::string>* _journal;
    std::string _label;
};

using RecordingNode = Recording<Node>;
using RecordingProtectedNode = Recording<ProtectedNode>;

}  // namespace tern::testing_support
