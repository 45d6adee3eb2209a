#pragma once
// The ball (kind 35): a circular body that rolls, bounces off walls and slows down by damping. The
// host's rules kick it and decide goals and fouls; for that the ball remembers which elements hit it
// within a short window and which touched it last, and tells whether it flies fast enough to knock a
// character down. On every peer it rolls its animation by direction and pace, jumps its sprite over
// its shadow when kicked hard, and posts "ballJumpSound" and "ballWallSound". It decides nothing
// and sends nothing. Main thread only.
#include <functional>
#include <vector>

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementAbilities.h"

namespace tern {
class Animate;
class Sprite;
}  // namespace tern

class SoccerBallElementLayer : public DefaultElementLayer, public qvPositionChange {
public:
    static constexpr float kHitDelaySec = 0.5f;
    static constexpr int kTagActionBallJump = 2;
    static constexpr int kTagActionBallAni = 1;
    // Points per second at which a hit counts as full strength.
    static constexpr float kMaxHitStrength = 300.0f;

    static SoccerBallElementLayer* createSoccerBall(int uid);
    static SoccerBallElementLayer* createSoccerBallWithPredefinedData(ElementData* data);
    ~SoccerBallElementLayer() override;

    void update(float dt) override;
    GameElementType getType() override { return ELEMENT_SOCCER_BALL; }
    void createBody() override;
    // Enters; the shadow is made at the first entry (in the elements container) and shown again later.
    void onEnter() override;
    void onExit() override;

    virtual tern::Sprite* getBallSprite() { return _ballSprite; }
    virtual void setBallSprite(tern::Sprite* sprite);
    virtual tern::Sprite* getShadow() { return _shadow; }
    virtual void setShadow(tern::Sprite* sprite);

    bool setupSoccerBall();
    // Metres per second; 0 without a body.
    float getBallSpeed();
    // A body and a speed above 5 m/s.
    bool hasCriticalSpeed();
    bool wasJustHit() const { return _hitTimer > 0.0f; }
    bool didHitWithElementUID(int uid) const;
    // Counts a hit of uid: it touched last, the window opens again.
    void hitWithElement(int uid);
    // Counts the hit unless uid already hit within the open window (then false).
    bool checkHit(int uid);
    // Lifts the sprite by height points and bounces it back; a jump above 20 points posts
    // "ballJumpSound" when it lands.
    void jump(float height);
    void updateWallHitSounds();
    bool updateBallAnimation();
    void startBallAnimation();
    tern::Animate* createBallAnimation();
    // Seconds per frame of the rolling animation: 0.2 / pace.
    float getCurrentAnimationSpeed() const;

    int getAnimationDirection() const { return _animationDirection; }
    int getAnimationSpeedLevel() const { return _animationSpeedLevel; }
    float getHitTimer() const { return _hitTimer; }
    const std::vector<int>& getHitElementUIDs() const { return _hitElementUIDs; }

    // The element that touched the ball last; the rules read and write it.
    int _lastHitElementUID = -1;

protected:
    SoccerBallElementLayer();

    tern::Vec2 _previousPosition;
    tern::Vec2 _lastMove;
    float _lastSpeed = 0.0f;
    float _jumpTimer = kHitDelaySec;
    float _wallSoundTimer = 1.0f;
    std::function<void()> _animationCallback;
    int _animationDirection = -1;
    int _animationSpeedLevel = -1;
    bool _animating = false;
    std::vector<int> _hitElementUIDs;
    float _hitTimer = 0.0f;
    tern::Sprite* _ballSprite = nullptr;  // retained
    tern::Sprite* _shadow = nullptr;      // retained
};
