/*
 * Scrolls a clipped view by moving one inner container that holds the caller's children. A touch
 * arrives either directly or through a child that reports it via interceptTouchEvent; both routes
 * share the same press, move and release steps. Moves shift the container, update the scroll bars
 * and fire events, while a short history of moves is kept so that release can start a bounce-back
 * or, failing that, an inertia scroll. Auto-scrolling then advances from update, which needs
 * onEnter to have scheduled it. Direction, boundaries and the cached overshoot are shared by
 * nearly all of these steps.
 */
#include "tern/ui/UIScrollView.h"

#include <cmath>

#include "tern/base/Create.h"
#include "tern/base/FrameClock.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/platform/Device.h"
#include "tern/platform/GLView.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/ui/UIRetainInternal.h"
#include "tern/ui/UIScrollViewBar.h"

namespace tern::ui {

// Ties the name "ScrollView" to createInstance in the object factory, so changing the string
// changes the name the type is registered under.
ObjectFactory::TInfo ScrollView::__Type("ScrollView", &ScrollView::createInstance);

ScrollView::ScrollView() {
    setTouchEnabled(true);
    _propagateTouchEvents = false;
}

ScrollView::~ScrollView() {
    _legacyEventTarget = nullptr;
    _legacyEventSelector = nullptr;
}

// The result of init decides what the caller gets: a failed init gives null instead of a
// half-built view.
ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    return autoreleasedOrNull(view, view->init());
}

Ref* ScrollView::createInstance() { return ScrollView::create(); }

// Gives a clone of the right type but with default settings; copySpecialProperties brings over the
// model's state afterwards.
Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

std::string ScrollView::getDescription() const { return "ScrollView"; }

// Needs the inner container to exist once Layout::init has returned, since it is used right after
// without a null check. initRenderer is what creates it.
bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    // The view handles the touches itself, so the container that covers it must not take them.
    _innerContainer->setTouchEnabled(false);
    if (_scrollBarEnabled) initScrollBar();
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B(255, 255, 255));
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    // Must be a protected child: the addChild overloads of this class forward to _innerContainer,
    // so using them here would add the container to itself. Its order of 1 keeps it below the
    // scroll bars, which are added at 2.
    addProtectedChild(_innerContainer, 1, 1);
}

void ScrollView::onEnter() {
    // If the script side reports the event as handled, neither the base onEnter nor scheduleUpdate
    // is run from here.
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Layout::onEnter();
    // Without this, update is not called each frame and auto-scrolling stands still.
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (_autoScrolling) processAutoScrolling(dt);
}

// Sizes and the inner container

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Top and right boundaries follow the view's size. They are the lines the container's top and
    // right edges are measured against, so they must be refreshed before the container is placed.
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    const Size innerSize = _innerContainer->getContentSize();
    // The container may be larger than the view but not smaller, so it grows along when the view
    // outgrows it. An inner size of 80 x 300 in a view resized to 100 x 200 becomes 100 x 300.
    _innerContainer->setContentSize(
        Size(std::max(_contentSize.width, innerSize.width), std::max(_contentSize.height, innerSize.height)));
    // Any earlier scroll offset is dropped: the container goes back to the start. With a view
    // height of 200 and an inner height of 300, y becomes -100, which lines up the top edges if
    // the container's anchor is zero.
    setInnerContainerPosition(Vec2(0, _contentSize.height - _innerContainer->getContentSize().height));
    if (_verticalScrollBar) _verticalScrollBar->onScrolled(getHowMuchOutOfBoundary());
    if (_horizontalScrollBar) _horizontalScrollBar->onScrolled(getHowMuchOutOfBoundary());
}

