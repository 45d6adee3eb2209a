#include "tern/platform/PVRTCDecoder.h"

#include <vector>

namespace tern {

namespace {

// Colour channels in 5 bits (red, green, blue) and alpha in 4, the precision the blocks expand to.
struct Colour {
    int r, g, b, a;
};

inline int widen4to5(uint32_t v) { return int((v << 1) | (v >> 3)); }
inline int widen3to5(uint32_t v) { return int((v << 2) | (v >> 1)); }

// Colour B: bits 16-31 of the colour word. Opaque (bit 31): R5 G5 B5; otherwise A3 R4 G4 B4.
Colour colourB(uint32_t word) {
    const uint32_t v = word >> 16;
    if (v & 0x8000) return {int((v >> 10) & 31), int((v >> 5) & 31), int(v & 31), 15};
    return {widen4to5((v >> 8) & 15), widen4to5((v >> 4) & 15), widen4to5(v & 15), int(((v >> 12) & 7) << 1)};
}

// Colour A: bits 1-15 (bit 0 is the block's mode). Opaque (bit 15): R5 G5 B4; otherwise A3 R4 G4 B3.
Colour colourA(uint32_t word) {
    const uint32_t v = word & 0xFFFF;
    if (v & 0x8000) return {int((v >> 10) & 31), int((v >> 5) & 31), widen4to5((v >> 1) & 15), 15};
    return {widen4to5((v >> 8) & 15), widen4to5((v >> 4) & 15), widen3to5((v >> 1) & 7), int(((v >> 12) & 7) << 1)};
}

inline bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Block (x, y) of a bx x by grid in Morton order: y's bits at the even positions, x's at the odd ones,
// as far as both sides reach; the longer side's remaining bits above them.
uint32_t mortonIndex(uint32_t x, uint32_t y, uint32_t bx, uint32_t by) {
    uint32_t index = 0;
    int shared = 0;
    for (uint32_t bit = 1; bit < bx && bit < by; bit <<= 1, ++shared) {
        if (y & bit) index |= bit << shared;
        if (x & bit) index |= bit << (shared + 1);
    }
    const uint32_t rest = bx > by ? (x >> shared) : (y >> shared);
    return index | (rest << (2 * shared));
}

inline uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The modulation weight of each stored 2-bit value, in eighths of colour B.
constexpr uint8_t kWeights[4] = {0, 3, 5, 8};
constexpr uint8_t kUnstored = 0xFF;
constexpr uint8_t kFillBoth = 0, kFillHorizontal = 1, kFillVertical = 2;

struct Level {
    int blockWidth = 4;
    int bx = 0, by = 0;             // blocks across and down
    std::vector<uint32_t> colours;  // colour word of each block, by grid position
    std::vector<uint8_t> weights;   // per pixel of the whole grid: eighths of B
    std::vector<uint8_t> punch;     // per pixel: punched through (alpha 0)
    std::vector<uint8_t> gapFill;   // per pixel of 2-bit interpolating blocks: how its gap is filled
    int gridWidth() const { return bx * blockWidth; }
    int gridHeight() const { return by * 4; }
    size_t pixelAt(int x, int y) const { return size_t(y) * size_t(gridWidth()) + size_t(x); }
    size_t blockAt(int x, int y) const { return size_t(y) * size_t(bx) + size_t(x); }
};

// The stored modulation of one block. 4 bits per pixel: 2 bits per pixel, the block's mode selecting
// the punch-through set (A, half, half with alpha 0, B). 2 bits per pixel: one bit per pixel, or in
// the interpolating mode 2 bits for every other pixel in a checkerboard, the rest filled in later.
void unpackModulation(Level& level, int blockX, int blockY, uint32_t modulation, uint32_t colourWord) {
    const int x0 = blockX * level.blockWidth, y0 = blockY * 4;
    const bool mode = (colourWord & 1) != 0;
    if (level.blockWidth == 4) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const uint32_t value = (modulation >> (2 * (4 * y + x))) & 3;
                const size_t at = level.pixelAt(x0 + x, y0 + y);
                if (mode) {
                    level.weights[at] = value == 0 ? 0 : value == 3 ? 8 : 4;
                    level.punch[at] = value == 2;
                } else {
                    level.weights[at] = kWeights[value];
                }
            }
        }
        return;
    }
    if (!mode) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                level.weights[level.pixelAt(x0 + x, y0 + y)] = ((modulation >> (8 * y + x)) & 1) ? 8 : 0;
        return;
    }
    // The low bit of pixel (0, 0)'s value picks how the gaps are filled: 0 from all four neighbours,
    // 1 from two, vertical ones when the low bit of pixel (4, 2)'s value is set, else horizontal
    // ones. Those two values then keep only their high bit, doubled.
    uint8_t fill = kFillBoth;
    if (modulation & 1) {
        fill = (modulation & (1u << 20)) ? kFillVertical : kFillHorizontal;
        modulation = (modulation & (1u << 21)) ? modulation | (1u << 20) : modulation & ~(1u << 20);
    }
    modulation = (modulation & 2) ? modulation | 1 : modulation & ~1u;
    int shift = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const size_t at = level.pixelAt(x0 + x, y0 + y);
            if (((x ^ y) & 1) == 0) {
                level.weights[at] = kWeights[(modulation >> shift) & 3];
                shift += 2;
            } else {
                level.weights[at] = kUnstored;
                level.gapFill[at] = fill;
            }
        }
    }
}

