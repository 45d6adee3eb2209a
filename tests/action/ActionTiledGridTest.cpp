/*
 * Drives tile effects by hand on one node: a test starts an effect, calls update with a chosen
 * progress and reads the tiles back from the node's grid. Expected results come from comparing a
 * drawn tile with its rest tile, or from formulas worked out in the test. The shuffling effects
 * draw from the C library's global generator, so their tests predict its next value to learn how
 * many numbers the start consumed. That makes the order of srand, start and rand calls part of
 * those tests.
 */
#include "tern/action/ActionTiledGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "action/GridTestSupport.h"
#include "tern/action/NodeGrid.h"

using namespace tern;
using test::HeadlessEffect;

namespace {

class TiledEffectTest : public test::NodeGridHeadless {
protected:
    // Null when the node's grid is of another type. tile and rest use the result unchecked, so the
    // tests start an effect on the node before they read tiles.
    TiledGrid3D* grid() const { return dynamic_cast<TiledGrid3D*>(node->getGrid()); }
    Quad3 tile(int i, int j) const { return grid()->getTile(Vec2(float(i), float(j))); }
    Quad3 rest(int i, int j) const { return grid()->getOriginalTile(Vec2(float(i), float(j))); }

    // Flattens the corners as x, y, z in the order bl, br, tl, tr. Index k % 3 == 2 is therefore a
    // z value, which the shaky test relies on.
    static std::vector<float> floats(const Quad3& q) {
        return {q.bl.x, q.bl.y, q.bl.z, q.br.x, q.br.y, q.br.z, q.tl.x, q.tl.y, q.tl.z, q.tr.x, q.tr.y, q.tr.z};
    }
    // A tile that is switched off has all four corners at the origin and so covers no area.
    bool isOff(int i, int j) const { return floats(tile(i, j)) == std::vector<float>(12, 0.0f); }
    bool isWhole(int i, int j) const { return floats(tile(i, j)) == floats(rest(i, j)); }
    // Width of the drawn tile over its rest width.
    float widthFraction(int i, int j) const {
        // Divides by the rest width, so the result is 1 for an untouched tile and 0 for one
        // collapsed to a line.
        return (tile(i, j).br.x - tile(i, j).bl.x) / (rest(i, j).br.x - rest(i, j).bl.x);
    }
    float heightFraction(int i, int j) const {
        return (tile(i, j).tl.y - tile(i, j).bl.y) / (rest(i, j).tl.y - rest(i, j).bl.y);
    }

    // The value rand() gives after srand(seed) and `draws` earlier draws.
    static int randAfter(unsigned int seed, int draws) {
        // Side effect: the global generator is left reseeded and advanced by draws + 1 numbers.
        // Callers must compute the expected value before the start they want to observe, or seed
        // again afterwards.
        srand(seed);
        for (int k = 0; k < draws; ++k) (void)rand();
        return rand();
    }
};

}  // namespace

TEST_F(TiledEffectTest, ShakyTilesMoveEveryCoordinateByAWholeNumberOnEveryUpdate) {
    for (bool withZ : {false, true}) {
        SCOPED_TRACE(withZ ? "with z" : "without z");
        auto* shaky = HeadlessEffect<ShakyTiles3D>::create(1.0f, Size(3, 2), 3, withZ);
        shaky->startWithTarget(node);
        std::set<float> offsets;
        std::vector<float> previous;
        // Twenty rounds over six tiles give 960 offsets without z and 1440 with it, so it is
        // practically certain that both ends of the range turn up for the checks after the loop.
        for (int round = 0; round < 20; ++round) {
            shaky->update(0.5f);
            std::vector<float> all;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) {
                    const std::vector<float> now = floats(tile(i, j)), home = floats(rest(i, j));
                    for (size_t k = 0; k < 12; ++k) {
                        const float d = now[k] - home[k];
                        if (k % 3 == 2 && !withZ) {
                            // Without z the depth must stay exactly at rest; such zeros are also
                            // kept out of the offsets set.
                            EXPECT_EQ(d, 0);
                            continue;
                        }
                        EXPECT_EQ(d, std::floor(d));
                        offsets.insert(d);
                    }
                    all.insert(all.end(), now.begin(), now.end());
                }
            EXPECT_NE(all, previous) << "reshaken at the same time";
            previous = all;
        }
        // The range is half open: a range of 3 gives the whole offsets -3, -2, -1, 0, 1 and 2, but
        // not 3.
        EXPECT_EQ(*offsets.begin(), -3);
        EXPECT_EQ(*offsets.rbegin(), 2);
    }
}

