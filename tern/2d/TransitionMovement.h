#pragma once
// Transitions that move, scale and spin the two scenes with ordinary actions: spin or jump with zoom.
// The window size is read when a transition starts. Main thread only.
#include "tern/2d/TransitionScene.h"

namespace tern {

// The outgoing scene spins away and shrinks to nothing in the first half; the incoming scene grows
// back spinning the other way in the second.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);
    void onEnter() override;
};

// The outgoing scene shrinks to half size and hops out to the left; the incoming scene hops in from
// the right and grows to full size.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* scene);
    void onEnter() override;
};

} // namespace tern
