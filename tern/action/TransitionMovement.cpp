/*
 * Moves, scales or spins two live scenes at once, without snapshots. Each onEnter calls the base,
 * sets the scenes' starting state and then starts one sequence on each scene that has to move. One
 * of these sequences ends with the finish action, and the timings are chosen so that nothing is
 * still moving when it runs. The move-in and slide-in families split the work into steps:
 * initScenes places the incoming scene, action gives the movement, and easeActionWithAction shapes
 * its speed.
 */
#include "tern/action/TransitionMovement.h"

#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/scene/Director.h"

namespace tern {

// TransitionRotoZoom

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionRotoZoom>(duration, scene);
}

void TransitionRotoZoom::onEnter() {
    TransitionScene::onEnter();
    // The start is tiny rather than 0 because the growth below is a multiplication, which could
    // never leave 0.
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // The outgoing scene spins two full turns (720 degrees) while shrinking, then waits for the
    // second half.
    ActionInterval* rotozoom = Sequence::create(
        Spawn::create(ScaleBy::create(_duration / 2, 0.001f), RotateBy::create(_duration / 2, 720), nullptr),
        DelayTime::create(_duration / 2), nullptr);
    _outScene->runAction(rotozoom);
    // Reversing swaps the order as well as the effect: the incoming scene first waits for half the
    // duration, then unwinds the spin while its scale is multiplied by 1 / 0.001 = 1000, so 0.001
    // ends at 1. Both sequences last the whole duration.
    _inScene->runAction(Sequence::create(rotozoom->reverse(), createFinishAction(), nullptr));
}

// TransitionJumpZoom

TransitionJumpZoom* TransitionJumpZoom::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionJumpZoom>(duration, scene);
}

void TransitionJumpZoom::onEnter() {
    TransitionScene::onEnter();
    const Size s = Director::getInstance()->getWinSize();
    _inScene->setScale(0.5f);
    // Starts one window width to the right, which is the distance the jump covers.
    _inScene->setPosition(s.width, 0);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // With a duration of 4 and a width of 800, each piece takes 1 second and the jump goes 800 to
    // the left in two hops 200 high. The outgoing scene shrinks, then jumps away by second 2; the
    // incoming one waits until then, jumps from x = 800 to 0 and grows to full size by second 4.
    ActionInterval* jump = JumpBy::create(_duration / 4, Vec2(-s.width, 0), s.width / 4, 2);
    ActionInterval* scaleIn = ScaleTo::create(_duration / 4, 1.0f);
    ActionInterval* scaleOut = ScaleTo::create(_duration / 4, 0.5f);
    // One jump object in two running sequences would be bound to whichever started it last, and a step
    // of one sequence could move the other scene: the incoming scene jumps with its own copy.
    ActionInterval* jumpZoomOut = Sequence::create(scaleOut, jump, nullptr);
    ActionInterval* jumpZoomIn = Sequence::create(jump->clone(), scaleIn, nullptr);
    _outScene->runAction(jumpZoomOut);
    _inScene->runAction(Sequence::create(DelayTime::create(_duration / 2), jumpZoomIn, createFinishAction(), nullptr));
}

// Move-in transitions

TransitionMoveInL* TransitionMoveInL::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionMoveInL>(duration, scene);
}

// The target is absolute, so the same movement brings the scene home from whichever side
// initScenes has put it.
ActionInterval* TransitionMoveInL::action() { return MoveTo::create(_duration, Vec2(0, 0)); }

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
    // EaseOut makes the movement fast at first and slow at the end, without changing its length.
    return EaseOut::create(action, 2.0f);
}

void TransitionMoveInL::initScenes() { _inScene->setPosition(-Director::getInstance()->getWinSize().width, 0); }

void TransitionMoveInL::onEnter() {
    TransitionScene::onEnter();
    // Must come before the action starts, because the movement begins at the position the scene
    // has then.
    initScenes();
    _inScene->runAction(Sequence::create(easeActionWithAction(action()), createFinishAction(), nullptr));
}

TransitionMoveInR* TransitionMoveInR::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionMoveInR>(duration, scene);
}

// In a window 800 wide the scene starts at x = 800, just past the right edge.
void TransitionMoveInR::initScenes() { _inScene->setPosition(Director::getInstance()->getWinSize().width, 0); }

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionMoveInT>(duration, scene);
}

// Starts one window height up, just above the visible area, as y grows upwards.
void TransitionMoveInT::initScenes() { _inScene->setPosition(0, Director::getInstance()->getWinSize().height); }

