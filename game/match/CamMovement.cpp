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
    _cameraCenter = tern::Vec2(-start.x, -start.y);
    updateMode(CAM_MODE_DEFAULT);
    return true;
}

void CamMovement::setTopCover(float cover) {
    _topCover = std::isfinite(cover) ? std::clamp(cover, 0.0f, _viewSize.height / 2) : 0.0f;
}

void CamMovement::updateMode(CamMovementMode mode) { _mode = mode == CAM_MODE_DEFAULT ? CAM_MODE_SHOW_ALL : mode; }

void CamMovement::update(float) {
    if (!_provider) return;
    const std::vector<tern::Vec2> positions = _provider->getComponentPositionsForFocus(_mode);
    if (positions.empty()) return;
    const float viewW = _viewSize.width;
    const float viewH = _viewSize.height;
    if (_mode == CAM_MODE_FOLLOW_PLAYER || _mode == CAM_MODE_FOLLOW_BALL) {
        const tern::Vec2 c = move(positions.front());
        _provider->changeViewport(tern::Rect(c.x - viewW / 2, c.y - viewH / 2, viewW, viewH));
        return;
    }
    if (_mode != CAM_MODE_SHOW_ALL) return;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float minX = _mapSize.width;
    float minY = _mapSize.height;
    for (const tern::Vec2& p : positions) {
        if (p.x < minX) minX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.x > maxX) maxX = p.x;
        if (p.y > maxY) maxY = p.y;
    }
    minX -= kMargin;
    minY -= kMargin;
    maxX += 2 * kMargin;
    maxY += 2 * kMargin;
    float w = maxX - minX;
    float h = maxY - minY;
    // The box fits the part of the view below the HUD, never magnified.
    const float freeH = viewH - _topCover;
    if (w < viewW) {
        minX -= (viewW - w) / 2;
        w = viewW;
    }
    if (h < freeH) {
        minY -= (freeH - h) / 2;
        h = freeH;
    }
    // Then it grows upwards by what the HUD covers at the scale the box is shown at, so the provider,
    // which centres what it is handed, shows the box in the free part.
    if (_topCover > 0.0f) h += _topCover / std::min(viewW / w, freeH / h);
    const tern::Rect target(minX, minY, w, h);
    if (_currentViewport.size.width == 0.0f && _currentViewport.size.height == 0.0f) {
        _currentViewport = target;
    } else {
        _currentViewport.origin.x -= (_currentViewport.origin.x - target.origin.x) / 10;
        _currentViewport.origin.y -= (_currentViewport.origin.y - target.origin.y) / 10;
        _currentViewport.size.width -= (_currentViewport.size.width - target.size.width) / 10;
        _currentViewport.size.height -= (_currentViewport.size.height - target.size.height) / 10;
    }
    _provider->changeViewport(_currentViewport);
    _cameraCenter = tern::Vec2(_currentViewport.origin.x + _currentViewport.size.width / 2,
                               _currentViewport.origin.y + _currentViewport.size.height / 2);
}

tern::Vec2 CamMovement::move(tern::Vec2 focus) {
    const std::string& gamepad = GamepadModel::getFirstPlayerGamepadName();
    if (gamepad.empty() || !LevelModel::hasInstanceByGamepadName(gamepad)) return tern::Vec2::ZERO;
    QVJoystickEventDispatcher* joystick = LevelModel::getInstanceByGamepadName(gamepad)->getJoystick();
    tern::Vec2 lead;
    if (joystick) {
        const POSCHANGE& change = joystick->getLastPosChange();
        lead = tern::Vec2(change.moving * 100.0f * std::cos(change.bodyAngle),
                          change.moving * 100.0f * std::sin(change.bodyAngle));
    }
    const tern::Vec2 target = focus + lead;
    _cameraCenter.x += (target.x - _cameraCenter.x) * 0.05f;
    _cameraCenter.y += (target.y - _cameraCenter.y) * 0.05f;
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
