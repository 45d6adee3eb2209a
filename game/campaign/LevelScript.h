#pragma once
// Plays one campaign level of the generated-levels file: {"waves": [wave entries]}. It builds and
// starts the first wave, drives the current wave every frame, and moves to the next wave once the
// current one has run its ActionNextWave. The last wave ends the level through its own actions
// (opening the doors); the script then keeps driving it. Main thread only.
#include "game/models/GameModels.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

class CurrentMatch;
class HostSenders;
class LevelWave;
class qvGameWorld;

class LevelScript : public tern::Ref {
public:
    // Autoreleased; a level without a "waves" list (logged) has no wave. The waves' actions are
    // handed the roles and the models (not owned; they outlive the script).
    static LevelScript* createWithLevel(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                        const GameModels& models, const tern::ValueMap& level);
    ~LevelScript() override;

    // Starts the first wave.
    void start();
    void update(float dt);
    void pause(bool paused);

    // -1 before start or for a level without waves.
    int getCurrentWaveIndex() const { return _currentWave; }
    int getTotalWaves() const { return static_cast<int>(_waves.size()); }
    LevelWave* getCurrentWave() const { return _wave; }

private:
    LevelScript(const CurrentMatch& match, HostSenders& host, const GameModels& models)
        : _match(match), _host(host), _models(models) {}
    void startWave(int index);
    bool hasRunNextWave() const;

    const CurrentMatch& _match;
    HostSenders& _host;
    const GameModels _models;
    qvGameWorld* _world = nullptr;
    tern::ValueVector _waves;
    int _currentWave = -1;
    LevelWave* _wave = nullptr;  // owned
    bool _paused = false;
};
