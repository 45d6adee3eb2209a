#pragma once
// The scene graph as the event dispatcher needs it: which nodes run, their children, the order they are
// drawn in and the cameras touches are delivered through. Nodes live in a folder above the dispatcher;
// the director installs the graph when it is first made, and every node makes the director first, so a
// listener bound to a node always finds it. Main thread only.
#include <cstdint>
#include <functional>

namespace tern {

class Node;
class Scene;

class EventNodeGraph {
public:
    // The installed graph; null before the first director.
    static EventNodeGraph* get();
    static void set(EventNodeGraph* graph);

    virtual bool isRunning(const Node* node) const = 0;
    virtual uint16_t getCameraMask(const Node* node) const = 0;
    // Calls visit for each direct child of node, in child order.
    virtual void forEachChild(Node* node, const std::function<void(Node*)>& visit) const = 0;
    // Calls visit for root and every node below it in drawing order within one global Z (children sorted
    // first, those of negative local Z before their parent), with each node's global Z.
    virtual void forEachInDrawingOrder(Scene* root, const std::function<void(Node*, float globalZ)>& visit) = 0;
    // Calls deliver once per visible camera of the scene, highest render order first, with that camera
    // as the visiting camera, until deliver returns true; true when one did. The scene and its cameras
    // stay alive for the walk whatever deliver does.
    virtual bool forEachVisibleCamera(Scene* scene, const std::function<bool(uint16_t cameraFlag)>& deliver) = 0;

protected:
    ~EventNodeGraph() = default;
};

}  // namespace tern
