#pragma once
// The container of the match view: a layer that, while clipChildren is set, limits the drawing of
// its children to its own rectangle on the screen with the GL scissor test (inside a parent that
// already clips, to the intersection of both). The rectangle has the layer's content size, scaled
// like the layer, and is centred on the layer's position, not anchored there. With clipping off it
// is visited like any node. Main thread only: visit queues two render commands that set and restore
// the scissor when the renderer reaches them.
#include "tern/scene/Layer.h"
#include "tern/renderer/CustomCommand.h"

class MaskedLayer : public tern::Layer {
public:
    // Null when init fails.
    static MaskedLayer* create();
    ~MaskedLayer() override;

    void visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) override;
    // The clip rectangle in world points of the design resolution.
    tern::Rect getViewRect();

    // Set directly by the owner.
    bool clipChildren = false;

protected:
    MaskedLayer();

    void beforeDraw();
    void afterDraw();
    void onBeforeDraw();
    void onAfterDraw();

    tern::CustomCommand _beforeDrawCommand;
    tern::CustomCommand _afterDrawCommand;
    bool _scissorRestored = false;
    tern::Rect _parentScissorRect;
};
