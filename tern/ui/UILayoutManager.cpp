/*
 * Positions a container's widget children from their anchor point, content size, margins and
 * gravity or alignment, with y growing upwards from the container's bottom edge. The vertical and
 * horizontal managers make one pass in element order and carry a running boundary from child to
 * child. The relative manager makes repeated passes, because a child may depend on a sibling that
 * comes later in the list. It keeps the current child and its computed position in members, so the
 * base position, the margin shift and setPosition must follow in that order for each child.
 */
#include "tern/ui/UILayoutManager.h"

#include "tern/base/Create.h"
#include "tern/ui/UILayout.h"

namespace tern::ui {

namespace {

using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// The child's linear parameter, or null when it is not a widget with one as its current parameter.
LinearLayoutParameter* linearParameterOf(Node* node) {
    // Goes through the protocol type first, so an element that carries no layout parameters gives
    // null instead of being used.
    auto* child = dynamic_cast<LayoutParameterProtocol*>(node);
    return child ? dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter()) : nullptr;
}

RelativeLayoutParameter* relativeParameterOf(Widget* widget) {
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

}  // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return autoreleasedOrNull(new LinearVerticalLayoutManager(), true);
}

// Stacks children downwards from the top. With height 300, a child 40 high, anchor 0.5, top margin
// 10 and bottom margin 5 gets y = 300 - 20 - 10 = 270, and the next child starts from 270 - 20 - 5
// = 245. Elements without a linear parameter are skipped and take no room.
void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    const Vector<Node*> container = layout->getLayoutElements();  // retained for the pass
    float topBoundary = layoutSize.height;

    for (Node* subWidget : container) {
        LinearLayoutParameter* parameter = linearParameterOf(subWidget);
        if (!parameter) continue;
        auto* child = dynamic_cast<Widget*>(subWidget);
        if (!child) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float finalPosX = ap.x * cs.width;
        // The position is that of the anchor point, so the part of the child above the anchor is
        // taken off the boundary.
        float finalPosY = topBoundary - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case Gravity::RIGHT:
            finalPosX = layoutSize.width - (1.0f - ap.x) * cs.width;
            break;
        case Gravity::CENTER_HORIZONTAL:
            // With width 200, a child 50 wide and anchor 0, this gives 100 - 25 = 75, so the child
            // spans 75 to 125. The anchor changes the number but not the span.
            finalPosX = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x);
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        // The left margin shifts the child to the right for each gravity, RIGHT included; the
        // right margin plays no part in a vertical layout.
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(Vec2(finalPosX, finalPosY));
        topBoundary = child->getPosition().y - ap.y * cs.height - margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return autoreleasedOrNull(new LinearHorizontalLayoutManager(), true);
}

// Runs from left to right. With the boundary at 0, a child 60 wide, anchor 0.5, left margin 10 and
// right margin 5 gets x = 30 + 10 = 40 and spans 10 to 70, so the next child starts from 75.
// Gravities other than BOTTOM and CENTER_VERTICAL align to the top.
void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    const Vector<Node*> container = layout->getLayoutElements();
    float leftBoundary = 0.0f;

    for (Node* subWidget : container) {
        auto* child = dynamic_cast<Widget*>(subWidget);
        if (!child) continue;
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (!parameter) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float finalPosX = leftBoundary + ap.x * cs.width;
        float finalPosY = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case Gravity::BOTTOM:
            finalPosY = ap.y * cs.height;
            break;
        case Gravity::CENTER_VERTICAL:
            finalPosY = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y);
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(Vec2(finalPosX, finalPosY));
        // Read after setPosition, because the boundary follows from the child's new place.
        leftBoundary = child->getRightBoundary() + margin.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() { return autoreleasedOrNull(new RelativeLayoutManager(), true); }

Vector<Widget*> RelativeLayoutManager::getAllWidgets(LayoutProtocol* layout) {
    Vector<Widget*> widgetChildren;
    for (Node* subWidget : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(subWidget);
        if (!child) continue;
        // Clears the mark left by an earlier layout; otherwise doLayout would skip the child and
        // siblings would align to its old place.
        if (RelativeLayoutParameter* parameter = relativeParameterOf(child)) parameter->_put = false;
        // The count is added to, not reset, and relies on doLayout having run it down to zero.
        // Widgets without a relative parameter count too, which only adds passes.
        ++_unlayoutChildCount;
        widgetChildren.pushBack(child);
    }
    return widgetChildren;
}

