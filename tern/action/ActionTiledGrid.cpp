/*
 * Effects that move, shrink or hide the tiles of a node's grid one by one. An update computes tile
 * corners from getOriginalTile and writes them with setTile, so the result depends on the progress
 * and not on the frame before, and errors do not add up. Tiles are walked column by column, and a
 * tile's number is column x rows + row; the shuffled orders use the same numbering. Actions that
 * need an order or the window size prepare it in startWithTarget, which has to run before update.
 * The fade actions share one update and differ in testFunc, which gives the share of a tile that
 * is left.
 */
#include "tern/action/ActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "tern/action/NodeGrid.h"
#include "tern/base/Create.h"
#include "tern/scene/Director.h"

namespace tern {

namespace {

constexpr float kPi = 3.1415927f;

// Every corner coordinate of the tile, in draw order: x of the four corners, then y, then z.
void shakeTile(Quad3& tile, int range, bool withZ) {
    // Below 1 the remainder would divide by zero; 64 bits keep 2 x range from overflowing.
    if (range < 1) return;
    const int64_t span = int64_t(range) * 2;
    // A range of 3 gives a span of 6, remainders 0 to 5 and so offsets from -3 to 2.
    auto offset = [&] { return float(int64_t(rand()) % span - range); };
    Vec3* corners[4] = {&tile.bl, &tile.br, &tile.tl, &tile.tr};
    // One loop for each axis fixes the order in which random numbers are drawn. Merging the loops
    // would give another pattern for the same seed. Without z, four fewer numbers are drawn for
    // each tile.
    for (Vec3* c : corners) c->x += offset();
    for (Vec3* c : corners) c->y += offset();
    if (withZ)
        for (Vec3* c : corners) c->z += offset();
}

// Fisher-Yates shuffle from the back: entry k is swapped with one at 0 to k, so a placed entry is
// not touched again and the result stays a permutation. For length 4, k runs 3, 2, 1, 0. The test
// before the decrement ends the loop without the unsigned k wrapping inside it, and length 0 does
// nothing.
void shuffleWithRand(unsigned int* array, unsigned int length) {
    for (unsigned int k = length; k-- > 0;) {
        const unsigned int r = unsigned(rand()) % (k + 1);
        std::swap(array[k], array[r]);
    }
}

// 0, 1, ..., count - 1, shuffled. The count is W x H, the grid being checked whole at creation.
std::vector<unsigned int> shuffledOrder(unsigned int count, void (*shuffle)(unsigned int*, unsigned int)) {
    std::vector<unsigned int> order(count);
    for (unsigned int i = 0; i < count; ++i) order[i] = i;
    shuffle(order.data(), count);
    return order;
}

// Size of one grid cell. Without a node or grid it is zero, which makes the shifts and insets
// computed from it zero as well.
Vec2 gridStep(NodeGrid* node) {
    GridBase* grid = node ? node->getGrid() : nullptr;
    return grid ? grid->getStep() : Vec2::ZERO;
}

}  // namespace

// ShakyTiles3D

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    auto* ret = new ShakyTiles3D();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, range, shakeZ));
}

bool ShakyTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shakeZ = shakeZ;
    return true;
}

ShakyTiles3D* ShakyTiles3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

// Draws new offsets on each call, whatever the progress, so the tiles tremble for as long as the
// action is updated. Starting from the original corners keeps them within the range of their
// place; starting from the current ones would let them wander off.
void ShakyTiles3D::update(float time) {
    (void)time;
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j) {
            const Vec2 pos{float(i), float(j)};
            Quad3 coords = getOriginalTile(pos);
            shakeTile(coords, _range, _shakeZ);
            setTile(pos, coords);
        }
    }
}

// ShatteredTiles3D

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ) {
    auto* ret = new ShatteredTiles3D();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, range, shatterZ));
}

bool ShatteredTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _shattered = false;
    _range = range;
    _shatterZ = shatterZ;
    return true;
}

// The copy goes through init, which clears the shattered flag, so it breaks the tiles anew even if
// this action has already done so.
ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(_duration, _gridSize, _range, _shatterZ); }

