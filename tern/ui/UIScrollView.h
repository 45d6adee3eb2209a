#pragma once
// tern::ui::ScrollView, a clipping layout that shows a window onto a larger inner container and lets
// the user drag it: along one axis, the other or both; with inertia after a flick, overscroll with
// resistance and a spring back (bounce), fading scroll bars, and scroll events. A drag that begins on
// a child button is taken from it once it has travelled 7/160 inch along the scrolling axis. The
// automatic movements (inertia, bounce back, braking, scroll-to and jump-to) are one tween advanced by
// the view's per-frame update (UIScrollViewAuto.cpp).
//
// Touch-move times come from the frame clock (tern/base/FrameClock.h), which tests drive. Main thread
// only.
#include <functional>
#include <list>

#include "tern/ui/UILayout.h"

namespace tern::ui {

class ScrollViewBar;

// The events of the older target-and-selector listener.
enum ScrollviewEventType {
    SCROLLVIEW_SCROLLED_TO_TOP,
    SCROLLVIEW_SCROLLED_TO_BOTTOM,
    SCROLLVIEW_SCROLLED_TO_LEFT,
    SCROLLVIEW_SCROLLED_TO_RIGHT,
    SCROLLVIEW_SCROLLING,
    SCROLLVIEW_BOUNCED_AT_TOP,
    SCROLLVIEW_BOUNCED_AT_BOTTOM,
    SCROLLVIEW_BOUNCED_AT_LEFT,
    SCROLLVIEW_BOUNCED_AT_RIGHT,
    SCROLLVIEW_AUTO_SCROLL_ENDED,
};
using SEL_ScrollViewEvent = void (Ref::*)(Ref*, ScrollviewEventType);

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLLED_TO_TOP,
        SCROLLED_TO_BOTTOM,
        SCROLLED_TO_LEFT,
        SCROLLED_TO_RIGHT,
        SCROLLING,
        BOUNCED_AT_TOP,
        BOUNCED_AT_BOTTOM,
        BOUNCED_AT_LEFT,
        BOUNCED_AT_RIGHT,
        CONTAINER_MOVED,
        AUTO_SCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    static Ref* createInstance();

    ~ScrollView() override;
    std::string getDescription() const override;

    virtual void setDirection(Direction dir);
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Raised to the view's size on each axis (with a log line when smaller).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& pos);
    const Vec2& getInnerContainerPosition() const;

    // Automatic scrolling (durations in seconds, percentages from 0 to 100).
    virtual void stopAutoScroll();
    virtual void scrollToBottom(float timeInSec, bool attenuated);
    virtual void scrollToTop(float timeInSec, bool attenuated);
    virtual void scrollToLeft(float timeInSec, bool attenuated);
    virtual void scrollToRight(float timeInSec, bool attenuated);
    virtual void scrollToTopLeft(float timeInSec, bool attenuated);
    virtual void scrollToTopRight(float timeInSec, bool attenuated);
    virtual void scrollToBottomLeft(float timeInSec, bool attenuated);
    virtual void scrollToBottomRight(float timeInSec, bool attenuated);
    virtual void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated);
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);
    bool isAutoScrolling() const { return _autoScrolling; }

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // Seconds; a touch history spanning this long or longer gives no release velocity.
    void setTouchTotalTimeThreshold(float touchTotalTimeThreshold) {
        _touchTotalTimeThreshold = touchTotalTimeThreshold;
    }
    float getTouchTotalTimeThreshold() const { return _touchTotalTimeThreshold; }

    // Scroll bars. The settings need the bars enabled (asserted).
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarPositionFromCorner(const Vec2& positionFromCorner);
    void setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForVertical() const;
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForHorizontal() const;
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const;
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const;
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const;
    void setScrollBarAutoHideEnabled(bool autoHideEnabled);
    bool isScrollBarAutoHideEnabled() const;
    void setScrollBarAutoHideTime(float autoHideTime);
    float getScrollBarAutoHideTime() const;

    virtual void addEventListener(const ccScrollViewCallback& callback);
    void addEventListenerScrollView(Ref* target, SEL_ScrollViewEvent selector);

    // Children go to the inner container, so user content scrolls.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    int64_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;
    void onTouchCancelled(Touch* touch, Event* unusedEvent) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    void update(float dt) override;
    void onEnter() override;
    bool init() override;

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    // The view's velocity from the last moves of the touch, points per second.
    Vec2 calculateTouchMoveVelocity() const;
    // The move that brings the container back inside its boundaries after adding `addition`.
    virtual Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO);

    static ObjectFactory::TInfo __Type;

protected:
    enum class MoveDirection { TOP, BOTTOM, LEFT, RIGHT };

    ScrollView();

    void initRenderer() override;
    void onSizeChanged() override;
    void doLayout() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual void initScrollBar();
    virtual void removeScrollBar();

    Vec2 flattenVectorByDirection(const Vec2& vector) const;
    // The out-of-boundary amount against the given boundaries (view space).
    Vec2 outOfBoundaryAgainst(const Vec2& addition, float left, float right, float top, float bottom) const;
    bool isOutOfBoundary(MoveDirection dir);
    bool isOutOfBoundary();
    virtual void moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack);
    bool calculateCurrAndPrevTouchPoints(Touch* touch, Vec3* currPt, Vec3* prevPt);
    void gatherTouchMove(const Vec2& delta);

    bool startBounceBackIfNeeded();
    void jumpToDestination(const Vec2& des);
    virtual void scrollChildren(const Vec2& deltaMove);
    virtual void startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated);
    void startAutoScrollToDestination(const Vec2& des, float timeInSec, bool attenuated);
    virtual void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity);
    void startInertiaScroll(const Vec2& touchMoveVelocity);
    bool isNecessaryAutoScrollBrake();
    void processAutoScrolling(float deltaTime);
    virtual float getAutoScrollStopEpsilon() const;
    bool fltEqualZero(const Vec2& point) const;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    void processScrollEvent(MoveDirection dir, bool bounce);
    void processScrollingEvent();
    void dispatchEvent(ScrollviewEventType scrollEventType, EventType eventType);
    // Distance in inches on the screen, from the view's scale and the screen's density.
    float convertDistanceFromPointToInch(const Vec2& dis) const;
    static int64_t nowInMilliseconds();

    Layout* _innerContainer = nullptr;  // protected child
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _touchStealDistanceInch = 7.0f / 160.0f;
    std::list<Vec2> _touchMoveDeltas;
    std::list<float> _touchMoveIntervals;
    int64_t _lastTouchMoveTimeMs = 0;
    float _touchTotalTimeThreshold = 0.5f;
    bool _autoScrolling = false;
    bool _autoScrollEased = true;
    Vec2 _autoScrollOrigin;
    Vec2 _autoScrollDelta;
    float _autoScrollDuration = 0.0f;
    float _autoScrollElapsed = 0.0f;
    bool _autoScrollWasOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _brakeOrigin;
    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _outOfBoundaryCache;
    bool _outOfBoundaryCacheDirty = true;
    bool _scrollBarEnabled = true;
    // The inner container was forced up to the view's size once already: a list that refreshes with
    // few items does so again and again, and one line a view says it.
    bool _forceSizeLogged = false;
    ScrollViewBar* _verticalScrollBar = nullptr;    // protected child
    ScrollViewBar* _horizontalScrollBar = nullptr;  // protected child
    Ref* _legacyEventTarget = nullptr;              // not retained
    SEL_ScrollViewEvent _legacyEventSelector = nullptr;
    ccScrollViewCallback _eventCallback;
};

}  // namespace tern::ui
