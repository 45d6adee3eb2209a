// Widget touch handling: the listener, the hit test through the camera and the clipping containers,
// the press look following the finger, propagation to the widget parents and the callbacks.
#include "tern/ui/UIWidget.h"

#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Camera.h"
#include "tern/ui/ScreenHitTest.h"
#include "tern/ui/UILayout.h"
#include "tern/ui/UIRetainInternal.h"

namespace tern::ui {

// Does nothing when the state is unchanged, so a second enable cannot build a second listener and
// a second disable cannot release a null one.
void Widget::setTouchEnabled(bool enable) {
    if (enable == _touchEnabled) return;
    _touchEnabled = enable;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // This reference belongs to the widget and is given back in the disable branch. The other
        // methods use a null _touchListener as the sign that touch is off.
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

// The setting lives on the listener alone, so a call while touch is disabled has no effect, and
// enabling touch again starts from a new listener with swallowing on.
void Widget::setSwallowTouches(bool swallow) {
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return _touchListener ? _touchListener->isSwallowTouches() : false; }

// The rectangle is in the widget's own space, from (0, 0) to the content size; the world-to-node
// transform accounts for position, scale and rotation.
bool Widget::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const {
    const Rect rect(0, 0, getContentSize().width, getContentSize().height);
    return isScreenPointInRect(pt, camera, getWorldToNodeTransform(), rect, p);
}

// Finds the nearest clipping Layout above the widget and tests the point against it, then recurses
// from that layout. The point must therefore lie inside all the clipping containers up the tree,
// and with none the answer is true.
bool Widget::isClippingParentContainsPoint(const Vec2& pt) {
    _affectedByClipping = false;
    Layout* clippingParent = nullptr;
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            _affectedByClipping = true;
            clippingParent = layout;
            break;
        }
    }
    if (!clippingParent) return true;

    const Camera* camera = Camera::getVisitingCamera();
    // With no camera being visited, the one kept from an earlier hit stands in.
    if (!camera) camera = _hitCamera;
    if (!clippingParent->hitTest(pt, camera, nullptr)) return false;
    return clippingParent->isClippingParentContainsPoint(pt);
}

// The search starts at the parent, so the node itself is not a candidate, and plain nodes in
// between are skipped.
Widget* Widget::getAncestorWidget(Node* node) {
    if (node == nullptr) return nullptr;
    for (Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(parent)) return widget;
    }
    return nullptr;
}

// Looks at the ancestors only; the widget's own enabled state is left to the caller, as in
// onTouchBegan.
bool Widget::isAncestorsEnabled() {
    Widget* ancestor = getAncestorWidget(this);
    if (ancestor == nullptr) return true;
    if (!ancestor->isEnabled()) return false;
    return ancestor->isAncestorsEnabled();
}

// Like isAncestorsEnabled, this leaves out the node's own flag, but it counts plain nodes as well
// as widgets.
bool Widget::isAncestorsVisible(Node* node) {
    for (Node* current = node; current; current = current->getParent()) {
        Node* parent = current->getParent();
        if (parent && !parent->isVisible()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*unusedEvent*/) {
    _touchHit = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr) && isClippingParentContainsPoint(_touchBeganPosition)) {
            // Kept so that later moves of this touch are tested through the same camera that took
            // the hit.
            _hitCamera = camera;
            _touchHit = true;
        }
    }
    if (!_touchHit) return false;

    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*unusedEvent*/) {
    _touchMovePosition = touch->getLocation();
    // The press look doubles as state: sliding off the widget clears it and sliding back sets it
    // again, and onTouchEnded reads it to choose between release and cancel. The clipping
    // containers are not consulted here.
    setHighlighted(hitTest(_touchMovePosition, _hitCamera, nullptr));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*unusedEvent*/) {
    _touchEndPosition = touch->getLocation();
    // A callback below may release the last other reference to this widget.
    RetainWhile keep(this);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read before the next line clears it, and after the parents have seen the event, so a parent
    // that drops the highlight turns the release into a cancel. A finger pressed inside but lifted
    // outside also ends in cancelUpEvent, without a click.
    const bool highlighted = _highlighted;
    setHighlighted(false);
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

// Unlike the other three handlers, this one tells the widget parents nothing.
void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*unusedEvent*/) {
    RetainWhile keep(this);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Widget* widgetParent = getWidgetParent();
    if (!widgetParent) return;
    // The parent borrows the hit camera for the length of the call, so hit tests it makes while
    // intercepting use the same view.
    widgetParent->_hitCamera = _hitCamera;
    widgetParent->interceptTouchEvent(event, sender, touch);
    widgetParent->_hitCamera = nullptr;
}

// The base version only passes the event on, which carries it up the whole chain of widget
// parents; an override that does not call it stops the event there.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::addTouchEventListener(Ref* target, SEL_TouchEvent selector) {
    _touchEventTarget = target;
    _touchEventSelector = selector;
}

void Widget::pushDownEvent() {
    // The first callback may drop the last other reference, yet the selector fields are still read
    // after it.
    RetainWhile keep(this);
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
    if (_touchEventTarget && _touchEventSelector) (_touchEventTarget->*_touchEventSelector)(this, TOUCH_EVENT_BEGAN);
}

void Widget::moveEvent() {
    RetainWhile keep(this);
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
    if (_touchEventTarget && _touchEventSelector) (_touchEventTarget->*_touchEventSelector)(this, TOUCH_EVENT_MOVED);
}

// The click is fired only here, after the ended event, so a cancelled touch produces none.
void Widget::releaseUpEvent() {
    RetainWhile keep(this);
    if (_focusEnabled) requestFocus();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::ENDED);
    if (_touchEventTarget && _touchEventSelector) (_touchEventTarget->*_touchEventSelector)(this, TOUCH_EVENT_ENDED);
    if (_clickEventCallback) _clickEventCallback(this);
}

void Widget::cancelUpEvent() {
    RetainWhile keep(this);
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::CANCELED);
    if (_touchEventTarget && _touchEventSelector) (_touchEventTarget->*_touchEventSelector)(this, TOUCH_EVENT_CANCELED);
}

}  // namespace tern::ui