// Displaces the corners on the first call only. Later calls leave the grid as it is, so the broken
// pattern stands still instead of trembling as in ShakyTiles3D.
void ShatteredTiles3D::update(float time) {
    (void)time;
    if (_shattered) return;
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j) {
            const Vec2 pos{float(i), float(j)};
            Quad3 coords = getOriginalTile(pos);
            shakeTile(coords, _range, _shatterZ);
            setTile(pos, coords);
        }
    }
    _shattered = true;
}

// ShuffleTiles

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* ret = new ShuffleTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, seed));
}

bool ShuffleTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    return true;
}

ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }

void ShuffleTiles::shuffle(unsigned int* array, unsigned int length) { shuffleWithRand(array, length); }

// Way from a tile to its shuffled place, in cells. With 4 columns and 3 rows, tile (1, 2) has
// number 1 x 3 + 2 = 5; if the order holds 7 there, the goal is column 7 / 3 = 2 and row 7 % 3 =
// 1, and the result is (1, -1).
Size ShuffleTiles::getDelta(const Size& pos) const {
    const auto index = size_t(pos.width * _gridSize.height + pos.height);
    const auto rows = unsigned(_gridSize.height);
    // Before the order is built, or for a position past its end, the tile has nowhere to go. The
    // test for zero rows also protects the division below.
    if (index >= _tileOrder.size() || rows == 0) return Size::ZERO;
    const unsigned int v = _tileOrder[index];
    const float column = float(v / rows);
    const float row = float(v % rows);
    return Size(float(int(column - pos.width)), float(int(row - pos.height)));
}

void ShuffleTiles::placeTile(const Vec2& pos, Tile* tile) {
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = gridStep(_gridNodeTarget);
    // The displacement counts cells, so the step turns it into a distance. The cast drops the
    // fraction towards zero: half a cell of 25 is 12.5 and moves the tile by 12, or by -12 the
    // other way.
    const float dx = float(int(tile->displacement.x * step.x));
    const float dy = float(int(tile->displacement.y * step.y));
    for (Vec3* c : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
        c->x += dx;
        c->y += dy;
    }
    setTile(pos, coords);
}

void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // This seeds the generator of the whole program: the same seed and grid size repeat the same
    // order, and later rand() calls elsewhere follow from it too. Without a seed the running
    // sequence is used.
    if (_seed != kNoSeed) srand(_seed);
    _tileCount = unsigned(_gridSize.width * _gridSize.height);
    // Must come before the loop below, because getDelta looks up each tile's goal in this order.
    _tileOrder = shuffledOrder(_tileCount, shuffleWithRand);

    _tiles.assign(_tileCount, Tile());
    size_t k = 0;
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j, ++k) {
            Tile& tile = _tiles[k];
            // Holds the grid position only until the first update, which replaces it with the
            // shift that placeTile reads.
            tile.displacement = Vec2(float(i), float(j));
            tile.home = Vec2(float(i), float(j));
            tile.delta = getDelta(Size(float(i), float(j)));
        }
    }
}

void ShuffleTiles::update(float time) {
    if (_tiles.empty() || _tiles.size() != size_t(_gridSize.width * _gridSize.height)) return;  // not started
    size_t k = 0;
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j, ++k) {
            Tile& tile = _tiles[k];
            // Straight movement: at 0 each tile is at home, at 1 in its new cell. As the order is
            // a permutation, no two tiles then share a cell. Progress outside 0..1 carries them
            // beyond either end.
            tile.displacement = Vec2(tile.delta.width, tile.delta.height) * time;
            placeTile(Vec2(float(i), float(j)), &tile);
        }
    }
}

// FadeOutTRTiles and its family

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    auto* ret = new FadeOutTRTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize));
}

FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }

// Share of the tile that is left, for a fade moving from the low corner to the high one. The front
// lies where column + row equals the scaled grid size. On a 10 x 10 grid at 0.5 that sum is 10:
// tile (5, 5) gives 1 and is whole, tile (2, 3) gives 0.5 to the 6th, about 0.016. The high power
// keeps the band of shrinking tiles narrow.
float FadeOutTRTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    // At progress 0 the divisor is 0; answering 1 shows every tile whole.
    if ((n.x + n.y) == 0.0f) return 1.0f;
    return powf((pos.width + pos.height) / (n.x + n.y), 6);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

// The corners of a default quad coincide, so the tile covers no area and disappears.
void FadeOutTRTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

