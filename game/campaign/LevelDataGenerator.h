#pragma once
// Computes the enemy make-up of the 30 campaign levels (0..29) and writes their scripts into the
// generated-levels file, "generatedlevels.plist" in the writable folder.
//
// A grid of dispatchSteps x dispatchSteps values (rows: difficulty, columns: strength) gives each
// level its share of the seven strength groups; waves grow with their number and the level, and the
// coins of a level grow with the square of its number. Levels past the last row (30 and up) use the
// last row. Single-precision arithmetic throughout, as the numbers of the file depend on it.
// Main thread only.
#include <string>
#include <vector>

#include "game/campaign/NpcWaveData.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

class LevelDataGenerator : public tern::Ref {
public:
    LevelDataGenerator();
    ~LevelDataGenerator() override;

    // Fills the row sums and writes the file; false (logged) when the file could not be written.
    bool initWithData();
    // Builds and writes the file atomically; false (logged) when it could not be written.
    bool toFile();
    // The whole file as written.
    tern::ValueMap buildLevels();
    static std::string getGeneratedFileName();

    static int getTotalWavesByLevel(int level);
    std::vector<NpcWaveData> getNpcsWaves(int level);
    std::vector<NpcWaveData> getNpcsWaves(int level, int firstWave, int count);
    // The level's share of each of the seven strength groups.
    std::vector<float> getNpcs2DispatchPercentage4WholeLevel(int level);
    float getDispatchPercentageByDifficulty(float difficulty, float strength);
    // Normalised by the row's sum; 0 (logged) for a row outside the grid.
    float getDispatchPercentage(int row, int column);
    float getDispatchPercentage(int row, int column, float norm);
    static void setDispatchCoins(int level, std::vector<NpcWaveData>& waves);
    static int getCoinsDropSum(const std::vector<NpcDispatchValue>& entries);
    // The entry with the largest fractional rest (earlier wins ties), -1 when none has a fraction.
    static int getHighestRestCoinsDropIndex(const std::vector<NpcDispatchValue>& entries);
    // The entry with the largest value below 1, -1 when none.
    static int getHighestCoinsDropIndex(const std::vector<NpcDispatchValue>& entries);
    static int getHighestDispatchIndex(const std::vector<NpcDispatchValue>&) { return -1; }

    static constexpr int kLevels = 30;
    static constexpr int kStrengthGroups = 7;
    static constexpr int kMaxWaves = 6;

    int dispatchSteps = 21;
    tern::ValueVector dispatchRowSums;
};