TEST_F(TiledEffectTest, ShakingWithoutRangeLeavesTilesAtRest) {
    for (int range : {0, -5}) {
        auto* shaky = HeadlessEffect<ShakyTiles3D>::create(1.0f, Size(2, 2), range, true);
        auto* shattered = HeadlessEffect<ShatteredTiles3D>::create(1.0f, Size(2, 2), range, true);
        // The element type is spelled out because the two pointers have different types, from
        // which a plain braced list could not deduce one.
        for (TiledGrid3DAction* effect : std::initializer_list<TiledGrid3DAction*>{shaky, shattered}) {
            effect->startWithTarget(node);
            effect->update(0.5f);
            EXPECT_TRUE(isWhole(1, 1));
        }
    }
    // The largest range does not overflow.
    auto* wide = HeadlessEffect<ShakyTiles3D>::create(1.0f, Size(1, 1), 0x7FFFFFFF, false);
    // Twice this range no longer fits a 32-bit int. Nothing is compared afterwards: the check is
    // that the update runs through.
    wide->startWithTarget(node);
    wide->update(0.5f);
}

TEST_F(TiledEffectTest, ShatteredTilesBreakOnceAndStaySo) {
    auto* shattered = HeadlessEffect<ShatteredTiles3D>::create(1.0f, Size(2, 2), 5, false);
    shattered->startWithTarget(node);
    shattered->update(0.1f);
    const std::vector<float> first = floats(tile(1, 0));
    EXPECT_NE(first, floats(rest(1, 0)));
    // Progress 0 comes last on purpose: even going back to the beginning must neither mend the
    // tile nor break it anew.
    for (float t : {0.2f, 0.9f, 0.0f}) {
        shattered->update(t);
        EXPECT_EQ(floats(tile(1, 0)), first);
    }
}

TEST_F(TiledEffectTest, ShuffleTilesMovesEachTileOntoItsCellInTheSeededOrder) {
    // 4 x 4 tiles of 16 x 16: whole steps, so the tiles land exactly.
    auto* shuffle = HeadlessEffect<ShuffleTiles>::create(1.0f, Size(4, 4), 42u);
    // Taken before the start, because the helper disturbs the generator. After seed 42 and 16
    // draws for 16 tiles, the next number must be this one.
    const int next = randAfter(42, 16);
    shuffle->startWithTarget(node);
    EXPECT_EQ(rand(), next) << "the start draws exactly one number per tile";
    const std::vector<unsigned int> order = shuffle->getTileOrder();
    ASSERT_EQ(order.size(), 16u);
    // Sixteen distinct values; together with the cell checks below this shows that the order is a
    // permutation.
    EXPECT_EQ(std::set<unsigned int>(order.begin(), order.end()).size(), 16u);

    shuffle->update(0.0f);
    EXPECT_TRUE(isWhole(3, 2));
    shuffle->update(1.0f);
    // Tile k (column-major) covers the cell order[k]; every cell is covered once.
    std::set<std::pair<float, float>> covered;
    for (unsigned int k = 0; k < 16; ++k) {
        // Columns hold four tiles, so k = 6 is column 1, row 2. A destination of 9 is likewise
        // column 2, row 1.
        const int i = int(k / 4), j = int(k % 4);
        const unsigned int dest = order[k];
        const Quad3 at = tile(i, j), destRest = rest(int(dest / 4), int(dest % 4));
        EXPECT_EQ(floats(at), floats(destRest)) << "tile " << k;
        covered.insert({at.bl.x, at.bl.y});
    }
    EXPECT_EQ(covered.size(), 16u);
    // Half way the tiles have moved by whole vertex units.
    shuffle->update(0.37f);
    // A difference equal to its own truncation has no fractional part. At progress 0.37 a tile
    // that travels 16 units would be 5.92 units along, so without rounding to whole units this
    // would fail.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(tile(i, j).bl.x - rest(i, j).bl.x, std::trunc(tile(i, j).bl.x - rest(i, j).bl.x));

    // Same seed, same order: on a new start and in a clone.
    shuffle->startWithTarget(node);
    EXPECT_EQ(shuffle->getTileOrder(), order);
    ShuffleTiles* copy = shuffle->clone();
    auto* headlessCopy = HeadlessEffect<ShuffleTiles>::create(copy->getDuration(), Size(4, 4), 42u);
    headlessCopy->startWithTarget(node);
    EXPECT_EQ(headlessCopy->getTileOrder(), order);
}

TEST_F(TiledEffectTest, ShuffleWithoutSeedContinuesTheGenerator) {
    srand(5);
    auto* shuffle = HeadlessEffect<ShuffleTiles>::create(1.0f, Size(3, 3), ShuffleTiles::kNoSeed);
    const int next = randAfter(5, 9);
    // Puts the generator back to where it was before randAfter used it up. The unseeded start must
    // go on from here with nine draws, one per tile of the 3 x 3 grid.
    srand(5);
    shuffle->startWithTarget(node);
    EXPECT_EQ(rand(), next);
}

