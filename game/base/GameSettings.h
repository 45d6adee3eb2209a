#pragma once
// The game's tuning constants. Host and clients use the same table; nothing reads them from a file
// or a peer. Callers ask where they need a value rather than copying it.
#include <cstdint>

#include "game/base/GameTypes.h"
#include "tern/math/ternGeometry.h"

class GameSettings {
public:
    // World geometry: the divisor of map geometry, one tile in points, the ball's radius in points.
    static float scaling() { return 1.0f; }
    static tern::Size getTileSize() { return tern::Size(64.0f / scaling(), 64.0f / scaling()); }
    static float getBallRad() { return 50.0f; }

    // Times, seconds unless named ms (the ms forms truncate the seconds times 1000).
    static float secHitTime() { return 1.5f; }
    static float secBlinkTime() { return 2.0f; }
    static float secFallTime() { return 1.5f; }
    static int64_t msFallTime() { return int64_t(secFallTime() * 1000.0f); }
    static float secDodgeTime() { return 0.3f; }
    static int64_t msDodgeTime() { return int64_t(secDodgeTime() * 1000.0f); }
    static float autoAimUpdateIntervalSec() { return 0.25f; }
    // The time from a hosted match's start (its countdown included) to its time-out: 3 minutes
    // unless the program was started with another length (GRUBBLETON_MATCH_SECONDS).
    static int64_t msMatchTime();
    // Takes a whole number of seconds from 1 to 3600; anything else is logged and the length stays.
    // True when taken.
    static bool setMatchSeconds(const char* text);
    // The period of the match's position log (the ball, the local players and the weapons to pick
    // up), 0 without one: set by GRUBBLETON_POSITION_LOG_MS for scripts that play the game through
    // its window. Takes a whole number of ms from 0 to 60000; anything else is logged and the
    // period stays. True when taken.
    static int msPositionLog();
    static bool setPositionLogMs(const char* text);
    // The period of the frame-time log, 0 without one: set by GRUBBLETON_FRAME_LOG_SECONDS for long
    // runs under test. Takes a whole number of seconds from 1 to 86400; anything else is logged and
    // the period stays. True when taken.
    static int secFrameLog();
    static bool setFrameLogSeconds(const char* text);

    // Speeds in metres per second of the body, and multipliers.
    static float normalSpeed() { return 2.1f; }
    static float boostSpeed() { return 4.2f; }
    static float simpleBulletSpeedMult() { return 6.0f; }
    static float tankBulletSpeedMult() { return 5.0f; }
    static float kickSpeedMult() { return 2.2f; }

    // The boost budget of one local player, in ms (and ms per second).
    static int maxMsForBoost() { return 2000; }
    static int boostDecrement() { return 1000; }
    static int boostIncrement() { return 200; }

    // Ammunition and weapons.
    static WeaponType startPlayerCharStartWeaponType() { return WEAPON_NONE; }
    static int startPlayerCharAmmo() { return 2147483647; }  // unlimited
    static int startPlayerTankAmmo() { return 6; }
    static int collectedWeaponAmmoSimple() { return 10; }
    static int collectedWeaponAmmoMine() { return 3; }

    // Hit points.
    static int startPlayerCharHP() { return 1; }
    static int startPlayerTankHP() { return 6; }
    static int mobileGunHP() { return 100; }
};
