#pragma once
// tern::Scene, the root of a scene graph and the unit the director runs. It keeps the list of the
// cameras living in its tree (each camera joins when it enters the stage and leaves when it exits),
// sorted by render order, and renders the tree once per visible camera. Every scene owns a default
// camera as a child, which follows the director's projection. Main thread only.
#include <string>
#include <vector>

#include "tern/scene/Node.h"

namespace tern {

class Camera;
class EventCustom;
class EventDispatcher;
class EventListenerCustom;

class Scene : public Node {
public:
    // Autoreleased scenes; null when allocation or init fails.
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    // The director's window size as content size.
    bool init() override;
    bool initWithSize(const Size& size);
    // "<Scene | tag = %d>".
    std::string getDescription() const override;

    // The cameras in ascending render order; equal orders keep the order in which they joined.
    // Not retained: each camera is owned by the tree.
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

    // One pass per visible camera, in render order: the camera's view-projection on the director's
    // projection stack, its target bound and cleared by its brush, the tree visited and the renderer
    // run. Ends with no visiting camera and the default frame buffer bound.
    virtual void render(Renderer* renderer);
    // True for a scene that hands over from one scene to another (TransitionScene): the director keeps
    // the outgoing scene running while such a scene is entered, and does not enter the incoming one twice.
    virtual bool isTransition() const { return false; }
    // Removes every child but keeps the default camera.
    void removeAllChildren() override;
    // The default camera follows the director's new projection; other cameras keep theirs.
    void onProjectionChanged(EventCustom* event);
    // Seconds. TODO(3D physics, navigation mesh): steps the scene's 3D physics world and navigation
    // mesh, and render debug-draws them, once those wrappers exist; until then a scene has neither.
    void stepPhysicsAndNavigation(float deltaTime);

protected:
    friend class Camera;
    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;  // held as a child only
    bool _cameraOrderDirty = true;
    EventListenerCustom* _projectionListener = nullptr;  // retained
    EventDispatcher* _projectionDispatcher = nullptr;    // retained: where the listener is registered
};

} // namespace tern
