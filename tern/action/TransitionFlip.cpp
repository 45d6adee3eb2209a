/*
 * Builds flips from two timed sequences, one per scene, which start together and each last the
 * whole duration. Each onEnter calls the base first, then turns its orientation into a set of
 * camera angles and hands them to one of two shared helpers. The outgoing scene uses the first
 * half and the incoming scene the second, so the two turns never overlap. Only the incoming
 * sequence carries the finish action, because its turn is the last thing to happen.
 */
#include "tern/action/TransitionFlip.h"

#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionCamera.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"

namespace tern {

namespace {

// Angles in degrees for both orbits. The Z pair is a start and a change; the X angle is a start
// only, as the helpers pass 0 for its change, so the tilt holds through the turn.
struct FlipAngles {
    float inAngleZ, inDeltaZ, outAngleZ, outDeltaZ;
    float inAngleX, outAngleX;
};

// A positive turn brings the incoming scene from 270 degrees back to face-on, a negative one from 90.
FlipAngles anglesFor(bool positive, float inAngleX, float outAngleX) {
    // Start plus change gives the end of a turn: 270 + 90 = 360 and 90 - 90 = 0 are both face-on.
    // The outgoing scene goes from 0 to 90 or -90, which is edge-on, so hiding it there causes no
    // visible jump. The incoming start of 270 is the same direction as -90.
    return positive ? FlipAngles{270, 90, 0, 90, inAngleX, outAngleX}
                    : FlipAngles{90, -90, 0, -90, inAngleX, outAngleX};
}

// In: wait, show, turn in, finish. Out: turn out, hide, wait.
void runFlip(Scene* in, Scene* out, float duration, const FlipAngles& a, CallFunc* finish) {
    const float half = duration / 2;
    in->setVisible(false);
    // With a duration of 2, the incoming scene waits 1 second, is shown and turns for 1 second,
    // while the outgoing one turns for the first second and is then hidden. The finish action
    // belongs to this sequence alone; in both it would run twice.
    ActionInterval* inA =
        Sequence::create(DelayTime::create(half), Show::create(),
                         OrbitCamera::create(half, 1, 0, a.inAngleZ, a.inDeltaZ, a.inAngleX, 0), finish, nullptr);
    ActionInterval* outA = Sequence::create(OrbitCamera::create(half, 1, 0, a.outAngleZ, a.outDeltaZ, a.outAngleX, 0),
                                            Hide::create(), DelayTime::create(half), nullptr);
    in->runAction(inA);
    out->runAction(outA);
}

// As runFlip, with the outgoing scene shrinking to half size as it turns and the incoming one growing
// back from half size; the angular form shows its scene once more before finishing.
void runZoomFlip(Scene* in, Scene* out, float duration, const FlipAngles& a, CallFunc* finish, bool showAgain) {
    const float half = duration / 2;
    in->setVisible(false);
    // Show sits inside the Spawn, so the scene appears as the turn starts rather than after it.
    FiniteTimeAction* turnIn = Spawn::create(OrbitCamera::create(half, 1, 0, a.inAngleZ, a.inDeltaZ, a.inAngleX, 0),
                                             ScaleTo::create(half, 1), Show::create(), nullptr);
    // The list of actions ends at the first null pointer, so an optional step can't be passed as
    // null in the middle; hence two separate calls.
    ActionInterval* inA = showAgain ? Sequence::create(DelayTime::create(half), turnIn, Show::create(), finish, nullptr)
                                    : Sequence::create(DelayTime::create(half), turnIn, finish, nullptr);
    ActionInterval* outA =
        Sequence::create(Spawn::create(OrbitCamera::create(half, 1, 0, a.outAngleZ, a.outDeltaZ, a.outAngleX, 0),
                                       ScaleTo::create(half, 0.5f), nullptr),
                         Hide::create(), DelayTime::create(half), nullptr);
    // ScaleTo goes from the scale its target has when it starts, so this sets the 0.5 from which
    // the scene grows back to 1. The outgoing scene ends its own turn at the same 0.5, so the
    // sizes match at the change-over.
    in->setScale(0.5f);
    in->runAction(inA);
    out->runAction(outA);
}

}  // namespace

TransitionFlipX* TransitionFlipX::create(float duration, Scene* scene) {
    return create(duration, scene, Orientation::RIGHT_OVER);
}

TransitionFlipX* TransitionFlipX::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionFlipX>(duration, scene, orientation);
}

void TransitionFlipX::onEnter() {
    TransitionSceneOriented::onEnter();
    // RIGHT_OVER gives the positive turn, and every other orientation value the negative one. Both
    // X angles are 0, so there is no tilt.
    runFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::RIGHT_OVER, 0, 0),
            createFinishAction());
}

TransitionFlipY* TransitionFlipY::create(float duration, Scene* scene) {
    return create(duration, scene, Orientation::UP_OVER);
}

TransitionFlipY* TransitionFlipY::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionFlipY>(duration, scene, orientation);
}

void TransitionFlipY::onEnter() {
    TransitionSceneOriented::onEnter();
    // UP_OVER is the positive case here. The X angle of 90 for both scenes is what sets this flip
    // apart from the X form.
    runFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::UP_OVER, 90, 90),
            createFinishAction());
}

TransitionFlipAngular* TransitionFlipAngular::create(float duration, Scene* scene) {
    return create(duration, scene, Orientation::RIGHT_OVER);
}

TransitionFlipAngular* TransitionFlipAngular::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionFlipAngular>(duration, scene, orientation);
}

void TransitionFlipAngular::onEnter() {
    TransitionSceneOriented::onEnter();
    // The scenes tilt to opposite sides, -45 for the incoming one and 45 for the outgoing one.
    runFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::RIGHT_OVER, -45, 45),
            createFinishAction());
}

TransitionZoomFlipX* TransitionZoomFlipX::create(float duration, Scene* scene) {
    return create(duration, scene, Orientation::RIGHT_OVER);
}

TransitionZoomFlipX* TransitionZoomFlipX::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionZoomFlipX>(duration, scene, orientation);
}

void TransitionZoomFlipX::onEnter() {
    TransitionSceneOriented::onEnter();
    // Same angles as the plain X flip; the zoom comes from the helper.
    runZoomFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::RIGHT_OVER, 0, 0),
                createFinishAction(), false);
}

TransitionZoomFlipY* TransitionZoomFlipY::create(float duration, Scene* scene) {
    // The vertical form defaults to UP_OVER, the value its onEnter tests for, so the default is a
    // positive turn.
    return create(duration, scene, Orientation::UP_OVER);
}

TransitionZoomFlipY* TransitionZoomFlipY::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionZoomFlipY>(duration, scene, orientation);
}

void TransitionZoomFlipY::onEnter() {
    TransitionSceneOriented::onEnter();
    runZoomFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::UP_OVER, 90, 90),
                createFinishAction(), false);
}

TransitionZoomFlipAngular* TransitionZoomFlipAngular::create(float duration, Scene* scene) {
    return create(duration, scene, Orientation::RIGHT_OVER);
}

TransitionZoomFlipAngular* TransitionZoomFlipAngular::create(float duration, Scene* scene, Orientation orientation) {
    return detail::createTransition<TransitionZoomFlipAngular>(duration, scene, orientation);
}

void TransitionZoomFlipAngular::onEnter() {
    TransitionSceneOriented::onEnter();
    // The last argument asks for the extra Show between the turn and the finish action; the other
    // two zooming forms pass false.
    runZoomFlip(_inScene, _outScene, _duration, anglesFor(_orientation == Orientation::RIGHT_OVER, -45, 45),
                createFinishAction(), true);
}

}  // namespace tern
