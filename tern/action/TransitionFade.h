#pragma once
// Colour fades between two scenes. TransitionFade raises a colour over the outgoing scene, swaps the
// scenes under the opaque colour at half time and clears the colour off the incoming scene.
// TransitionCrossFade snapshots both scenes when it starts and fades the outgoing snapshot off the
// incoming one. Main thread only.
#include "tern/action/TransitionScene.h"
#include "tern/math/ternTypes.h"

namespace tern {

// The tag under which the fade transitions add their layer.
constexpr int kFadeLayerTag = int(0xFADEFADEu);

class TransitionFade : public TransitionScene {
public:
    // Through black; null when the scene is refused (logged).
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    [[nodiscard]] bool initWithDuration(float duration, Scene* scene);
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    // Removes the layer (without cleanup) after the base exit.
    void onExit() override;

protected:
    Color4B _color;  // alpha 0
};

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    void onEnter() override;
    // Removes the layer (without cleanup) before the base exit.
    void onExit() override;
    // Only the snapshots show: neither scene is drawn directly.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
};

}  // namespace tern
