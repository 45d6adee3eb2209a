// Headless: the generator's numbers for the 30 levels, the file it writes read back through the
// property-list reader, and its handling of levels past the grid and of a failed write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/campaign/LevelDataGenerator.h"
#include "support/LogCapture.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"

using game::test::TempFolder;

namespace {

// Each test gets its own folder and a generator that has already filled its tables and written its
// file there. The generator is reference counted and ends with release(), not delete.
struct LevelDataGeneratorTest : testing::Test {
    TempFolder folder;
    LevelDataGenerator* generator = new LevelDataGenerator();

    // initWithData() also writes the level file, so a failed write stops every test of this
    // fixture before its body.
    void SetUp() override { ASSERT_TRUE(generator->initWithData()); }
    void TearDown() override { generator->release(); }

    // The shares a grid row gives, group by group.
    std::vector<float> rowShares(int row) {
        // The 21 columns of a row form seven groups of three neighbours, one group per strength.
        // They are added from left to right, because the results are compared with the generator's
        // floats for exact equality.
        std::vector<float> shares;
        for (int g = 0; g < 7; ++g) {
            float share = 0.0f;
            for (int k = 0; k < 3; ++k) share += generator->getDispatchPercentage(row, g * 3 + k);
            shares.push_back(share);
        }
        return shares;
    }
    static std::vector<int> percent(const std::vector<float>& shares) {
        std::vector<int> out;
        // The cast cuts off and does not round, so the figures may add up to less than 100: row 0
        // gives 91 and 8.
        for (float s : shares) out.push_back(static_cast<int>(s * 100.0f));
        return out;
    }
};

// The 30 levels are spread over 21 rows as level × 21 / 30, rounded down. Level 10 gives 7, level
// 11 gives 7.7 and so also row 7, and level 29 gives 20.3, the last row.
const int kRowOfLevel[30] = {0,  0,  1,  2,  2,  3,  4,  4,  5,  6,  7,  7,  8,  9,  9,
                             10, 11, 11, 12, 13, 14, 14, 15, 16, 16, 17, 18, 18, 19, 20};

}  // namespace

