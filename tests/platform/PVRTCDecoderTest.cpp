/*
 * Checks the PVRTC decoder against expected pixels and sizes. Blocks built from a modulation word
 * and two colours are joined in Morton order, decode() turns them into RGBA bytes and pixelAt()
 * picks single pixels out. The tests of blending and block order keep the modulation at 0 so that
 * only colour A shows, while the modulation tests repeat one block so that blending between
 * neighbours changes nothing.
 */
#include "tern/platform/PVRTCDecoder.h"

#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include <gtest/gtest.h>

#include <array>

using namespace tern;
using namespace tern::test;

namespace {

using Pixel = std::array<int, 4>;

// Rows are packed without padding, four bytes a pixel: (4, 4) in an 8-wide image starts at byte (4
// * 8 + 4) * 4 = 144. Nothing checks the bounds.
Pixel pixelAt(const Bytes& rgba, int width, int x, int y) {
    const size_t at = (size_t(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// The decoder returns how many bytes of block data it read, so blocks must hold exactly the grid
// for this size, for example 32 bytes for 8 x 8 at 4 bits.
Bytes decode(const Bytes& blocks, int width, int height, bool twoBit) {
    Bytes out(size_t(width) * height * 4, 0);
    EXPECT_EQ(PVRTDecompressPVRTC(blocks.data(), width, height, out.data(), twoBit), blocks.size());
    return out;
}

// The first row of a 4-bit block shows modulation values 0, 1, 2 and 3.
constexpr uint32_t kFirstRowShowsEveryValue = 0b11100100;

// 2-bit interpolating modulation: stored pixels of even rows 3, of odd rows 0, with the values of
// pixels (0, 0) and (4, 2), which also choose how the gaps are filled, given apart.
uint32_t checkerboard(int atOrigin, int atFourTwo) {
    uint32_t word = 0;
    int shift = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Only pixels with x + y even are stored: 16 of the 32, two bits each, which fills the
            // word exactly. (4, 2) comes after ten others, so it sits in bits 20 and 21.
            if ((x ^ y) & 1) continue;
            int value = y % 2 == 0 ? 3 : 0;
            if (x == 0 && y == 0) value = atOrigin;
            if (x == 4 && y == 2) value = atFourTwo;
            word |= uint32_t(value) << shift;
            shift += 2;
        }
    }
    return word;
}

const uint16_t kMagenta = pvrtcOpaqueA(31, 0, 15);
const uint16_t kGreen = pvrtcOpaqueB(0, 31, 0);
const uint16_t kRedA = pvrtcOpaqueA(31, 0, 0);
const uint16_t kGreenB = pvrtcOpaqueB(0, 31, 0);

}  // namespace

TEST(PVRTCDecoder, ModulationMixesColoursAAndB) {
    struct Case {
        const char* name;
        uint16_t a, b;
        bool punchThrough;
        std::array<Pixel, 4> firstRow;  // modulation values 0 to 3
    };
    // Value 1 of the first case is (5 * 255 + 3 * 0) / 8 = 159 for red and (5 * 0 + 3 * 255) / 8 =
    // 96 for green, both rounded to nearest. The alphas of the third case mix the same way: (5 *
    // 136 + 3 * 68) / 8 = 110.5, which gives 111.
    const Case cases[] = {
        {"opaque, eighths 0, 3, 5, 8",
         kMagenta,
         kGreen,
         false,
         {{{255, 0, 255, 255}, {159, 96, 159, 255}, {96, 159, 96, 255}, {0, 255, 0, 255}}}},
        {"punch-through: half, half with alpha 0",
         kMagenta,
         kGreen,
         true,
         {{{255, 0, 255, 255}, {128, 128, 128, 255}, {128, 128, 128, 0}, {0, 255, 0, 255}}}},
        {"translucent colours: 3-bit alpha, 4- and 3-bit channels",
         pvrtcTranslucentA(4, 15, 8, 7),
         pvrtcTranslucentB(2, 0, 15, 8),
         false,
         {{{255, 140, 255, 136}, {159, 183, 212, 111}, {96, 212, 183, 94}, {0, 255, 140, 68}}}},
    };
    for (const Case& c : cases) {
        // Four equal blocks: the blend of their colours is the colours themselves.
        const Bytes rgba =
            decode(repeat(pvrtcBlock(kFirstRowShowsEveryValue, c.a, c.b, c.punchThrough), 4), 8, 8, false);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(rgba, 8, x, 0), c.firstRow[size_t(x)]) << c.name << " value " << x;
        EXPECT_EQ(pixelAt(rgba, 8, 4, 4), c.firstRow[0]) << c.name;
    }
}

TEST(PVRTCDecoder, ColoursBlendBilinearlyBetweenBlockCentresAndWrap) {
    // 2 x 2 blocks in Morton order (0, 0), (0, 1), (1, 0), (1, 1): only the top-left one is red.
    const Bytes black = pvrtcBlock(0, pvrtcOpaqueA(0, 0, 0), kGreenB, false);
    const Bytes blocks = concat(concat(pvrtcBlock(0, kRedA, kGreenB, false), black), concat(black, black));
    const Bytes rgba = decode(blocks, 8, 8, false);
    EXPECT_EQ(pixelAt(rgba, 8, 2, 2), (Pixel{255, 0, 0, 255})) << "its centre";
    EXPECT_EQ(pixelAt(rgba, 8, 4, 2), (Pixel{128, 0, 0, 255})) << "half way to the right neighbour";
    EXPECT_EQ(pixelAt(rgba, 8, 6, 6), (Pixel{0, 0, 0, 255})) << "the opposite centre";
    // (0, 0) lies half way between centres in both directions, so the red block counts for a
    // quarter of 255, which is 63.75 and rounds to 64.
    EXPECT_EQ(pixelAt(rgba, 8, 0, 0), (Pixel{64, 0, 0, 255})) << "a corner mixes four blocks across the wrap";
}

