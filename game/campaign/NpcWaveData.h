#pragma once
// The enemies of one campaign wave as the level scripts carry them: NpcDispatchValue is one enemy to
// dispatch, NpcWaveData the wave's list in dispatch order. Both turn into and out of the map form of
// the generated-levels file:
//   NpcDispatchValue {"index": int, "totalCoins2Drop": real, "property": int}
//   NpcWaveData      {"waveIndex": int, "npcs4Wave": [NpcDispatchValue maps]}
// Every key is required. fromMap throws std::out_of_range for a missing key and WaveRecordError for
// a value of the wrong kind (both std::logic_error); the spawn action that reads the record catches
// them. Main thread only.
#include <stdexcept>
#include <string>
#include <vector>

#include "tern/base/Value.h"

// What a broken wave record throws: the missing key or the value of the wrong kind.
class WaveRecordError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct NpcDispatchValue {
    int index = 0;                 // strength 0..6
    float totalCoins2Drop = 0.0f;  // may hold a fraction, dropped by truncation
    int property = 0;

    // The coins truncated toward zero (saturated; NaN gives 0).
    int getTotalCoins2Drop() const;
    tern::ValueMap toMap() const;
    static NpcDispatchValue fromMap(const tern::ValueMap& map);

    bool operator==(const NpcDispatchValue&) const = default;
};

struct NpcWaveData {
    int waveIndex = 0;
    std::vector<NpcDispatchValue> npcs4Wave;

    tern::ValueMap toMap() const;
    static NpcWaveData fromMap(const tern::ValueMap& map);

    int getTotalNpcs() const { return static_cast<int>(npcs4Wave.size()); }
    // Entries of that strength.
    int getTotalNpcs(int strength) const;
    // Sum of the truncated coins of the entries (saturated).
    int getTotalCoins() const;
    // {getTotalNpcs:N,getTotalCoins:C,waveIndex:W,totalWaves:N}
    std::string getDebugData() const;

    bool operator==(const NpcWaveData&) const = default;
};

// Float to int toward zero, saturated to the int range; NaN gives 0.
int truncateSaturated(float value);
