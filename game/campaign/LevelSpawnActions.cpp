/*
 * Turns a wave's script record into enemies over time. run() reads the record and sets a
 * countdown, update() takes frame time off it, and when it drops below zero a spawn step builds
 * enemies at the world's spawn points and hands their element data to the host sender. The wave
 * spawn repeats such steps until its list is used up, while the single spawn takes one step and
 * goes quiet. The squad does its work inside run(), and the next-wave marker just sets a flag.
 * run() has to come before update(), because the countdowns start at kQuiet.
 */
#include "game/campaign/LevelSpawnActions.h"

#include <exception>

#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/campaign/LevelProperties.h"
#include "game/elements/Characters.h"
#include "game/elements/NpcVehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/HostSenders.h"

namespace {

// A null world gives an empty list, so a caller that loops over the result or tests it for empty
// needs no check of its own.
tern::Vector<StaticElement*> spawnPoints(qvGameWorld* world) {
    if (!world) return {};
    return world->getStaticElementListByType(ELEMENT_SENSOR_NPC_SPAWN, kNoElementType, kNoElementType, kNoElementType,
                                             kNoElementType);
}

}  // namespace

// ActionWaveSpawn

ActionWaveSpawn::ActionWaveSpawn() { gameLogLifecycle("ActionWaveSpawn", "constructor"); }

ActionWaveSpawn::~ActionWaveSpawn() { gameLogLifecycle("ActionWaveSpawn", "destructor"); }

void ActionWaveSpawn::run() {
    // Set before the record is read, so a broken record still counts as run and isSpent() can
    // become true.
    _hasRun = true;
    _spawnedNpcs = 0;
    int delay = 0;
    // A delay of 3 puts the first step at the first update after more than 3 seconds in total,
    // since update() tests for strictly below zero.
    if (LevelProperties::readInt(_properties, "delay", "ActionWaveSpawn", &delay)) {
        _spawnDelay = static_cast<float>(delay);
    } else {
        _spawnDelay = 1.0f + NumberUtils::fRand_0_1();
    }
    try {
        // A missing key, a value of the wrong kind and the errors thrown by fromMap all derive
        // from std::exception and end in the one handler below.
        auto it = _properties.find("value");
        if (it == _properties.end()) throw std::out_of_range("no \"value\"");
        if (it->second.getType() != tern::Value::Type::MAP) throw WaveRecordError("\"value\" is not a dictionary");
        _waveData = NpcWaveData::fromMap(it->second.asValueMap());
    } catch (const std::exception& error) {
        gameLog("ActionWaveSpawn::run broken wave record (%s); nothing spawns", error.what());
        // The empty list makes isSpent() true at once (0 >= 0), so a broken record does not hold
        // back the wave's kill-all observers.
        _waveData = NpcWaveData();
        _spawnDelay = kQuiet;
        return;
    }
    gameLog("ActionWaveSpawn::run data debug: %s", _waveData.getDebugData().c_str());
}

void ActionWaveSpawn::update(float dt) {
    _spawnDelay -= dt;
    if (_spawnDelay < 0.0f) {
        // The countdown is renewed before the step because the step may overwrite it with kQuiet;
        // in the other order the wave would never go quiet.
        _spawnDelay = 1.0f + NumberUtils::fRand_0_1();
        spawnNextNpc();
    }
}

void ActionWaveSpawn::spawnNextNpc() {
    gameLog("ActionWaveSpawn::spawnNextNpc");
    if (!_world) return;
    tern::Vector<StaticElement*> points = spawnPoints(_world);
    tern::Vector<DefaultElementLayer*> enemies = _world->getElementLayerListByType(
        ELEMENT_NPC_TANK, ELEMENT_NPC_SOLDIER, ELEMENT_BOSS_NPC, kNoElementType, kNoElementType);
    // Tested once per step, before the loop: with 40 enemies alive and three spawn points the step
    // still goes ahead and can bring the count to 43. A skipped step uses up no entries, so they
    // wait for a later one.
    if (enemies.size() > kMaxEnemiesAlive) return;
    for (StaticElement* point : points) {
        // With 5 entries and 3 points, the first step takes 3 entries, the second takes 2 and goes
        // quiet at its third point. With 6 entries the second step uses the last one, and it is
        // the third step that goes quiet.
        if (_spawnedNpcs >= _waveData.getTotalNpcs()) {
            _spawnDelay = kQuiet;
            return;
        }
        const NpcDispatchValue& entry = _waveData.npcs4Wave[static_cast<size_t>(_spawnedNpcs)];
        // Counted before the enemy is built, so an entry that fails is used up too. Otherwise
        // isSpent() could stay false and the kill-all observers would never be armed.
        ++_spawnedNpcs;
        MoveableElementLayer* enemy = createNpcByStrengthIndex(entry.index);
        if (!enemy) {
            gameLog("ActionWaveSpawn::spawnNextNpc enemy of strength %i could not be built", entry.index);
            continue;
        }
        // Coins and position are set before the element data is handed to the host sender.
        enemy->_coinsToDrop = entry.getTotalCoins2Drop();
        enemy->setPosition(point->getElementPosition());
        _host->sendNewElementFromHost(enemy->getElementData(), 0.0f);
    }
}

