// The automatic movement of a scroll view's inner container: one time-based tween (eased or linear)
// that the per-frame update advances, used by the bounce back, the inertia after a flick with its
// braking past an edge, and the scroll-to and jump-to operations.
#include "tern/ui/UIScrollView.h"

#include <cfloat>
#include <cmath>

#include "tern/action/TweenFunction.h"
#include "tern/base/Log.h"

namespace tern::ui {

namespace {

// Points travelled per unit of release speed: a flick at 1000 points per second asks for 700
// points of movement.
constexpr float kInertiaDistanceFactor = 0.7f;
constexpr float kSpeedDivisorForDuration = 5.0f;
constexpr float kBounceBackDuration = 1.0f;
// While braking, time runs 1 / 0.05 times faster and the distance past the brake point shrinks.
constexpr float kBrakingFactor = 0.05f;

// The duration is the fourth root of speed / 5, so it grows far more slowly than the speed: 80
// gives 16 and then 2 s, while 405 gives 81 and then 3 s. A speed of zero gives a zero duration.
float calculateAutoScrollTimeByInitialSpeed(float initialSpeed) {
    return std::sqrt(std::sqrt(initialSpeed / kSpeedDivisorForDuration));
}

}  // namespace

// Replaces whatever tween is running with one that starts at the container's current position.
// deltaMove is relative to that position, and only its flattened form is stored, so later steps
// never see the raw value. Nothing moves here; processAutoScrolling does the moving.
void ScrollView::startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated) {
    const Vec2 adjustedDeltaMove = flattenVectorByDirection(deltaMove);
    _autoScrolling = true;
    _autoScrollDelta = adjustedDeltaMove;
    _autoScrollEased = attenuated;
    _autoScrollOrigin = _innerContainer->getPosition();
    _autoScrollDuration = timeInSec;
    _autoScrollElapsed = 0;
    // Braking is latched for the life of a tween, so it has to be cleared here or the new tween
    // would inherit the slowdown of the last one.
    _autoScrollBraking = false;
    _brakeOrigin = Vec2::ZERO;

    // A destination beyond the edge the container is already past brakes from the start.
    const Vec2 currentOutOfBoundary = getHowMuchOutOfBoundary();
    // If the container is inside, _autoScrollWasOutOfBoundary keeps its old value;
    // isNecessaryAutoScrollBrake clears it at the next step that finds the container inside.
    if (!fltEqualZero(currentOutOfBoundary)) {
        _autoScrollWasOutOfBoundary = true;
        const Vec2 afterOutOfBoundary = getHowMuchOutOfBoundary(adjustedDeltaMove);
        // Equal signs mean the tween would end past the same edge. With a correction of 30 now and
        // 80 after the move, the product is positive and the tween brakes. A bounce back lands on
        // the boundary, so its second value is 0 and it runs at normal speed.
        if (currentOutOfBoundary.x * afterOutOfBoundary.x > 0 || currentOutOfBoundary.y * afterOutOfBoundary.y > 0) {
            _autoScrollBraking = true;
            _brakeOrigin = getInnerContainerPosition();
        }
    }
}

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float timeInSec, bool attenuated) {
    // The delta is fixed at this moment; if the container is moved by other means during the
    // tween, the tween still runs from the recorded origin.
    startAutoScroll(destination - _innerContainer->getPosition(), timeInSec, attenuated);
}

// The velocity sets only the duration, through its length over both axes; the distance comes from
// deltaMove alone. The tween is eased, so it slows towards its end.
void ScrollView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) {
    const float time = calculateAutoScrollTimeByInitialSpeed(initialVelocity.length());
    startAutoScroll(deltaMove, time, true);
}

// A release at 1280 points per second on one axis gives a move of 896 points over 4 s, as 1280 / 5
// = 256 and its fourth root is 4. The target isn't limited to the content here;
// processAutoScrolling brakes or stops the tween at an edge.
void ScrollView::startInertiaScroll(const Vec2& touchMoveVelocity) {
    const Vec2 inertiaTotalMovement = touchMoveVelocity * kInertiaDistanceFactor;
    startAttenuatingAutoScroll(inertiaTotalMovement, touchMoveVelocity);
}

