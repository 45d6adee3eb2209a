#pragma once
// Tiled-grid effects: interval actions that move, shrink, hide or lift the separate tiles of a grid
// node's TiledGrid3D. Every frame each effect rebuilds every tile from its rest shape, so an effect
// also runs backwards (reverse) correctly. Tile (i, j) is column i, row j; corners are in the grid's
// vertex units.
//
// Random numbers come from the process-wide C generator (rand): ShakyTiles3D and ShatteredTiles3D
// continue its sequence, ShuffleTiles and TurnOffTiles reseed it (srand) at every start unless their
// seed is 0xFFFFFFFF, so a seeded effect repeats the same order, and resets the generator for every
// other user of rand. Main thread only.
#include <cstdint>
#include <vector>

#include "tern/action/ActionGrid.h"

namespace tern {

// Jiggles every corner by a whole number from -range to range - 1 on every update.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    // Null when the grid size is not whole numbers of at least 1 (logged). A range below 1 shakes nothing.
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

    ShakyTiles3D* clone() const override;
    void update(float time) override;

protected:
    ShakyTiles3D() = default;

    int _range = 0;
    bool _shakeZ = false;
};

// Displaces every tile once, on the first update, and leaves them so.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);

    ShatteredTiles3D* clone() const override;
    void update(float time) override;

protected:
    ShatteredTiles3D() = default;

    int _range = 0;
    bool _shattered = false;  // kept across starts of this object
    bool _shatterZ = false;
};

// One tile of a ShuffleTiles run.
struct Tile {
    Vec2 displacement;  // in tiles: what placeTile adds to the rest corners, times the step
    Vec2 home;          // the tile's own column and row
    Size delta;         // in whole tiles, from the tile's own cell to its destination cell
};

// Every tile glides to the cell a shuffled order gives it.
class ShuffleTiles : public TiledGrid3DAction {
public:
    static constexpr unsigned int kNoSeed = 0xFFFFFFFF;

    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    // Fisher-Yates with rand: draws exactly `length` numbers.
    void shuffle(unsigned int* array, unsigned int length);
    // From the tile's own cell to the cell of its place in the shuffled order.
    Size getDelta(const Size& pos) const;
    void placeTile(const Vec2& pos, Tile* tile);
    const std::vector<unsigned int>& getTileOrder() const { return _tileOrder; }

    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ShuffleTiles() = default;

    unsigned int _seed = 0;
    unsigned int _tileCount = 0;
    std::vector<unsigned int> _tileOrder;  // column-major tile indices, shuffled at start
    std::vector<Tile> _tiles;              // one per tile, column-major
};

// Tiles shrink about their centres and vanish, starting at the bottom left; the top right goes last.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);

    // 0: the tile is off; below 1: drawn at that fraction of its size; 1 or more: whole.
    virtual float testFunc(const Size& pos, float time);
    virtual void transformTile(const Vec2& pos, float distance);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);

    FadeOutTRTiles* clone() const override;
    void update(float time) override;

protected:
    FadeOutTRTiles() = default;
};

// Starts at the top right; the bottom-left tile stays.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& pos, float time) override;
    FadeOutBLTiles* clone() const override;

protected:
    FadeOutBLTiles() = default;
};

// Rows shrink vertically and vanish, from the bottom up.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& pos, float time) override;
    void transformTile(const Vec2& pos, float distance) override;
    FadeOutUpTiles* clone() const override;

protected:
    FadeOutUpTiles() = default;
};

// Rows shrink vertically and vanish, from the top down.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    float testFunc(const Size& pos, float time) override;
    FadeOutDownTiles* clone() const override;

protected:
    FadeOutDownTiles() = default;
};

// Tiles switch off one by one in a shuffled order: at progress t the first t x count are off.
class TurnOffTiles : public TiledGrid3DAction {
public:
    static constexpr unsigned int kNoSeed = 0xFFFFFFFF;

    // Seed 0.
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    void shuffle(unsigned int* array, unsigned int length);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    const std::vector<unsigned int>& getTileOrder() const { return _tileOrder; }

    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TurnOffTiles() = default;

    unsigned int _seed = 0;
    unsigned int _tileCount = 0;
    std::vector<unsigned int> _tileOrder;
};

// Each tile moves in depth as a whole, on a sine wave whose phase its rest position sets.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

    WavesTiles3D* clone() const override;
    void update(float time) override;

protected:
    WavesTiles3D() = default;

    unsigned int _waveCount = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

// Tiles jump in depth like a checkerboard: neighbours in opposite phase.
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps,
                                        float amplitude);

    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() override { return _amplitudeRate; }
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }

    JumpTiles3D* clone() const override;
    void update(float time) override;

protected:
    JumpTiles3D() = default;

    unsigned int _jumpCount = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

// Rows leave sideways, alternately left (even rows) and right, one window width at the end.
class SplitRows : public TiledGrid3DAction {
public:
    // Grid of 1 column by `rows`; null for 0 rows (logged).
    static SplitRows* create(float duration, unsigned int rows);
    [[nodiscard]] bool initWithDuration(float duration, unsigned int rows);

    SplitRows* clone() const override;
    // Takes the window size in pixels.
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitRows() = default;

    unsigned int _rowCount = 0;
    Size _winSize;
};

// Columns leave vertically, alternately down (even columns) and up, one window height at the end.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    [[nodiscard]] bool initWithDuration(float duration, unsigned int cols);

    SplitCols* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SplitCols() = default;

    unsigned int _columnCount = 0;
    Size _winSize;
};

}  // namespace tern
