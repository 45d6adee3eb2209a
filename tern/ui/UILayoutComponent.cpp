/*
 * Keeps a node placed and sized relative to its parent when the parent's size changes. Position
 * and size setters write to the owner node, then record the result as fractions of the parent's
 * size and as margins to its four sides. Edge, percent and stretch flags choose which of those
 * records refreshLayout turns back into a position and size, one axis at a time. The component
 * must be attached to a node before its geometry is used, and without a parent no fractions or
 * margins are computed.
 */
#include "tern/ui/UILayoutComponent.h"

#include <typeinfo>

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"
#include "tern/ui/UIHelper.h"
#include "tern/ui/UIPageView.h"

namespace tern::ui {

// bindLayoutComponent looks the component up by this name, so changing it on an instance would
// hide that instance from the lookup.
LayoutComponent::LayoutComponent() { _name = COMPONENT_NAME; }

LayoutComponent* LayoutComponent::create() {
    auto* c = new LayoutComponent();
    return autoreleasedOrNull(c, c->init());
}

// Repeated calls for one node return the component already bound, with its margins and flags
// intact. The node must not be null; the result is null when creation fails.
LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME))) return existing;
    LayoutComponent* component = create();
    if (component) node->addComponent(component);
    return component;
}

bool LayoutComponent::init() { return Component::init(); }

// Null means the owner has no parent yet. Callers then have no size to measure against and skip
// the relative part of their work.
Node* LayoutComponent::getOwnerParent() const {
    TN_ASSERT(_owner, "LayoutComponent is not attached to a node");
    return _owner->getParent();
}

// Measures from the owner's content edges, found through its anchor, and ignores scale. With a
// parent 400 wide and an owner 100 wide at x 150 with anchor 0.5, the left margin is 150 - 50 =
// 100 and the right is 400 - (150 + 50) = 200. A margin is negative when the owner sticks out on
// that side. Without a parent the old margins stay.
void LayoutComponent::refreshHorizontalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    const Vec2& position = _owner->getPosition();
    const Vec2& anchor = _owner->getAnchorPoint();
    const Size& size = _owner->getContentSize();
    const Size& parentSize = parent->getContentSize();
    _leftMargin = position.x - anchor.x * size.width;
    _rightMargin = parentSize.width - (position.x + (1.0f - anchor.x) * size.width);
}

void LayoutComponent::refreshVerticalMargin() {
    Node* parent = getOwnerParent();
    if (!parent) return;
    const Vec2& position = _owner->getPosition();
    const Vec2& anchor = _owner->getAnchorPoint();
    const Size& size = _owner->getContentSize();
    const Size& parentSize = parent->getContentSize();
    _bottomMargin = position.y - anchor.y * size.height;
    _topMargin = parentSize.height - (position.y + (1.0f - anchor.y) * size.height);
}

// Edges and flags

void LayoutComponent::setHorizontalEdge(HorizontalEdge hEdge) {
    _horizontalEdge = hEdge;
    if (_horizontalEdge != HorizontalEdge::None) _positionPercentXEnabled = false;
}

void LayoutComponent::setVerticalEdge(VerticalEdge vEdge) {
    _verticalEdge = vEdge;
    if (_verticalEdge != VerticalEdge::None) _positionPercentYEnabled = false;
}

void LayoutComponent::setPositionPercentXEnabled(bool isUsed) {
    _positionPercentXEnabled = isUsed;
    if (_positionPercentXEnabled) _horizontalEdge = HorizontalEdge::None;
}

void LayoutComponent::setPositionPercentYEnabled(bool isUsed) {
    _positionPercentYEnabled = isUsed;
    if (_positionPercentYEnabled) _verticalEdge = VerticalEdge::None;
}

// Percent and stretch exclude each other on an axis, and the one enabled last wins. Disabling one
// does not enable the other.
void LayoutComponent::setPercentWidthEnabled(bool isUsed) {
    _percentWidthEnabled = isUsed;
    if (_percentWidthEnabled) _isStretchWidthEnabled = false;
}