// Shrinks the tile towards its centre by moving each side in by half a cell times the missing
// share. With a step of 20 and a distance of 0.5 each side moves 5, which leaves a width of 10.
void FadeOutTRTiles::transformTile(const Vec2& pos, float distance) {
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = gridStep(_gridNodeTarget);
    const float a = (step.x / 2) * (1.0f - distance);
    const float b = (step.y / 2) * (1.0f - distance);
    coords.bl.x += a;
    coords.bl.y += b;
    coords.br.x -= a;
    coords.br.y += b;
    coords.tl.x += a;
    coords.tl.y -= b;
    coords.tr.x -= a;
    coords.tr.y -= b;
    setTile(pos, coords);
}

void FadeOutTRTiles::update(float time) {
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j) {
            const Vec2 pos{float(i), float(j)};
            const float distance = testFunc(Size(float(i), float(j)), time);
            if (distance == 0)
                turnOffTile(pos);
            else if (distance < 1)
                transformTile(pos, distance);
            else
                turnOnTile(pos);  // also for NaN
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    auto* ret = new FadeOutBLTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize));
}

FadeOutBLTiles* FadeOutBLTiles::clone() const { return create(_duration, _gridSize); }

// The inverse ratio of FadeOutTRTiles, with the limit falling as time passes, so the fade begins
// at the high corner. On a 10 x 10 grid at 0.5, tile (9, 9) gives (10 / 18) to the 6th, about
// 0.03, while (5, 5) is still whole. Tile (0, 0) would divide by zero and gets 1 instead.
float FadeOutBLTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    if ((pos.width + pos.height) == 0) return 1.0f;
    return powf((n.x + n.y) / (pos.width + pos.height), 6);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    auto* ret = new FadeOutUpTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize));
}

FadeOutUpTiles* FadeOutUpTiles::clone() const { return create(_duration, _gridSize); }

// Looks at the row alone, so a whole row fades together, lowest first. With 10 rows at 0.5 the
// front is at 5: row 0 is off, row 4 keeps 0.8 to the 6th, about 0.26, and row 5 is whole.
float FadeOutUpTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    if (n.y == 0.0f) return 1.0f;
    return powf(pos.height / n.y, 6);
}

// Moves only the bottom and top edges, so the tile keeps its width and closes to a horizontal line
// like a blind.
void FadeOutUpTiles::transformTile(const Vec2& pos, float distance) {
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = gridStep(_gridNodeTarget);
    const float b = (step.y / 2) * (1.0f - distance);
    coords.bl.y += b;
    coords.br.y += b;
    coords.tl.y -= b;
    coords.tr.y -= b;
    setTile(pos, coords);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    auto* ret = new FadeOutDownTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize));
}

FadeOutDownTiles* FadeOutDownTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutDownTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    // Row 0 would divide by zero. With 0.1 in its place the row still fades last and reaches 0 at
    // the end; with 10 rows it begins to shrink after 0.99.
    const float d = pos.height > 0 ? pos.height : 0.1f;
    return powf(n.y / d, 6);
}

// TurnOffTiles

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) { return create(duration, gridSize, 0); }

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* ret = new TurnOffTiles();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, seed));
}

bool TurnOffTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    return true;
}

TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }

void TurnOffTiles::shuffle(unsigned int* array, unsigned int length) { shuffleWithRand(array, length); }

void TurnOffTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void TurnOffTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3()); }

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    if (_seed != kNoSeed) srand(_seed);
    _tileCount = unsigned(_gridSize.width * _gridSize.height);
    // The order in which tiles go out: update hides a growing front part of this list.
    _tileOrder = shuffledOrder(_tileCount, shuffleWithRand);
}

void TurnOffTiles::update(float time) {
    const auto rows = unsigned(_gridSize.height);
    if (rows == 0 || _tileOrder.size() < _tileCount) return;  // not started
    // Eased progress may leave 0..1; a negative float converted to unsigned is undefined.
    const float scaled = time * float(_tileCount);
    // With 12 tiles, progress 0.5 hides the first 6 of the order. The upper bound keeps
    // overshooting progress within the tile count.
    const unsigned int limit = scaled <= 0 ? 0u : scaled >= float(_tileCount) ? _tileCount : unsigned(scaled);
    // Every tile is written each time, also those that stay on, so hidden tiles return when the
    // progress goes back.
    for (unsigned int k = 0; k < _tileCount; ++k) {
        const unsigned int v = _tileOrder[k];
        const Vec2 pos(float(v / rows), float(v % rows));
        if (k < limit)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// WavesTiles3D

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* ret = new WavesTiles3D();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, waves, amplitude));
}

