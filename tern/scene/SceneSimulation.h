#pragma once
// tern::SceneSimulation: what a scene steps each frame and may draw for debugging without knowing
// its type. The 3D physics world and the navigation mesh live in folders above the scene graph and
// derive from this, so that a scene can own and drive them.
#include "tern/base/Ref.h"

namespace tern {

class Renderer;

class SceneSimulation : public Ref {
public:
    // Seconds since the last frame.
    virtual void stepSimulation(float deltaTime) = 0;
    // Whether drawSimulationDebug has anything to draw this frame.
    virtual bool drawsSimulationDebug() const = 0;
    // Files the debug drawing for the renderer, in the projection on the director's stack.
    virtual void drawSimulationDebug(Renderer* renderer) = 0;
};

}  // namespace tern
