#pragma once
// Three abilities that other parts reach without knowing an element's class: hit points and a
// shield (qvHitable), a block of projectile UIDs (qvRangedElement) and the position change per
// second that the host predicts with (qvPositionChange). Main thread only.
#include <cstdint>

#include "tern/math/Vec2.h"

class qvHitable {
public:
    virtual ~qvHitable() = default;

    virtual bool hasShield() = 0;
    // Hit points minus the damage, at least 0. The shield is the caller's business.
    virtual void hit(int damage);
    // Negative hit points store 0; a maximum above 0 replaces the maximum, which is then raised to
    // the hit points when smaller.
    virtual void setHp(int hp, int maxHp);

    int getHp() const { return _hp; }
    int getMaxHp() const { return _maxHp; }
    bool hasHP() const { return _hp > 0; }

protected:
    int _hp = 100;
    int _maxHp = 100;
};

// An element with UID U owns the projectile UIDs U + 1 to U + 99 (the host hands out UIDs in steps
// of 100). The counter travels in the element's record, so a rebuilt element continues the sequence.
class qvRangedElement {
public:
    virtual ~qvRangedElement() = default;

    // The element's own UID.
    virtual int getRangedElementUID() = 0;

    // Defines the block from the element's UID when it is not defined yet.
    void setElementUIDsIfUndefined();
    // The next UID of the block: U + 2 first, U + 99 at most, then U + 1 again. An element without a
    // UID has no block: a programming error ("invalid values").
    int getNextAvailableElementUID();
    int getLastAvailableElementUID();
    void setLastAvailableElementUID(int uid);

protected:
    int _operatorElementUID = 0;       // 0: not defined yet
    int _nextAvailableElementUID = 0;  // 0: not defined yet
};

// The position change per second, measured once per frame.
class qvPositionChange {
public:
    // Furthest prediction, in ms; further ones are clamped to it.
    static constexpr int64_t kMaxPredictionMs = 4999;
    // Each component of the change is clamped to this many points per second.
    static constexpr float kMaxChangePerSec = 200.0f;

    // A new measurement over dt seconds; false when the position did not change (the change is then
    // zero). A dt of 0 or less is no measurement: nothing changes and the result is false.
    bool setPositionChange(float dt, const tern::Vec2& position);
    void setNoPositionChange() { _positionChangePerSec = tern::Vec2::ZERO; }
    const tern::Vec2& getPositionChangePerSec() const { return _positionChangePerSec; }
    // The last position plus the change over ms milliseconds; 5 s or more ahead is clamped to
    // kMaxPredictionMs, a negative time to 0.
    tern::Vec2 getPredictedFuturePosition(int64_t ms) const;

protected:
    tern::Vec2 _lastPosition;
    tern::Vec2 _positionChangePerSec;
};