// Returns true only if it started a tween, which replaces the current one. With bounce off, or
// with the container inside its boundaries, nothing changes.
bool ScrollView::startBounceBackIfNeeded() {
    if (!_bounceEnabled) return false;
    const Vec2 bounceBackAmount = getHowMuchOutOfBoundary();
    if (fltEqualZero(bounceBackAmount)) return false;
    startAutoScroll(bounceBackAmount, kBounceBackDuration, true);
    return true;
}

// Leaves the container where it is, even past an edge, and sends no AUTO_SCROLL_ENDED event. The
// braking state stays as it was, since startAutoScroll resets it.
void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
    _autoScrollEased = true;
    _autoScrollDuration = 0;
    _autoScrollElapsed = 0;
}

// How close to 1 the tween's progress must come to count as finished. A subclass that returns a
// larger value ends its tweens earlier, with the last step going straight to the destination.
float ScrollView::getAutoScrollStopEpsilon() const { return FLT_EPSILON; }

// This query also changes state: it records when the container crosses an edge and latches braking
// until the next startAutoScroll. Coming back inside clears the outside flag, so a tween that
// began outside can still brake if it later crosses an edge.
bool ScrollView::isNecessaryAutoScrollBrake() {
    if (_autoScrollBraking) return true;
    if (isOutOfBoundary()) {
        // A tween that began outside (a bounce back) never brakes.
        if (!_autoScrollWasOutOfBoundary) {
            _autoScrollWasOutOfBoundary = true;
            _autoScrollBraking = true;
            // The brake origin is where the container was found outside, which may already be
            // somewhat past the edge. Later movement is scaled around this point, so braking
            // begins without a jump.
            _brakeOrigin = getInnerContainerPosition();
            return true;
        }
    } else {
        _autoScrollWasOutOfBoundary = false;
    }
    return false;
}

// Advances the tween by one step. The position is computed afresh from origin, delta and elapsed
// time, not added up step by step, so rounding errors don't accumulate.
void ScrollView::processAutoScrolling(float deltaTime) {
    const float brakingFactor = isNecessaryAutoScrollBrake() ? kBrakingFactor : 1.0f;
    // While braking, a step of 0.01 s counts as 0.2 s, so the tween runs out quickly once past the
    // edge.
    _autoScrollElapsed += deltaTime * (1.0f / brakingFactor);

    // The cap keeps a long frame from carrying the container beyond its destination.
    float percentage = std::min(1.0f, _autoScrollElapsed / _autoScrollDuration);
    // A zero duration (0 / 0) completes at once.
    if (!(percentage == percentage)) percentage = 1.0f;
    if (_autoScrollEased) percentage = tweenfunc::quintEaseOut(percentage);

    Vec2 newPosition = _autoScrollOrigin + _autoScrollDelta * percentage;
    bool reachedEnd = std::fabs(double(percentage) - 1.0) <= double(getAutoScrollStopEpsilon());
    if (reachedEnd) newPosition = _autoScrollOrigin + _autoScrollDelta;

    if (_bounceEnabled) {
        // With a brake origin of 10 and a tween position of 110, the container goes to 10 + 100 *
        // 0.05 = 15. Without braking the factor is 1 and the brake origin cancels out.
        newPosition = _brakeOrigin + (newPosition - _brakeOrigin) * brakingFactor;
    } else {
        // Without bounce the tween stops at the boundary.
        const Vec2 moveDelta = newPosition - getInnerContainerPosition();
        const Vec2 outOfBoundary = getHowMuchOutOfBoundary(moveDelta);
        if (!fltEqualZero(outOfBoundary)) {
            // Adding the correction puts the container on the boundary. Touching an edge on one
            // axis ends the tween for both.
            newPosition += outOfBoundary;
            reachedEnd = true;
        }
    }

    if (reachedEnd) {
        // Cleared before the final move because that move may start a bounce back, which sets the
        // flag again; clearing it afterwards would cancel the new tween.
        _autoScrolling = false;
        dispatchEvent(SCROLLVIEW_AUTO_SCROLL_ENDED, EventType::AUTO_SCROLL_ENDED);
    }
    // A bounce back is allowed only on the last step; earlier it would replace the tween still in
    // progress.
    moveInnerContainer(newPosition - getInnerContainerPosition(), reachedEnd);
}

