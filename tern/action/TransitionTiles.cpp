/*
 * Plays an effect on a grid node that stands in for a scene while the base transition handles
 * scene lifetime and hand-over. On entering, a concrete transition first lets TransitionScene
 * enter the scenes, then points the node at the outgoing scene, and last runs its effect on the
 * node. The finish action at the end of that sequence is what leads to the hand-over. Subclasses
 * vary the effect, the easing and the drawing order.
 */
#include "tern/action/TransitionTiles.h"

#include <cmath>

#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionGrid.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionTiledGrid.h"
#include "tern/action/NodeGrid.h"
#include "tern/base/Macros.h"
#include "tern/scene/Director.h"

namespace tern {

// TransitionGridScene

TransitionGridScene::TransitionGridScene() {
    // Made in the constructor, so the node exists before initWithDuration runs; the retain is
    // balanced in the destructor, also when creation fails and the transition is deleted.
    _sceneProxy = NodeGrid::create();
    TN_SAFE_RETAIN(_sceneProxy);
}

TransitionGridScene::~TransitionGridScene() { TN_SAFE_RELEASE(_sceneProxy); }

// The node is not added as a child here, so its enter and exit are forwarded by hand; onExit holds
// the counterpart.
void TransitionGridScene::enterProxyOnOutScene() {
    _sceneProxy->setTarget(_outScene);
    _sceneProxy->onEnter();
}

void TransitionGridScene::runOnProxy(ActionInterval* effect) {
    ActionInterval* main = effect ? easeActionWithAction(effect) : nullptr;
    // The delay keeps finish coming after a missing effect; without it the transition would never
    // hand over.
    FiniteTimeAction* first = main ? static_cast<FiniteTimeAction*>(main) : DelayTime::create(_duration);
    // finish only resets the scenes and schedules the hand-over, so the sequence can still go on
    // to StopGrid.
    _sceneProxy->runAction(Sequence::create(first, createFinishAction(), StopGrid::create(), nullptr));
}

// A 960 x 640 window gives floor(12 * 960 / 640) = 18 columns by 12 rows.
Size TransitionGridScene::tileGridSize() {
    const Size size = Director::getInstance()->getWinSize();
    // A window without height (or a non-finite ratio) still gets one column.
    const float columns = size.height > 0 ? std::floor(12.0f * size.width / size.height) : 1.0f;
    // Not-a-number fails both comparisons and yields 1; a count above 4096 also drops to 1 rather
    // than being clamped.
    return Size(columns >= 1 && columns <= 4096 ? columns : 1.0f, 12.0f);
}

void TransitionGridScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Skips TransitionScene::draw, which would draw the outgoing scene directly as well as through
    // the node.
    Scene::draw(renderer, transform, flags);
    if (_isInSceneOnTop) {
        _sceneProxy->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _sceneProxy->visit(renderer, transform, flags);
    }
}

void TransitionGridScene::onExit() {
    _sceneProxy->setTarget(nullptr);
    _sceneProxy->onExit();
    TransitionScene::onExit();
}

// TransitionTurnOffTiles

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionTurnOffTiles>(duration, scene);
}

// Puts the node on top, so vanishing tiles uncover the incoming scene beneath.
void TransitionTurnOffTiles::sceneOrder() { _isInSceneOnTop = false; }

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) { return action; }

void TransitionTurnOffTiles::onEnter() {
    TransitionScene::onEnter();
    enterProxyOnOutScene();
    runOnProxy(TurnOffTiles::create(_duration, tileGridSize()));
}

// TransitionFadeTR and family

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionFadeTR>(duration, scene);
}

void TransitionFadeTR::sceneOrder() { _isInSceneOnTop = false; }

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) { return action; }

void TransitionFadeTR::onEnter() {
    TransitionScene::onEnter();
    enterProxyOnOutScene();
    // The virtual call is the family's only variation: BL, Up and Down inherit this entry, order
    // and easing.
    runOnProxy(actionWithSize(tileGridSize()));
}

TransitionFadeBL* TransitionFadeBL::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionFadeBL>(duration, scene);
}

ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) { return FadeOutBLTiles::create(_duration, size); }

TransitionFadeUp* TransitionFadeUp::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionFadeUp>(duration, scene);
}

ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) { return FadeOutUpTiles::create(_duration, size); }

TransitionFadeDown* TransitionFadeDown::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionFadeDown>(duration, scene);
}

ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}

// TransitionSplitCols and TransitionSplitRows

TransitionSplitCols* TransitionSplitCols::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSplitCols>(duration, scene);
}

// Half the duration, because onEnter plays it forward and then reversed: 2 seconds become 1 + 1.
ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2, 3); }

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    return EaseInOut::create(action, 3.0f);
}

void TransitionSplitCols::switchTargetToInscene() { _sceneProxy->setTarget(_inScene); }

void TransitionSplitCols::onEnter() {
    TransitionScene::onEnter();
    enterProxyOnOutScene();
    ActionInterval* split = action();
    ActionInterval* inner = nullptr;
    if (split) {
        // The easing wraps this whole sequence, and its curve is symmetric, so the switch still
        // falls at half time.
        inner = Sequence::create(
            split, CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionSplitCols::switchTargetToInscene)),
            split->reverse(), nullptr);
    }
    runOnProxy(inner);
}

// Ignores the drawing order: an incoming scene drawn here too would show before the switch.
void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    _sceneProxy->visit(renderer, transform, flags);
}

TransitionSplitRows* TransitionSplitRows::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSplitRows>(duration, scene);
}

ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2, 3); }

}  // namespace tern