TEST_F(TiledEffectTest, FadeOutFamilyTable) {
    const int w = 4, h = 3;
    struct Check {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer; their
        // explicit return type gives the four effects one common type. A row thus builds a fresh
        // effect when its turn comes.
        TiledGrid3DAction* (*make)();
        float time;
        int i, j;
        enum { Off, Whole, Partial } state;
        float fraction;  // for Partial: width (TR, BL) or height (Up, Down) fraction
    };
    auto tr = []() -> TiledGrid3DAction* { return HeadlessEffect<FadeOutTRTiles>::create(1.0f, Size(4, 3)); };
    auto bl = []() -> TiledGrid3DAction* { return HeadlessEffect<FadeOutBLTiles>::create(1.0f, Size(4, 3)); };
    auto up = []() -> TiledGrid3DAction* { return HeadlessEffect<FadeOutUpTiles>::create(1.0f, Size(4, 3)); };
    auto down = []() -> TiledGrid3DAction* { return HeadlessEffect<FadeOutDownTiles>::create(1.0f, Size(4, 3)); };
    // (5 / 7)^6 is about 0.133: at full progress the top-right tile of a 4 x 3 grid has shrunk but
    // not vanished.
    const float far = std::pow(5.0f / 7.0f, 6.0f);  // ((i + j) / (W + H))^6 for the top-right tile
    // The rows show the direction of each fade: TR clears tile (0, 0) first and reaches (3, 2)
    // last, BL keeps (0, 0) whole even at progress 1, Up clears row 0 first, and Down still has
    // row 0 whole at 0.9.
    Check checks[] = {
        {"TR", tr, 0.0f, 3, 2, Check::Whole, 1},     {"TR", tr, 0.01f, 0, 0, Check::Off, 0},
        {"TR", tr, 1.0f, 3, 2, Check::Partial, far}, {"BL", bl, 0.3f, 0, 0, Check::Whole, 1},
        {"BL", bl, 1.0f, 0, 0, Check::Whole, 1},     {"BL", bl, 1.0f, 2, 1, Check::Off, 0},
        {"Up", up, 0.0f, 1, 0, Check::Whole, 1},     {"Up", up, 0.2f, 1, 0, Check::Off, 0},
        {"Up", up, 0.2f, 3, 2, Check::Whole, 1},     {"Down", down, 0.9f, 0, 0, Check::Whole, 1},
        {"Down", down, 1.0f, 0, 0, Check::Off, 0},   {"Down", down, 1.0f, 3, 2, Check::Off, 0},
    };
    (void)w;
    (void)h;
    for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.name) + " t=" + std::to_string(c.time) + " tile " + std::to_string(c.i) + "," +
                     std::to_string(c.j));
        TiledGrid3DAction* effect = c.make();
        effect->startWithTarget(node);
        effect->update(c.time);
        switch (c.state) {
        case Check::Off:
            EXPECT_TRUE(isOff(c.i, c.j));
            break;
        case Check::Whole:
            EXPECT_TRUE(isWhole(c.i, c.j));
            break;
        case Check::Partial:
            // Both axes are held to the same fraction, which suits the TR row, the one Partial
            // entry. An effect that shrinks on one axis only needs its own test, like the one for
            // Up below.
            EXPECT_NEAR(widthFraction(c.i, c.j), c.fraction, 1e-4);
            EXPECT_NEAR(heightFraction(c.i, c.j), c.fraction, 1e-4);
            break;
        }
    }
}

TEST_F(TiledEffectTest, FadeOutUpShrinksTilesVerticallyOnly) {
    auto* up = HeadlessEffect<FadeOutUpTiles>::create(1.0f, Size(4, 4));
    up->startWithTarget(node);
    // With four rows the fade has climbed to 4 x 0.8 = 3.2, so row 3 keeps about 0.679 of its
    // height.
    up->update(0.8f);  // row 3: (3 / 3.2)^6
    EXPECT_NEAR(heightFraction(1, 3), std::pow(3.0f / 3.2f, 6.0f), 1e-4);
    EXPECT_FLOAT_EQ(widthFraction(1, 3), 1.0f);
}