// The widget must have a relative parameter, which doLayout checks beforehand. The first sibling
// with the wanted name wins. _relativeWidgetLP is set only on a match and otherwise keeps its
// previous value, so callers must test the returned widget first.
Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    RelativeLayoutParameter* parameter = relativeParameterOf(widget);
    const std::string& relativeName = parameter->getRelativeToWidgetName();
    if (relativeName.empty()) return nullptr;
    for (Widget* sibling : _widgetChildren) {
        RelativeLayoutParameter* siblingParameter = relativeParameterOf(sibling);
        if (siblingParameter && siblingParameter->getRelativeName() == relativeName) {
            _relativeWidgetLP = siblingParameter;
            return sibling;
        }
    }
    return nullptr;
}

// Returns false when the child has to wait for a later pass, and true when the final position
// members may be used.
bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    const Vec2 ap = _widget->getAnchorPoint();
    const Size cs = _widget->getContentSize();
    _finalPositionX = 0.0f;
    _finalPositionY = 0.0f;
    Widget* relativeWidget = getRelativeWidget(_widget);
    // The alignment is compared as a range below, so the enum has to keep the twelve sibling
    // values together, from ABOVE_LEFT to BELOW_RIGHT.
    const Align align = relativeParameterOf(_widget)->getAlign();
    const Size layoutSize = layout->getLayoutContentSize();

    // The twelve sibling alignments wait for a found sibling to be placed first.
    if (align >= Align::ABOVE_LEFT && align <= Align::BELOW_RIGHT) {
        // A name that matches no sibling leaves the position at 0, 0. The child then counts as
        // placed, at the origin shifted by its margins.
        if (!relativeWidget) return true;
        if (_relativeWidgetLP && !_relativeWidgetLP->_put) return false;
    }

    float rl = 0, rr = 0, rb = 0, rt = 0, rw = 0, rh = 0;
    if (relativeWidget) {
        rl = relativeWidget->getLeftBoundary();
        rr = relativeWidget->getRightBoundary();
        rb = relativeWidget->getBottomBoundary();
        rt = relativeWidget->getTopBoundary();
        rw = relativeWidget->getContentSize().width;
        rh = relativeWidget->getContentSize().height;
    }
    const float w = cs.width;
    const float h = cs.height;
    const float W = layoutSize.width;
    const float H = layoutSize.height;

    // Three forms recur on both axes: near edge at e gives e + ap * size, far edge at e gives e -
    // (1 - ap) * size, and centre at c gives c - size * (0.5 - ap). For W = 200, w = 50 and anchor
    // 0.5, a right-aligned child gets 175 and spans 150 to 200.
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
        _finalPositionX = ap.x * w;
        _finalPositionY = H - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_TOP_CENTER:
        _finalPositionX = W * 0.5f - w * (0.5f - ap.x);
        _finalPositionY = H - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_TOP_RIGHT:
        _finalPositionX = W - (1.0f - ap.x) * w;
        _finalPositionY = H - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_LEFT_CENTER:
        _finalPositionX = ap.x * w;
        _finalPositionY = H * 0.5f - h * (0.5f - ap.y);
        break;
    case Align::PARENT_CENTER:
        _finalPositionX = W * 0.5f - w * (0.5f - ap.x);
        _finalPositionY = H * 0.5f - h * (0.5f - ap.y);
        break;
    case Align::PARENT_RIGHT_CENTER:
        _finalPositionX = W - (1.0f - ap.x) * w;
        _finalPositionY = H * 0.5f - h * (0.5f - ap.y);
        break;
    case Align::PARENT_BOTTOM_LEFT:
        _finalPositionX = ap.x * w;
        _finalPositionY = ap.y * h;
        break;
    case Align::PARENT_BOTTOM_CENTER:
        _finalPositionX = W * 0.5f - w * (0.5f - ap.x);
        _finalPositionY = ap.y * h;
        break;
    case Align::PARENT_BOTTOM_RIGHT:
        _finalPositionX = W - (1.0f - ap.x) * w;
        _finalPositionY = ap.y * h;
        break;
    // Above a sibling, the child's bottom rests on the sibling's top. With rl = 20, rt = 100 and a
    // child of 40 by 30 with anchor 0.5, the position is 40, 115.
    case Align::ABOVE_LEFT:
        _finalPositionX = rl + ap.x * w;
        _finalPositionY = rt + ap.y * h;
        break;
    case Align::ABOVE_CENTER:
        _finalPositionX = rl + rw / 2.0f + ap.x * w - w / 2.0f;
        _finalPositionY = rt + ap.y * h;
        break;
    case Align::ABOVE_RIGHT:
        _finalPositionX = rr - (1.0f - ap.x) * w;
        _finalPositionY = rt + ap.y * h;
        break;
    // Beside a sibling, the child's right edge meets the sibling's left edge, and the name's last
    // word tells which heights are level.
    case Align::LEFT_OF_TOP:
        _finalPositionX = rl - (1.0f - ap.x) * w;
        _finalPositionY = rt - (1.0f - ap.y) * h;
        break;
    case Align::LEFT_OF_CENTER:
        _finalPositionX = rl - (1.0f - ap.x) * w;
        _finalPositionY = rb + rh / 2.0f + ap.y * h - h / 2.0f;
        break;
    case Align::LEFT_OF_BOTTOM:
        _finalPositionX = rl - (1.0f - ap.x) * w;
        _finalPositionY = rb + ap.y * h;
        break;
    case Align::RIGHT_OF_TOP:
        _finalPositionX = rr + ap.x * w;
        _finalPositionY = rt - (1.0f - ap.y) * h;
        break;
    case Align::RIGHT_OF_CENTER:
        _finalPositionX = rr + ap.x * w;
        _finalPositionY = rb + rh / 2.0f + ap.y * h - h / 2.0f;
        break;
    case Align::RIGHT_OF_BOTTOM:
        _finalPositionX = rr + ap.x * w;
        _finalPositionY = rb + ap.y * h;
        break;
    case Align::BELOW_LEFT:
        _finalPositionX = rl + ap.x * w;
        _finalPositionY = rb - (1.0f - ap.y) * h;
        break;
    case Align::BELOW_CENTER:
        // With rl = 20, rw = 100, a child 40 wide and anchor 0, x is 20 + 50 - 20 = 50, so both
        // centres lie at 70.
        _finalPositionX = rl + rw / 2.0f + ap.x * w - w / 2.0f;
        _finalPositionY = rb - (1.0f - ap.y) * h;
        break;
    case Align::BELOW_RIGHT:
        _finalPositionX = rr - (1.0f - ap.x) * w;
        _finalPositionY = rb - (1.0f - ap.y) * h;
        break;
    }
    return true;
}

