#pragma once
// The camera of the match screen. Once per frame it asks its provider (the match layer) for the
// world positions to keep in view, works out a viewport rectangle in world coordinates and hands it
// back; the provider scales and places the world so that the rectangle fills the view. Each peer runs
// its own; nothing of it travels. Main thread only.
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

enum CamMovementMode : int {
    CAM_MODE_DEFAULT = 0,  // stored as CAM_MODE_SHOW_ALL
    CAM_MODE_FOLLOW_PLAYER = 1,
    CAM_MODE_FOLLOW_BALL = 2,
    CAM_MODE_SHOW_ALL = 3,
};

class CamMovementDataProvider {
public:
    // World positions to keep in view for the mode; possibly empty.
    virtual std::vector<tern::Vec2> getComponentPositionsForFocus(CamMovementMode mode) = 0;
    // Shows the world rectangle.
    virtual void changeViewport(tern::Rect viewport) = 0;

protected:
    ~CamMovementDataProvider() = default;
};

class CamMovement : public tern::Ref {
public:
    // The room kept round each position on every side: the ball's radius and a little more, and
    // above a player the top of its figure.
    static constexpr float kMargin = 60.0f;
    // Each 60th of a second the view goes this fraction of the way to where it should be.
    static constexpr float kEasePerFrame = 0.1f;
    // Once show-all shows the whole map, it zooms in again only when the positions fit at this much
    // more than the fill scale: positions about that limit do not pump the view in and out.
    static constexpr float kWholeMapHold = 0.1f;

    // Autoreleased; the provider is not retained and must outlive the camera.
    static CamMovement* create(CamMovementDataProvider* provider, tern::Size viewSize, tern::Size mapSize,
                               tern::Vec2 start);
    bool initWithSizes(CamMovementDataProvider* provider, tern::Size viewSize, tern::Size mapSize, tern::Vec2 start);

    // How much of the view's top the HUD covers (view units, at most half the view): the show-all mode
    // keeps its positions in the part below it as far as the map allows. 0 at creation.
    void setTopCover(float cover);
    float getTopCover() const { return _topCover; }
    // How much of the view's top the score bar alone covers (view units, at most half the view). It may
    // cover the map's top wall, never the pitch below it. 0 at creation.
    void setBarCover(float cover);
    // The depth of the map's top wall, and how far above the map the world is drawn on: the view goes
    // up to that far above the map where the bar would otherwise cover the pitch, or the top cover a
    // position. Both 0 at creation: the view stays on the map.
    void setMapTop(float wallDepth, float drawnAbove);
    // The scale at which show-all shows the whole map (at the last update, as the positions near the
    // top need it), and the least at which the map still fills the view: positions that need a scale
    // between the two get the whole map.
    float getWholeMapScale() const;
    float getFillScale() const;
    // 0 is stored as 3.
    void updateMode(CamMovementMode mode);
    CamMovementMode getMode() const { return _mode; }
    // One step of dt seconds. The view eases toward the positions, but every position with its margin
    // is in view after each step however fast it moves (and below the top cover, where the map allows).
    // Along a side where the map is larger than the view, the view never shows beyond the map (above
    // it, beyond what is drawn there): no black at its edges; along a side where it is shorter, the map
    // is in the view's middle, so that any black is the same on both sides. Show-all zooms out at once as far as the
    // positions need, never in beyond the design scale; where the map would no longer fill the view, it eases on out to
    // the whole map, fitted whole.
    void update(float dt);
    // One easing step of the follow modes' centre towards the focus plus the first player's lead.
    tern::Vec2 move(tern::Vec2 focus, float dt);
    // A follow step in layer-offset coordinates, clamped to the map.
    tern::Vec2 moveRubberBand(tern::Vec2 focus);

    const tern::Rect& getCurrentViewport() const { return _currentViewport; }
    const tern::Vec2& getCameraCenter() const { return _cameraCenter; }

private:
    CamMovement() = default;

    // The part of the world shown at the scale with the centre, the centre moved as little as needed
    // to hold the box [low, high] (kept below the top cover) and then to stay on the map.
    tern::Rect placeView(tern::Vec2 centre, float scale, tern::Vec2 low, tern::Vec2 high) const;
    // The whole map's scale for a box whose top is highY: the map fitted whole, its pitch below the
    // bar and the box below the top cover, as far as the world drawn above the map allows.
    float wholeMapScale(float highY) const;
    // The scale show-all goes to for positions that fit at `fit`: that, or the whole map's.
    float showAllScale(float fit, float whole) const;

    tern::Rect _currentViewport;
    CamMovementMode _mode = CAM_MODE_SHOW_ALL;
    tern::Size _viewSize;
    tern::Size _mapSize;
    float _topCover = 0.0f;
    float _barCover = 0.0f;
    float _topWall = 0.0f;
    float _drawnAbove = 0.0f;
    float _wholeMapScale = 0.0f;                   // of the last update; 0 before it
    CamMovementDataProvider* _provider = nullptr;  // not retained
    tern::Vec2 _cameraCenter;
    tern::Vec2 _rubberBandTarget;
    tern::Vec2 _rubberBandPosition;
    float _lastRubberBandStepX = 0.0f;
    float _lastRubberBandStepY = 0.0f;
};