// Fills the checkerboard gaps of interpolating 2-bit blocks from their neighbours (across blocks,
// wrapping at the grid's edges). Neighbours of a gap are always stored pixels.
void fillGaps(Level& level) {
    const int w = level.gridWidth(), h = level.gridHeight();
    auto weightAt = [&](int x, int y) { return int(level.weights[level.pixelAt((x + w) % w, (y + h) % h)]); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = level.pixelAt(x, y);
            if (level.weights[at] != kUnstored) continue;
            const int horizontal = weightAt(x - 1, y) + weightAt(x + 1, y);
            const int vertical = weightAt(x, y - 1) + weightAt(x, y + 1);
            switch (level.gapFill[at]) {
            case kFillHorizontal:
                level.weights[at] = uint8_t((horizontal + 1) / 2);
                break;
            case kFillVertical:
                level.weights[at] = uint8_t((vertical + 1) / 2);
                break;
            default:
                level.weights[at] = uint8_t((horizontal + vertical + 2) / 4);
                break;
            }
        }
    }
}

// Rounds a blended channel of `bits` bits, scaled by the weight total, to 8 bits.
inline uint8_t toByte(int value, int maximum, int total) {
    const int range = maximum * total;
    return uint8_t((value * 255 + range / 2) / range);
}

}  // namespace

bool pvrtcBlockGrid(int width, int height, bool twoBitMode, int* blocksAcross, int* blocksDown) {
    const int blockWidth = twoBitMode ? 8 : 4;
    const int bx = width / blockWidth < 2 ? 2 : width / blockWidth;
    const int by = height / 4 < 2 ? 2 : height / 4;
    *blocksAcross = bx;
    *blocksDown = by;
    return width > 0 && height > 0 && isPowerOfTwo(bx) && isPowerOfTwo(by) && int64_t(bx) * blockWidth >= width &&
           int64_t(by) * 4 >= height;
}

size_t pvrtcLevelSize(int width, int height, bool twoBitMode) {
    int bx = 0, by = 0;
    pvrtcBlockGrid(width, height, twoBitMode, &bx, &by);
    return size_t(bx) * size_t(by) * 8;
}

size_t PVRTDecompressPVRTC(const void* data, int width, int height, uint8_t* output, bool twoBitMode) {
    Level level;
    level.blockWidth = twoBitMode ? 8 : 4;
    if (!pvrtcBlockGrid(width, height, twoBitMode, &level.bx, &level.by)) return 0;
    const auto* blocks = static_cast<const uint8_t*>(data);
    const size_t gridPixels = size_t(level.gridWidth()) * size_t(level.gridHeight());
    level.colours.resize(size_t(level.bx) * size_t(level.by));
    level.weights.resize(gridPixels);
    level.punch.assign(gridPixels, 0);
    if (twoBitMode) level.gapFill.assign(gridPixels, kFillBoth);
    for (int y = 0; y < level.by; ++y) {
        for (int x = 0; x < level.bx; ++x) {
            const uint8_t* block =
                blocks + size_t(mortonIndex(uint32_t(x), uint32_t(y), uint32_t(level.bx), uint32_t(level.by))) * 8;
            const uint32_t colourWord = read32(block + 4);
            level.colours[level.blockAt(x, y)] = colourWord;
            unpackModulation(level, x, y, read32(block), colourWord);
        }
    }
    if (twoBitMode) fillGaps(level);

    // Each block's colours sit at its centre; a pixel blends the four blocks whose centres surround it.
    const int bw = level.blockWidth;
    const int total = bw * 4;  // sum of the bilinear weights
    for (int y = 0; y < height; ++y) {
        const int py = y - 2 + level.gridHeight();  // kept positive for the wrap
        const int fy = py % 4, top = (py / 4) % level.by, bottom = (top + 1) % level.by;
        for (int x = 0; x < width; ++x) {
            const int px = x - bw / 2 + level.gridWidth();
            const int fx = px % bw, left = (px / bw) % level.bx, right = (left + 1) % level.bx;
            const uint32_t words[4] = {
                level.colours[level.blockAt(left, top)], level.colours[level.blockAt(right, top)],
                level.colours[level.blockAt(left, bottom)], level.colours[level.blockAt(right, bottom)]};
            const int weights[4] = {(bw - fx) * (4 - fy), fx * (4 - fy), (bw - fx) * fy, fx * fy};
            int a[4] = {}, b[4] = {};
            for (int i = 0; i < 4; ++i) {
                const Colour ca = colourA(words[i]), cb = colourB(words[i]);
                a[0] += ca.r * weights[i], a[1] += ca.g * weights[i], a[2] += ca.b * weights[i],
                    a[3] += ca.a * weights[i];
                b[0] += cb.r * weights[i], b[1] += cb.g * weights[i], b[2] += cb.b * weights[i],
                    b[3] += cb.a * weights[i];
            }
            const size_t at = level.pixelAt(x, y);
            const int m = level.weights[at];
            uint8_t* pixel = output + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c) {
                const int maximum = c == 3 ? 15 : 31;
                const int blended = toByte(a[c], maximum, total) * (8 - m) + toByte(b[c], maximum, total) * m;
                pixel[c] = uint8_t((blended + 4) / 8);
            }
            if (level.punch[at]) pixel[3] = 0;
        }
    }
    return size_t(level.bx) * size_t(level.by) * 8;
}

}  // namespace tern