// Each axis is raised separately to at least the view's size. For a 100 x 100 view, a request for
// 50 x 300 yields 100 x 300.
void ScrollView::setInnerContainerSize(const Size& size) {
    float innerSizeWidth = _contentSize.width;
    float innerSizeHeight = _contentSize.height;
    const bool forceWidth = innerSizeWidth > size.width;
    const bool forceHeight = innerSizeHeight > size.height;
    if (!forceWidth) innerSizeWidth = size.width;
    if (!forceHeight) innerSizeHeight = size.height;
    // The message is given once per view, whichever axis caused it, so repeated resizing does not
    // flood the log.
    if ((forceWidth || forceHeight) && !_forceSizeLogged) {
        _forceSizeLogged = true;
        if (forceWidth) log("Inner width <= scrollview width, it will be force sized!");
        if (forceHeight) log("Inner height <= scrollview height, it will be force sized!");
    }
    _innerContainer->setContentSize(Size(innerSizeWidth, innerSizeHeight));

    // The container's left edge stays on the view's left edge, its top edge on the view's top edge.
    Vec2 position = _innerContainer->getPosition();
    const Vec2& anchor = _innerContainer->getAnchorPoint();
    // The edges are read after the new size is set, and only an axis that has come off its edge is
    // repositioned. For a view height of 100 and an inner height of 300, y becomes -200 with
    // anchor.y 0 and -50 with anchor.y 0.5.
    if (_innerContainer->getLeftBoundary() != 0.0f) position.x = anchor.x * innerSizeWidth;
    if (_innerContainer->getTopBoundary() != _contentSize.height)
        position.y = _contentSize.height - (1.0f - anchor.y) * innerSizeHeight;
    setInnerContainerPosition(position);

    if (_verticalScrollBar) _verticalScrollBar->onScrolled(Vec2::ZERO);
    if (_horizontalScrollBar) _horizontalScrollBar->onScrolled(Vec2::ZERO);
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

// Every move of the container made in this class goes through here, because this is where the
// overshoot cache is invalidated and listeners are told. Moving _innerContainer directly would
// leave getHowMuchOutOfBoundary answering for the old position.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // An unchanged position causes no event and keeps the cache valid.
    if (position == _innerContainer->getPosition()) return;
    _innerContainer->setPosition(position);
    // Has to come before the isOutOfBoundary checks below, which would otherwise read the
    // overshoot of the previous position.
    _outOfBoundaryCacheDirty = true;

    if (_bounceEnabled) {
        // The bounce events are sent on each position change that leaves an edge overscrolled, not
        // just on the first. A corner overshoot reports two directions.
        for (MoveDirection dir :
             {MoveDirection::TOP, MoveDirection::BOTTOM, MoveDirection::LEFT, MoveDirection::RIGHT}) {
            if (isOutOfBoundary(dir)) processScrollEvent(dir, true);
        }
    }

    // Holds a reference across both callbacks, so that a listener dropping the last outside
    // reference cannot destroy the view before the second call. CONTAINER_MOVED is not sent to the
    // legacy listener.
    RetainWhile keep(this);
    if (_eventCallback) _eventCallback(this, EventType::CONTAINER_MOVED);
    if (_editorEventCallback) _editorEventCallback(this, int(EventType::CONTAINER_MOVED));
}

const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

// The layout type belongs to the container because that is where the children live; getLayoutType
// reads it from the same place.
void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

void ScrollView::doLayout() {
    // Only the flag is cleared. The view itself arranges nothing, since its children are arranged
    // under the container's layout type.
    if (!_doLayoutDirty) return;
    _doLayoutDirty = false;
}

// Children go to the inner container

void ScrollView::addChild(Node* child) { ScrollView::addChild(child, child->getLocalZOrder(), child->getTag()); }

