#pragma once
// tern::ui::ScrollViewBar, the thin rounded bar a scroll view shows along its right edge (vertical)
// or bottom edge (horizontal). Its length shows how much of the content is visible, its place where
// the visible part lies, and it shrinks while the content is overscrolled. It shows on every move of
// the content and fades out shortly after the last one. Main thread only.
#include "tern/scene/ProtectedNode.h"
#include "tern/ui/UIScrollView.h"

namespace tern {

class Sprite;

namespace ui {

// The bar's colour until one is set.
extern const Color3B DEFAULT_COLOR;

class ScrollViewBar : public ProtectedNode {
public:
    // The view (not retained) must not be null; the direction is VERTICAL or HORIZONTAL.
    static ScrollViewBar* create(ScrollView* parent, ScrollView::Direction direction);

    // (side margin, end margin) for a vertical bar, (end margin, side margin) for a horizontal one.
    void setPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getPositionFromCorner() const;
    // Thickness in points.
    void setWidth(float width);
    float getWidth() const;
    void setAutoHideEnabled(bool autoHideEnabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    void setAutoHideTime(float autoHideTime) { _autoHideTime = autoHideTime; }
    float getAutoHideTime() const { return _autoHideTime; }

    // The opacity the bar shows with; the node's own opacity changes at the next show or fade step.
    void setOpacity(uint8_t opacity) override { _opacity = opacity; }
    uint8_t getOpacity() const override { return _opacity; }

    // Told by the view after every container move and size change, with its out-of-boundary amount.
    virtual void onScrolled(const Vec2& outOfBoundary);
    void onTouchBegan();
    void onTouchEnded();

    void onEnter() override;
    void update(float deltaTime) override;
    bool init() override;

protected:
    ScrollViewBar(ScrollView* parent, ScrollView::Direction direction);

    float calculateLength(float innerContainerMeasure, float scrollViewMeasure, float outOfBoundaryValue);
    Vec2 calculatePosition(float innerContainerMeasure, float scrollViewMeasure, float innerContainerPosition,
                           float outOfBoundaryValue, float length);
    void updateLength(float length);
    void processAutoHide(float deltaTime);

    ScrollView* _parentScrollView;  // not retained
    ScrollView::Direction _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    uint8_t _opacity = 102;  // 40 %
    float _sideMargin = 20.0f;
    float _endMargin = 20.0f;
    bool _touching = false;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
};

}  // namespace ui
}  // namespace tern
