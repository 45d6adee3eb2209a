#pragma once
// Behaviours that do little: the idle one, the vehicle search and the horizontal patrol.
#include "game/rules/DefaultNpcBehavior.h"

// Records nothing: the NPC keeps its speed and heading.
class IdleNpcBehavior : public DefaultNpcBehavior {
public:
    IdleNpcBehavior();
    ~IdleNpcBehavior() override;
    void update(float dt) override;
};

// Rearms its timer every one to two seconds and records nothing else.
class FindNextVehicleBehavior : public DefaultNpcBehavior {
public:
    FindNextVehicleBehavior();
    ~FindNextVehicleBehavior() override;
    void update(float dt) override;
    float getTimer() const { return _timer; }

private:
    float _timer = 0.0f;
};

// Walks at half speed and turns round every 8 s; asks for the hunter when the local player comes
// within 200 (without a player view it never asks).
class PatrolHNpcBehavior : public DefaultNpcBehavior {
public:
    static constexpr float kPeriod = 8.0f;
    static constexpr float kTurnStep = 3.14142f;

    PatrolHNpcBehavior();
    ~PatrolHNpcBehavior() override;
    void update(float dt) override;
    void onEnter() override;
    float getTimer() const { return _timer; }

private:
    float _timer = 1.0f;
};
