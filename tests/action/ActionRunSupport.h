#pragma once
// Driving one action in the action tests: through a private manager to its end, or straight to a
// point of its progress.
#include <gtest/gtest.h>

#include "tern/action/ActionInterval.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Node.h"

namespace tern::testing_support {

// Steps the action through a private manager in frames of dt until it leaves the manager.
inline void runToEnd(Node* node, Action* action, float dt = 0.3f) {
    auto* manager = new ActionManager();
    manager->addAction(action, node, false);
    for (int frame = 0; frame < 1000 && manager->getNumberOfRunningActionsInTarget(node) > 0; ++frame)
        manager->update(dt);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    manager->release();
}

// Starts the action and updates it at progress t.
inline void at(ActionInterval* action, Node* node, float t) {
    action->startWithTarget(node);
    action->update(t);
}

}  // namespace tern::testing_support