TEST_F(TiledEffectTest, TurnOffTilesSwitchesOffTheFirstPartOfTheShuffledOrder) {
    auto* turnOff = HeadlessEffect<TurnOffTiles>::create(1.0f, Size(4, 3), 0u);
    const int next = randAfter(0, 12);
    // A different seed, so that the match below can only come from the start reseeding with 0 and
    // not from the state randAfter left behind.
    srand(99);
    turnOff->startWithTarget(node);
    EXPECT_EQ(rand(), next) << "reseeded with 0, 12 draws";
    const std::vector<unsigned int> order = turnOff->getTileOrder();
    auto offCount = [&] {
        int off = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) off += isOff(i, j) ? 1 : 0;
        return off;
    };
    // The number off is progress times 12, held between 0 and 12: 0.25 gives 3, while -0.5 and 1.5
    // give the two ends. Going from 1 back to 0.25 also shows that tiles are switched on again.
    for (auto [time, expected] : {std::pair{0.0f, 0}, {0.5f, 6}, {1.0f, 12}, {0.25f, 3}, {-0.5f, 0}, {1.5f, 12}}) {
        turnOff->update(time);
        EXPECT_EQ(offCount(), expected) << "t=" << time;
    }
    turnOff->update(0.5f);
    // Columns hold three tiles, so an order value of 7 is column 2, row 1. At half progress the
    // first six positions are off and the last six on.
    for (unsigned int k = 0; k < 12; ++k)
        EXPECT_EQ(isOff(int(order[k] / 3), int(order[k] % 3)), k < 6) << "position " << k << " of the order";

    // The seed-less create uses seed 0: the same order again.
    auto* again = HeadlessEffect<TurnOffTiles>::create(1.0f, Size(4, 3), 0u);
    again->startWithTarget(node);
    EXPECT_EQ(again->getTileOrder(), order);
    EXPECT_EQ(TurnOffTiles::create(2.0f, Size(4, 3))->clone()->getDuration(), 2.0f);
}

TEST_F(TiledEffectTest, WavesAndJumpsMoveTilesInDepth) {
    auto* waves = HeadlessEffect<WavesTiles3D>::create(1.0f, Size(2, 2), 2u, 10.0f);
    waves->startWithTarget(node);
    for (float t : {0.0f, 1.0f}) {
        waves->update(t);
        const Quad3 q = tile(1, 1);
        // Two waves turn the sine by 4 pi over the whole run, so times 0 and 1 agree. The phase
        // comes from the corner's rest position: (32 + 32) x 0.01 = 0.64.
        const float expected = sinf(t * 3.1415927f * 2 * 2 + (32 + 32) * 0.01f) * 10.0f;
        EXPECT_NEAR(q.bl.z, expected, 1e-3) << "t=" << t;
        EXPECT_FLOAT_EQ(q.tr.z, q.bl.z);
        EXPECT_NEAR(q.bl.z, sinf(0.64f) * 10.0f, 1e-3) << "time 0 and 1 give the same shape";
    }
    // The rate scales the amplitude: 10 x 0.5 leaves a height of 5 for the same phase.
    waves->setAmplitudeRate(0.5f);
    waves->update(0.0f);
    EXPECT_NEAR(tile(1, 1).bl.z, sinf(0.64f) * 5.0f, 1e-3);

    auto* jump = HeadlessEffect<JumpTiles3D>::create(1.0f, Size(2, 2), 1u, 8.0f);
    jump->startWithTarget(node);
    jump->update(1.0f / 12);  // sin(pi / 6) = 0.5
    // Half of the amplitude 8 is 4. Tiles with an even i + j rise while the odd ones sink, like
    // the two colours of a chessboard.
    EXPECT_NEAR(tile(0, 0).tl.z, 4.0f, 1e-4);
    EXPECT_NEAR(tile(1, 1).tl.z, 4.0f, 1e-4);
    EXPECT_NEAR(tile(1, 0).tl.z, -4.0f, 1e-4);
    EXPECT_NEAR(tile(0, 1).tl.z, -4.0f, 1e-4);
    for (float t : {0.0f, 1.0f}) {
        jump->update(t);
        EXPECT_NEAR(tile(1, 0).br.z, 0, 1e-5) << "at rest at t=" << t;
    }
}

TEST_F(TiledEffectTest, ClonesStartFresh) {
    auto* shattered = ShatteredTiles3D::create(2.0f, Size(3, 1), 4, true);
    auto* waves = WavesTiles3D::create(3.0f, Size(2, 5), 4u, 1.5f);
    // Changed on the original so that the clone can be seen to fall back to 1, while amplitude and
    // grid size are carried over.
    waves->setAmplitudeRate(0.1f);
    WavesTiles3D* wavesCopy = waves->clone();
    EXPECT_FLOAT_EQ(wavesCopy->getAmplitudeRate(), 1.0f);
    EXPECT_FLOAT_EQ(wavesCopy->getAmplitude(), 1.5f);
    EXPECT_TRUE(wavesCopy->getGridSize().equals(Size(2, 5)));
    EXPECT_FLOAT_EQ(shattered->clone()->getDuration(), 2.0f);
    // Rows and columns end up on different axes: three rows make a 1 x 3 grid, four columns a 4 x
    // 1 grid.
    EXPECT_TRUE(SplitRows::create(1.0f, 3)->clone()->getGridSize().equals(Size(1, 3)));
    EXPECT_TRUE(SplitCols::create(1.0f, 4)->clone()->getGridSize().equals(Size(4, 1)));
}
