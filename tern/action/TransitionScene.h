#pragma once
// Scene transitions: a TransitionScene is a scene the director runs for a fixed time in place of the
// outgoing scene. It enters the incoming scene next to the outgoing one, draws both in its chosen
// order, animates them with ordinary actions, shuts the event dispatcher meanwhile (every event is
// dropped, not queued) and at the end hands the incoming scene to the director. The director tells a
// transition by its type when it switches scenes, so that neither scene is entered or exited twice.
// A transition is used once. Main thread only.
#include <new>

#include "tern/scene/Scene.h"

namespace tern {

class ActionInterval;
class CallFunc;

class TransitionScene : public Scene {
public:
    // Which way the flip transitions turn; the two names of each pair share a value.
    enum class Orientation {
        LEFT_OVER = 0,
        RIGHT_OVER = 1,
        UP_OVER = 0,
        DOWN_OVER = 1,
    };

    // Autoreleased transition to `scene` over `duration` seconds, or null (with a log line) when the
    // scene is null or is the running scene.
    static TransitionScene* create(float duration, Scene* scene);

    TransitionScene() = default;
    ~TransitionScene() override;

    bool isTransition() const override { return true; }

    // The outgoing scene is the running one, or a new empty scene when none runs. Both are retained.
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene);

    // Called by the transition's own action sequence when the animation is over: resets both scenes and
    // hands the incoming one to the director on a later scheduler pass.
    void finish();
    // Incoming scene visible, outgoing invisible.
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    // Seconds.
    float getDuration() const { return _duration; }
    bool isInSceneOnTop() const { return _isInSceneOnTop; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    // An instant action that calls finish; it holds the transition while it lives.
    CallFunc* createFinishAction();
    // Decides the drawing order: the incoming scene on top by default.
    virtual void sceneOrder();
    // The hand-over, scheduled by finish.
    void setNewScene(float dt);
    // Both scenes at the origin, unscaled, unrotated, without additional transform; only the incoming
    // one visible.
    void resetScenes();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0.0f;      // seconds
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;
    // Set when the director has been handed the incoming scene; an exit before that (the transition was
    // itself replaced) also exits the incoming scene, which would otherwise stay running unseen.
    bool _handedOver = false;
};

// A transition with a direction, for the flips.
class TransitionSceneOriented : public TransitionScene {
public:
    // Null when the base initialisation fails.
    static TransitionSceneOriented* create(float duration, Scene* scene, Orientation orientation);

    TransitionSceneOriented() = default;
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene, Orientation orientation);

    Orientation getOrientation() const { return _orientation; }

protected:
    Orientation _orientation = Orientation::LEFT_OVER;
};

// Transitions that ease their main action: the action to run in its place (eased, or itself).
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

namespace detail {
// new, initWithDuration (args), autorelease; null (the object deleted) when the initialisation fails.
template <class T, class... Args>
T* createTransition(Args... args) {
    auto* transition = new T();
    if (transition && transition->initWithDuration(args...)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}
}  // namespace detail

}  // namespace tern