TransitionMoveInB* TransitionMoveInB::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionMoveInB>(duration, scene);
}

void TransitionMoveInB::initScenes() { _inScene->setPosition(0, -Director::getInstance()->getWinSize().height); }

// Slide-in transitions

namespace {
// Both scenes overlap by this much along the seam, so that no gap shows between them.
constexpr float kSlideOverlap = 0.5f;
}  // namespace

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSlideInL>(duration, scene);
}

// The scenes overlap along the seam, so one must cover the other there: in the L and T forms it is
// the outgoing scene, in R and B the incoming one.
void TransitionSlideInL::sceneOrder() { _isInSceneOnTop = false; }

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}

ActionInterval* TransitionSlideInL::action() {
    // A relative move, so both scenes can use it from different starts. In a window 800 wide it is
    // 799.5: the incoming scene goes from -799.5 to 0 and the outgoing one from 0 to 799.5, which
    // keeps the 0.5 overlap all the way.
    return MoveBy::create(_duration, Vec2(Director::getInstance()->getWinSize().width - kSlideOverlap, 0));
}

void TransitionSlideInL::initScenes() {
    // The offset must equal the length of the move in action with the opposite sign, or the scene
    // would not end at 0.
    _inScene->setPosition(-(Director::getInstance()->getWinSize().width - kSlideOverlap), 0);
}

void TransitionSlideInL::onEnter() {
    TransitionScene::onEnter();
    initScenes();
    // Two calls give two separate objects, since a running action is bound to a single target.
    ActionInterval* in = action();
    ActionInterval* out = action();
    _inScene->runAction(easeActionWithAction(in));
    // Both moves have the same length and easing, so the incoming scene has arrived when the
    // outgoing sequence reaches the finish action.
    _outScene->runAction(Sequence::create(easeActionWithAction(out), createFinishAction(), nullptr));
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSlideInR>(duration, scene);
}

void TransitionSlideInR::sceneOrder() { _isInSceneOnTop = true; }

ActionInterval* TransitionSlideInR::action() {
    // Negative x: both scenes travel left, and the incoming one comes from the right edge.
    return MoveBy::create(_duration, Vec2(-(Director::getInstance()->getWinSize().width - kSlideOverlap), 0));
}

void TransitionSlideInR::initScenes() {
    _inScene->setPosition(Director::getInstance()->getWinSize().width - kSlideOverlap, 0);
}

TransitionSlideInT* TransitionSlideInT::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSlideInT>(duration, scene);
}

void TransitionSlideInT::sceneOrder() { _isInSceneOnTop = false; }

ActionInterval* TransitionSlideInT::action() {
    // Negative y: both scenes travel down. At a height of 600 the incoming one starts at 599.5 and
    // ends at 0.
    return MoveBy::create(_duration, Vec2(0, -(Director::getInstance()->getWinSize().height - kSlideOverlap)));
}

void TransitionSlideInT::initScenes() {
    _inScene->setPosition(0, Director::getInstance()->getWinSize().height - kSlideOverlap);
}

TransitionSlideInB* TransitionSlideInB::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionSlideInB>(duration, scene);
}

void TransitionSlideInB::sceneOrder() { _isInSceneOnTop = true; }

ActionInterval* TransitionSlideInB::action() {
    // Positive y: both scenes travel up, the incoming one from below the window.
    return MoveBy::create(_duration, Vec2(0, Director::getInstance()->getWinSize().height - kSlideOverlap));
}

void TransitionSlideInB::initScenes() {
    _inScene->setPosition(0, -(Director::getInstance()->getWinSize().height - kSlideOverlap));
}

// TransitionShrinkGrow

TransitionShrinkGrow* TransitionShrinkGrow::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionShrinkGrow>(duration, scene);
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}

void TransitionShrinkGrow::onEnter() {
    TransitionScene::onEnter();
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // Scaling works about the anchor point, so the incoming scene grows out of a point two thirds
    // of the way across while the outgoing one shrinks towards a point one third across. For a
    // scene 900 wide these lie at 600 and 300.
    _inScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));
    ActionInterval* scaleOut = ScaleTo::create(_duration, 0.01f);
    ActionInterval* scaleIn = ScaleTo::create(_duration, 1.0f);
    _inScene->runAction(easeActionWithAction(scaleIn));
    // Both scalings run side by side for the whole duration, so one finish action, here on the
    // outgoing scene, is enough.
    _outScene->runAction(Sequence::create(easeActionWithAction(scaleOut), createFinishAction(), nullptr));
}

}  // namespace tern
