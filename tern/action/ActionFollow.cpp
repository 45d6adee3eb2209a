/*
 * Moves the target opposite to the followed node: each step subtracts the node's position from a
 * held screen point and, with a boundary, clamps the result. initForWindow works out that point
 * and the allowed ranges once, so a later change of window size does not reach a running follow.
 * The followed node decides when the action is done; stop clears the target that step depends on.
 */
#include "tern/action/ActionFollow.h"

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"

namespace tern {

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    return createWithOffset(followedNode, 0.0f, 0.0f, rect);
}

Follow* Follow::createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    auto* ret = new Follow();
    if (ret && ret->initWithTargetAndOffset(followedNode, xOffset, yOffset, rect)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Follow::~Follow() { TN_SAFE_RELEASE(_followedNode); }

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    return initWithTargetAndOffset(followedNode, 0.0f, 0.0f, rect);
}

bool Follow::initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    return initForWindow(followedNode, xOffset, yOffset, rect, Director::getInstance()->getWinSize());
}

bool Follow::initForWindow(Node* followedNode, float xOffset, float yOffset, const Rect& rect, const Size& winSize) {
    TN_ASSERT(followedNode != nullptr, "FollowedNode can't be NULL");
    // Retained before the old node is released, so repeating the init with the same node cannot
    // destroy it in between.
    followedNode->retain();
    TN_SAFE_RELEASE(_followedNode);
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;

    _fullScreenSize = Vec2(winSize.width, winSize.height);
    _halfScreenSize = _fullScreenSize * 0.5f;
    _offsetX = xOffset;
    _offsetY = yOffset;
    // On a 480 wide screen an offset of 50 holds the node at x = 240 + 50 = 290.
    _halfScreenSize.x += _offsetX;
    _halfScreenSize.y += _offsetY;

    if (_boundarySet) {
        // The limits are target positions, not world positions. A world from 0 to 960 on a 480
        // wide screen gives left -480 and right 0.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);

        // A world narrower (or lower) than the screen is held at the middle of its range.
        if (_rightBoundary < _leftBoundary) _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        // A world 200 high from y = 0 on a screen 320 high gives top 0 and bottom 120, so both
        // become 60.
        if (_topBoundary < _bottomBoundary) _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;

        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary) _boundaryFullyCovered = true;
    }
    return true;
}

Follow* Follow::clone() const { return Follow::createWithOffset(_followedNode, _offsetX, _offsetY, _worldRect); }

Follow* Follow::reverse() const { return clone(); }

void Follow::step(float) {
    if (_target == nullptr) return;
    if (_boundarySet) {
        if (_boundaryFullyCovered) return;
        // With the node at x = 900 and a held point of 240, p.x is -660, which a left limit of
        // -480 cuts to -480.
        const Vec2 p = _halfScreenSize - _followedNode->getPosition();
        _target->setPosition(clampf(p.x, _leftBoundary, _rightBoundary), clampf(p.y, _bottomBoundary, _topBoundary));
    } else {
        _target->setPosition(_halfScreenSize - _followedNode->getPosition());
    }
}

bool Follow::isDone() const { return !_followedNode->isRunning(); }

void Follow::stop() {
    _target = nullptr;
    Action::stop();
}

}  // namespace tern