TEST_F(LevelDataGeneratorTest, GridRowsAndShares) {
    EXPECT_EQ(generator->dispatchRowSums.size(), 21u);
    EXPECT_NEAR(generator->dispatchRowSums[0].asFloat(), 1.87f, 0.01f);
    EXPECT_NEAR(generator->dispatchRowSums[20].asFloat(), 7.1e4f, 0.05e4f);
    // A share is the column's value divided by the sum of its row. The first column has the value
    // 1, and 1 / 1.8716 gives 0.5343.
    const float row0[] = {0.5343f, 0.2570f, 0.1191f, 0.0529f};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(generator->getDispatchPercentage(0, c), row0[c], 1e-4f);
    for (int row = 0; row < 21; ++row) {
        float sum = 0.0f;
        for (int c = 0; c < 21; ++c) sum += generator->getDispatchPercentage(row, c);
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << "row " << row;
    }
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE(level);
        const std::vector<float> shares = generator->getNpcs2DispatchPercentage4WholeLevel(level);
        EXPECT_EQ(shares, rowShares(kRowOfLevel[level]));
        float sum = 0.0f;
        for (float s : shares) sum += s;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    // Levels 0 and 1 share row 0, and levels 10 and 11 share row 7, so each pair has the same mix.
    // The weight moves from the weakest group to the strongest as the level rises.
    EXPECT_EQ(percent(generator->getNpcs2DispatchPercentage4WholeLevel(0)), (std::vector<int>{91, 8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(percent(generator->getNpcs2DispatchPercentage4WholeLevel(1)), (std::vector<int>{91, 8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(percent(generator->getNpcs2DispatchPercentage4WholeLevel(10)),
              (std::vector<int>{2, 17, 60, 17, 2, 0, 0}));
    EXPECT_EQ(percent(generator->getNpcs2DispatchPercentage4WholeLevel(11)),
              (std::vector<int>{2, 17, 60, 17, 2, 0, 0}));
    EXPECT_EQ(percent(generator->getNpcs2DispatchPercentage4WholeLevel(29)), (std::vector<int>{0, 0, 0, 1, 6, 21, 69}));
}

TEST_F(LevelDataGeneratorTest, WavesEntriesAndCoinsOfEveryLevel) {
    // The first nine levels grow from one wave to five; every later one has six.
    const int waves[] = {1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE(level);
        const int n = LevelDataGenerator::getTotalWavesByLevel(level);
        EXPECT_EQ(n, level < 9 ? waves[level] : 6);
        const std::vector<NpcWaveData> records = generator->getNpcsWaves(level);
        ASSERT_EQ(static_cast<int>(records.size()), n);
        const std::vector<float> shares = generator->getNpcs2DispatchPercentage4WholeLevel(level);
        // The coins of a whole level: the square of its one-based number times its waves. Level 29
        // has 30 × 30 × 6 = 5400.
        const float total = static_cast<float>((level + 1) * (level + 1) * n);
        for (int w = 0; w < n; ++w) {
            const NpcWaveData& record = records[static_cast<size_t>(w)];
            EXPECT_EQ(record.waveIndex, w);
            // The intended size of the wave. Each group is rounded on its own, so the real number
            // of enemies can miss it by a little.
            const int size = 2 * (w + 1) * (level + 1);
            for (int g = 0; g < 7; ++g) {
                EXPECT_EQ(record.getTotalNpcs(g), static_cast<int>(roundf(shares[static_cast<size_t>(g)] * size)));
            }
            for (size_t i = 1; i < record.npcs4Wave.size(); ++i) {
                EXPECT_LE(record.npcs4Wave[i - 1].index, record.npcs4Wave[i].index) << "grouped by strength";
            }
            // Wave w gets w + 1 parts out of 1 + 2 + ... + n. On level 29 a part is 5400 / 21 =
            // 257.14, so the waves get 257, 514, 771, 1029, 1286 and 1543.
            const int waveCoins = static_cast<int>(roundf((w + 1) / (n * (n + 1) / 2.0f) * total));
            // A wave in which every group rounds to zero has nobody to carry its coins.
            if (!record.npcs4Wave.empty()) {
                EXPECT_EQ(record.getTotalCoins(), waveCoins) << "wave " << w;
            }
        }
    }
    // Rounding per group goes both ways: the intended 10 become 9 here, and on level 7 the
    // intended 16 become 17.
    EXPECT_EQ(generator->getNpcsWaves(4)[0].getTotalNpcs(), 9);
    EXPECT_EQ(generator->getNpcsWaves(7)[0].getTotalNpcs(), 17);
    std::vector<int> coins29;
    for (const NpcWaveData& r : generator->getNpcsWaves(29)) coins29.push_back(r.getTotalCoins());
    EXPECT_EQ(coins29, (std::vector<int>{257, 514, 771, 1029, 1286, 1543}));
}

TEST_F(LevelDataGeneratorTest, FirstLevelsCoinByCoin) {
    const NpcWaveData level0 = generator->getNpcsWaves(0)[0];
    ASSERT_EQ(level0.getTotalNpcs(0), 2);
    // The wave is worth one coin for two soldiers. Only whole coins per entry count, so 0.3333
    // adds nothing and the second soldier carries the coin.
    EXPECT_NEAR(level0.npcs4Wave[0].totalCoins2Drop, 0.3333f, 1e-4f);
    EXPECT_EQ(level0.npcs4Wave[1].totalCoins2Drop, 1.0f);

    const std::vector<NpcWaveData> level1 = generator->getNpcsWaves(1);
    std::vector<float> coins;
    for (const NpcDispatchValue& v : level1[0].npcs4Wave) coins.push_back(v.totalCoins2Drop);
    ASSERT_EQ(coins.size(), 4u);
    // The entries hold 0.3, 1, 1 and 1.2 coins, of which 0 + 1 + 1 + 1 = 3 count. That is this
    // wave's third of the level's 8 coins, 2.67 rounded; the second wave gets 5.33, rounded to 5.
    EXPECT_NEAR(coins[0], 0.3f, 1e-6f);
    EXPECT_EQ(coins[1], 1.0f);
    EXPECT_EQ(coins[2], 1.0f);
    EXPECT_NEAR(coins[3], 1.2f, 1e-6f);
    EXPECT_EQ(level1[0].getTotalCoins(), 3);
    EXPECT_EQ(level1[1].getTotalCoins(), 5);
    // The intended size is 8: 91 percent of it rounds to 7 and 8 percent to 1.
    EXPECT_EQ(level1[1].getTotalNpcs(0), 7);
    EXPECT_EQ(level1[1].getTotalNpcs(1), 1);

    using G = LevelDataGenerator;
    // Looks for a fraction left over after the whole coins. Of equal ones the first wins, and -1
    // means that no entry has any, which includes the empty list.
    EXPECT_EQ(G::getHighestRestCoinsDropIndex({{0, 0.5f, 0}, {0, 0.5f, 0}}), 0);
    EXPECT_EQ(G::getHighestRestCoinsDropIndex({{0, 1.0f, 0}, {0, 2.0f, 0}}), -1);
    EXPECT_EQ(G::getHighestRestCoinsDropIndex({}), -1);
    // The 1.5 at index 2 is passed over although it is the largest, so only entries below a full
    // coin compete. Of the two 0.7 the earlier one wins.
    EXPECT_EQ(G::getHighestCoinsDropIndex({{0, 0.2f, 0}, {0, 0.7f, 0}, {0, 1.5f, 0}, {0, 0.7f, 0}}), 1);
}

// Reads the file written by the fixture's SetUp and compares it with waves generated afresh, so
// writer, reader and generator have to agree.
TEST_F(LevelDataGeneratorTest, FileReadsBackThroughThePropertyListReader) {
    const std::string path = LevelDataGenerator::getGeneratedFileName();
    EXPECT_EQ(path, folder.path() + "generatedlevels.plist");
    const tern::ValueMap root = tern::FileUtils::getInstance()->getValueMapFromFile(path);
    const tern::ValueVector& levels = root.at("levels").asValueVector();
    ASSERT_EQ(levels.size(), 30u);
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE(level);
        const tern::ValueVector& waves = levels[static_cast<size_t>(level)].asValueMap().at("waves").asValueVector();
        const std::vector<NpcWaveData> records = generator->getNpcsWaves(level);
        ASSERT_EQ(waves.size(), records.size());
        for (size_t w = 0; w < waves.size(); ++w) {
            const tern::ValueMap& wave = waves[w].asValueMap();
            EXPECT_EQ(wave.size(), 2u);
            const tern::ValueMap& action = wave.at("actions").asValueVector().at(0).asValueMap();
            const tern::ValueMap& observer = wave.at("observers").asValueVector().at(0).asValueMap();
            EXPECT_EQ(wave.at("actions").asValueVector().size(), 1u);
            EXPECT_EQ(observer.size(), 2u);
            // The first level is a special case: a single soldier appears, and coming near him
            // starts a speech, with no wave record in the file.
            if (level == 0) {
                EXPECT_EQ(action, (tern::ValueMap{{"name", tern::Value("ActionNpcSpawn")}}));
                EXPECT_EQ(observer.at("name").asString(), "NpcDistanceObserver");
                EXPECT_EQ(observer.at("action").asString(), "ActionSpeech");
                continue;
            }
            EXPECT_EQ(action.at("name").asString(), "ActionWaveSpawn");
            // Reals come back exactly.
            EXPECT_EQ(NpcWaveData::fromMap(action.at("value").asValueMap()), records[w]);
            EXPECT_EQ(observer.at("name").asString(), "KillAllNpcsObserver");
            // Killing everyone leads to the next wave, except after the last one, where the doors
            // open.
            EXPECT_EQ(observer.at("action").asString(), w + 1 == waves.size() ? "ActionOpenDoors" : "ActionNextWave");
        }
    }
    // Writing again replaces the file whole, leaving no temporary beside it.
    ASSERT_TRUE(generator->toFile());
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// Level 30 would fall on row 21, one past the end, so levels beyond the grid stay on row 20. The
// row lookup itself does not clamp: a bad row gives 0 and a log line.
TEST_F(LevelDataGeneratorTest, LevelsPastTheGridUseTheLastRow) {
    EXPECT_EQ(generator->getNpcs2DispatchPercentage4WholeLevel(30), rowShares(20));
    EXPECT_EQ(generator->getNpcs2DispatchPercentage4WholeLevel(99), rowShares(20));
    EXPECT_EQ(generator->getNpcsWaves(30).size(), 6u);
    tern::test::LogCapture log;
    EXPECT_EQ(generator->getDispatchPercentage(21, 0), 0.0f);
    EXPECT_EQ(generator->getDispatchPercentage(-1, 0), 0.0f);
    EXPECT_EQ(log.count("no grid row"), 2);
}

// No fixture here, because the generator must not have been initialised. The step count is set by
// the constructor; the row sums come later, and until then a share that needs them is 0 and not a
// division by zero.
TEST(LevelDataGenerator, StepsAreSetBeforeTheTablesAreFilled) {
    LevelDataGenerator* fresh = new LevelDataGenerator();
    EXPECT_EQ(fresh->dispatchSteps, 21);
    EXPECT_EQ(fresh->getDispatchPercentage(0, 0, 1.0f), 1.0f);
    EXPECT_EQ(fresh->getDispatchPercentage(0, 0), 0.0f) << "no row sums yet";
    fresh->release();
}

TEST(LevelDataGenerator, AFailedWriteIsReported) {
    TempFolder folder;
    // The folders in this path are never created, so the file cannot be opened for writing, and
    // initWithData() returns false instead of hiding it.
    tern::FileUtils::getInstance()->setWritablePath(folder.path() + "missing/folder/");
    tern::test::LogCapture log;
    LevelDataGenerator* generator = new LevelDataGenerator();
    EXPECT_FALSE(generator->initWithData());
    EXPECT_TRUE(log.contains("LevelDataGenerator could not write"));
    generator->release();
}
