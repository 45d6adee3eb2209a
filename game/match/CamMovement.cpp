#include "game/match/CamMovement.h"

#include <algorithm>
#include <cmath>

#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"

CamMovement* CamMovement::create(CamMovementDataProvider* provider, tern::Size viewSize, tern::Size mapSize,
                                 tern::Vec2 start) {
    CamMovement* camera = new CamMovement();
    camera->initWithSizes(provider, viewSize, mapSize, start);
    camera->autorelease();
    return camera;
}

bool CamMovement::initWithSizes(CamMovementDataProvider* provider, tern::Size viewSize, tern::Size mapSize,
                                tern::Vec2 start) {
    _provider = provider;
    _viewSize = viewSize;
    _mapSize = mapSize;
    _cameraCenter = start;
    updateMode(CAM_MODE_DEFAULT);
    return true;
}

void CamMovement::setTopCover(float cover) {
    _topCover = std::isfinite(cover) ? std::clamp(cover, 0.0f, _viewSize.height / 2) : 0.0f;
}

void CamMovement::setBarCover(float cover) {
    _barCover = std::isfinite(cover) ? std::clamp(cover, 0.0f, _viewSize.height / 2) : 0.0f;
}

void CamMovement::setMapTop(float wallDepth, float drawnAbove) {
    _topWall = std::isfinite(wallDepth) ? std::clamp(wallDepth, 0.0f, _mapSize.height) : 0.0f;
    _drawnAbove = std::isfinite(drawnAbove) ? std::max(0.0f, drawnAbove) : 0.0f;
}

void CamMovement::updateMode(CamMovementMode mode) { _mode = mode == CAM_MODE_DEFAULT ? CAM_MODE_SHOW_ALL : mode; }

namespace {

// The fraction of the way an easing of `perFrame` a 60th of a second goes in dt seconds, so that long
// frames do not leave the view behind.
float easeFor(float perFrame, float dt) {
    const float frames = std::isfinite(dt) ? std::clamp(dt * 60.0f, 0.0f, 60.0f) : 0.0f;
    return 1.0f - std::pow(1.0f - perFrame, frames);
}

// The value nearest to v within [low, high]; the middle when the range is empty.
float within(float v, float low, float high) { return low <= high ? std::clamp(v, low, high) : (low + high) / 2; }

// The view's centre along one side of the map: where the map is larger than the view, the view stays
// on it and a view pixel inside its edges, since the match layer places the world at whole points,
// which moves it by up to a pixel; where it is not, the map's middle.
float onTheMap(float centre, float halfView, float pixel, float extent) {
    if (extent <= 0.0f) return centre;
    return within(centre, halfView + pixel, extent - halfView - pixel);
}

}  // namespace

float CamMovement::getWholeMapScale() const { return _wholeMapScale > 0.0f ? _wholeMapScale : wholeMapScale(0.0f); }

float CamMovement::wholeMapScale(float highY) const {
    if (_mapSize.width <= 0.0f || _mapSize.height <= 0.0f) return 1.0f;
    // The side that fills the view may lose its outer pixel at each edge rather than show black there.
    float scale = std::min({1.0f, (_viewSize.width + 2) / _mapSize.width, (_viewSize.height + 2) / _mapSize.height});
    if (_drawnAbove <= 0.0f) return scale;
    // With the map's bottom at the view's bottom (which may lose its outer pixel), the pitch's top
    // below the bar and the box's top below the top cover.
    const float pitchTop = _mapSize.height - _topWall;
    if (pitchTop > 0.0f) scale = std::min(scale, (_viewSize.height + 1 - _barCover) / pitchTop);
    const float top = std::min(highY, _mapSize.height);
    if (top > 0.0f) scale = std::min(scale, (_viewSize.height + 1 - _topCover) / top);
    // Never so far out that more than what is drawn above the map would show.
    return std::max(scale, _viewSize.height / (_mapSize.height + _drawnAbove));
}

float CamMovement::getFillScale() const {
    if (_mapSize.width <= 0.0f || _mapSize.height <= 0.0f) return 1.0f;
    return std::min(1.0f, std::max((_viewSize.width + 2) / _mapSize.width, (_viewSize.height + 2) / _mapSize.height));
}

float CamMovement::showAllScale(float fit, float whole) const {
    const bool wholeShown =
        _currentViewport.size.width > 0.0f && _viewSize.width / _currentViewport.size.width <= whole * 1.001f;
    return fit >= getFillScale() * (wholeShown ? 1 + kWholeMapHold : 1) ? fit : whole;
}

