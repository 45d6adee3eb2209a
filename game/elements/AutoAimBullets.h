#pragma once
// The host's steering of plain bullets toward enemy characters. Four times a second it looks at
// every plain bullet in flight and, when an enemy character lies ahead within reach and the bullet
// heads at least 20 degrees away from it, turns the bullet's velocity by at most 10 degrees toward
// it. It changes nothing itself: each turn goes out through the sender as a body update that every
// peer applies at the same time. Main thread only.
#include <functional>

#include "tern/base/Ref.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class DefaultElementLayer;
class qvGameWorld;

class AutoAimBullets : public tern::Ref {
public:
    static constexpr float kMinChangeDeg = 20.0f;
    static constexpr float kMaxChangeDeg = 10.0f;
    static constexpr float kReach = 1000.0f;    // points, exclusive
    static constexpr float kNearLimit = 50.0f;  // points, exclusive
    static constexpr float kConeHalfDeg = 60.0f;

    // The host command of one turn: the bullet's UID, its new velocity (m/s) and its new angle in
    // whole degrees; the position is left as it is.
    using BodyUpdateSender = std::function<void(int uid, const tern::Vec2& velocity, int angleDeg)>;

    static AutoAimBullets* createWithWorld(qvGameWorld* world);
    ~AutoAimBullets() override;

    [[nodiscard]] bool initWithWorld(qvGameWorld* world);
    void setBodyUpdateSender(BodyUpdateSender sender) { _sender = std::move(sender); }
    void update(float dt);

    // The nearest candidate of another team inside the bullet's forward cone, or null.
    static DefaultElementLayer* getNearestEnemy(const tern::Vec2& bulletPos, float flightDeg, int team,
                                                const tern::Vector<DefaultElementLayer*>& candidates);
    static bool hasForeighCharInFrontOf(const tern::Vec2& bulletPos, float flightDeg, const tern::Vec2& target);
    float getUpdateCountdown() const { return _updateCountdown; }

protected:
    AutoAimBullets();

    float _updateCountdown = 1.0f;
    qvGameWorld* _world = nullptr;  // not owned
    BodyUpdateSender _sender;
};
