/*
 * Keeps a camera and its scene's camera list in step: entering the stage joins the root scene's
 * list, while exiting or changing scene takes the camera out. Joining and depth changes mark the
 * order dirty, and the scene sorts when its cameras are next asked for.
 */
#include "tern/2d/Camera.h"

#include <algorithm>
#include <new>

#include "tern/2d/Scene.h"

namespace tern {

Camera* Camera::_visitingCamera = nullptr;

Camera* Camera::create() {
    auto* camera = new (std::nothrow) Camera();
    if (camera == nullptr) return nullptr;
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

Camera::~Camera() {
    if (_visitingCamera == this) _visitingCamera = nullptr;
}

void Camera::setDepth(int8_t depth) {
    if (_depth == depth) return;
    _depth = depth;
    if (_scene) _scene->setCameraOrderDirty();
}

// Depth -1 gives 32511 and depth 0 gives 32512, so the lower depth sorts first.
int Camera::getRenderOrder() const { return 127 * 256 + _depth; }

void Camera::setScene(Scene* scene) {
    if (_scene == scene) return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        if (it != cameras.end()) cameras.erase(it);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        auto& cameras = scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

void Camera::onEnter() {
    // A scene already set through setScene is kept.
    if (_scene == nullptr) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

} // namespace tern
