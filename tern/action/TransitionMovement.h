#pragma once
// Transitions that move, scale and spin the two scenes with ordinary actions: spin or jump with zoom,
// move in over the outgoing scene, slide both scenes together, shrink one while the other grows. The
// window size is read when a transition starts (initScenes, action). Main thread only.
#include "tern/action/TransitionScene.h"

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

// The incoming scene moves in over the outgoing one from the left (eased, rate 2).
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float duration, Scene* scene);
    // To the origin over the duration.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    // Places the incoming scene where it starts.
    virtual void initScenes();
    void onEnter() override;
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create(float duration, Scene* scene);
    void initScenes() override;
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create(float duration, Scene* scene);
    void initScenes() override;
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create(float duration, Scene* scene);
    void initScenes() override;
};

// Both scenes slide together, the incoming one entering from the left (eased, rate 2). The two overlap
// by half a point along the seam.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    // A new movement by one window width (less half a point) over the duration.
    virtual ActionInterval* action();
    virtual void initScenes();
    void onEnter() override;

protected:
    // The outgoing scene is drawn over the incoming one.
    void sceneOrder() override;
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);
    ActionInterval* action() override;
    void initScenes() override;

protected:
    void sceneOrder() override;
};

class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create(float duration, Scene* scene);
    ActionInterval* action() override;
    void initScenes() override;

protected:
    void sceneOrder() override;
};

class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create(float duration, Scene* scene);
    ActionInterval* action() override;
    void initScenes() override;

protected:
    void sceneOrder() override;
};

// The outgoing scene shrinks to 0.01 about its point a third across while the incoming one grows from
// 0.001 about its point two thirds across (both eased, rate 2).
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float duration, Scene* scene);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
};

}  // namespace tern
