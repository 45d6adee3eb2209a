/*
 * Turns a level number into waves of enemies with coins, and the waves of all levels into one
 * property-list file. initWithData sums each grid row first, because the normalised shares divide
 * by those sums; only then does toFile run buildLevels. For each level, getNpcsWaves takes the
 * group shares, sizes each wave, rounds the group counts and lets setDispatchCoins spread the
 * coins. The results follow from the level number alone, with no random element.
 */
#include "game/campaign/LevelDataGenerator.h"

#include <algorithm>
#include <cmath>

#include "game/base/GameLog.h"
#include "tern/platform/FileUtils.h"

namespace {

// A high power makes each row peak sharply: the grid value falls off fast on both sides of the
// diagonal.
constexpr float kExponent = 15.0f;

}  // namespace

LevelDataGenerator::LevelDataGenerator() { gameLogLifecycle("LevelDataGenerator", "constructor"); }

LevelDataGenerator::~LevelDataGenerator() { gameLogLifecycle("LevelDataGenerator", "destructor"); }

// Calling it again is possible, as the old sums are cleared. Without the sums every share would be
// 0, and toFile would write waves with no enemies.
bool LevelDataGenerator::initWithData() {
    dispatchSteps = 21;
    dispatchRowSums.clear();
    for (int row = 0; row < dispatchSteps; ++row) {
        float sum = 0.0f;
        // Norm 1 yields the raw values, whose sum later serves as the norm of this row.
        for (int column = 0; column < dispatchSteps; ++column) sum += getDispatchPercentage(row, column, 1.0f);
        dispatchRowSums.emplace_back(sum);
    }
    return toFile();
}

float LevelDataGenerator::getDispatchPercentage(int row, int column, float norm) {
    const float div = powf(static_cast<float>(dispatchSteps), kExponent);
    const float r = static_cast<float>(row);
    const float c = static_cast<float>(column);
    // Mirrors the column around the diagonal: in row 10, columns 8 and 12 both give 8, and column
    // 10 gives the peak of 10. The smallest x inside the grid is -20 (row 0, column 20), so the
    // base of the power stays at 1 or more. The largest base is 41, and its 15th power, about
    // 1.6e24, still fits a float.
    const float x = r >= c ? c : r - (c - r);
    return powf(x + static_cast<float>(dispatchSteps), kExponent) / div / norm;
}

float LevelDataGenerator::getDispatchPercentage(int row, int column) {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (row < 0 || static_cast<size_t>(row) >= dispatchRowSums.size()) {
        gameLog("LevelDataGenerator: no grid row %i", row);
        return 0.0f;
    }
    return getDispatchPercentage(row, column, dispatchRowSums[static_cast<size_t>(row)].asFloat());
}

float LevelDataGenerator::getDispatchPercentageByDifficulty(float difficulty, float strength) {
    difficulty = std::max(std::min(difficulty, 1.0f), 0.0f);
    strength = std::max(std::min(strength, 1.0f), 0.0f);
    const float steps = static_cast<float>(dispatchSteps);
    // Difficulty 1 would select the row past the last one.
    const int row = std::min(std::max(static_cast<int>(difficulty * steps), 0), dispatchSteps - 1);
    const int column = std::max(static_cast<int>(strength * steps), 0);
    return getDispatchPercentage(row, column);
}

std::vector<float> LevelDataGenerator::getNpcs2DispatchPercentage4WholeLevel(int level) {
    // The upper bound is 30, not 29, so that difficulty can reach 1. Level 15 gives difficulty
    // 0.5, then 10.5, hence row 10; level 30 gives 21, which is held to row 20.
    level = std::min(std::max(level, 0), kLevels);
    const float difficulty = static_cast<float>(level) / 30.0f;
    // 21 / 7 gives three columns for each group: group 2 adds the values for strengths 6/21, 7/21
    // and 8/21.
    const int per = dispatchSteps / kStrengthGroups;
    std::vector<float> shares;
    for (int group = 0; group < kStrengthGroups; ++group) {
        float share = 0.0f;
        for (int k = 0; k < per; ++k) {
            share += getDispatchPercentageByDifficulty(
                difficulty, static_cast<float>(group * per + k) / static_cast<float>(dispatchSteps));
        }
        shares.push_back(share);
    }
    return shares;
}

