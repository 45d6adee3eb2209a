/*
 * Builds two scene changes out of ordinary timed actions. Each onEnter runs the base onEnter
 * first, sets the starting scales and anchor points, then starts one sequence per scene. Only the
 * matching durations keep the two sequences in step: the outgoing scene acts in the first half,
 * the incoming one in the second, closing with the finish action.
 */
#include "tern/2d/TransitionMovement.h"

#include "tern/2d/ActionCallFunc.h"
#include "tern/2d/ActionIntervalComposite.h"
#include "tern/2d/ActionIntervalTransform.h"
#include "tern/base/Director.h"

namespace tern {

// TransitionRotoZoom

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionRotoZoom>(duration, scene);
}

void TransitionRotoZoom::onEnter() {
    TransitionScene::onEnter();
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // Reversal puts the delay first and inverts the scaling and spin. With a duration of 2, the
    // incoming scene waits 1 second, then grows from 0.001 by a factor of 1000 to full size.
    ActionInterval* rotozoom = Sequence::create(
        Spawn::create(ScaleBy::create(_duration / 2, 0.001f), RotateBy::create(_duration / 2, 720), nullptr),
        DelayTime::create(_duration / 2), nullptr);
    _outScene->runAction(rotozoom);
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
    _inScene->setPosition(s.width, 0);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));

    // Four steps of a quarter each: shrink, jump out, jump in, grow. At a width of 800 the two
    // hops rise 200 and carry the incoming scene from x = 800 to 0.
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

} // namespace tern
