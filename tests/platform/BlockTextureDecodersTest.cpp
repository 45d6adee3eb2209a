/*
 * Checks the S3TC and ATC decoders, which turn 4 x 4 blocks into RGBA bytes, against small blocks
 * built by hand. The helpers pack endpoints and per-pixel codes into bytes, and the tests compare
 * decoded pixels with worked palettes. Output buffers start at zero, so pixels the decoder must
 * leave alone can be recognised.
 */
#include "tern/platform/BlockTextureDecoders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tern;

namespace {

using Bytes = std::vector<uint8_t>;

// An 8-byte colour block: c0, c1 little-endian, then the index word.
Bytes colourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
    return {uint8_t(c0),           uint8_t(c0 >> 8),       uint8_t(c1),           uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pixels 0-3 of a 4 x 4 block take palette entries 0, 1, 2, 3; the rest entry 0.
constexpr uint32_t kFirstRowShowsPalette = 0b11100100;

// The first four pixels of a decoded 4 x 4 level, as bytes.
Bytes firstRow(const Bytes& encoded, bool atc, int flag) {
    // The buffer holds 16 pixels of 4 bytes. Only the top row, 16 bytes, is returned, which is
    // enough to show all four palette entries with kFirstRowShowsPalette.
    Bytes out(4 * 4 * 4, 0);
    if (atc) {
        atitc_decode(encoded.data(), out.data(), 4, 4, ATITCDecodeFlag(flag));
    } else {
        s3tc_decode(encoded.data(), out.data(), 4, 4, S3TCDecodeFlag(flag));
    }
    return Bytes(out.begin(), out.begin() + 16);
}

// The endpoints fill the low 16 bits and sixteen 3-bit codes follow, so pixel k's code starts at
// bit 16 + 3k, for example bit 19 for pixel 1. The word is written out lowest byte first.
Bytes alphaBlock5(uint8_t a0, uint8_t a1, const uint8_t codes[16]) {
    uint64_t word = a0 | (uint64_t(a1) << 8);
    for (int k = 0; k < 16; ++k) word |= uint64_t(codes[k] & 7) << (16 + 3 * k);
    Bytes out(8);
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(word >> (8 * i));
    return out;
}

}  // namespace

TEST(BlockTextureDecoders, ColourPalettes) {
    struct Case {
        const char* name;
        bool atc;
        uint16_t c0, c1;
        Bytes palette;
    };
    // In DXT1, c0 > c1 gives four colours; otherwise entry 2 is the average, (0xF8 + 0) / 2 =
    // 0x7C, and entry 3 is transparent. ATC chooses by bit 15 of c0 and orders its entries
    // differently, with c1 last. The expected thirds are 162 and 81 (0xA2, 0x51), slightly under
    // the exact 165.3 and 82.7 of 248, so a decoder that divides exactly would fail here.
    const Case cases[] = {
        {"dxt1 four colours",
         false,
         0xF800,
         0x001F,
         {0xF8, 0, 0, 0xFF, 0, 0, 0xF8, 0xFF, 0xA2, 0, 0x51, 0xFF, 0x51, 0, 0xA2, 0xFF}},
        {"dxt1 three colours and transparent",
         false,
         0x001F,
         0xF800,
         {0, 0, 0xF8, 0xFF, 0xF8, 0, 0, 0xFF, 0x7C, 0, 0x7C, 0xFF, 0, 0, 0, 0}},
        {"dxt1 white keeps zero low bits",
         false,
         0xFFFF,
         0xFFFF,
         {0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0, 0, 0, 0}},
        {"atc bit 15 clear",
         true,
         0x7FFF,
         0x0000,
         {0xF8, 0xFF, 0xF8, 0xFF, 0xA2, 0xA7, 0xA2, 0xFF, 0x51, 0x53, 0x51, 0xFF, 0, 0, 0, 0xFF}},
        {"atc bit 15 set",
         true,
         0xFFFF,
         0xFFFF,
         {0, 0, 0, 0, 0xBA, 0xBF, 0xBA, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstRow(colourBlock(c.c0, c.c1, kFirstRowShowsPalette), c.atc, 1), c.palette) << c.name;
    }
}

TEST(BlockTextureDecoders, Dxt5AlphaPalettes) {
    // Pixels 0 to 7 take one code each; the eight entries not listed are zero.
    const uint8_t codes[16] = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        uint8_t a0, a1;
        uint8_t expected[8];
    };
    // With a0 > a1 six values lie between the ends in sevenths: code 2 is 6 * 255 / 7 = 218. With
    // 0 and 255 there are four steps in fifths, so code 2 is 255 / 5 = 51, and codes 6 and 7 are
    // the fixed values 0 and 255.
    const Case cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {90, 90, {90, 90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        // Colour entry 0 everywhere, so byte 3 of each pixel is the alpha alone.
        const Bytes encoded = concat(alphaBlock5(c.a0, c.a1, codes), colourBlock(0, 0, 0));
        Bytes out(64, 0);
        s3tc_decode(encoded.data(), out.data(), 4, 4, S3TCDecodeFlag::DXT5);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(out[k * 4 + 3], c.expected[k]) << int(c.a0) << "/" << int(c.a1) << " code " << k;
    }
}

TEST(BlockTextureDecoders, Dxt3ExplicitAlphaRepeatsTheNibble) {
    // Pixel 0 alpha 0xF, pixel 1 alpha 0x8.
    const Bytes encoded = concat({0x8F, 0, 0, 0, 0, 0, 0, 0}, colourBlock(0xF800, 0, 0));
    // The low nibble belongs to the earlier pixel, so 0x8F gives pixel 0 the F and pixel 1 the 8.
    // Repeating a nibble makes 0x8 into 0x88 and 0xF into 0xFF.
    Bytes out(64, 0);
    s3tc_decode(encoded.data(), out.data(), 4, 4, S3TCDecodeFlag::DXT3);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0xF8, 0, 0, 0xFF, 0xF8, 0, 0, 0x88}));
    EXPECT_EQ(out[11], 0);  // alpha 0 for the rest: no opaque colour alpha with flag 3
}

