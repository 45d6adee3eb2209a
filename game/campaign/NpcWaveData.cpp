/*
 * Converts wave records between structs and the script's map form and adds up their contents.
 * Reading goes through two checks, one that the key is there and one that the value can be turned
 * into a number, before the engine's conversion is called; a failure throws and leaves the
 * handling to the caller. Coins keep their fraction in storage and are truncated per entry when
 * they are counted or dropped.
 */
#include "game/campaign/NpcWaveData.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The value under the key; a missing key is the standard out-of-range error of the lookup.
const tern::Value& required(const tern::ValueMap& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end()) throw std::out_of_range(std::string("wave record without \"") + key + "\"");
    return it->second;
}

// A scalar the engine's conversions accept for a number (not a container, nothing or an unsigned
// value past the int range, which the conversion refuses).
const tern::Value& number(const tern::ValueMap& map, const char* key) {
    const tern::Value& value = required(map, key);
    const tern::Value::Type type = value.getType();
    // This rules out kinds and does not ask for a numeric one, so a string passes the check and is
    // left to the conversion.
    const bool scalar = type != tern::Value::Type::NONE && type != tern::Value::Type::VECTOR &&
                        type != tern::Value::Type::MAP && type != tern::Value::Type::INT_KEY_MAP;
    if (!scalar) throw WaveRecordError(std::string("wave record: \"") + key + "\" is not a number");
    // The comparison includes the limit itself, so 2147483646 is the largest unsigned value that
    // passes.
    if (type == tern::Value::Type::UNSIGNED && value.asUnsignedInt() >= static_cast<unsigned>(INT_MAX)) {
        throw WaveRecordError(std::string("wave record: \"") + key + "\" is out of range");
    }
    return value;
}

}  // namespace

int truncateSaturated(float value) {
    if (std::isnan(value)) return 0;
    // Casting a float outside the int range is undefined, so both ends are caught first. The bound
    // is 2^31 because a float cannot hold INT_MAX exactly. In between the cast drops the fraction:
    // 12.9 gives 12 and -3.7 gives -3.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

int NpcDispatchValue::getTotalCoins2Drop() const { return truncateSaturated(totalCoins2Drop); }

tern::ValueMap NpcDispatchValue::toMap() const {
    return {{"index", tern::Value(index)},
            {"totalCoins2Drop", tern::Value(totalCoins2Drop)},
            {"property", tern::Value(property)}};
}

NpcDispatchValue NpcDispatchValue::fromMap(const tern::ValueMap& map) {
    NpcDispatchValue value;
    // The strength is not checked against a range here; createNpcByStrengthIndex() answers an
    // unknown one, such as 9, with an idle soldier.
    value.index = number(map, "index").asInt();
    value.totalCoins2Drop = number(map, "totalCoins2Drop").asFloat();
    value.property = number(map, "property").asInt();
    return value;
}

tern::ValueMap NpcWaveData::toMap() const {
    tern::ValueVector entries;
    entries.reserve(npcs4Wave.size());
    for (const NpcDispatchValue& entry : npcs4Wave) entries.emplace_back(entry.toMap());
    return {{"waveIndex", tern::Value(waveIndex)}, {"npcs4Wave", tern::Value(std::move(entries))}};
}

// All or nothing: one bad entry throws out of the loop and the partly filled wave is lost with it.
// An empty list is valid and gives a wave of no enemies.
NpcWaveData NpcWaveData::fromMap(const tern::ValueMap& map) {
    NpcWaveData wave;
    wave.waveIndex = number(map, "waveIndex").asInt();
    const tern::Value& list = required(map, "npcs4Wave");
    if (list.getType() != tern::Value::Type::VECTOR)
        throw WaveRecordError("wave record: \"npcs4Wave\" is not an array");
    for (const tern::Value& entry : list.asValueVector()) {
        if (entry.getType() != tern::Value::Type::MAP) {
            throw WaveRecordError("wave record: an entry of \"npcs4Wave\" is not a dictionary");
        }
        wave.npcs4Wave.push_back(NpcDispatchValue::fromMap(entry.asValueMap()));
    }
    return wave;
}

int NpcWaveData::getTotalNpcs(int strength) const {
    int count = 0;
    for (const NpcDispatchValue& entry : npcs4Wave) {
        if (entry.index == strength) ++count;
    }
    return count;
}

int NpcWaveData::getTotalCoins() const {
    int64_t sum = 0;
    for (const NpcDispatchValue& entry : npcs4Wave) {
        // Truncation comes before the sum, so two entries of 2.6 coins give 4 and not 5, matching
        // what the enemies are given to drop. The 64-bit sum leaves room to add one more int
        // before it is clamped.
        sum += entry.getTotalCoins2Drop();
        if (sum > INT_MAX) sum = INT_MAX;
        if (sum < INT_MIN) sum = INT_MIN;
    }
    return static_cast<int>(sum);
}

std::string NpcWaveData::getDebugData() const {
    // Here totalWaves is the number of entries. Two entries with 5.5 and 3 coins and waveIndex 2
    // give {getTotalNpcs:2,getTotalCoins:8,waveIndex:2,totalWaves:2}.
    return "{getTotalNpcs:" + std::to_string(getTotalNpcs()) + ",getTotalCoins:" + std::to_string(getTotalCoins()) +
           ",waveIndex:" + std::to_string(waveIndex) + ",totalWaves:" + std::to_string(npcs4Wave.size()) + "}";
}
