/*
 * Gives each scene a default camera as its first child and hands out its cameras sorted by render
 * order, sorting only when marked dirty. The default camera joins the list when the scene enters
 * the stage, not at construction.
 */
#include "tern/2d/Scene.h"

#include <algorithm>
#include <new>

#include "tern/2d/Camera.h"
#include "tern/base/ternUtils.h"
#include "tern/base/Log.h"

namespace tern {

Scene* Scene::create() {
    auto* ret = new (std::nothrow) Scene();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Scene::Scene() {
    _defaultCamera = Camera::create();
    addChild(_defaultCamera);
    Camera::_visitingCamera = nullptr;
}

Scene::~Scene() {
    // Cameras joined by setScene without entering the stage outlive the list; unlink them.
    for (Camera* camera : _cameras) camera->_scene = nullptr;
}

bool Scene::init() { return true; }

std::string Scene::getDescription() const { return StringUtils::format("<Scene | tag = %d>", _tag); }

const std::vector<Camera*>& Scene::getCameras() {
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::removeAllChildren() {
    // The extra reference carries the default camera through the removal, which drops the child
    // list's own; it is then added back as a child, entering again if the scene is running.
    if (_defaultCamera) _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

} // namespace tern
