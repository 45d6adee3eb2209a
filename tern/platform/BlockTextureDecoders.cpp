/*
 * Turns DXT and ATC texture levels into 32-bit pixels. Both public decoders run the same loop,
 * decodeBlocks, and differ only in the palette function they hand it. For each 4 x 4 block the
 * loop reads the alpha word if the flag has one, builds four colours from two endpoints, then
 * picks a colour per pixel and adds its alpha. Buffer lengths are not known here, so a caller has
 * to check them first.
 */
#include "tern/platform/BlockTextureDecoders.h"

namespace tern {

namespace {

// Colours are built on packed words: red and blue together in bytes 0 and 2 of one word, green in
// byte 1 of another, so one multiply interpolates two channels; x * 21 >> 6 stands for x / 3.
struct Endpoints {
    uint32_t rb0, rb1, g0, g1;
};

// Two parts A to one part B. The largest red or blue product, 3 * 0xF8 * 21 = 15624, fits in 16
// bits, so byte 0 never carries into byte 2.
inline uint32_t third(uint32_t rbA, uint32_t rbB, uint32_t gA, uint32_t gB, uint32_t alpha) {
    return ((((2 * rbA + rbB) * 21) >> 6) & 0x00FF00FF) + ((((2 * gA + gB) * 21) >> 6) & 0xFF00) + alpha;
}

// Copies green's top two bits into its two lowest, so full green 0xFC00 becomes 0xFF00. Red and
// blue stay at 0xF8 at most.
inline uint32_t widenGreen(uint32_t g) { return g + ((g >> 6) & 0x0300); }

inline uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t read64(const uint8_t* p) { return uint64_t(read32(p)) | (uint64_t(read32(p + 4)) << 32); }

inline void write32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void dxtPalette(uint16_t c0, uint16_t c1, int flag, uint32_t alpha, uint32_t palette[4]) {
    const uint32_t rb0 = ((uint32_t(c0) << 19) | (uint32_t(c0) >> 8)) & 0x00F800F8;
    const uint32_t rb1 = ((uint32_t(c1) << 19) | (uint32_t(c1) >> 8)) & 0x00F800F8;
    const uint32_t g0 = widenGreen((uint32_t(c0) << 5) & 0xFC00);
    const uint32_t g1 = widenGreen((uint32_t(c1) << 5) & 0xFC00);
    palette[0] = rb0 + g0 + alpha;
    palette[1] = rb1 + g1 + alpha;
    // With flag 1 the order of the endpoints is a switch: c0 above c1 gives four colours,
    // otherwise index 2 is the midpoint and index 3 transparent black. Flags 3 and 5 carry alpha
    // separately and use four colours in either order.
    if (c0 > c1 || flag == 3 || flag == 5) {
        palette[2] = third(rb0, rb1, g0, g1, alpha);
        palette[3] = third(rb1, rb0, g1, g0, alpha);
    } else {
        palette[2] = (((rb0 + rb1) >> 1) & 0x00FF00FF) + (((g0 + g1) >> 1) & 0xFF00) + alpha;
        palette[3] = 0;
    }
}

void atcPalette(uint16_t c0, uint16_t c1, int /*flag*/, uint32_t alpha, uint32_t palette[4]) {
    // Bit 15 of c0 is the mode switch tested below, so its red sits one bit lower than in c1 and
    // shifts by 9, not 8. Blue lands in byte 0, the reverse of dxtPalette.
    const uint32_t rb0 = ((uint32_t(c0) << 3) | (uint32_t(c0) << 9)) & 0x00F800F8;
    const uint32_t rb1 = ((uint32_t(c1) << 3) | (uint32_t(c1) << 8)) & 0x00F800F8;
    const uint32_t g0 = widenGreen((uint32_t(c0) << 6) & 0xFC00);
    const uint32_t g1 = widenGreen((uint32_t(c1) << 5) & 0xFC00);
    const uint32_t e0 = rb0 + g0 + alpha;
    const uint32_t e1 = rb1 + g1 + alpha;
    if ((c0 & 0x8000) == 0) {
        palette[0] = e0;
        palette[1] = third(rb0, rb1, g0, g1, alpha);
        palette[2] = third(rb1, rb0, g1, g0, alpha);
        palette[3] = e1;
    } else {
        palette[0] = 0;
        palette[1] = ((rb0 - (rb1 >> 2)) & 0x00FF00FF) + ((g0 - (g1 >> 2)) & 0xFF00) + alpha;
        palette[2] = e0;
        palette[3] = e1;
    }
}

// The interpolated alpha palette of flag 5 (DXT5 and ATC interpolated alpha).
void alphaPalette(uint32_t a0, uint32_t a1, uint32_t palette[8]) {
    palette[0] = a0;
    palette[1] = a1;
    if (a0 >= a1) {
        // Six steps from a0 towards a1: 210 and 0 give 180, 150, 120, 90, 60 and 30.
        for (uint32_t i = 1; i <= 6; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Four steps, which leaves two entries for fixed 0 and 255: 0 and 100 give 20, 40, 60 and
        // 80.
        for (uint32_t i = 1; i <= 4; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

using PaletteBuilder = void (*)(uint16_t, uint16_t, int, uint32_t, uint32_t[4]);

void decodeBlocks(const uint8_t* in, uint8_t* out, int width, int height, int flag, PaletteBuilder buildPalette) {
    if (flag != 1 && flag != 3 && flag != 5) return;
    // Flags 3 and 5 leave the palette's top byte 0, so the alpha added per pixel below cannot
    // overflow it.
    const uint32_t colourAlpha = flag == 1 ? 0xFF000000u : 0u;
    const int blocksWide = width / 4, blocksHigh = height / 4;
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            uint64_t alphaWord = 0;
            if (flag != 1) {
                alphaWord = read64(in);
                in += 8;
            }
            uint32_t palette[4];
            buildPalette(read16(in), read16(in + 2), flag, colourAlpha, palette);
            const uint32_t indices = read32(in + 4);
            in += 8;

            uint32_t alphas[8] = {};
            if (flag == 5) alphaPalette(uint32_t(alphaWord & 0xFF), uint32_t((alphaWord >> 8) & 0xFF), alphas);

            for (int k = 0; k < 16; ++k) {
                uint32_t pixel = palette[(indices >> (2 * k)) & 3];
                if (flag == 5) {
                    pixel += alphas[(alphaWord >> (16 + 3 * k)) & 7] << 24;
                } else {
                    // Times 0x11 repeats the nibble, so 0x8 becomes 0x88. With flag 1 alphaWord is
                    // 0 and this adds nothing.
                    pixel += uint32_t((alphaWord >> (4 * k)) & 0xF) * 0x11 << 24;
                }
                const int x = bx * 4 + (k % 4), y = by * 4 + (k / 4);
                // Rows are a full width apart: at width 10, columns 0 to 7 are written and 8 and 9
                // are skipped.
                write32(out + (size_t(y) * size_t(width) + size_t(x)) * 4, pixel);
            }
        }
    }
}

}  // namespace

size_t blockTextureEncodedSize(int width, int height, int flag) {
    if ((flag != 1 && flag != 3 && flag != 5) || width < 4 || height < 4) return 0;
    // Partial blocks are not counted: 10 x 4 with flag 3 is 2 blocks, 32 bytes.
    return size_t(width / 4) * size_t(height / 4) * (flag == 1 ? 8 : 16);
}

void s3tc_decode(const uint8_t* encodeData, uint8_t* decodeData, int pixelsWidth, int pixelsHeight,
                 S3TCDecodeFlag decodeFlag) {
    decodeBlocks(encodeData, decodeData, pixelsWidth, pixelsHeight, int(decodeFlag), dxtPalette);
}

void atitc_decode(const uint8_t* encodeData, uint8_t* decodeData, int pixelsWidth, int pixelsHeight,
                  ATITCDecodeFlag decodeFlag) {
    decodeBlocks(encodeData, decodeData, pixelsWidth, pixelsHeight, int(decodeFlag), atcPalette);
}

}  // namespace tern
