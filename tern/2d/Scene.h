#pragma once
#include <vector>

#include "tern/2d/Node.h"

namespace tern {

class Camera;

// The root of a scene graph and the unit the director runs. Keeps the list of cameras living in
// its tree (each camera joins when it enters the stage and leaves when it exits), sorted by
// render order. Every scene owns a default camera as a child.
class Scene : public Node {
public:
    static Scene* create();

    bool init() override;
    std::string getDescription() const override;

    // The cameras in ascending render order; equal orders keep the order in which they joined.
    // Not retained: each camera is owned by the tree.
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    void setCameraOrderDirty() { _cameraOrderDirty = true; }
    // Removes every child but keeps the default camera.
    void removeAllChildren() override;

protected:
    friend class Camera;
    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;  // held as a child only
    bool _cameraOrderDirty = true;
};

} // namespace tern