TEST(PVRTCDecoder, BlocksAreInMortonOrder) {
    // 4 x 2 blocks: y's first bit, then x's first bit, then x's second bit.
    Bytes blocks(64, 0);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            // Block (3, 1) gives 1 | 2 | 4 = 7 and block (2, 1) gives 1 | 0 | 4 = 5. Red tells the
            // column and green the row, so a block read from the wrong place shows at its centre.
            const int index = (by & 1) | (bx & 1) << 1 | (bx >> 1) << 2;
            const Bytes block = pvrtcBlock(0, pvrtcOpaqueA(bx * 8, by * 16, 0), kGreenB, false);
            std::copy(block.begin(), block.end(), blocks.begin() + index * 8);
        }
    }
    const Bytes rgba = decode(blocks, 16, 8, false);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            const Pixel centre = pixelAt(rgba, 16, bx * 4 + 2, by * 4 + 2);
            // This is v * 255 / 31 rounded to nearest in whole numbers: for bx = 1, v is 8 and
            // (4080 + 31) / 62 = 66.
            EXPECT_EQ(centre[0], (bx * 8 * 510 + 31) / 62) << bx << "," << by;
            EXPECT_EQ(centre[1], (by * 16 * 510 + 31) / 62) << bx << "," << by;
        }
    }
}

TEST(PVRTCDecoder, TwoBitModulationModes) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, half{128, 128, 0, 255};
    struct Case {
        const char* name;
        uint32_t modulation;
        bool mode;
        std::array<Pixel, 4> pixels;  // (0, 0), (1, 0), (0, 1), (1, 1)
    };
    // In the checkerboard cases a 2 at (0, 0) asks for all four neighbours; with a 3 there, (4, 2)
    // decides, 2 for horizontal and 3 for vertical. Pixel (1, 0) has 3s at its sides and 0s above
    // and below, so it comes out half, green and red in turn.
    const Case cases[] = {
        {"one bit per pixel", 0b01 | (0b10u << 8), false, {{green, red, red, green}}},
        {"gaps from four neighbours", checkerboard(2, 3), true, {{green, half, half, red}}},
        {"gaps from the horizontal neighbours", checkerboard(3, 2), true, {{green, green, red, red}}},
        {"gaps from the vertical neighbours", checkerboard(3, 3), true, {{green, red, green, red}}},
    };
    for (const Case& c : cases) {
        const Bytes rgba = decode(repeat(pvrtcBlock(c.modulation, kRedA, kGreenB, c.mode), 4), 16, 8, true);
        EXPECT_EQ(pixelAt(rgba, 16, 0, 0), c.pixels[0]) << c.name;
        EXPECT_EQ(pixelAt(rgba, 16, 1, 0), c.pixels[1]) << c.name;
        EXPECT_EQ(pixelAt(rgba, 16, 0, 1), c.pixels[2]) << c.name;
        EXPECT_EQ(pixelAt(rgba, 16, 1, 1), c.pixels[3]) << c.name;
    }
}

TEST(PVRTCDecoder, BlockGridIsAtLeastTwoByTwoAndAPowerOfTwo) {
    struct Case {
        int width, height;
        bool twoBit;
        bool decodable;
        size_t levelSize;
    };
    // 32 x 4 is 8 blocks across and 1 down, raised to 2, so 16 blocks of 8 bytes make 128. 18 x 16
    // is refused although its size, also 128, is that of a 4 x 4 grid.
    const Case cases[] = {
        {1, 1, false, true, 32},   {8, 8, false, true, 32},     {16, 8, true, true, 32},    {32, 4, false, true, 128},
        {12, 8, false, false, 48}, {18, 16, false, false, 128}, {64, 64, true, true, 1024},
    };
    for (const Case& c : cases) {
        int across = 0, down = 0;
        EXPECT_EQ(pvrtcBlockGrid(c.width, c.height, c.twoBit, &across, &down), c.decodable)
            << c.width << "x" << c.height;
        EXPECT_EQ(pvrtcLevelSize(c.width, c.height, c.twoBit), c.levelSize) << c.width << "x" << c.height;
    }
    // A 1 x 1 level reads the whole 2 x 2 grid and writes one pixel.
    Bytes one(4, 0);
    EXPECT_EQ(PVRTDecompressPVRTC(repeat(pvrtcBlock(0, kRedA, kGreenB, false), 4).data(), 1, 1, one.data(), false),
              32u);
    EXPECT_EQ(one, (Bytes{255, 0, 0, 255}));
    // The output holds a single pixel, so this call counts on the refusal coming before anything
    // is written.
    EXPECT_EQ(PVRTDecompressPVRTC(Bytes(48).data(), 12, 8, one.data(), false), 0u);
}
