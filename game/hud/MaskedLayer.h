#pragma once
// The container of the match view: a layer that, while clipChildren is set, limits the drawing of
// its children to its own rectangle on the screen with the GL scissor test (inside a parent that
// already clips, to the intersection of both). The rectangle has the layer's content size, scaled
// like the layer, and is centred on the layer's position, not anchored there. With clipping off it
// is visited like any node. Main thread only: visit queues two render commands that set and restore
// the scissor when the renderer reaches them.
#include "tern/renderer/CustomCommand.h"
#include "tern/scene/Layer.h"

class MaskedLayer : public tern::Layer {
public:
    // Null when init fails.
    static MaskedLayer* create();
    ~MaskedLayer() override;

    void visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) override;
    // The clip rectangle in world points of the design resolution: the layer's own, cut to the limit
    // when one is set.
    tern::Rect getViewRect();
    // Limits the clip further to this rectangle in world points; the zero rectangle sets no limit.
    void setClipLimit(const tern::Rect& limit) { _clipLimit = limit; }
    const tern::Rect& getClipLimit() const { return _clipLimit; }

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
    tern::Rect _clipLimit;
};
