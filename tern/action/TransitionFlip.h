#pragma once
// Flip transitions: the outgoing scene turns a quarter about its anchor point with an orbiting camera
// and is hidden; then the incoming scene, shown, turns the remaining quarter back to face the viewer.
// The zooming forms also shrink the outgoing scene to half size and grow the incoming one back.
// The orientation picks the direction of the turn. Main thread only.
#include "tern/action/TransitionScene.h"

namespace tern {

class TransitionFlipX : public TransitionSceneOriented {
public:
    // Orientation RIGHT_OVER.
    static TransitionFlipX* create(float duration, Scene* scene);
    static TransitionFlipX* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

class TransitionFlipY : public TransitionSceneOriented {
public:
    // Orientation UP_OVER.
    static TransitionFlipY* create(float duration, Scene* scene);
    static TransitionFlipY* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

class TransitionFlipAngular : public TransitionSceneOriented {
public:
    // Orientation RIGHT_OVER.
    static TransitionFlipAngular* create(float duration, Scene* scene);
    static TransitionFlipAngular* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

class TransitionZoomFlipX : public TransitionSceneOriented {
public:
    static TransitionZoomFlipX* create(float duration, Scene* scene);
    static TransitionZoomFlipX* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

class TransitionZoomFlipY : public TransitionSceneOriented {
public:
    static TransitionZoomFlipY* create(float duration, Scene* scene);
    static TransitionZoomFlipY* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

class TransitionZoomFlipAngular : public TransitionSceneOriented {
public:
    static TransitionZoomFlipAngular* create(float duration, Scene* scene);
    static TransitionZoomFlipAngular* create(float duration, Scene* scene, Orientation orientation);
    void onEnter() override;
};

}  // namespace tern