bool WavesTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _waveCount = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

// The amplitude rate is not handed over; the copy starts at 1.
WavesTiles3D* WavesTiles3D::clone() const { return create(_duration, _gridSize, _waveCount, _amplitude); }

void WavesTiles3D::update(float time) {
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j) {
            const Vec2 pos{float(i), float(j)};
            Quad3 coords = getOriginalTile(pos);
            // The first term makes one full swing for each wave between progress 0 and 1. The
            // second shifts the phase with x + y of the tile's corner, so the wave travels
            // diagonally over the grid.
            const float z = sinf(time * kPi * float(_waveCount) * 2 + (coords.bl.y + coords.bl.x) * 0.01f) *
                            _amplitude * _amplitudeRate;
            // One height for all four corners keeps the tile flat. It replaces the original z,
            // whereas JumpTiles3D adds to it.
            coords.bl.z = coords.br.z = coords.tl.z = coords.tr.z = z;
            setTile(pos, coords);
        }
    }
}

// JumpTiles3D

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude) {
    auto* ret = new JumpTiles3D();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, gridSize, numberOfJumps, amplitude));
}

bool JumpTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _jumpCount = numberOfJumps;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

JumpTiles3D* JumpTiles3D::clone() const { return create(_duration, _gridSize, _jumpCount, _amplitude); }

void JumpTiles3D::update(float time) {
    const float z1 = sinf(time * kPi * float(_jumpCount) * 2) * _amplitude * _amplitudeRate;
    // Half a turn ahead of z1 and therefore its opposite. With 2 jumps at progress 0.125 the first
    // sine is at a quarter turn: z1 is the full amplitude and z2 its negative. The parity of i + j
    // below deals the two out like a chessboard.
    const float z2 = sinf(kPi * (time * float(_jumpCount) * 2 + 1)) * _amplitude * _amplitudeRate;
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        for (int j = 0; float(j) < _gridSize.height; ++j) {
            const Vec2 pos{float(i), float(j)};
            Quad3 coords = getOriginalTile(pos);
            const float z = ((i + j) % 2 == 0) ? z1 : z2;
            for (Vec3* c : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) c->z += z;
            setTile(pos, coords);
        }
    }
}

// SplitRows and SplitCols

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    auto* ret = new SplitRows();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, rows));
}

bool SplitRows::initWithDuration(float duration, unsigned int rows) {
    _rowCount = rows;
    // A grid one column wide, so each tile is a full row.
    return TiledGrid3DAction::initWithDuration(duration, Size(1, float(rows)));
}

SplitRows* SplitRows::clone() const { return create(_duration, _rowCount); }

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Read once at start, so a window resized during the action does not change the distance.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::update(float time) {
    for (int j = 0; float(j) < _gridSize.height; ++j) {
        const Vec2 pos(0, float(j));
        Quad3 coords = getOriginalTile(pos);
        // Even rows slide left and odd rows right, by a full window width at progress 1. With a
        // width of 800 and progress 0.25, row 0 moves by -200 and row 1 by 200.
        const float direction = (j % 2 == 0) ? -1.0f : 1.0f;
        for (Vec3* c : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) c->x += direction * _winSize.width * time;
        setTile(pos, coords);
    }
}

SplitCols* SplitCols::create(float duration, unsigned int cols) {
    auto* ret = new SplitCols();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, cols));
}

bool SplitCols::initWithDuration(float duration, unsigned int cols) {
    _columnCount = cols;
    // A grid one row high, so each tile is a full column.
    return TiledGrid3DAction::initWithDuration(duration, Size(float(cols), 1));
}

SplitCols* SplitCols::clone() const { return create(_duration, _columnCount); }

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::update(float time) {
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        const Vec2 pos(float(i), 0);
        Quad3 coords = getOriginalTile(pos);
        // Even columns slide down and odd ones up; at progress 1 the distance is the window
        // height.
        const float direction = (i % 2 == 0) ? -1.0f : 1.0f;
        for (Vec3* c : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) c->y += direction * _winSize.height * time;
        setTile(pos, coords);
    }
}

}  // namespace tern
