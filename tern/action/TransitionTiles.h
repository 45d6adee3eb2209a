#pragma once
// Transitions that draw a scene through a grid node and break it with a tiled-grid effect:
// TransitionTurnOffTiles and the fade-out family (TR, BL, Up, Down) draw the outgoing scene through the
// grid over the incoming one while its tiles vanish; TransitionSplitCols and TransitionSplitRows split
// the outgoing scene apart, switch the grid node to the incoming scene at half time and close it again.
// The tile grids are trunc(12 x width / height) x 12 of the window in points. Main thread only.
#include "tern/action/TransitionScene.h"

namespace tern {

class NodeGrid;

// Shared by the tile and split transitions: the grid node standing for a scene.
class TransitionGridScene : public TransitionScene, public TransitionEaseScene {
public:
    TransitionGridScene();
    ~TransitionGridScene() override;

    NodeGrid* getSceneProxy() const { return _sceneProxy; }
    // The incoming scene and the grid node, in the order sceneOrder chose.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onExit() override;

protected:
    // The grid node targets the outgoing scene and enters the stage.
    void enterProxyOnOutScene();
    // Runs (the eased) effect, then finish, then StopGrid on the grid node. Without an effect the
    // transition just waits out its duration.
    void runOnProxy(ActionInterval* effect);
    // The grid size of the tile transitions for the current window.
    static Size tileGridSize();

    NodeGrid* _sceneProxy = nullptr;  // retained
};

// Tiles of the outgoing scene switch off in a fixed shuffled order (seed 0).
class TransitionTurnOffTiles : public TransitionGridScene {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;

protected:
    void sceneOrder() override;
};

// The outgoing scene's tiles shrink away from the bottom left to the top right.
class TransitionFadeTR : public TransitionGridScene {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);

    virtual ActionInterval* actionWithSize(const Size& size);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;

protected:
    void sceneOrder() override;
};

// From the top right to the bottom left.
class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;
};

// Rows shrink away from the bottom up.
class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;
};

// Rows shrink away from the top down.
class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float duration, Scene* scene);
    ActionInterval* actionWithSize(const Size& size) override;
};

// The outgoing scene splits into three columns that leave up and down; at half time the grid node
// switches to the incoming scene, whose columns close in. The whole is eased in and out (rate 3).
class TransitionSplitCols : public TransitionGridScene {
public:
    static TransitionSplitCols* create(float duration, Scene* scene);

    // Three columns over half the duration.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    // Points the grid node at the incoming scene.
    void switchTargetToInscene();
    void onEnter() override;
    // Only the grid node: it shows the outgoing scene, then the incoming one.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
};

// The same with three rows leaving sideways.
class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float duration, Scene* scene);
    ActionInterval* action() override;
};

}  // namespace tern