void LayoutComponent::setPercentHeightEnabled(bool isUsed) {
    _percentHeightEnabled = isUsed;
    if (_percentHeightEnabled) _isStretchHeightEnabled = false;
}

void LayoutComponent::setStretchWidthEnabled(bool isUsed) {
    _isStretchWidthEnabled = isUsed;
    if (_isStretchWidthEnabled) _percentWidthEnabled = false;
}

void LayoutComponent::setStretchHeightEnabled(bool isUsed) {
    _isStretchHeightEnabled = isUsed;
    if (_isStretchHeightEnabled) _percentHeightEnabled = false;
}

void LayoutComponent::setUsingPercentContentSize(bool isUsed) {
    _percentWidthEnabled = isUsed;
    _percentHeightEnabled = isUsed;
}

// Fractions

void LayoutComponent::setPositionPercentX(float percentMargin) {
    _positionPercentX = percentMargin;
    if (!(_positionPercentXEnabled || _horizontalEdge == HorizontalEdge::Center)) return;
    if (Node* parent = getOwnerParent()) {
        _owner->setPositionX(parent->getContentSize().width * _positionPercentX);
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPositionPercentY(float percentMargin) {
    _positionPercentY = percentMargin;
    if (!(_positionPercentYEnabled || _verticalEdge == VerticalEdge::Center)) return;
    if (Node* parent = getOwnerParent()) {
        _owner->setPositionY(parent->getContentSize().height * _positionPercentY);
        refreshVerticalMargin();
    }
}

// Takes a fraction, not a number out of 100: 0.25 in a parent 400 wide gives a width of 100. The
// position stays, so the owner grows or shrinks around its anchor and both side margins change.
void LayoutComponent::setPercentWidth(float percentWidth) {
    _percentWidth = percentWidth;
    if (!_percentWidthEnabled) return;
    if (Node* parent = getOwnerParent()) {
        Size size = _owner->getContentSize();
        size.width = parent->getContentSize().width * _percentWidth;
        _owner->setContentSize(size);
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPercentHeight(float percentHeight) {
    _percentHeight = percentHeight;
    if (!_percentHeightEnabled) return;
    if (Node* parent = getOwnerParent()) {
        Size size = _owner->getContentSize();
        size.height = parent->getContentSize().height * _percentHeight;
        _owner->setContentSize(size);
        refreshVerticalMargin();
    }
}

// Each axis resizes the owner only if its own percent flag is on; otherwise the value is just
// stored.
void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

// Geometry

const Vec2& LayoutComponent::getAnchorPosition() const { return _owner->getAnchorPoint(); }
const Vec2& LayoutComponent::getPosition() const { return _owner->getPosition(); }
const Size& LayoutComponent::getSize() const { return _owner->getContentSize(); }
float LayoutComponent::getSizeWidth() const { return _owner->getContentSize().width; }
float LayoutComponent::getSizeHeight() const { return _owner->getContentSize().height; }

// Changes the anchor without moving the owner on screen, by adding back the shift of its bounding
// box. An unscaled 100 x 50 node at (0, 0) whose anchor goes from (0, 0) to (0.5, 0.5) has its box
// move to (-50, -25), so its position becomes (50, 25). Going through setPosition also updates the
// fractions and margins.
void LayoutComponent::setAnchorPosition(const Vec2& point) {
    const Rect oldRect = _owner->getBoundingBox();
    _owner->setAnchorPoint(point);
    const Rect newRect = _owner->getBoundingBox();
    const Vec2 offset(oldRect.origin.x - newRect.origin.x, oldRect.origin.y - newRect.origin.y);
    setPosition(_owner->getPosition() + offset);
}

void LayoutComponent::setPosition(const Vec2& position) {
    Node* parent = getOwnerParent();
    if (!parent) {
        _owner->setPosition(position);
        return;
    }
    Vec2 target = position;
    const Size& parentSize = parent->getContentSize();
    if (parentSize.width != 0) {
        // Recorded whatever the mode, so a later switch to percent placement starts from the
        // current spot: x 50 in a parent 200 wide gives 0.25.
        _positionPercentX = target.x / parentSize.width;
    } else {
        _positionPercentX = 0;
        // A parent without width cannot give a fraction. Where x is derived from the fraction it
        // becomes 0, in line with 0 times the parent's width; otherwise the requested x is kept.
        if (_positionPercentXEnabled || _horizontalEdge == HorizontalEdge::Center) target.x = 0;
    }
    if (parentSize.height != 0) {
        _positionPercentY = target.y / parentSize.height;
    } else {
        _positionPercentY = 0;
        if (_positionPercentYEnabled || _verticalEdge == VerticalEdge::Center) target.y = 0;
    }
    _owner->setPosition(target);
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

void LayoutComponent::setSize(const Size& size) {
    Node* parent = getOwnerParent();
    if (!parent) {
        _owner->setContentSize(size);
        return;
    }
    Size target = size;
    const Size& parentSize = parent->getContentSize();
    if (parentSize.width != 0) {
        _percentWidth = target.width / parentSize.width;
    } else {
        _percentWidth = 0;
        // Stretch with the Center edge takes its width from the two margins and not from the
        // fraction, so there the requested width is kept.
        if (_percentWidthEnabled || (_isStretchWidthEnabled && _horizontalEdge != HorizontalEdge::Center))
            target.width = 0;
    }
    if (parentSize.height != 0) {
        _percentHeight = target.height / parentSize.height;
    } else {
        _percentHeight = 0;
        if (_percentHeightEnabled || (_isStretchHeightEnabled && _verticalEdge != VerticalEdge::Center))
            target.height = 0;
    }
    _owner->setContentSize(target);
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

// Touches the horizontal fraction and margins only; the vertical records stay valid because the
// height does not change.
void LayoutComponent::setSizeWidth(float width) {
    Size size = _owner->getContentSize();
    size.width = width;
    Node* parent = getOwnerParent();
    if (!parent) {
        _owner->setContentSize(size);
        return;
    }
    const Size& parentSize = parent->getContentSize();
    if (parentSize.width != 0) {
        _percentWidth = width / parentSize.width;
    } else {
        _percentWidth = 0;
        if (_percentWidthEnabled) size.width = 0;
    }
    _owner->setContentSize(size);
    refreshHorizontalMargin();
}

void LayoutComponent::setSizeHeight(float height) {
    Size size = _owner->getContentSize();
    size.height = height;
    Node* parent = getOwnerParent();
    if (!parent) {
        _owner->setContentSize(size);
        return;
    }
    const Size& parentSize = parent->getContentSize();
    if (parentSize.height != 0) {
        _percentHeight = height / parentSize.height;
    } else {
        _percentHeight = 0;
        if (_percentHeightEnabled) size.height = 0;
    }
    _owner->setContentSize(size);
    refreshVerticalMargin();
}

// Works out both axes from the stored margins and fractions, then writes straight to the owner
// instead of through setPosition and setSize. Those would record new margins and fractions from
// the result, and the layout could drift as the parent is resized. Does nothing while inactive or
// without a parent.
void LayoutComponent::refreshLayout() {
    if (!_actived) return;
    Node* parent = getOwnerParent();
    if (!parent) return;

    const Size& parentSize = parent->getContentSize();
    const Vec2& anchor = _owner->getAnchorPoint();
    Size size = _owner->getContentSize();
    Vec2 position = _owner->getPosition();

    const float W = parentSize.width;
    switch (_horizontalEdge) {
    case HorizontalEdge::None:
        // Stretch without an edge scales the width by its fraction but holds the left margin, so
        // the right margin takes up the rest.
        if (_isStretchWidthEnabled && !_usingPercentOnly) {
            size.width = W * _percentWidth;
            position.x = _leftMargin + anchor.x * size.width;
        } else {
            if (_positionPercentXEnabled) position.x = W * _positionPercentX;
            if (_percentWidthEnabled) size.width = W * _percentWidth;
        }
        break;
    case HorizontalEdge::Left:
        // With an edge set, percent-only mode leaves this axis as it is; only the None case still
        // applies fractions.
        if (_usingPercentOnly) break;
        if (_percentWidthEnabled || _isStretchWidthEnabled) size.width = W * _percentWidth;
        position.x = _leftMargin + anchor.x * size.width;
        break;
    case HorizontalEdge::Right:
        if (_usingPercentOnly) break;
        if (_percentWidthEnabled || _isStretchWidthEnabled) size.width = W * _percentWidth;
        // Measured back from the parent's right side: width 400, right margin 20, owner width 100
        // and anchor 0.5 give x = 400 - (20 + 50) = 330.
        position.x = W - (_rightMargin + (1.0f - anchor.x) * size.width);
        break;
    case HorizontalEdge::Center:
        if (_usingPercentOnly) break;
        if (_isStretchWidthEnabled) {
            // Both margins are held and the width fills what is left: 400 with margins 30 and 50
            // gives 320. In a parent 60 wide that would be -20, so it is clamped to 0; the margins
            // are unchanged, and the width returns when the parent grows.
            size.width = W - _leftMargin - _rightMargin;
            if (size.width < 0) size.width = 0;
            position.x = _leftMargin + anchor.x * size.width;
        } else {
            if (_percentWidthEnabled) size.width = W * _percentWidth;
            // Center without stretch puts the anchor at the stored fraction of the parent, which
            // is the middle only when that fraction is 0.5.
            position.x = W * _positionPercentX;
        }
        break;
    }

    const float H = parentSize.height;
    // Same rules as the horizontal axis, with y growing upwards, so Bottom plays the part of Left
    // and Top that of Right.
    switch (_verticalEdge) {
    case VerticalEdge::None:
        if (_isStretchHeightEnabled && !_usingPercentOnly) {
            size.height = H * _percentHeight;
            position.y = _bottomMargin + anchor.y * size.height;
        } else {
            if (_positionPercentYEnabled) position.y = H * _positionPercentY;
            if (_percentHeightEnabled) size.height = H * _percentHeight;
        }
        break;
    case VerticalEdge::Bottom:
        if (_usingPercentOnly) break;
        if (_percentHeightEnabled || _isStretchHeightEnabled) size.height = H * _percentHeight;
        position.y = _bottomMargin + anchor.y * size.height;
        break;
    case VerticalEdge::Top:
        if (_usingPercentOnly) break;
        if (_percentHeightEnabled || _isStretchHeightEnabled) size.height = H * _percentHeight;
        position.y = H - (_topMargin + (1.0f - anchor.y) * size.height);
        break;
    case VerticalEdge::Center:
        if (_usingPercentOnly) break;
        if (_isStretchHeightEnabled) {
            size.height = H - _topMargin - _bottomMargin;
            if (size.height < 0) size.height = 0;
            position.y = _bottomMargin + anchor.y * size.height;
        } else {
            if (_percentHeightEnabled) size.height = H * _percentHeight;
            position.y = H * _positionPercentY;
        }
        break;
    }

    _owner->setPosition(position);
    _owner->setContentSize(size);

    // Matches the exact type only, so a class derived from PageView takes the general branch. The
    // page view lays itself out first, since the pages are then laid out within it.
    if (typeid(*_owner) == typeid(PageView)) {
        auto* pageView = static_cast<PageView*>(_owner);
        pageView->forceDoLayout();
        // Iterates over a copy of the list, so a change to the page view's items during layout
        // does not disturb the loop.
        const Vector<Widget*> pages = pageView->getItems();
        for (Widget* page : pages) Helper::doLayout(page);
    } else {
        Helper::doLayout(_owner);
    }
}

}  // namespace tern::ui
