/*
 * Renders a node tree once per visible camera and keeps the state that needs: a camera list, a
 * default camera and optional physics and navigation simulations. The constructor adds the default
 * camera and registers a projection listener, which stays registered until the destructor, whether
 * or not the scene is on stage. A frame runs from render() through getCameras(), which sorts only
 * when the order is marked dirty, to a visit and a renderer run per camera, then to the physics
 * debug lines. Stepping the simulations is a separate call that draws nothing.
 */
#include "tern/scene/Scene.h"

#include <algorithm>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/Renderer.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"

namespace tern {

Scene* Scene::create() {
    auto* ret = new Scene();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    // Not yet in the autorelease pool at this point, so a scene whose init failed is deleted
    // directly.
    delete ret;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size) {
    auto* ret = new Scene();
    if (ret && ret->initWithSize(size)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _cameraOrderDirty = true;

    // Joins the camera list only when it enters the stage with the scene.
    _defaultCamera = Camera::create();
    if (_defaultCamera) addChild(_defaultCamera);

    _projectionDispatcher = _director->getEventDispatcher();
    if (_projectionDispatcher) {
        // Retained so that the destructor unregisters from the very dispatcher used here, even if
        // the director holds another one by then.
        _projectionDispatcher->retain();
        _projectionListener = _projectionDispatcher->addCustomEventListener(
            Director::EVENT_PROJECTION_CHANGED, [this](EventCustom* event) { onProjectionChanged(event); });
        TN_SAFE_RETAIN(_projectionListener);
    }
    Camera::_visitingCamera = nullptr;
}

Scene::~Scene() {
    TN_SAFE_RELEASE(_physics3DWorld);
    TN_SAFE_RELEASE(_physics3dDebugCamera);
    TN_SAFE_RELEASE(_navMesh);
    TN_SAFE_RELEASE(_navMeshDebugCamera);
    // Must come before the two releases below, while both objects are sure to exist. The
    // listener's lambda captured a raw this, so a projection event after destruction would call
    // into a dead scene.
    if (_projectionDispatcher) _projectionDispatcher->removeEventListener(_projectionListener);
    TN_SAFE_RELEASE(_projectionListener);
    TN_SAFE_RELEASE(_projectionDispatcher);
    // Cameras joined by setScene without entering the stage outlive the list; unlink them.
    for (Camera* camera : _cameras) camera->_scene = nullptr;
}

bool Scene::init() { return initWithSize(_director->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

std::string Scene::getDescription() const { return StringUtils::format("<Scene | tag = %d>", _tag); }

const std::vector<Camera*>& Scene::getCameras() {
    if (_cameraOrderDirty) {
        // Stable, so ties keep their joining order: cameras A, B, C with orders 1, 0, 1 come out
        // as B, A, C.
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::onProjectionChanged(EventCustom* event) {
    (void)event;
    if (_defaultCamera) (void)_defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer) {
    Director* director = _director;
    const Mat4& transform = getNodeToParentTransform();

    // A copy: a pass may add or remove cameras. One that left the list meanwhile is skipped.
    const std::vector<Camera*> cameras = getCameras();
    Camera* defaultCamera = nullptr;
    for (Camera* camera : cameras) {
        // The copied pointer may belong to a camera already destroyed, so it is only compared here
        // and not dereferenced until it is found in the live list.
        if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) continue;
        if (!camera->isVisible()) continue;

        Camera::_visitingCamera = camera;
        // When several visible cameras carry this flag, the last one in render order is kept for
        // the physics debug fallback.
        if (camera->getCameraFlag() == 1) defaultCamera = camera;  // the default flag

        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());

        camera->apply();
        camera->clearBackground();
        visit(renderer, transform, 0);
        // With no debug camera set, the null pointer matches no camera and the mesh is not drawn;
        // the physics lines fall back to the default camera instead.
        if (_navMesh && _navMeshDebugCamera == camera && _navMesh->drawsSimulationDebug()) {
            _navMesh->drawSimulationDebug(renderer);
        }
        // Everything this pass filed goes into this camera's target now.
        renderer->render();

        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    drawPhysics3DDebug(renderer, defaultCamera);

    Camera::_visitingCamera = nullptr;
    experimental::FrameBuffer::applyDefaultFBO();
}

void Scene::removeAllChildren() {
    // The tree holds the only reference, so without this one the base call could destroy the
    // camera and leave _defaultCamera dangling. addChild then takes its own, and the release below
    // restores the balance.
    if (_defaultCamera) _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

void Scene::drawPhysics3DDebug(Renderer* renderer, Camera* defaultCamera) {
    if (!_physics3DWorld || !_physics3DWorld->drawsSimulationDebug()) return;
    Camera* camera = _physics3dDebugCamera ? _physics3dDebugCamera : defaultCamera;
    // Without a camera there is no view to draw the lines in.
    if (!camera) return;
    // The camera loop has popped its matrices, so this pass pushes its own and runs the renderer
    // before popping it.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
    _physics3DWorld->drawSimulationDebug(renderer);
    renderer->render();
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

void Scene::stepPhysicsAndNavigation(float deltaTime) {
    if (_physics3DWorld) _physics3DWorld->stepSimulation(deltaTime);
    if (_navMesh) _navMesh->stepSimulation(deltaTime);
}

void Scene::setPhysics3DDebugCamera(Camera* camera) {
    // Retain before release: setting the same camera again, held only here, goes 1, 2, 1, while
    // the reverse order would reach 0 and destroy it. Null clears the slot.
    TN_SAFE_RETAIN(camera);
    TN_SAFE_RELEASE(_physics3dDebugCamera);
    _physics3dDebugCamera = camera;
}

void Scene::replaceSimulation(SceneSimulation*& slot, SceneSimulation* simulation) {
    if (slot == simulation) return;
    TN_SAFE_RETAIN(simulation);
    TN_SAFE_RELEASE(slot);
    slot = simulation;
}

void Scene::setNavMeshDebugCamera(Camera* camera) {
    TN_SAFE_RETAIN(camera);
    TN_SAFE_RELEASE(_navMeshDebugCamera);
    _navMeshDebugCamera = camera;
}

}  // namespace tern
