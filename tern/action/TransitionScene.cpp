#include "tern/action/TransitionScene.h"

#include "tern/action/ActionCallFunc.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace tern {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionScene>(duration, scene);
}

TransitionScene::~TransitionScene() {
    TN_SAFE_RELEASE(_inScene);
    TN_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    // Both refusals would otherwise crash later (a null scene entered, a scene entered twice).
    if (scene == nullptr) {
        log("tern: TransitionScene: Argument scene must be non-nil; transition not created");
        return false;
    }
    if (!Scene::init()) return false;

    _duration = duration;
    scene->retain();
    _inScene = scene;

    _outScene = Director::getInstance()->getRunningScene();
    if (_outScene == nullptr) _outScene = Scene::create();
    TN_SAFE_RETAIN(_outScene);
    if (_outScene == nullptr) return false;

    if (_inScene == _outScene) {
        log("tern: TransitionScene: Incoming scene must be different from the outgoing scene; transition not "
            "created");
        return false;
    }
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() { _isInSceneOnTop = true; }

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

CallFunc* TransitionScene::createFinishAction() {
    return CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionScene::finish));
}

void TransitionScene::resetScenes() {
    for (Scene* scene : {_inScene, _outScene}) {
        scene->setVisible(scene == _inScene);
        scene->setPosition(0, 0);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(nullptr);
    }
}

void TransitionScene::finish() {
    resetScenes();
    // Never inside the action step that called finish: the hand-over runs on a later scheduler pass.
    schedule(TN_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0);
}

void TransitionScene::setNewScene(float dt) {
    (void)dt;
    unschedule(TN_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Read before replaceScene sets the director's flag anew.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    _handedOver = true;
    // The other scene's last action step may come after finish in the same pass (the manager steps
    // nodes in the order their entries were made) and undo the reset: a slide moving the incoming
    // scene on from the reset position, a flip's camera leaving its transform. Reset again.
    resetScenes();
    director->replaceScene(_inScene);
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_eventDispatcher) _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_eventDispatcher) _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    if (_handedOver)
        _inScene->onEnterTransitionDidFinish();
    else
        _inScene->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_handedOver) {
        if (_isSendCleanupToScene) _outScene->cleanup();
        return;
    }
    // Cleaned up before its hand-over (replaced while running): both scenes go with it. Their transition
    // actions would otherwise stay with the action manager, one of them holding this transition.
    _outScene->cleanup();
    _inScene->cleanup();
}

// TransitionSceneOriented

TransitionSceneOriented* TransitionSceneOriented::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionSceneOriented>(duration, scene, orientation);
}

bool TransitionSceneOriented::initWithDuration(float duration, Scene* scene, Orientation orientation) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _orientation = orientation;
    return true;
}

}  // namespace tern