// The qualified call skips virtual dispatch, so a subclass that overrides the three-argument
// overload is not reached from here.
void ScrollView::addChild(Node* child, int localZOrder) { ScrollView::addChild(child, localZOrder, child->getTag()); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

// Returns the container's children, not the view's own. The container and the scroll bars are
// protected children and do not appear in this list.
Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const {
    // The cast to const selects the const overload of getChildren; the pointer itself is not
    // const-qualified in what it points to.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

int64_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

// Boundaries

Vec2 ScrollView::outOfBoundaryAgainst(const Vec2& addition, float leftBoundary, float rightBoundary, float topBoundary,
                                      float bottomBoundary) const {
    // The result is the correction that would bring the container back, not the overshoot itself,
    // so its sign is opposite to the overshoot. With a top boundary of 100 and the container's top
    // at 80, y is 20; with a bottom boundary of 0 and the bottom at 15, y is -15. An axis within
    // its limits stays 0.
    Vec2 outOfBoundary;
    const float left = _innerContainer->getLeftBoundary() + addition.x;
    const float right = _innerContainer->getRightBoundary() + addition.x;
    if (left > leftBoundary) {
        outOfBoundary.x = leftBoundary - left;
    } else if (right < rightBoundary) {
        outOfBoundary.x = rightBoundary - right;
    }
    const float top = _innerContainer->getTopBoundary() + addition.y;
    const float bottom = _innerContainer->getBottomBoundary() + addition.y;
    if (top < topBoundary) {
        outOfBoundary.y = topBoundary - top;
    } else if (bottom > bottomBoundary) {
        outOfBoundary.y = bottomBoundary - bottom;
    }
    return outOfBoundary;
}

// Answers for the container as if it had been moved by addition, without moving it. Only the
// answer for a zero addition is cached, as the others depend on the argument.
Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition) {
    if (addition == Vec2::ZERO && !_outOfBoundaryCacheDirty) return _outOfBoundaryCache;
    const Vec2 outOfBoundary =
        outOfBoundaryAgainst(addition, _leftBoundary, _rightBoundary, _topBoundary, _bottomBoundary);
    if (addition == Vec2::ZERO) {
        _outOfBoundaryCache = outOfBoundary;
        _outOfBoundaryCacheDirty = false;
    }
    return outOfBoundary;
}

bool ScrollView::isOutOfBoundary(MoveDirection dir) {
    // The signs follow from the correction being the reverse of the overshoot: a gap at the top
    // needs an upward push, so TOP is a positive y, and a gap at the left needs a push to the
    // left, so LEFT is a negative x.
    const Vec2 outOfBoundary = getHowMuchOutOfBoundary();
    switch (dir) {
    case MoveDirection::TOP:
        return outOfBoundary.y > 0;
    case MoveDirection::BOTTOM:
        return outOfBoundary.y < 0;
    case MoveDirection::LEFT:
        return outOfBoundary.x < 0;
    case MoveDirection::RIGHT:
        return outOfBoundary.x > 0;
    }
    return false;
}

bool ScrollView::isOutOfBoundary() { return !fltEqualZero(getHowMuchOutOfBoundary()); }

// A small tolerance keeps leftover float rounding from counting as overscroll. The per-direction
// check compares with exact zero instead.
bool ScrollView::fltEqualZero(const Vec2& point) const {
    return std::fabs(point.x) <= 0.0001f && std::fabs(point.y) <= 0.0001f;
}

// Drops the component across the scroll direction. Directions other than VERTICAL and HORIZONTAL
// leave the vector as it is.
Vec2 ScrollView::flattenVectorByDirection(const Vec2& vector) const {
    Vec2 result = vector;
    if (_direction == Direction::VERTICAL) result.x = 0;
    if (_direction == Direction::HORIZONTAL) result.y = 0;
    return result;
}

// Moving

void ScrollView::moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack) {
    const Vec2 adjusted = flattenVectorByDirection(deltaMove);
    setInnerContainerPosition(getInnerContainerPosition() + adjusted);
    const Vec2 outOfBoundary = getHowMuchOutOfBoundary();
    if (_verticalScrollBar) _verticalScrollBar->onScrolled(outOfBoundary);
    if (_horizontalScrollBar) _horizontalScrollBar->onScrolled(outOfBoundary);
    // Callers that are still following a finger pass false, otherwise the bounce-back would pull
    // against the drag. Release starts it instead.
    if (_bounceEnabled && canStartBounceBack) startBounceBackIfNeeded();
}

