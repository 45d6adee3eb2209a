/*
 * Implements hit point bookkeeping, the cycling projectile UID counter and movement prediction.
 * The three classes share no state. The UID block is defined lazily from the element's own UID on
 * first use, and a prediction builds on the last accepted measurement.
 */
#include "game/elements/ElementAbilities.h"

#include <algorithm>
#include <cmath>

#include "game/base/GameLog.h"
#include "tern/base/Macros.h"

void qvHitable::hit(int damage) { _hp = std::max(_hp - damage, 0); }

// A maximum of 0 or less keeps the old one: with a maximum of 100, setHp(150, 0) ends at 150 of
// 150.
void qvHitable::setHp(int hp, int maxHp) {
    _hp = std::max(hp, 0);
    if (maxHp > 0) _maxHp = maxHp;
    if (_maxHp < _hp) _maxHp = _hp;
}

void qvRangedElement::setElementUIDsIfUndefined() {
    if (_operatorElementUID == 0) _operatorElementUID = getRangedElementUID();
    if (_nextAvailableElementUID == 0) _nextAvailableElementUID = _operatorElementUID + 1;
}

int qvRangedElement::getNextAvailableElementUID() {
    setElementUIDsIfUndefined();
    _nextAvailableElementUID += 1;
    TN_ASSERT(_operatorElementUID != 0 && _nextAvailableElementUID != 0, "invalid values");
    // For UID 300 the counter starts at 301, so the first result is 302; after 399 it reaches 400
    // and wraps to 301.
    if (_nextAvailableElementUID >= _operatorElementUID + 100) _nextAvailableElementUID = _operatorElementUID + 1;
    return _nextAvailableElementUID;
}

int qvRangedElement::getLastAvailableElementUID() {
    setElementUIDsIfUndefined();
    return _nextAvailableElementUID;
}

void qvRangedElement::setLastAvailableElementUID(int uid) {
    setElementUIDsIfUndefined();
    _nextAvailableElementUID = uid;
}

bool qvPositionChange::setPositionChange(float dt, const tern::Vec2& position) {
    // A frame without time (a paused director, a repeated update) tells nothing about speed; a
    // division by it would spread infinities and NaN into the prediction.
    if (!(dt > 0.0f)) return false;
    if (position == _lastPosition) {
        _positionChangePerSec = tern::Vec2::ZERO;
        return false;
    }
    // Moving 10 points in 0.02 s is 500 per second, stored as 200. The position itself is kept
    // unclamped, so the next measurement starts from the true place.
    tern::Vec2 change = (position - _lastPosition) * (1.0f / dt);
    _positionChangePerSec.x = std::clamp(change.x, -kMaxChangePerSec, kMaxChangePerSec);
    _positionChangePerSec.y = std::clamp(change.y, -kMaxChangePerSec, kMaxChangePerSec);
    _lastPosition = position;
    return true;
}

tern::Vec2 qvPositionChange::getPredictedFuturePosition(int64_t ms) const {
    if (ms > kMaxPredictionMs) {
        gameLog("qvPositionChange::getPredictedFuturePosition %lld ms ahead clamped to %lld ms",
                static_cast<long long>(ms), static_cast<long long>(kMaxPredictionMs));
        ms = kMaxPredictionMs;
    }
    if (ms < 0) ms = 0;
    // At 200 points per second, 500 ms ahead adds 100 points.
    float seconds = float(ms) / 1000.0f;
    return _lastPosition + _positionChangePerSec * seconds;
}
