/*
 * Builds a scroll bar from a stretched body and two caps, and keeps it in step with its scroll
 * view. Each onScrolled call reads the sizes and position of the view and its inner container,
 * works out the bar's length and then its place, and restarts the auto-hide timer. The per-frame
 * update runs that timer down and fades the node, except during a touch. The chosen opacity is
 * kept in a field, apart from the node's real opacity, which is set through the base class. The
 * view must already have its inner container when a bar is initialised.
 */
#include "tern/ui/UIScrollViewBar.h"

#include <algorithm>
#include <cmath>

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/base/ternUtils.h"
#include "tern/scene/SceneUtils.h"
#include "tern/scene/Sprite.h"
#include "tern/ui/UIBuiltinImagesInternal.h"

namespace tern::ui {

// The header's extern declaration, seen first, gives this const external linkage; without it the
// constant would be local to this source file.
const Color3B DEFAULT_COLOR(52, 65, 87);

ScrollViewBar::ScrollViewBar(ScrollView* parent, ScrollView::Direction direction)
    : _parentScrollView(parent), _direction(direction) {
    TN_ASSERT(parent != nullptr, "Parent scroll view must not be null!");
    TN_ASSERT(direction != ScrollView::Direction::BOTH, "Illegal scroll direction for scroll bar!");
    // Cascading passes the bar's colour and opacity on to its three sprites, so a fade needs to
    // touch only the bar node.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, ScrollView::Direction direction) {
    auto* bar = new ScrollViewBar(parent, direction);
    return autoreleasedOrNull(bar, bar->init());
}

bool ScrollViewBar::init() {
    if (!ProtectedNode::init()) return false;

    _upperHalfCircle = utils::createSpriteFromBase64(HALF_CIRCLE_IMAGE);
    _body = utils::createSpriteFromBase64(BODY_IMAGE_1_PIXEL_HEIGHT);
    if (!_upperHalfCircle || !_body) return false;
    _upperHalfCircle->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    addProtectedChild(_upperHalfCircle);

    // The lower cap shares the upper one's texture and region, so the image is decoded once. The
    // negative y scale then flips it to hang down from its anchor.
    _lowerHalfCircle = Sprite::createWithTexture(_upperHalfCircle->getTexture(), _upperHalfCircle->getTextureRect(),
                                                 _upperHalfCircle->isTextureRectRotated());
    _lowerHalfCircle->setScaleY(-1);
    _lowerHalfCircle->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    addProtectedChild(_lowerHalfCircle);

    _body->setAnchorPoint(Vec2::ANCHOR_MIDDLE_BOTTOM);
    addProtectedChild(_body);

    setColor(DEFAULT_COLOR);
    // Sets the first length and position, but with auto-hide on it also shows the bar and starts
    // the timer. The next two lines undo that, so a new bar stays hidden until the content moves.
    onScrolled(Vec2::ZERO);
    ProtectedNode::setOpacity(0);
    _autoHideRemainingTime = 0;

    // The parts are laid out along the bar's own y axis in both cases; a horizontal bar is the
    // same shape turned.
    if (_direction == ScrollView::Direction::HORIZONTAL) setRotation(90);
    return true;
}

void ScrollViewBar::onEnter() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    ProtectedNode::onEnter();
    // Without this update would not be called and the bar would never fade. When a script handles
    // the enter event, this line isn't reached.
    scheduleUpdate();
}

void ScrollViewBar::update(float deltaTime) { processAutoHide(deltaTime); }

// Only stores the margins; the bar moves at the next onScrolled.
void ScrollViewBar::setPositionFromCorner(const Vec2& positionFromCorner) {
    if (_direction == ScrollView::Direction::VERTICAL) {
        _sideMargin = positionFromCorner.x;
        _endMargin = positionFromCorner.y;
    } else {
        _endMargin = positionFromCorner.x;
        _sideMargin = positionFromCorner.y;
    }
}

Vec2 ScrollViewBar::getPositionFromCorner() const {
    if (_direction == ScrollView::Direction::VERTICAL) return Vec2(_sideMargin, _endMargin);
    return Vec2(_endMargin, _sideMargin);
}

void ScrollViewBar::setWidth(float width) {
    const float scale = width / _body->getContentSize().width;
    _body->setScaleX(scale);
    _upperHalfCircle->setScale(scale);
    // The caps scale equally on both axes to stay round, and the minus sign keeps the lower one
    // upside down. The body's y scale is left to updateLength.
    _lowerHalfCircle->setScale(-scale);
}

float ScrollViewBar::getWidth() const { return _body->getBoundingBox().size.width; }

void ScrollViewBar::setAutoHideEnabled(bool autoHideEnabled) {
    _autoHideEnabled = autoHideEnabled;
    ProtectedNode::setOpacity(!_autoHideEnabled && !_touching && _autoHideRemainingTime <= 0 ? _opacity : 0);
}