int LevelDataGenerator::getTotalWavesByLevel(int level) {
    // roundf takes halves away from zero: level 0 has 1 wave, level 1 has 2 (from 1.5), and level
    // 3 has 3 (from 2.5). Level 9 is the first to reach the cap of 6.
    return std::min(kMaxWaves, static_cast<int>(roundf(static_cast<float>(level + 2) / 2.0f)));
}

std::vector<NpcWaveData> LevelDataGenerator::getNpcsWaves(int level) {
    return getNpcsWaves(level, 0, getTotalWavesByLevel(level));
}

std::vector<NpcWaveData> LevelDataGenerator::getNpcsWaves(int level, int firstWave, int count) {
    const std::vector<float> shares = getNpcs2DispatchPercentage4WholeLevel(level);
    std::vector<NpcWaveData> waves;
    for (int wave = firstWave; wave < firstWave + count; ++wave) {
        // Level 4, second wave (index 1): 4 * 2 * 2.5 = 20 enemies.
        const int size = static_cast<int>(4.0f * static_cast<float>(wave + 1) * (static_cast<float>(level + 1) / 2.0f));
        NpcWaveData record;
        record.waveIndex = wave;
        for (int group = 0; group < kStrengthGroups; ++group) {
            // Each group is rounded by itself, so the wave's real count can differ a little from
            // size.
            const int n = static_cast<int>(roundf(shares[static_cast<size_t>(group)] * static_cast<float>(size)));
            // Entries are added in rising group order. The coin split relies on it, as later
            // entries receive more.
            for (int i = 0; i < n; ++i) record.npcs4Wave.push_back({group, 0.0f, 0});
        }
        waves.push_back(std::move(record));
    }
    // The split covers just the waves built here and goes by their place in the list, not by
    // waveIndex. A request for part of a level therefore gets other coins than the same waves
    // within the full level.
    setDispatchCoins(level, waves);
    return waves;
}

void LevelDataGenerator::setDispatchCoins(int level, std::vector<NpcWaveData>& waves) {
    const int nw = static_cast<int>(waves.size());
    // Level 3 with its 3 waves has 4 * 4 * 3 = 48 coins. The weights 1 + 2 + 3 make 6, so the
    // waves receive 8, 16 and 24. An empty list has weight 0, but the loop that divides by it does
    // not run.
    const int total = static_cast<int>(powf(static_cast<float>(level + 1), 2.0f) * static_cast<float>(nw));
    const int weights = static_cast<int>(static_cast<float>(nw + 1) / 2.0f * static_cast<float>(nw));
    for (int w = 0; w < nw; ++w) {
        std::vector<NpcDispatchValue>& entries = waves[static_cast<size_t>(w)].npcs4Wave;
        const float waveCoins =
            roundf(static_cast<float>(w + 1) / static_cast<float>(weights) * static_cast<float>(total));
        const int n = static_cast<int>(entries.size());
        const int t = static_cast<int>(static_cast<float>(n + 1) / 2.0f * static_cast<float>(n));
        for (int i = 0; i < n; ++i) {
            // The same rising weights apply within a wave: 8 coins over three entries give 1.33,
            // 2.67 and 4.
            entries[static_cast<size_t>(i)].totalCoins2Drop =
                waveCoins * (static_cast<float>(i + 1) / static_cast<float>(t));
        }
        const int rest = static_cast<int>(waveCoins - static_cast<float>(getCoinsDropSum(entries)));
        // Hands out the coins lost to fractions, largest fraction first. In the example one coin
        // is left and lifts 2.67 to 3. The raised entry is whole afterwards, so it cannot be
        // chosen again.
        for (int k = 0; k < rest; ++k) {
            const int i = getHighestRestCoinsDropIndex(entries);
            if (i == -1) break;
            NpcDispatchValue& entry = entries[static_cast<size_t>(i)];
            entry.totalCoins2Drop = static_cast<float>(static_cast<int>(entry.totalCoins2Drop) + 1);
        }
    }
}

