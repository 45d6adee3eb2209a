#pragma once
// Small numbers and records that element kinds, weapons and the match layer pass each other.
#include <cstdint>

#include "tern/math/Vec2.h"

// How a character is hit (the hit executor and the end-of-match explosion pass it on).
enum HitType : int32_t {
    HIT_NONE = 0,
    HIT_EXPLOSION = 1,
    HIT_RUN_OVER = 2,
    HIT_SHOT = 3,
    HIT_FINAL_EXPLOSION = 5,
};

// The size of an explosion: its radius, picture and damage.
enum ExplosionSize : int32_t {
    EXPLOSION_SMALL = 1,
    EXPLOSION_MEDIUM = 2,
    EXPLOSION_LARGE = 3,
    EXPLOSION_HUGE = 4,
};

// What a collectable item gives.
enum CollectableType : int32_t {
    COLLECTABLE_WEAPON = 1,
    COLLECTABLE_AMMO = 2,
    COLLECTABLE_COIN = 3,
    COLLECTABLE_KEY = 4,
    COLLECTABLE_BOOSTER = 5,
};

// The request of an explosion on the host ("createExplosionByHost"); owned by whoever fills it.
struct ExplosionData {
    int operatorElementUID = -1;
    tern::Vec2 pos;  // points
    ExplosionSize explosionSize = ExplosionSize(0);
    float delaySec = 0.0f;
};