void ScrollView::scrollChildren(const Vec2& deltaMove) {
    Vec2 realMove = deltaMove;
    if (_bounceEnabled) {
        // Resistance while overscrolled.
        const Vec2 outOfBoundary = getHowMuchOutOfBoundary();
        // Each axis is damped by itself: when overscrolled only vertically, a drag of (10, 10)
        // becomes (10, 5).
        realMove.x *= outOfBoundary.x == 0 ? 1 : 0.5f;
        realMove.y *= outOfBoundary.y == 0 ? 1 : 0.5f;
    } else {
        // Without bounce the move is cut so that it ends at the edge. With the bottom edge at -10,
        // a boundary of 0 and a move of 30, the correction is -20 and the move becomes 10. Once at
        // the edge it becomes 0, so further dragging outward sends no events.
        realMove += getHowMuchOutOfBoundary(realMove);
    }

    // Worked out before the move, since the edges are read at their old position and realMove is
    // added to them. Afterwards the move would be counted twice. An edge counts as reached only
    // when the move heads towards it.
    bool scrolledToLeft = false, scrolledToRight = false, scrolledToTop = false, scrolledToBottom = false;
    if (realMove.y > 0.0f) {
        scrolledToBottom = _innerContainer->getBottomBoundary() + realMove.y >= _bottomBoundary;
    } else if (realMove.y < 0.0f) {
        scrolledToTop = _innerContainer->getTopBoundary() + realMove.y <= _topBoundary;
    }
    if (realMove.x < 0.0f) {
        scrolledToRight = _innerContainer->getRightBoundary() + realMove.x <= _rightBoundary;
    } else if (realMove.x > 0.0f) {
        scrolledToLeft = _innerContainer->getLeftBoundary() + realMove.x >= _leftBoundary;
    }

    // Sends CONTAINER_MOVED and any bounce events itself, so listeners get those before SCROLLING
    // and the SCROLLED_TO events.
    moveInnerContainer(realMove, false);

    if (realMove.x != 0 || realMove.y != 0) processScrollingEvent();
    if (scrolledToBottom) processScrollEvent(MoveDirection::BOTTOM, false);
    if (scrolledToTop) processScrollEvent(MoveDirection::TOP, false);
    if (scrolledToLeft) processScrollEvent(MoveDirection::LEFT, false);
    if (scrolledToRight) processScrollEvent(MoveDirection::RIGHT, false);
}

// Events

void ScrollView::processScrollEvent(MoveDirection dir, bool bounce) {
    // Legacy listeners and newer callbacks use separate enums, so every direction sets both
    // values. Keep the pairs in step when adding a case.
    ScrollviewEventType legacy = SCROLLVIEW_SCROLLED_TO_TOP;
    EventType event = EventType::SCROLLED_TO_TOP;
    switch (dir) {
    case MoveDirection::TOP:
        legacy = bounce ? SCROLLVIEW_BOUNCED_AT_TOP : SCROLLVIEW_SCROLLED_TO_TOP;
        event = bounce ? EventType::BOUNCED_AT_TOP : EventType::SCROLLED_TO_TOP;
        break;
    case MoveDirection::BOTTOM:
        legacy = bounce ? SCROLLVIEW_BOUNCED_AT_BOTTOM : SCROLLVIEW_SCROLLED_TO_BOTTOM;
        event = bounce ? EventType::BOUNCED_AT_BOTTOM : EventType::SCROLLED_TO_BOTTOM;
        break;
    case MoveDirection::LEFT:
        legacy = bounce ? SCROLLVIEW_BOUNCED_AT_LEFT : SCROLLVIEW_SCROLLED_TO_LEFT;
        event = bounce ? EventType::BOUNCED_AT_LEFT : EventType::SCROLLED_TO_LEFT;
        break;
    case MoveDirection::RIGHT:
        legacy = bounce ? SCROLLVIEW_BOUNCED_AT_RIGHT : SCROLLVIEW_SCROLLED_TO_RIGHT;
        event = bounce ? EventType::BOUNCED_AT_RIGHT : EventType::SCROLLED_TO_RIGHT;
        break;
    }
    dispatchEvent(legacy, event);
}

void ScrollView::processScrollingEvent() { dispatchEvent(SCROLLVIEW_SCROLLING, EventType::SCROLLING); }

void ScrollView::dispatchEvent(ScrollviewEventType scrollEventType, EventType eventType) {
    // Up to three listeners run in a row, and any of them may release the view; the reference
    // keeps the members readable until the last has returned.
    RetainWhile keep(this);
    if (_legacyEventTarget && _legacyEventSelector) (_legacyEventTarget->*_legacyEventSelector)(this, scrollEventType);
    if (_eventCallback) _eventCallback(this, eventType);
    if (_editorEventCallback) _editorEventCallback(this, int(eventType));
}