int LevelDataGenerator::getCoinsDropSum(const std::vector<NpcDispatchValue>& entries) {
    int sum = 0;
    for (const NpcDispatchValue& entry : entries) sum += entry.getTotalCoins2Drop();
    return sum;
}

int LevelDataGenerator::getHighestRestCoinsDropIndex(const std::vector<NpcDispatchValue>& entries) {
    float best = 0.0f;
    int result = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const float value = entries[i].totalCoins2Drop;
        const float rest = value - static_cast<float>(truncateSaturated(value));
        // Starting from 0 with a strict comparison leaves whole values out; when only those
        // remain, the -1 ends the loop in setDispatchCoins.
        if (rest > best) {
            best = rest;
            result = static_cast<int>(i);
        }
    }
    return result;
}

int LevelDataGenerator::getHighestCoinsDropIndex(const std::vector<NpcDispatchValue>& entries) {
    float best = 0.0f;
    int result = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const float value = entries[i].totalCoins2Drop;
        // Entries of exactly 0 are passed over as well, since they do not exceed the starting
        // value.
        if (value < 1.0f && value > best) {
            best = value;
            result = static_cast<int>(i);
        }
    }
    return result;
}

tern::ValueMap LevelDataGenerator::buildLevels() {
    tern::ValueVector levels;
    for (int level = 0; level < kLevels; ++level) {
        const std::vector<NpcWaveData> records = getNpcsWaves(level);
        tern::ValueVector waves;
        const size_t n = records.size();
        for (size_t w = 0; w < n; ++w) {
            tern::ValueMap action;
            tern::ValueMap observer;
            // Level 0 has a single wave, so it consists of this scripted one alone; its computed
            // records are not written.
            if (level == 0 && w == 0) {
                action = {{"name", tern::Value("ActionNpcSpawn")}};
                observer = {{"name", tern::Value("NpcDistanceObserver")}, {"action", tern::Value("ActionSpeech")}};
            } else {
                action = {{"name", tern::Value("ActionWaveSpawn")}, {"value", tern::Value(records[w].toMap())}};
                observer = {{"name", tern::Value("KillAllNpcsObserver")},
                            {"action", tern::Value(w + 1 == n ? "ActionOpenDoors" : "ActionNextWave")}};
            }
            tern::ValueMap wave = {{"actions", tern::Value(tern::ValueVector{tern::Value(std::move(action))})},
                                   {"observers", tern::Value(tern::ValueVector{tern::Value(std::move(observer))})}};
            waves.emplace_back(std::move(wave));
        }
        levels.emplace_back(tern::ValueMap{{"waves", tern::Value(std::move(waves))}});
    }
    return {{"levels", tern::Value(std::move(levels))}};
}

std::string LevelDataGenerator::getGeneratedFileName() {
    // The name is appended directly, so the writable path has to end with a separator.
    return tern::FileUtils::getInstance()->getWritablePath() + "generatedlevels.plist";
}

bool LevelDataGenerator::toFile() {
    const tern::ValueMap root = buildLevels();
    const std::string path = getGeneratedFileName();
    gameLog("LevelDataGenerator file2save = %s", path.c_str());
    const bool written = tern::FileUtils::getInstance()->writeToFile(root, path);
    gameLog("LevelDataGenerator %s %s", written ? "wrote" : "could not write", path.c_str());
    return written;
}
