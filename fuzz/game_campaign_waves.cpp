// Wave scripts and wave records as a level file holds them: any property list must build a wave
// (broken entries skipped) and read a record or refuse it with the record's error; a record that is
// read writes back to an equal one. No input may reach an assertion.
#include <cstdint>
#include <cstring>
#include <exception>

#include "fuzz/MutedLog.h"
#include "game/campaign/LevelSpawnActions.h"
#include "game/campaign/LevelWave.h"
#include "game/campaign/NpcWaveData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/Plist.h"
#include "tern/scene/Director.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkRecord(const tern::ValueMap& map) {
    NpcWaveData record;
    try {
        record = NpcWaveData::fromMap(map);
    } catch (const std::exception&) {
        return;
    }
    (void)record.getDebugData();
    for (int strength = -1; strength <= 7; ++strength) (void)record.getTotalNpcs(strength);
    const NpcWaveData back = NpcWaveData::fromMap(record.toMap());
    if (back.waveIndex != record.waveIndex || back.npcs4Wave.size() != record.npcs4Wave.size()) __builtin_trap();
    for (size_t i = 0; i < back.npcs4Wave.size(); ++i) {
        const NpcDispatchValue& a = back.npcs4Wave[i];
        const NpcDispatchValue& b = record.npcs4Wave[i];
        if (a.index != b.index || a.property != b.property || !sameBits(a.totalCoins2Drop, b.totalCoins2Drop)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tern::Director* director = tern::Director::getInstance();
    (void)director;
    tern::Value document;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, document)) return 0;
    if (document.getType() != tern::Value::Type::MAP) return 0;
    const tern::ValueMap& map = document.asValueMap();

    // The document as a wave record.
    checkRecord(map);

    // The document as a wave entry, in a wave without a world or models: built, its spawns run and every
    // piece stepped and paused.
    CurrentMatch& match = *CurrentMatch::sharedInstance();
    HostSenders& host = *HostSenders::sharedInstance();
    LevelWave* wave = new LevelWave();
    wave->initWithWaveProperties(nullptr, match, host, nullptr, map);
    for (DefaultLevelAction* action : wave->getActions()) {
        if (auto* spawn = dynamic_cast<ActionWaveSpawn*>(action)) spawn->run();
    }
    wave->update(2.5f);
    wave->pause(true);
    wave->pause(false);
    wave->release();

    // The document as a spawn action's "value".
    ActionWaveSpawn* spawn = ActionWaveSpawn::create();
    spawn->setupWithProperties(nullptr, match, host, nullptr, {{"value", document}, {"delay", tern::Value(0)}});
    spawn->run();
    spawn->update(0.1f);

    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
