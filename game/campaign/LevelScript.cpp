/*
 * Plays a list of waves one at a time. update() drives the current wave, then looks through its
 * actions to see whether the next wave is due, and startWave() releases the old wave before it
 * builds the new one. The script keeps the pause flag itself, so a wave started during a pause is
 * paused as well.
 */
#include "game/campaign/LevelScript.h"

#include "game/base/GameLog.h"
#include "game/campaign/LevelProperties.h"
#include "game/campaign/LevelSpawnActions.h"
#include "game/campaign/LevelWave.h"

LevelScript* LevelScript::createWithLevel(qvGameWorld* world, const CurrentMatch& match, HostSenders& host,
                                          const GameModels& models, const tern::ValueMap& level) {
    auto* script = new LevelScript(match, host, models);
    script->_world = world;
    if (const tern::ValueVector* waves = LevelProperties::readList(level, "waves", "LevelScript")) {
        // Copies the list, so the level map need not outlive this call.
        script->_waves = *waves;
    } else {
        gameLog("LevelScript: the level has no \"waves\" list");
    }
    script->autorelease();
    return script;
}

LevelScript::~LevelScript() {
    if (_wave) _wave->release();
}

void LevelScript::start() { startWave(0); }

void LevelScript::startWave(int index) {
    if (_wave) {
        _wave->release();
        _wave = nullptr;
    }
    if (index < 0 || index >= getTotalWaves()) return;
    _currentWave = index;
    gameLog("LevelScript: wave %i of %i", index, getTotalWaves());
    _wave = new LevelWave();
    const tern::Value& entry = _waves[static_cast<size_t>(index)];
    // An entry that is not a map is played as a wave without properties, so the later waves keep
    // their index.
    _wave->initWithWaveProperties(_world, _match, _host, &_models,
                                  entry.getType() == tern::Value::Type::MAP ? entry.asValueMap() : tern::ValueMap());
    _wave->startWave();
    if (_paused) _wave->pause(true);
}

void LevelScript::update(float dt) {
    if (!_wave || _paused) return;
    _wave->update(dt);
    // Comes after the wave's update has returned, because startWave() releases that wave. With
    // three waves, index 2 is the last and stays current.
    if (hasRunNextWave() && _currentWave + 1 < getTotalWaves()) startWave(_currentWave + 1);
}

void LevelScript::pause(bool paused) {
    _paused = paused;
    if (_wave) _wave->pause(paused);
}

// Needs a current wave; update() has tested for one before it calls this.
bool LevelScript::hasRunNextWave() const {
    for (DefaultLevelAction* action : _wave->getActions()) {
        if (auto* next = dynamic_cast<ActionNextWave*>(action); next && next->hasRun()) return true;
    }
    return false;
}
