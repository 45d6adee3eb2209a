/*
 * Builds a frame as one layer holding one or two rings of four coloured bars. The band is the
 * first ring; the contrast edge, if asked for, is a second one that starts where the band ends.
 * Each bar is given its growing action as it is made, so the caller only has to add the layer.
 */
#include "game/widgets/FocusFrame.h"

#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/scene/Layer.h"
#include "tern/scene/LayerColor.h"

namespace {

constexpr float kGrowSeconds = 0.2f;
const tern::Color4B kDarkEdge(20, 24, 32, 255);

// A ring of four bars from `from` to `to` points outside the edges of a node of that size.
void addRing(tern::Layer* frame, const tern::Size& size, const tern::Color4B& colour, float from, float to) {
    const float t = to - from;
    const tern::Size outer(size.width + 2 * to, size.height + 2 * to);
    struct Bar {
        tern::Size size;
        tern::Vec2 position;
        bool horizontal;
    };
    // For a 100 x 40 node with from 5 and to 13, t is 8 and outer is 126 x 66: the top bar starts
    // at (-13, 45) and the right one at (105, -13). Every bar has the full outer length, so they
    // overlap at the corners and leave no notch.
    const Bar bars[] = {
        {{outer.width, t}, {-to, size.height + from}, true},
        {{outer.width, t}, {-to, -to}, true},
        {{t, outer.height}, {-to, -to}, false},
        {{t, outer.height}, {size.width + from, -to}, false},
    };
    for (const Bar& bar : bars) {
        tern::LayerColor* layer = tern::LayerColor::create(colour, bar.size.width, bar.size.height);
        layer->setPosition(bar.position);
        if (bar.horizontal) {
            layer->setScaleX(0);
        } else {
            layer->setScaleY(0);
        }
        layer->runAction(
            tern::Sequence::create(tern::DelayTime::create(0), tern::ScaleTo::create(kGrowSeconds, 1, 1), nullptr));
        frame->addChild(layer);
    }
}

}  // namespace

tern::Layer* FocusFrame::create(const tern::Size& size, const tern::Color4B& colour, float from, float to, float edge) {
    tern::Layer* frame = tern::Layer::create();
    addRing(frame, size, colour, from, to);
    if (edge > 0) {
        // White beside dark colours (players' colours on dark tiles), dark beside light ones (pitch lines).
        const float lightness = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
        // Pure red comes to about 76 and gets the white edge; yellow comes to about 226 and gets
        // the dark one.
        addRing(frame, size, lightness < 128 ? tern::Color4B::WHITE : kDarkEdge, to, to + edge);
    }
    return frame;
}
