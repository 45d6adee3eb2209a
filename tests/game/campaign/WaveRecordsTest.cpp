// Headless: the wave records' map forms, sums and debug text, and how broken records are refused.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "game/campaign/NpcWaveData.h"

namespace {

// Gives each coin amount an entry of its own, all with the same index and property 0. No amounts
// make a wave without entries.
NpcWaveData wave(int index, std::initializer_list<float> coins, int strength = 0) {
    NpcWaveData data;
    data.waveIndex = index;
    for (float c : coins) data.npcs4Wave.push_back({strength, c, 0});
    return data;
}

// Takes values instead of numbers so that a test can put a wrong type into any one field.
tern::ValueMap entry(tern::Value index, tern::Value coins, tern::Value property) {
    return {{"index", index}, {"totalCoins2Drop", coins}, {"property", property}};
}

}  // namespace

TEST(WaveRecords, MapFormReadsBackEqualFractionsIncluded) {
    NpcWaveData data = wave(3, {0.3333333f, 1.0f, 7.25f});
    // Gives the middle entry an index of its own and a negative property, so that a swapped,
    // dropped or unsigned field would show in the comparison.
    data.npcs4Wave[1] = {6, 1.0f, -4};
    const tern::ValueMap map = data.toMap();
    EXPECT_EQ(map.at("npcs4Wave").asValueVector().size(), 3u);
    EXPECT_EQ(map.at("npcs4Wave").asValueVector()[0].asValueMap().at("totalCoins2Drop").getType(),
              tern::Value::Type::FLOAT);
    // Compares floats exactly, which works only because the coins stay floats in the map; a detour
    // through a rounded text could lose the last digits of 0.3333333.
    EXPECT_EQ(NpcWaveData::fromMap(map), data);

    // A wave without entries still writes its list, as an empty one. Leaving the key out would
    // make reading it back throw.
    const NpcWaveData empty = wave(1, {});
    EXPECT_TRUE(empty.toMap().at("npcs4Wave").asValueVector().empty());
    const NpcWaveData back = NpcWaveData::fromMap(empty.toMap());
    EXPECT_EQ(back.getTotalNpcs(), 0);
    EXPECT_EQ(back.getTotalCoins(), 0);
}

TEST(WaveRecords, CountsCoinsAndDebugText) {
    const NpcWaveData data = wave(0, {0.3f, 1.0f, 1.0f, 1.2f});
    // The amounts add up to 3.5, cut to 3. Cutting each one first gives 0 + 1 + 1 + 1, also 3, so
    // this line does not tell the two ways apart.
    EXPECT_EQ(data.getTotalCoins(), 3);
    // The argument selects entries by their index: all four carry 0, so asking for 1 finds none.
    EXPECT_EQ(data.getTotalNpcs(0), 4);
    EXPECT_EQ(data.getTotalNpcs(1), 0);
    EXPECT_EQ(data.getDebugData(), "{getTotalNpcs:4,getTotalCoins:3,waveIndex:0,totalWaves:4}");
    // The fraction is cut off, not rounded: 1.9999 gives 1.
    EXPECT_EQ((NpcDispatchValue{0, 1.9999f, 0}).getTotalCoins2Drop(), 1);
    // Values no int holds are saturated rather than undefined.
    EXPECT_EQ((NpcDispatchValue{0, 1e20f, 0}).getTotalCoins2Drop(), INT_MAX);
    EXPECT_EQ((NpcDispatchValue{0, std::nanf(""), 0}).getTotalCoins2Drop(), 0);
    // Each amount fits an int, but their sum of 4e9 is past 2147483647, so the total needs the
    // limit as well as the single entry.
    EXPECT_EQ(wave(0, {2e9f, 2e9f}).getTotalCoins(), INT_MAX);
}

TEST(WaveRecords, ScalarsThatConvertAreAccepted) {
    // Each field arrives in another type than it is stored in: text "2" becomes 2, 4.7 is cut to
    // 4, text "2.5" becomes 2.5 and true becomes 1.
    tern::ValueMap map = {
        {"waveIndex", tern::Value("2")},
        {"npcs4Wave",
         tern::Value(tern::ValueVector{tern::Value(entry(tern::Value(4.7), tern::Value("2.5"), tern::Value(true)))})}};
    const NpcWaveData data = NpcWaveData::fromMap(map);
    EXPECT_EQ(data.waveIndex, 2);
    EXPECT_EQ(data.npcs4Wave[0], (NpcDispatchValue{4, 2.5f, 1}));
}

TEST(WaveRecords, BrokenRecordsThrowAndProduceNothing) {
    const tern::Value good(entry(tern::Value(1), tern::Value(1.0f), tern::Value(0)));
    // Supplies a valid waveIndex, so that the list is the only thing that can be refused.
    auto waveOf = [](tern::Value list) {
        return tern::ValueMap{{"waveIndex", tern::Value(0)}, {"npcs4Wave", std::move(list)}};
    };
    struct Case {
        const char* what;
        tern::ValueMap map;
        // Selects the expected exception: std::out_of_range for an absent key, WaveRecordError for
        // a value that is there but cannot be converted.
        bool missingKey;
    };
    tern::ValueMap noCoins = entry(tern::Value(1), tern::Value(1.0f), tern::Value(0));
    noCoins.erase("totalCoins2Drop");
    // Each case breaks one thing only. The entry without coins follows a good one, so a reader
    // that checks just the first entry fails; 4000000000 is a valid unsigned but exceeds the int
    // limit of 2147483647.
    const Case cases[] = {
        {"no waveIndex", {{"npcs4Wave", tern::Value(tern::ValueVector{})}}, true},
        {"no list", {{"waveIndex", tern::Value(0)}}, true},
        {"entry without coins", waveOf(tern::Value(tern::ValueVector{good, tern::Value(noCoins)})), true},
        {"list is a map", waveOf(tern::Value(tern::ValueMap{})), false},
        {"entry is a number", waveOf(tern::Value(tern::ValueVector{tern::Value(3)})), false},
        {"index is a list",
         waveOf(tern::Value(
             tern::ValueVector{tern::Value(entry(tern::Value(tern::ValueVector{}), tern::Value(1), tern::Value(0)))})),
         false},
        {"waveIndex is an unsigned past int",
         {{"waveIndex", tern::Value(4000000000u)}, {"npcs4Wave", tern::Value(tern::ValueVector{})}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missingKey) {
            EXPECT_THROW(NpcWaveData::fromMap(c.map), std::out_of_range);
        } else {
            EXPECT_THROW(NpcWaveData::fromMap(c.map), WaveRecordError);
        }
    }
}
