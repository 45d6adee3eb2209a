#pragma once
#include <cstdint>

#include "tern/2d/Node.h"

namespace tern {

// A view onto the scene it lives in. This is the part that ordering and event delivery need: the
// flag that node camera masks select, the depth that orders cameras, and the class-wide camera
// whose pass is running. A camera joins its root scene's camera list while it is on the stage.
class Camera : public Node {
public:
    // Autoreleased camera of depth 0 drawing to the screen.
    static Camera* create();

    // The camera whose pass is running (rendering, or per-camera event delivery), null otherwise.
    static Camera* getVisitingCamera() { return _visitingCamera; }

    uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(uint16_t flag) { _cameraFlag = flag; }
    int8_t getDepth() const { return _depth; }
    // Re-sorts the scene's cameras when the depth changes.
    void setDepth(int8_t depth);
    // 127 * 256 + depth for a camera drawing to the screen.
    int getRenderOrder() const;

    // Leaves the current scene's camera list and joins the new one's (null: none).
    void setScene(Scene* scene);
    Scene* getSceneOfCamera() const { return _scene; }

    void onEnter() override;
    void onExit() override;

    static Camera* _visitingCamera;

protected:
    friend class Scene;
    Camera() = default;
    ~Camera() override;

    Scene* _scene = nullptr;  // weak
    uint16_t _cameraFlag = 1;
    int8_t _depth = -1;
};

} // namespace tern
