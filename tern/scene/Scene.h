#pragma once
// tern::Scene, the root of a scene graph and the unit the director runs. It keeps the list of the
// cameras living in its tree (each camera joins when it enters the stage and leaves when it exits),
// sorted by render order, and renders the tree once per visible camera. Every scene owns a default
// camera as a child, which follows the director's projection. Main thread only.
#include <string>
#include <vector>

#include "tern/scene/Node.h"
#include "tern/scene/SceneSimulation.h"

namespace tern {

class Camera;
class EventCustom;
class EventDispatcher;
class EventListenerCustom;
class NavMesh;
class Physics3DWorld;

class Scene : public Node {
public:
    // Autoreleased scenes; null when allocation or init fails.
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene with a 3D physics world of default gravity and no debug drawing; null when the world
    // cannot be made. Defined in tern_physics3d, which a program using it links.
    static Scene* createWithPhysics();

    // The director's window size as content size.
    bool init() override;
    bool initWithSize(const Size& size);
    bool initWithPhysics();  // tern_physics3d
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
    // Seconds: steps the 3D physics world, then the navigation mesh, each when the scene has one.
    void stepPhysicsAndNavigation(float deltaTime);

    // Null unless made with physics. tern_physics3d.
    Physics3DWorld* getPhysics3DWorld() const;
    // The camera whose view the world's debug lines are drawn in after all cameras; with none, the
    // default-flagged camera rendered in the frame. Retained.
    void setPhysics3DDebugCamera(Camera* camera);
    // Retained; null removes it. tern_navmesh.
    void setNavMesh(NavMesh* navMesh);
    NavMesh* getNavMesh() const;
    // The mesh is debug-drawn in this camera's pass only. Retained.
    void setNavMeshDebugCamera(Camera* camera);

protected:
    friend class Camera;
    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;  // held as a child only
    bool _cameraOrderDirty = true;
    EventListenerCustom* _projectionListener = nullptr;  // retained
    EventDispatcher* _projectionDispatcher = nullptr;    // retained: where the listener is registered
    // The folders above fill these in: a Physics3DWorld and a NavMesh.
    SceneSimulation* _physics3DWorld = nullptr;  // retained
    Camera* _physics3dDebugCamera = nullptr;     // retained
    SceneSimulation* _navMesh = nullptr;         // retained
    Camera* _navMeshDebugCamera = nullptr;       // retained

    // Retains the new simulation, releases the old.
    static void replaceSimulation(SceneSimulation*& slot, SceneSimulation* simulation);

private:
    // After all cameras: the world's debug lines in the debug camera's (or the frame's default camera's) view.
    void drawPhysics3DDebug(Renderer* renderer, Camera* defaultCamera);
};

}  // namespace tern