void ScrollViewBar::updateLength(float length) {
    const float ratio = length / _body->getTextureRect().size.height;
    _body->setScaleY(ratio);
    // The upper cap sits on the end of the stretched body. The lower cap needs no move, as the
    // body grows away from it.
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);
}

// With opacity 102 and a hide time of 0.2 s, 0.1 s remaining gives 51. Once the remaining time is
// 0 the bar is transparent and later calls return at once.
void ScrollViewBar::processAutoHide(float deltaTime) {
    if (!_autoHideEnabled || _autoHideRemainingTime <= 0 || _touching) return;
    _autoHideRemainingTime -= deltaTime;
    if (_autoHideRemainingTime <= _autoHideTime) {
        // The clamp keeps a long frame from giving a negative opacity, which can't be converted to
        // uint8_t.
        _autoHideRemainingTime = std::max(0.0f, _autoHideRemainingTime);
        ProtectedNode::setOpacity(static_cast<uint8_t>(_opacity * (_autoHideRemainingTime / _autoHideTime)));
    }
}

void ScrollViewBar::onTouchBegan() {
    if (!_autoHideEnabled) return;
    _touching = true;
}

void ScrollViewBar::onTouchEnded() {
    if (!_autoHideEnabled) return;
    _touching = false;
    // A bar that has already faded stays hidden, so a tap that scrolls nothing doesn't bring it
    // up.
    if (_autoHideRemainingTime <= 0) return;
    _autoHideRemainingTime = _autoHideTime;
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary) {
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        ProtectedNode::setOpacity(_opacity);
    }

    Layout* innerContainer = _parentScrollView->getInnerContainer();
    float innerContainerMeasure, scrollViewMeasure, outOfBoundaryValue, innerContainerPosition;
    if (_direction == ScrollView::Direction::VERTICAL) {
        innerContainerMeasure = innerContainer->getContentSize().height;
        scrollViewMeasure = _parentScrollView->getContentSize().height;
        outOfBoundaryValue = outOfBoundary.y;
        // The container's position goes negative as the view moves up the content, so the negated
        // value is the view's offset from the content's bottom.
        innerContainerPosition = -innerContainer->getPositionY();
    } else {
        innerContainerMeasure = innerContainer->getContentSize().width;
        scrollViewMeasure = _parentScrollView->getContentSize().width;
        outOfBoundaryValue = outOfBoundary.x;
        innerContainerPosition = -innerContainer->getPositionX();
    }

    const float length = calculateLength(innerContainerMeasure, scrollViewMeasure, outOfBoundaryValue);
    const Vec2 position =
        calculatePosition(innerContainerMeasure, scrollViewMeasure, innerContainerPosition, outOfBoundaryValue, length);
    updateLength(length);
    setPosition(position);
}

// A view of 300 over content of 1000 with end margins of 20 gives 260 * 0.3 = 78. An overscroll of
// 50 makes the divisor 2000 and the bar 39.
float ScrollViewBar::calculateLength(float innerContainerMeasure, float scrollViewMeasure, float outOfBoundaryValue) {
    float denominatorValue = innerContainerMeasure;
    // Overscrolling shortens the bar as if the content were 20 times the overscroll longer.
    if (outOfBoundaryValue != 0) denominatorValue += std::fabs(outOfBoundaryValue) * 20.0f;
    // A view and content of no size yet show no bar.
    if (denominatorValue <= 0) return 0;
    const float lengthRatio = scrollViewMeasure / denominatorValue;
    return std::fabs(scrollViewMeasure - 2 * _endMargin) * lengthRatio;
}

// Continuing with a length of 78, an offset of 700 gives ratio 1 and position 182 + 20 = 202, so
// the bar ends at 280, one margin below the top. Content the same size as the view leaves the
// ratio at 0.
Vec2 ScrollViewBar::calculatePosition(float innerContainerMeasure, float scrollViewMeasure,
                                      float innerContainerPosition, float outOfBoundaryValue, float length) {
    float denominatorValue = innerContainerMeasure - scrollViewMeasure;
    if (outOfBoundaryValue != 0) denominatorValue += std::fabs(outOfBoundaryValue);
    float positionRatio = 0;
    // Overscroll below the start makes the offset negative; the clamp holds the bar at its end
    // margin.
    if (denominatorValue != 0) positionRatio = std::clamp(innerContainerPosition / denominatorValue, 0.0f, 1.0f);
    const float position = (scrollViewMeasure - length - 2 * _endMargin) * positionRatio + _endMargin;
    if (_direction == ScrollView::Direction::VERTICAL)
        return Vec2(_parentScrollView->getContentSize().width - _sideMargin, position);
    return Vec2(position, _sideMargin);
}

}  // namespace tern::ui
