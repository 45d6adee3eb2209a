#pragma once
// The dark sheet under the game's overlays: black at 191 of 255 over the given size, with a touch
// listener at the sheet's place in the drawing order that stops every touch reaching it, anywhere on
// the screen, so nothing drawn beneath it can be pressed. Buttons added above it keep working; the
// focus navigation passes over the buttons beneath it, and a focus resting on one when the sheet
// comes is dropped. Main thread only.
#include "tern/scene/Layer.h"

namespace tern {
class EventListenerTouchOneByOne;
class LayerColor;
}  // namespace tern

class SwallowColorLayer : public tern::Layer {
public:
    // Returns the layer whatever initWithSize answered (without its sheet and listener then).
    static SwallowColorLayer* createWithSize(const tern::Size& size);
    ~SwallowColorLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;

    // The listener registered by initWithSize; null before. Not retained here (the dispatcher holds it).
    tern::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    // The dark sheet drawn by this layer (a child); null before initWithSize.
    tern::LayerColor* getSheet() const { return _sheet; }

protected:
    SwallowColorLayer();

    tern::EventListenerTouchOneByOne* _touchListener = nullptr;
    tern::LayerColor* _sheet = nullptr;
};
