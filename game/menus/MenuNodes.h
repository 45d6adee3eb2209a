#pragma once
// Small builders shared by the menu screens. Every picture or label the screens make is checked:
// a missing image or font logs one line and leaves that node out.
#include <string>

#include "tern/math/ternGeometry.h"
#include "tern/math/ternTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class Label;
class LayerColor;
class Node;
class Sprite;
}  // namespace tern

namespace menus {

inline constexpr const char* kPosterFont = "fonts/Poster.ttf";
inline constexpr const char* kDisplayFont = "fonts/Display-Regular.otf";

// A sprite of the image added to the parent (at the local z), or null (logged).
tern::Sprite* addSprite(tern::Node* parent, const std::string& image, int localZ = 0);
// A TrueType label, aligned left and top, not wrapped; null (logged) when the font is missing.
tern::Label* makeLabel(const std::string& text, const std::string& font, float size);
// Scales a label down so that it is at most `width` wide (panel titles must not run into the next
// panel); a narrower label, or a width of 0, leaves it as it is.
void fitLabelWidth(tern::Label* label, float width);
// The least room between a screen's overlay panel and the edges of the layer it stands in.
inline constexpr float kPanelMargin = 4;
// The scale at which something of size `own` fits inside `room`: 1 when it fits as it is, less when
// not (1 for an empty size).
float fitScale(const tern::Size& own, const tern::Size& room);
// A colour layer of that size whose lower-left corner is at the position, added to the parent.
tern::LayerColor* addColorLayer(tern::Node* parent, const tern::Color4B& color, const tern::Size& size,
                                const tern::Vec2& lowerLeft);
// The menus' framed panel (the news's and HOW TO PLAY's): a light edge of 2 points around a dark
// panel, covering the rectangle, added to the parent at the local z; it sizes and places itself
// anew on each call with the same parent and name.
tern::LayerColor* placeFramedPanel(tern::Node* parent, const std::string& name, const tern::Rect& rect, int localZ);
// Only the ended phase (a release on the button or a gamepad press) acts.
inline bool isPressEnd(tern::ui::Widget::TouchEventType type) {
    return type == tern::ui::Widget::TouchEventType::ENDED;
}

}  // namespace menus