// Cancels a running tween first, so that its next step can't pull the container away from the new
// position. No AUTO_SCROLL_ENDED event is sent for the cancelled tween.
void ScrollView::jumpToDestination(const Vec2& destination) {
    _autoScrolling = false;
    moveInnerContainer(destination - getInnerContainerPosition(), true);
}

// Scroll-to and jump-to destinations: positions of the container's bottom-left corner.

void ScrollView::scrollToBottom(float timeInSec, bool attenuated) {
    startAutoScrollToDestination(Vec2(_innerContainer->getPosition().x, 0.0f), timeInSec, attenuated);
}

void ScrollView::scrollToTop(float timeInSec, bool attenuated) {
    // With a view 300 high and a container 1000 high the target y is -700, which lines up the two
    // top edges.
    startAutoScrollToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height),
        timeInSec, attenuated);
}

void ScrollView::scrollToLeft(float timeInSec, bool attenuated) {
    startAutoScrollToDestination(Vec2(0.0f, _innerContainer->getPosition().y), timeInSec, attenuated);
}

void ScrollView::scrollToRight(float timeInSec, bool attenuated) {
    startAutoScrollToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y), timeInSec,
        attenuated);
}

// The corner operations need both axes; with another direction they log and return, and a tween
// already running carries on.
void ScrollView::scrollToTopLeft(float timeInSec, bool attenuated) {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    startAutoScrollToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height), timeInSec,
                                 attenuated);
}

void ScrollView::scrollToTopRight(float timeInSec, bool attenuated) {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    const Size& inner = _innerContainer->getContentSize();
    startAutoScrollToDestination(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height), timeInSec,
                                 attenuated);
}

void ScrollView::scrollToBottomLeft(float timeInSec, bool attenuated) {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    startAutoScrollToDestination(Vec2::ZERO, timeInSec, attenuated);
}

void ScrollView::scrollToBottomRight(float timeInSec, bool attenuated) {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    startAutoScrollToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f), timeInSec,
                                 attenuated);
}

// 0 is the top and 100 the bottom. With minY = -700, 25 percent gives -700 + 175 = -525. The
// percentage isn't clamped here.
void ScrollView::scrollToPercentVertical(float percent, float timeInSec, bool attenuated) {
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float h = -minY;
    startAutoScrollToDestination(Vec2(_innerContainer->getPosition().x, minY + percent * h / 100.0f), timeInSec,
                                 attenuated);
}

// Measured from the left, and negative because the container moves left to show content on the
// right: with 300 points of hidden width, 50 percent gives x = -150.
void ScrollView::scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated) {
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollToDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y), timeInSec,
                                 attenuated);
}

// Unlike the corner operations, this returns without a log line when the direction isn't BOTH. x
// counts from the left and y from the top.
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated) {
    if (_direction != Direction::BOTH) return;
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float h = -minY;
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollToDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * h / 100.0f), timeInSec, attenuated);
}

void ScrollView::jumpToBottom() { jumpToDestination(Vec2(_innerContainer->getPosition().x, 0.0f)); }

void ScrollView::jumpToTop() {
    jumpToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToLeft() { jumpToDestination(Vec2(0.0f, _innerContainer->getPosition().y)); }

void ScrollView::jumpToRight() {
    jumpToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft() {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    jumpToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToTopRight() {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    const Size& inner = _innerContainer->getContentSize();
    jumpToDestination(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height));
}

void ScrollView::jumpToBottomLeft() {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    jumpToDestination(Vec2::ZERO);
}

void ScrollView::jumpToBottomRight() {
    if (_direction != Direction::BOTH) {
        log("Scroll direction is not both!");
        return;
    }
    jumpToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f));
}

// Same scale as scrollToPercentVertical, 0 at the top and 100 at the bottom, but reached in a
// single move.
void ScrollView::jumpToPercentVertical(float percent) {
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float h = -minY;
    jumpToDestination(Vec2(_innerContainer->getPosition().x, minY + percent * h / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y));
}

// For 300 hidden points across and 700 down, (100, 0) gives (-300, -700), the top right corner.
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    if (_direction != Direction::BOTH) return;
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float h = -minY;
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * h / 100.0f));
}

}  // namespace tern::ui
