#pragma once
// The referee of a soccer match: follows the ball at a distance, whistles when play starts after each
// countdown and once when the match runs into its timeout, and whistles at characters near it that
// are down or have just come back after a hit, standing still for a while each time. Whistles go out
// as element property updates of the referee, stops as body updates.
#include "game/net/CommandNames.h"
#include "game/rules/DefaultNpcBehavior.h"

class RefereeNpcBehavior : public DefaultNpcBehavior {
public:
    static constexpr float kFoulCheckInterval = 0.1f;
    // How long the referee stands after whistling at a character.
    static constexpr float kStandAfterWhistle = 4.0f;

    RefereeNpcBehavior();
    ~RefereeNpcBehavior() override;
    void update(float dt) override;

    // The element of the list nearest to the position (the first of equally near ones), skipping the
    // one with the UID; null for an empty list.
    static DefaultElementLayer* getNearestEnemy(const tern::Vec2& position, int uid,
                                                tern::Vector<DefaultElementLayer*> list);

    bool isKickoffWhistlePending() const { return _kickoffWhistlePending; }
    bool didEndWhistle() const { return _endWhistleGiven; }

private:
    void whistle(ElementProperty property);
    void followBall();
    void checkFouls();

    float _movementTimer = 3.0f;
    float _foulCheckTimer = 3.0f;
    bool _kickoffWhistlePending = true;
    bool _endWhistleGiven = false;
};