TEST(BlockTextureDecoders, OnlyWholeBlocksAreDecoded) {
    const Bytes block = colourBlock(0xFFFF, 0xFFFF, 0);
    struct Case {
        int width, height;
    };
    // Block counts are rounded down in each direction, so 3 x 8 holds no block even though it is
    // two blocks high.
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{3, 8}}) {
        Bytes out(size_t(c.width) * c.height * 4, 0);
        s3tc_decode(block.data(), out.data(), c.width, c.height, S3TCDecodeFlag::DXT1);
        EXPECT_EQ(out, Bytes(out.size(), 0)) << c.width << "x" << c.height;
    }
    // 6 x 4: one block in columns 0-3, columns 4 and 5 stay zero.
    Bytes opaque(6 * 4 * 4, 0);
    // Rows in the output are as wide as the image, 6 pixels or 24 bytes, not as wide as the
    // decoded blocks.
    s3tc_decode(block.data(), opaque.data(), 6, 4, S3TCDecodeFlag::DXT1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(opaque[(y * 6 + x) * 4 + 3], x < 4 ? 0xFF : 0) << x << "," << y;
}

TEST(BlockTextureDecoders, BlocksFillTheirOwnPixels) {
    // 8 x 4: a red block, then a blue one.
    const Bytes encoded = concat(colourBlock(0xF800, 0xF800, 0), colourBlock(0x001F, 0x001F, 0));
    Bytes out(8 * 4 * 4, 0);
    s3tc_decode(encoded.data(), out.data(), 8, 4, S3TCDecodeFlag::DXT1);
    // Row 3, pixels 3 and 4: the last pixel of the red block and its neighbour in the blue one,
    // which would expose a wrong row or column offset.
    EXPECT_EQ(Bytes(out.begin() + (3 * 8 + 3) * 4, out.begin() + (3 * 8 + 5) * 4),
              (Bytes{0xF8, 0, 0, 0xFF, 0, 0, 0xF8, 0xFF}));
    // Two blocks take 8 bytes each with flag 1 and 16 each with flag 5; a width of 3 holds no
    // whole block and counts as 0.
    EXPECT_EQ(blockTextureEncodedSize(8, 4, 1), encoded.size());
    EXPECT_EQ(blockTextureEncodedSize(8, 4, 5), 32u);
    EXPECT_EQ(blockTextureEncodedSize(3, 4, 1), 0u);
}

TEST(BlockTextureDecoders, UnknownFlagReadsAndWritesNothing) {
    Bytes out(64, 0);
    // The null source would crash a decoder that read any data before rejecting the flag.
    s3tc_decode(nullptr, out.data(), 4, 4, S3TCDecodeFlag(2));
    atitc_decode(nullptr, out.data(), 4, 4, ATITCDecodeFlag(4));
    EXPECT_EQ(out, Bytes(64, 0));
    EXPECT_EQ(blockTextureEncodedSize(4, 4, 2), 0u);
}
