#pragma once
// Three more computer players built like the combat ones: a stationary gun that shoots at the local
// player when he comes close, a bodyguard that follows him and fights off the nearest enemy, and a
// scared one that walks up to a player on foot and runs from a manned player tank.
#include "game/rules/DefaultNpcBehavior.h"

// Needs the player view: without one it stands and holds its fire.
class ArtilleryNpcBehavior : public DefaultNpcBehavior {
public:
    ArtilleryNpcBehavior();
    ~ArtilleryNpcBehavior() override;
    void update(float dt) override;
    void onEnter() override;

private:
    float _timer = 0.0f;
};

// Needs the player view: without one it fights enemies only.
class ProtectorNpcBehavior : public DefaultNpcBehavior {
public:
    ProtectorNpcBehavior();
    ~ProtectorNpcBehavior() override;
    void update(float dt) override;
    void onEnter() override;
    // The nearest element a player's gun may shoot at (the first of equally near ones), or null.
    DefaultElementLayer* getNearestEnemy();

private:
    float _timer = 0.0f;
};

class ScaredNpcBehavior : public DefaultNpcBehavior {
public:
    ScaredNpcBehavior();
    ~ScaredNpcBehavior() override;
    void update(float dt) override;

private:
    float _timer = 0.0f;
};
