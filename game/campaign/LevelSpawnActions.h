#pragma once
// The wave actions that bring the campaign's enemies in, and the next-wave marker.
//   ActionWaveSpawn  ("value": the wave's NpcWaveData map; "delay": seconds before the first step,
//                    else 1 to 2 s) one enemy per spawn point (kind 14) every 1 to 2 seconds until
//                    the wave's list is spent; each enemy goes to every peer as the host's
//                    new-element command.
//   ActionNpcSpawn   one soldier of skill 1 beside the first spawn point, a second after it runs.
//   ActionSquadSpawn 40 x 3 idle soldiers into the local world at once (nothing sent); each takes a
//                    host UID of its own.
//   ActionNextWave   nothing itself; the level script moves on once it has run.
// Host only (the spawns send host commands). Main thread only.
#include "game/campaign/DefaultLevelAction.h"
#include "game/campaign/NpcWaveData.h"

class MoveableElementLayer;

class ActionWaveSpawn : public DefaultLevelAction {
public:
    static ActionWaveSpawn* create() { return createLevelPiece<ActionWaveSpawn>(); }
    ActionWaveSpawn();
    ~ActionWaveSpawn() override;

    // Reads the record; a broken one is logged and the action spawns nothing.
    void run() override;
    void update(float dt) override;

    void spawnNextNpc();
    // A new enemy of that strength with a fresh UID from the world; an idle soldier when the strength
    // is unknown or its enemy cannot be built; null when not even that can be built.
    MoveableElementLayer* createNpcByStrengthIndex(int index);

    // Run, and every entry of the record has been sent (a broken record counts as spent).
    bool isSpent() const { return _hasRun && _spawnedNpcs >= _waveData.getTotalNpcs(); }
    const NpcWaveData& getWaveData() const { return _waveData; }
    int getSpawnedNpcs() const { return _spawnedNpcs; }
    float getSpawnDelay() const { return _spawnDelay; }

    // Seconds that mean "no further step".
    static constexpr float kQuiet = 1000000.0f;
    // More enemies alive than this and a step spawns nothing.
    static constexpr int kMaxEnemiesAlive = 40;

private:
    int _spawnedNpcs = 0;
    NpcWaveData _waveData;
    // Quiet until run: an action updated before it ran spawns nothing.
    float _spawnDelay = kQuiet;
    bool _hasRun = false;
};

class ActionNpcSpawn : public DefaultLevelAction {
public:
    static ActionNpcSpawn* create() { return createLevelPiece<ActionNpcSpawn>(); }
    ActionNpcSpawn();
    ~ActionNpcSpawn() override;

    void run() override;
    void update(float dt) override;
    void spawnNextNpc();

    // Its one step has come.
    bool isSpent() const { return _hasSpawned; }
    float getSpawnDelay() const { return _spawnDelay; }

    static constexpr float kQuiet = 10000.0f;

private:
    float _spawnDelay = kQuiet;
    bool _hasSpawned = false;
};

class ActionSquadSpawn : public DefaultLevelAction {
public:
    static ActionSquadSpawn* create() { return createLevelPiece<ActionSquadSpawn>(); }
    ActionSquadSpawn();
    ~ActionSquadSpawn() override;

    void run() override;
    void update(float dt) override;
};

class ActionNextWave : public DefaultLevelAction {
public:
    static ActionNextWave* create() { return createLevelPiece<ActionNextWave>(); }
    ActionNextWave();
    ~ActionNextWave() override;

    void run() override;
    bool hasRun() const { return _hasRun; }

private:
    bool _hasRun = false;
};