MoveableElementLayer* ActionWaveSpawn::createNpcByStrengthIndex(int index) {
    static constexpr float kSkills[] = {5.0f, 10.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    const int uid = _world->getNextHostElementUIDSeed();
    MoveableElementLayer* enemy = nullptr;
    // Strengths 0 to 5 index the skill table, so strength 3 gives a soldier of skill 50. Strength
    // 6 is the tank.
    if (index >= 0 && index <= 5) {
        enemy = Soldier1Element::createSoldierBySkill(uid, _world, kSkills[index]);
    } else if (index == 6) {
        NpcTank1Element* tank = NpcTank1Element::createNpcTank1(uid, _world);
        Soldier1Element* driver = tank ? Soldier1Element::createSoldierIdle(uid, _world) : nullptr;
        // The tank counts only with its driver inside; if either cannot be built or the driver
        // cannot enter, enemy stays null and the idle soldier below takes its place.
        if (tank && driver && tank->enterVehicle(driver)) enemy = tank;
    }
    if (!enemy) enemy = Soldier1Element::createSoldierIdle(uid, _world);
    return enemy;
}

// ActionNpcSpawn

ActionNpcSpawn::ActionNpcSpawn() { gameLogLifecycle("ActionNpcSpawn", "constructor"); }

ActionNpcSpawn::~ActionNpcSpawn() { gameLogLifecycle("ActionNpcSpawn", "destructor"); }

void ActionNpcSpawn::run() {
    _spawnDelay = 1.0f;
    _hasSpawned = false;
}

void ActionNpcSpawn::update(float dt) {
    _spawnDelay -= dt;
    if (_spawnDelay < 0.0f) {
        _spawnDelay = kQuiet;
        // Set whether or not a soldier results, so a world without spawn points does not keep the
        // wave waiting for this action.
        _hasSpawned = true;
        spawnNextNpc();
    }
}

void ActionNpcSpawn::spawnNextNpc() {
    gameLog("ActionNpcSpawn::spawnNextNpc()");
    tern::Vector<StaticElement*> points = spawnPoints(_world);
    // Also covers a null world, for which the list is empty, so _world is not null below this
    // line.
    if (points.empty()) return;
    const int uid = _world->getNextHostElementUIDSeed();
    Soldier1Element* soldier = Soldier1Element::createSoldierBySkill(uid, _world, 1.0f);
    if (!soldier) return;
    soldier->_coinsToDrop = 0;
    // 100 units to the left of the point: a point at (500, 300) puts the soldier at (400, 300).
    soldier->setPosition(points.at(0)->getElementPosition() + tern::Vec2(-100.0f, 0.0f));
    _host->sendNewElementFromHost(soldier->getElementData(), 0.0f);
}

// ActionSquadSpawn

ActionSquadSpawn::ActionSquadSpawn() { gameLogLifecycle("ActionSquadSpawn", "constructor"); }

ActionSquadSpawn::~ActionSquadSpawn() { gameLogLifecycle("ActionSquadSpawn", "destructor"); }

void ActionSquadSpawn::run() {
    if (!_world) return;
    const tern::Size size = _world->getSize();
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Elements need a UID above 0, so each soldier takes its own from the host's seed.
            Soldier1Element* soldier = Soldier1Element::createSoldierIdle(_world->getNextHostElementUIDSeed(), _world);
            if (!soldier) continue;
            soldier->_coinsToDrop = 0;
            const double r1 = NumberUtils::fRand_0_1();
            const double r2 = NumberUtils::fRand_0_1();
            // Columns are 40 apart and rows 35 apart, with the middle row shifted by 25 and a
            // little random jitter on top. In a world 1000 wide, i = 2 and j = 1 give 400 + 80 +
            // 25 = 505 before the jitter.
            const double x = size.width / 2.5 + 40.0 * i + r1 + (j == 1 ? 25.0 : 0.0);
            const double y = size.height / 2.0 + 35.0 * j + r2;
            soldier->setPosition(tern::Vec2(static_cast<float>(x), static_cast<float>(y)));
            soldier->setAngle(0.0f);
            soldier->setSpeed(0.8f, true);
            // The small random delay, a tenth of the random number in seconds, spreads the adding
            // of the soldiers.
            _world->addElementLayerWithDelay(NumberUtils::fRand_0_1() / 10.0f, soldier);
        }
    }
}

void ActionSquadSpawn::update(float) {}

// ActionNextWave

ActionNextWave::ActionNextWave() { gameLogLifecycle("ActionNextWave", "constructor"); }

ActionNextWave::~ActionNextWave() { gameLogLifecycle("ActionNextWave", "destructor"); }

void ActionNextWave::run() { _hasRun = true; }