void ScrollView::addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

// Both a target and a selector are needed: dispatchEvent skips this listener if either is null, so
// passing null detaches it.
void ScrollView::addEventListenerScrollView(Ref* target, SEL_ScrollViewEvent selector) {
    _legacyEventTarget = target;
    _legacyEventSelector = selector;
}

// Touch

bool ScrollView::onTouchBegan(Touch* touch, Event* unusedEvent) {
    // The base call comes first because _touchHit is read right after it.
    const bool pass = Layout::onTouchBegan(touch, unusedEvent);
    // While a child is reporting the touch through interceptTouchEvent, the view's own handlers
    // stay out, or the same movement would be applied twice.
    if (!_isInterceptTouch && _touchHit) handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* unusedEvent) {
    Layout::onTouchMoved(touch, unusedEvent);
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* unusedEvent) {
    Layout::onTouchEnded(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    // Cleared only after the check above, so that an intercepted touch skips release here and the
    // next touch starts fresh.
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* unusedEvent) {
    Layout::onTouchCancelled(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

// Whole milliseconds, rounded down: 1999 microseconds give 1. If the clock cannot be read, the
// result is 0.
int64_t ScrollView::nowInMilliseconds() {
    int64_t microseconds = 0;
    if (!FrameClock::now(&microseconds)) return 0;
    return microseconds / 1000;
}

void ScrollView::handlePressLogic(Touch* /*touch*/) {
    // A new touch catches a moving container at once. The old samples go as well, so that an
    // earlier drag adds nothing to the velocity of this one.
    _autoScrolling = false;
    _lastTouchMoveTimeMs = nowInMilliseconds();
    _touchMoveDeltas.clear();
    _touchMoveIntervals.clear();
    if (_verticalScrollBar) _verticalScrollBar->onTouchBegan();
    if (_horizontalScrollBar) _horizontalScrollBar->onTouchBegan();
}

// Both points must be found for the result to be true. On false the outputs must not be used, as
// currPt may have been written and prevPt not.
bool ScrollView::calculateCurrAndPrevTouchPoints(Touch* touch, Vec3* currPt, Vec3* prevPt) {
    if (!_hitCamera) return false;
    if (!hitTest(touch->getLocation(), _hitCamera, currPt)) return false;
    return hitTest(touch->getPreviousLocation(), _hitCamera, prevPt);
}

void ScrollView::handleMoveLogic(Touch* touch) {
    Vec3 currPt, prevPt;
    if (!calculateCurrAndPrevTouchPoints(touch, &currPt, &prevPt)) return;
    const Vec3 delta3 = currPt - prevPt;
    const Vec2 delta(delta3.x, delta3.y);
    scrollChildren(delta);
    // Records the finger's own movement, not the damped or cut move that scrollChildren applied,
    // so the velocity reflects the gesture.
    gatherTouchMove(delta);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    // The last move is recorded but not applied.
    Vec3 currPt, prevPt;
    // This last sample also brings in the time since the last move. A finger that rests before
    // lifting thereby lengthens the total time, which lowers the velocity or, past the threshold,
    // makes it zero.
    if (calculateCurrAndPrevTouchPoints(touch, &currPt, &prevPt)) {
        const Vec3 delta3 = currPt - prevPt;
        gatherTouchMove(Vec2(delta3.x, delta3.y));
    }

    // Bounce-back takes precedence: an overscrolled container returns to its edge and does not get
    // inertia on top.
    const bool bounceBackStarted = startBounceBackIfNeeded();
    if (!bounceBackStarted && _inertiaScrollEnabled) {
        const Vec2 touchMoveVelocity = calculateTouchMoveVelocity();
        if (touchMoveVelocity != Vec2::ZERO) startInertiaScroll(touchMoveVelocity);
    }
    if (_verticalScrollBar) _verticalScrollBar->onTouchEnded();
    if (_horizontalScrollBar) _horizontalScrollBar->onTouchEnded();
}

void ScrollView::gatherTouchMove(const Vec2& delta) {
    constexpr size_t kNumberOfRecords = 5;
    // Deltas and intervals are pushed and popped together, so entry n of one belongs to entry n of
    // the other. Dropping the oldest keeps the velocity based on the end of the gesture.
    while (_touchMoveDeltas.size() >= kNumberOfRecords) {
        _touchMoveDeltas.pop_front();
        _touchMoveIntervals.pop_front();
    }
    _touchMoveDeltas.push_back(delta);
    const int64_t now = nowInMilliseconds();
    // Stored in seconds, measured from the previous sample or, for the first one, from the press.
    _touchMoveIntervals.push_back(float(now - _lastTouchMoveTimeMs) / 1000.0f);
    _lastTouchMoveTimeMs = now;
}

Vec2 ScrollView::calculateTouchMoveVelocity() const {
    float totalTime = 0;
    for (float interval : _touchMoveIntervals) totalTime += interval;
    // A total of 0 covers an empty history and samples within the same millisecond, and avoids a
    // division by zero. A gesture that took too long counts as a drag and gets no inertia.
    if (totalTime == 0 || totalTime >= _touchTotalTimeThreshold) return Vec2::ZERO;
    Vec2 totalMovement;
    for (const Vec2& delta : _touchMoveDeltas) totalMovement += delta;
    return totalMovement / totalTime;
}

float ScrollView::convertDistanceFromPointToInch(const Vec2& dis) const {
    // The density is asked once: the question may bring the window system up and down.
    static const int dpi = Device::getDPI();
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Without a GL view the points are taken as pixels. At 160 dpi and a scale of 2, a distance of
    // (24, 32) is (0.3, 0.4) inches, so the length is 0.5.
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    return Vec2(dis.x * scaleX / float(dpi), dis.y * scaleY / float(dpi)).length();
}

// Called for touches that land on a child. The child keeps the touch as its own until the finger
// has travelled far enough along the scroll direction; from then on the moves scroll the view.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // A view that does not take touches hands the event to the base class. With direction NONE the
    // event ends here instead.
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE) return;

    const Vec2 touchPoint = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // Makes the view's own touch handlers skip this touch from now on.
        _isInterceptTouch = true;
        _touchBeganPosition = touchPoint;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovePosition = touchPoint;
        // Measured afresh on every move from where the touch began on the child.
        Vec2 travel = sender->getTouchBeganPosition() - touchPoint;
        if (_direction == Direction::HORIZONTAL) travel.y = 0;
        if (_direction == Direction::VERTICAL) travel.x = 0;
        // Measured in inches, so the finger has to travel the same physical distance on any screen
        // density. Moves below the limit are neither applied nor recorded, and crossing it applies
        // just the current move, so the content does not jump.
        if (convertDistanceFromPointToInch(travel) > _touchStealDistanceInch) {
            // Takes the pressed look off the child, as the gesture is now a scroll.
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::CANCELED:
    case TouchEventType::ENDED:
        _touchEndPosition = touchPoint;
        handleReleaseLogic(touch);
        // If the child does not swallow touches, the flag stays set so that the view's own end
        // handler skips a second release and clears it there.
        if (sender->isSwallowTouches()) _isInterceptTouch = false;
        break;
    }
}

// Focus

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // In a linear layout the container knows the order of the children, so it picks the next
    // focus.
    if (getLayoutType() == Type::VERTICAL || getLayoutType() == Type::HORIZONTAL)
        return _innerContainer->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

// Scroll bars

void ScrollView::initScrollBar() {
    // A direction other than the two single ones gets both bars. The null checks make a repeated
    // call harmless, and a failed create leaves the pointer null.
    if (_direction != Direction::HORIZONTAL && !_verticalScrollBar) {
        _verticalScrollBar = ScrollViewBar::create(this, Direction::VERTICAL);
        if (_verticalScrollBar) addProtectedChild(_verticalScrollBar, 2);
    }
    if (_direction != Direction::VERTICAL && !_horizontalScrollBar) {
        _horizontalScrollBar = ScrollViewBar::create(this, Direction::HORIZONTAL);
        if (_horizontalScrollBar) addProtectedChild(_horizontalScrollBar, 2);
    }
}

void ScrollView::removeScrollBar() {
    if (_verticalScrollBar) {
        removeProtectedChild(_verticalScrollBar, true);
        // Must be nulled after removal: the bar may be gone, and initScrollBar creates a new one
        // only when it finds null.
        _verticalScrollBar = nullptr;
    }
    if (_horizontalScrollBar) {
        removeProtectedChild(_horizontalScrollBar, true);
        _horizontalScrollBar = nullptr;
    }
}

void ScrollView::setDirection(Direction dir) {
    _direction = dir;
    // The set of bars depends on the direction, so they are rebuilt. Width, colour and other
    // settings made on the old bars do not carry over and have to be set after the direction.
    if (_scrollBarEnabled) {
        removeScrollBar();
        initScrollBar();
    }
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    // Setting the same value again keeps the existing bars and their settings; switching off and
    // on replaces them with new ones.
    if (_scrollBarEnabled == enabled) return;
    if (_scrollBarEnabled) removeScrollBar();
    _scrollBarEnabled = enabled;
    if (_scrollBarEnabled) initScrollBar();
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& positionFromCorner) {
    if (_direction != Direction::HORIZONTAL) setScrollBarPositionFromCornerForVertical(positionFromCorner);
    if (_direction != Direction::VERTICAL) setScrollBarPositionFromCornerForHorizontal(positionFromCorner);
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner) {
    // Bars have to be enabled and the direction must allow a vertical bar, because the pointer is
    // used below without a null check.
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    TN_ASSERT(_direction != Direction::HORIZONTAL, "Scroll view doesn't have a vertical scroll bar!");
    _verticalScrollBar->setPositionFromCorner(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForVertical() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    TN_ASSERT(_direction != Direction::HORIZONTAL, "Scroll view doesn't have a vertical scroll bar!");
    return _verticalScrollBar->getPositionFromCorner();
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    TN_ASSERT(_direction != Direction::VERTICAL, "Scroll view doesn't have a horizontal scroll bar!");
    _horizontalScrollBar->setPositionFromCorner(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForHorizontal() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    TN_ASSERT(_direction != Direction::VERTICAL, "Scroll view doesn't have a horizontal scroll bar!");
    return _horizontalScrollBar->getPositionFromCorner();
}

void ScrollView::setScrollBarWidth(float width) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) _verticalScrollBar->setWidth(width);
    if (_horizontalScrollBar) _horizontalScrollBar->setWidth(width);
}

float ScrollView::getScrollBarWidth() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    // The setters give both bars the same value, so reading the first one present is enough. The
    // other getters below work the same way, each with a fixed fallback for when there is no bar.
    if (_verticalScrollBar) return _verticalScrollBar->getWidth();
    if (_horizontalScrollBar) return _horizontalScrollBar->getWidth();
    return 0;
}

