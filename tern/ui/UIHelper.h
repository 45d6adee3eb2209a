#pragma once
// Static helpers of the widget toolkit: searching a widget tree, refreshing layout components, cutting
// UTF-8 text by characters, keeping cap insets inside an image and converting a node's box to window
// coordinates. Main thread only.
#include <cstddef>
#include <string>

#include "tern/math/ternGeometry.h"

namespace tern {

class Node;

namespace ui {

class Widget;

class Helper {
public:
    // Depth first, pre-order, through widget children only (protected children are never searched).
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);

    // The characters start to start + length - 1 (fewer when the text ends first); std::string::npos
    // as length means to the end. Empty for a length of 0, a start past the end or malformed UTF-8.
    static std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                                std::string::size_type length);

    // Switches the layout pass of doLayout on or off (on at start).
    static void changeLayoutSystemActiveState(bool active);
    // Refreshes the layout component of each direct child of the root that has one.
    static void doLayout(Node* rootNode);

    // Insets wider or taller than the texture shrink to one point at its centre (0 for an empty side).
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);
    // The node's box in window coordinates: origin at the top left of the view, y down.
    static Rect convertBoundingBoxToScreen(Node* node);
};

}  // namespace ui
}  // namespace tern