// Margins push the child away from the edges it is aligned to, and a centred axis takes none. This
// adds to the computed position, so it must run once per placement. The sibling's own margins are
// not read: the gap beside it is the child's margin alone.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    RelativeLayoutParameter* parameter = relativeParameterOf(_widget);
    const Margin& m = parameter->getMargin();
    switch (parameter->getAlign()) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
    case Align::RIGHT_OF_TOP:
    case Align::BELOW_LEFT:
        _finalPositionX += m.left;
        _finalPositionY -= m.top;
        break;
    case Align::PARENT_TOP_CENTER:
    case Align::BELOW_CENTER:
        _finalPositionY -= m.top;
        break;
    case Align::PARENT_TOP_RIGHT:
    case Align::LEFT_OF_TOP:
    case Align::BELOW_RIGHT:
        _finalPositionX -= m.right;
        _finalPositionY -= m.top;
        break;
    case Align::PARENT_LEFT_CENTER:
    case Align::RIGHT_OF_CENTER:
        _finalPositionX += m.left;
        break;
    case Align::PARENT_CENTER:
        break;
    case Align::PARENT_RIGHT_CENTER:
    case Align::LEFT_OF_CENTER:
        _finalPositionX -= m.right;
        break;
    case Align::PARENT_BOTTOM_LEFT:
    case Align::ABOVE_LEFT:
    case Align::RIGHT_OF_BOTTOM:
        _finalPositionX += m.left;
        _finalPositionY += m.bottom;
        break;
    case Align::PARENT_BOTTOM_CENTER:
    case Align::ABOVE_CENTER:
        _finalPositionY += m.bottom;
        break;
    case Align::PARENT_BOTTOM_RIGHT:
    case Align::ABOVE_RIGHT:
    case Align::LEFT_OF_BOTTOM:
        _finalPositionX -= m.right;
        _finalPositionY += m.bottom;
        break;
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    _widgetChildren = getAllWidgets(layout);
    // One pass per widget is enough for the longest chain. If C is below B and B below A, listed
    // as C, B, A, the passes place A, then B, then C. Widgets that name each other, or themselves,
    // in a sibling alignment are never placed and keep their position, yet the loop ends because
    // the count falls with each pass.
    while (_unlayoutChildCount > 0) {
        for (Widget* child : _widgetChildren) {
            _widget = child;
            RelativeLayoutParameter* parameter = relativeParameterOf(child);
            if (!parameter || parameter->_put) continue;
            if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
            calculateFinalPositionWithRelativeAlign();
            _widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
            // Set after setPosition, since waiting siblings read this child's boundaries once the
            // mark is up.
            parameter->_put = true;
        }
        --_unlayoutChildCount;
    }
    _widgetChildren.clear();
}

}  // namespace tern::ui