void ScrollView::setScrollBarColor(const Color3B& color) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) _verticalScrollBar->setColor(color);
    if (_horizontalScrollBar) _horizontalScrollBar->setColor(color);
}

const Color3B& ScrollView::getScrollBarColor() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) return _verticalScrollBar->getColor();
    if (_horizontalScrollBar) return _horizontalScrollBar->getColor();
    return Color3B::WHITE;
}

void ScrollView::setScrollBarOpacity(uint8_t opacity) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) _verticalScrollBar->setOpacity(opacity);
    if (_horizontalScrollBar) _horizontalScrollBar->setOpacity(opacity);
}

uint8_t ScrollView::getScrollBarOpacity() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) return _verticalScrollBar->getOpacity();
    if (_horizontalScrollBar) return _horizontalScrollBar->getOpacity();
    return 255;
}

void ScrollView::setScrollBarAutoHideEnabled(bool autoHideEnabled) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) _verticalScrollBar->setAutoHideEnabled(autoHideEnabled);
    if (_horizontalScrollBar) _horizontalScrollBar->setAutoHideEnabled(autoHideEnabled);
}

bool ScrollView::isScrollBarAutoHideEnabled() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) return _verticalScrollBar->isAutoHideEnabled();
    if (_horizontalScrollBar) return _horizontalScrollBar->isAutoHideEnabled();
    return false;
}