tern::Rect CamMovement::placeView(tern::Vec2 centre, float scale, tern::Vec2 low, tern::Vec2 high) const {
    const float halfW = _viewSize.width / scale / 2;
    const float halfH = _viewSize.height / scale / 2;
    const float cover = _topCover / scale;
    centre.x = within(centre.x, high.x - halfW, low.x + halfW);
    centre.y = within(centre.y, high.y + cover - halfH, low.y + halfH);
    // The view goes above the map, into the wall drawn there, as far as the pitch needs to be below the
    // bar and the box below the top cover, and where the map is shorter than the view, as far as it
    // takes to fill the view rather than show black below the map.
    float rise = 0.0f;
    if (_drawnAbove > 0.0f) {
        const float need = std::max(high.y + cover, _mapSize.height - _topWall + _barCover / scale);
        const float fill = 2 * halfH + 2.0f / scale - _mapSize.height;
        rise = std::clamp(std::max(need - _mapSize.height + 1.0f / scale, fill), 0.0f, _drawnAbove);
    }
    // The map wins over the box: a position's margin may reach past the map's edge, or under the
    // cover at the map's top, the view may not leave the map.
    centre.x = onTheMap(centre.x, halfW, 1.0f / scale, _mapSize.width);
    centre.y = onTheMap(centre.y, halfH, 1.0f / scale, _mapSize.height + rise);
    return tern::Rect(centre.x - halfW, centre.y - halfH, 2 * halfW, 2 * halfH);
}

void CamMovement::update(float dt) {
    if (!_provider || _viewSize.width <= 0.0f || _viewSize.height <= 0.0f) return;
    const std::vector<tern::Vec2> positions = _provider->getComponentPositionsForFocus(_mode);
    if (positions.empty()) return;
    tern::Vec2 low = positions.front();
    tern::Vec2 high = positions.front();
    for (const tern::Vec2& p : positions) {
        low = tern::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = tern::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    low -= tern::Vec2(kMargin, kMargin);
    high += tern::Vec2(kMargin, kMargin);

    float scale = 1.0f;
    tern::Vec2 centre;
    if (_mode == CAM_MODE_FOLLOW_PLAYER || _mode == CAM_MODE_FOLLOW_BALL) {
        centre = move(positions.front(), dt);
    } else if (_mode == CAM_MODE_SHOW_ALL) {
        // The box fits the part of the view below the HUD, never magnified nor smaller than the whole
        // map; its middle is the middle of that part. Zoomed out so far that the map no longer fills
        // the view, the view goes on to the whole map.
        const float freeH = _viewSize.height - _topCover;
        _wholeMapScale = wholeMapScale(high.y);
        const float fit =
            std::max(_wholeMapScale, std::min({1.0f, _viewSize.width / (high.x - low.x), freeH / (high.y - low.y)}));
        const float aim = showAllScale(fit, _wholeMapScale);
        const tern::Vec2 target((low.x + high.x) / 2, (low.y + high.y) / 2 + _topCover / aim / 2);
        if (_currentViewport.size.width <= 0.0f) {
            scale = aim;
            centre = target;
        } else {
            // Out at once as far as the positions need, the rest of the way and in by easing.
            const float ease = easeFor(kEasePerFrame, dt);
            const float shownW = _currentViewport.size.width;
            scale = std::min(fit, _viewSize.width / (shownW + (_viewSize.width / aim - shownW) * ease));
            centre = _cameraCenter + (target - _cameraCenter) * ease;
        }
    } else {
        return;
    }
    _currentViewport = placeView(centre, scale, low, high);
    _cameraCenter = tern::Vec2(_currentViewport.getMidX(), _currentViewport.getMidY());
    _provider->changeViewport(_currentViewport);
}

tern::Vec2 CamMovement::move(tern::Vec2 focus, float dt) {
    tern::Vec2 lead;
    const std::string& gamepad = GamepadModel::getFirstPlayerGamepadName();
    if (!gamepad.empty() && LevelModel::hasInstanceByGamepadName(gamepad)) {
        if (QVJoystickEventDispatcher* joystick = LevelModel::getInstanceByGamepadName(gamepad)->getJoystick()) {
            const POSCHANGE& change = joystick->getLastPosChange();
            lead = tern::Vec2(change.moving * 100.0f * std::cos(change.bodyAngle),
                              change.moving * 100.0f * std::sin(change.bodyAngle));
        }
    }
    _cameraCenter += (focus + lead - _cameraCenter) * easeFor(0.05f, dt);
    return _cameraCenter;
}

tern::Vec2 CamMovement::moveRubberBand(tern::Vec2 focus) {
    _rubberBandTarget = tern::Vec2(-focus.x, -focus.y);
    const tern::Vec2 d = _rubberBandPosition - _rubberBandTarget;
    tern::Vec2 next;
    if (std::fabs(d.x) > _viewSize.width || std::fabs(d.y) > _viewSize.height) {
        next = _rubberBandTarget;
        _lastRubberBandStepX = 0.0f;
        _lastRubberBandStepY = 0.0f;
    } else {
        next = _rubberBandPosition - d / 10;
        _lastRubberBandStepX = d.x;
        _lastRubberBandStepY = d.y;
    }
    if (next.x > 0) next.x = 0;
    if (next.y > 0) next.y = 0;
    if (next.y + _mapSize.height < _viewSize.height) next.y = _viewSize.height - _mapSize.height;
    if (next.x + _mapSize.width < _viewSize.width) next.x = _viewSize.width - _mapSize.width;
    _rubberBandPosition = next;
    return next;
}
