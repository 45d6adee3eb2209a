/*
 * Stateless helpers for widget trees, UTF-8 text and screen geometry, apart from one flag shared
 * by the whole program that switches doLayout off. The three searches differ in their predicate
 * and share one recursive walk, and the substring cutter relies on the lead byte of each character
 * for its length.
 */
#include "tern/ui/UIHelper.h"

#include <algorithm>

#include "tern/platform/GLView.h"
#include "tern/scene/Director.h"
#include "tern/ui/UILayoutComponent.h"
#include "tern/ui/UIWidget.h"

namespace tern::ui {

namespace {

// One switch for all trees. While it is false doLayout returns at once and remembers nothing, so a
// caller that switches it on again has to ask for the layout itself.
bool _activeLayout = true;

// The root itself is tested first, and the first match in child order wins when several widgets
// share a tag or name. A child that is not a widget becomes null in the cast and ends that branch,
// so widgets beneath a plain node are not found.
template <class Matches>
Widget* seekDepthFirst(Widget* root, const Matches& matches) {
    if (!root) return nullptr;
    if (matches(root)) return root;
    for (Node* child : root->getChildren()) {
        if (Widget* found = seekDepthFirst(dynamic_cast<Widget*>(child), matches)) return found;
    }
    return nullptr;
}

// Bytes of the UTF-8 character that starts with `lead`; 0 for a byte that cannot start one.
size_t utf8CharacterLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xE2 masked with 0xF0 is 0xE0, so three
    // bytes. Continuation bytes, 0x80 to 0xBF, match no case and give 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seekDepthFirst(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seekDepthFirst(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seekDepthFirst(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

// Walks the characters and notes the byte where the range begins and the byte after its end. For
// "aéb" with start 1 and length 1, beginByte is 1, endByte moves on to 3, and the two bytes of "é"
// are returned.
std::string Helper::getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                             std::string::size_type length) {
    if (length == 0) return "";
    // Tested before each sum below, because start + npos would wrap around.
    const bool toTheEnd = length == std::string::npos;
    std::string::size_type characterIndex = 0;
    std::string::size_type beginByte = std::string::npos;
    std::string::size_type endByte = std::string::npos;
    size_t position = 0;
    while (position < str.size()) {
        if (characterIndex == start) beginByte = position;
        if (toTheEnd || characterIndex <= start + length) endByte = position;
        const size_t characterLength = utf8CharacterLength(static_cast<unsigned char>(str[position]));
        // The walk covers the whole string, so a bad lead byte behind the wanted range empties the
        // result as well.
        if (characterLength == 0) return "";
        position += characterLength;
        ++characterIndex;
    }
    // A range that reaches the last character has no following character to set its end: for "ab"
    // with start 1 and length 1, endByte becomes 2 only here.
    if (toTheEnd || characterIndex <= start + length) endByte = position;
    if (beginByte == std::string::npos || endByte == std::string::npos || endByte < beginByte) return "";
    // A last character cut short pushes position past the end of the string; the end is held to
    // its size.
    const size_t end = std::min(endByte, str.size());
    return str.substr(beginByte, end - beginByte);
}

void Helper::changeLayoutSystemActiveState(bool active) { _activeLayout = active; }

void Helper::doLayout(Node* rootNode) {
    if (!_activeLayout) return;
    for (Node* node : rootNode->getChildren()) {
        auto* component = dynamic_cast<LayoutComponent*>(node->getComponent(LayoutComponent::COMPONENT_NAME));
        if (component && node->getParent()) component->refreshLayout();
    }
}

// Width and height are handled separately. For a 40 x 20 texture, insets at (10, 10) sized 50 x 8
// become x 20 and width 1, while y 10 and height 8 stay.
Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    float x = capInsets.origin.x;
    float y = capInsets.origin.y;
    float width = capInsets.size.width;
    float height = capInsets.size.height;
    if (textureSize.width < width) {
        x = textureSize.width / 2.0f;
        width = textureSize.width > 0 ? 1.0f : 0.0f;
    }
    if (textureSize.height < height) {
        y = textureSize.height / 2.0f;
        height = textureSize.height > 0 ? 1.0f : 0.0f;
    }
    return Rect(x, y, width, height);
}

// Offsets are taken from the centre of the view, scaled, and y is flipped. With a 960 x 640 frame,
// a 480 x 320 design size and scale 2, a node of 80 x 40 at (100, 50) gives left 200, top 460,
// width 160 and height 80. Without a view the result is the zero rect.
Rect Helper::convertBoundingBoxToScreen(Node* node) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return Rect::ZERO;
    const Size frameSize = view->getFrameSize();
    const Size winSize = director->getWinSize();
    const Vec2 leftBottom = node->convertToWorldSpace(Vec2::ZERO);
    const Size& contentSize = node->getContentSize();
    const Vec2 rightTop = node->convertToWorldSpace(Vec2(contentSize.width, contentSize.height));
    const float scaleX = view->getScaleX();
    const float scaleY = view->getScaleY();
    const float left = frameSize.width / 2 + (leftBottom.x - winSize.width / 2) * scaleX;
    const float top = frameSize.height / 2 - (rightTop.y - winSize.height / 2) * scaleY;
    const float width = (rightTop.x - leftBottom.x) * scaleX;
    const float height = (rightTop.y - leftBottom.y) * scaleY;
    return Rect(left, top, width, height);
}

}  // namespace tern::ui
