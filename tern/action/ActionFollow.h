#pragma once
// tern::Follow keeps its target (typically a layer holding the world) positioned so that a followed
// node stays at the screen centre plus an offset. With a world rectangle the target's position is
// clamped so that the rectangle never leaves the screen; a world that fits the screen entirely
// leaves the target where it is.
//
// It has no duration, so it runs only in the action manager; it is done once the followed node is
// no longer running. Main thread only.
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/Action.h"

namespace tern {

class Follow : public Action {
public:
    // Rect::ZERO: no boundary.
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    static Follow* createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect = Rect::ZERO);

    ~Follow() override;

    // A null followed node is a programming error. Reads the director's window size.
    [[nodiscard]] bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);
    [[nodiscard]] bool initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset,
                                               const Rect& rect = Rect::ZERO);

    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    Follow* clone() const override;
    // The same follow.
    Follow* reverse() const override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

protected:
    Follow() = default;

    // The initialisation for a given window size in points.
    [[nodiscard]] bool initForWindow(Node* followedNode, float xOffset, float yOffset, const Rect& rect,
                                     const Size& winSize);

    Node* _followedNode = nullptr;  // retained
    bool _boundarySet = false;
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize;  // where the followed node is held: the screen centre plus the offsets
    Vec2 _fullScreenSize;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    Rect _worldRect = Rect::ZERO;
};

}  // namespace tern
