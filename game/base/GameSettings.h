#pragma once
// The values a designer tunes: lives, speeds, radii, fuses, distances, cooldowns and the match's
// waits. Host and clients use the same table (what the host announces in its records, the clients
// build from these too); nothing reads them from a file or a peer. Callers ask where they need a
// value rather than copying it, so that a change is one line here and the test that pins it.
//
// Tuning that lives elsewhere, and why:
// - Each weapon's shot rate (getCooldownSec) and the life of its shots, in FiringWeapons.h and
//   SpecialWeapons.h: they are what tells one weapon kind from another, read with its kind.
// - The computer players' other ranges, intervals and turns, beside each behaviour in game/rules:
//   they are the behaviour itself rather than a knob of the match.
// - The explosion pictures' scales, in ExplosionElementLayer.cpp: art, not play.
// - How long a LAN host keeps a connection that holds no slot (5 s) and the relay's and the
//   joins' intervals, in native/platform/NativeSettings: the platform side sees only game/base
//   and game/bridge, and the tests shorten them there.
#include <cstdint>

#include "game/base/GameTypes.h"
#include "tern/math/ternGeometry.h"

class GameSettings {
public:
    // World geometry: the divisor of map geometry, one tile in points, the ball's radius in points.
    static float scaling() { return 1.0f; }
    static tern::Size getTileSize() { return tern::Size(64.0f / scaling(), 64.0f / scaling()); }
    static float getBallRad() { return 50.0f; }

    // The match's waits. The host starts the match when every player has reported ready, or after
    // this wait without the late ones (loading takes a few seconds; a peer that never reports would
    // otherwise hold everybody on the pitch for good); the kick-off countdown follows.
    static constexpr float secReadyWait() { return 30.0f; }
    static constexpr int64_t msKickOffCountdown() { return 5000; }
    // After a goal: the pause before play goes on, and when within it the restart's countdown is
    // announced.
    static constexpr int64_t msGoalCooldown() { return 8000; }
    static constexpr float secCountdownAfterGoal() { return 3.0f; }

    // Lives of the elements that go by themselves, in seconds.
    static constexpr float secBulletLife() { return 10.0f; }  // a bullet's record (a mine's record too)
    static constexpr float secMineLife() { return 30.0f; }    // a mine as built, whatever its record says
    static constexpr float secDynamiteLife() { return 30.0f; }
    static constexpr float secExplosionLife() { return 1.0f; }
    static constexpr float secCollectableLife() { return 45.0f; }
    static constexpr float secThrownWeaponLife() { return 4.0f; }  // a lost weapon's picture
    // The dynamite's fuse: the stick goes and its explosion comes this long after it is laid.
    static constexpr float secDynamiteFuse() { return 5.0f; }
    // How long a vehicle stays locked to everybody after its driver leaves.
    static constexpr float secVehicleLockAfterLeaving() { return 0.3f; }

    // Radii in metres: the explosions by size (1 small, 2 medium, 3 large, 4 huge; another size
    // takes the largest), a mine's trigger circle and a dynamite stick's sensor.
    static constexpr float explosionRadius(int size) {
        constexpr float radii[] = {0.3f, 0.4f, 0.6f, 0.6f};
        return size >= 1 && size <= 4 ? radii[size - 1] : 0.6f;
    }
    static constexpr float mineRadius() { return 0.25f; }
    static constexpr float dynamiteRadius() { return 0.3f; }

    // Distances in points: how far ahead of a character a mine or a stick is laid, and how near
    // the referee keeps to the ball (and sees fouls).
    static constexpr float layingDistance() { return 20.0f; }
    static constexpr float refereeFollowDistance() { return 500.0f; }

    // How often the boss fires a burst at medium range, at most (seconds).
    static constexpr float secBossFireInterval() { return 2.0f; }

    // Times, seconds unless named ms (the ms forms truncate the seconds times 1000).
    static float secHitTime() { return 1.5f; }
    static float secBlinkTime() { return 2.0f; }
    static float secFallTime() { return 1.5f; }
    static int64_t msFallTime() { return int64_t(secFallTime() * 1000.0f); }
    static float secDodgeTime() { return 0.3f; }
    static int64_t msDodgeTime() { return int64_t(secDodgeTime() * 1000.0f); }
    static float autoAimUpdateIntervalSec() { return 0.25f; }
    // The settings a program takes at its start (native/platform/EnvironmentSettings, which holds
    // their ranges and checks what is typed against them). The time from a hosted match's start (its
    // countdown included) to its time-out: 3 minutes unless set (GRUBBLETON_MATCH_SECONDS).
    static int64_t msMatchTime();
    static void setMatchSeconds(int seconds);
    // The period of the match's position log (the ball, the local players and the weapons to pick
    // up), 0 without one: set by GRUBBLETON_POSITION_LOG_MS for scripts that play the game through
    // its window.
    static int msPositionLog();
    static void setPositionLogMs(int ms);
    // The period of the frame-time log, 0 without one: set by GRUBBLETON_FRAME_LOG_SECONDS for long
    // runs under test.
    static int secFrameLog();
    static void setFrameLogSeconds(int seconds);
    // The three as a new process has them.
    static void resetStartSettings();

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