void ScrollView::setScrollBarAutoHideTime(float autoHideTime) {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) _verticalScrollBar->setAutoHideTime(autoHideTime);
    if (_horizontalScrollBar) _horizontalScrollBar->setAutoHideTime(autoHideTime);
}

float ScrollView::getScrollBarAutoHideTime() const {
    TN_ASSERT(_scrollBarEnabled, "Scroll bar should be enabled!");
    if (_verticalScrollBar) return _verticalScrollBar->getAutoHideTime();
    if (_horizontalScrollBar) return _horizontalScrollBar->getAutoHideTime();
    return 0;
}

// Cloning

void ScrollView::copyClonedWidgetChildren(Widget* model) { Layout::copyClonedWidgetChildren(model); }

void ScrollView::copySpecialProperties(Widget* widget) {
    auto* scrollView = dynamic_cast<ScrollView*>(widget);
    // For a model of another type nothing is copied, not even the Layout properties.
    if (!scrollView) return;
    Layout::copySpecialProperties(widget);
    // Comes first because it decides which bars exist, both here and in the setters further down.
    setDirection(scrollView->_direction);
    setInnerContainerPosition(scrollView->getInnerContainerPosition());
    setInnerContainerSize(scrollView->getInnerContainerSize());
    _topBoundary = scrollView->_topBoundary;
    _bottomBoundary = scrollView->_bottomBoundary;
    _leftBoundary = scrollView->_leftBoundary;
    _rightBoundary = scrollView->_rightBoundary;
    _touchStealDistanceInch = scrollView->_touchStealDistanceInch;
    // The gesture history and the auto-scroll state go along too, so a clone of a view in
    // mid-scroll carries on from the same elapsed time once it is updated.
    _touchMoveDeltas = scrollView->_touchMoveDeltas;
    _touchMoveIntervals = scrollView->_touchMoveIntervals;
    _lastTouchMoveTimeMs = scrollView->_lastTouchMoveTimeMs;
    _autoScrolling = scrollView->_autoScrolling;
    _autoScrollEased = scrollView->_autoScrollEased;
    _autoScrollOrigin = scrollView->_autoScrollOrigin;
    _autoScrollDelta = scrollView->_autoScrollDelta;
    _autoScrollDuration = scrollView->_autoScrollDuration;
    _autoScrollElapsed = scrollView->_autoScrollElapsed;
    _autoScrollWasOutOfBoundary = scrollView->_autoScrollWasOutOfBoundary;
    _autoScrollBraking = scrollView->_autoScrollBraking;
    _brakeOrigin = scrollView->_brakeOrigin;
    setInertiaScrollEnabled(scrollView->_inertiaScrollEnabled);
    setBounceEnabled(scrollView->_bounceEnabled);
    _legacyEventTarget = scrollView->_legacyEventTarget;
    _legacyEventSelector = scrollView->_legacyEventSelector;
    // Listeners are copied after the position and size, so that setting up a fresh clone does not
    // send move events to the model's listeners.
    _eventCallback = scrollView->_eventCallback;
    _editorEventCallback = scrollView->_editorEventCallback;

    // Bar settings come last, as they need the bars to exist. Direction and enabled state now
    // match the model, so the same bars are expected on both sides.
    setScrollBarEnabled(scrollView->isScrollBarEnabled());
    if (isScrollBarEnabled()) {
        if (_direction != Direction::HORIZONTAL)
            setScrollBarPositionFromCornerForVertical(scrollView->getScrollBarPositionFromCornerForVertical());
        if (_direction != Direction::VERTICAL)
            setScrollBarPositionFromCornerForHorizontal(scrollView->getScrollBarPositionFromCornerForHorizontal());
        setScrollBarWidth(scrollView->getScrollBarWidth());
        setScrollBarColor(scrollView->getScrollBarColor());
        setScrollBarAutoHideEnabled(scrollView->isScrollBarAutoHideEnabled());
        setScrollBarAutoHideTime(scrollView->getScrollBarAutoHideTime());
    }
}

}  // namespace tern::ui
