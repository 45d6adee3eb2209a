#pragma once
// The frame that marks a button: a band of four bars in a colour, around the button or just inside
// its edges, each bar growing from its middle to full length in 0.2 s; optionally a thin edge of the
// opposite lightness outside the band, which keeps it apart from what lies around it. Both the focus
// of a gamepad and a seated player's tile wear it. Main thread only.
#include "tern/math/ternTypes.h"

namespace tern {
class Layer;
}

class FocusFrame {
public:
    // Autoreleased layer in the space of a node of that size (its origin at the node's lower left).
    // The band runs from `from` to `to` points outside the node's edges (negative: inside them), the
    // contrast edge from `to` on for `edge` points (none for 0).
    static tern::Layer* create(const tern::Size& size, const tern::Color4B& colour, float from, float to, float edge);
};
