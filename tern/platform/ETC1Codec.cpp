#include "tern/platform/ETC1Codec.h"

#include <algorithm>
#include <cstring>

namespace tern {

namespace {

// The two magnitudes of each table codeword; a pixel index picks +small, +large, -small or -large.
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

inline uint32_t readBE16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t readBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline int expand4(uint32_t v) { return int((v << 4) | v); }
inline int expand5(uint32_t v) { return int((v << 3) | (v >> 2)); }

// One block into 16 pixels of R, G, B, indexed [y][x].
void decodeBlock(const uint8_t* block, uint8_t pixels[4][4][3]) {
    // The first word holds the base colours, the table codewords and the diff and flip bits; the
    // second the pixel indices, most significant bits in its upper half, pixel (x, y) at bit 4x + y.
    const uint32_t high = readBE32(block);
    const uint32_t low = readBE32(block + 4);
    const bool differential = (high & 2) != 0;
    const bool flipped = (high & 1) != 0;
    const uint32_t tables[2] = {(high >> 5) & 7, (high >> 2) & 7};

    int base[2][3];
    for (int c = 0; c < 3; ++c) {
        if (differential) {
            const uint32_t first = (high >> (27 - 8 * c)) & 31;
            int delta = int((high >> (24 - 8 * c)) & 7);
            if (delta >= 4) delta -= 8;
            // A sum outside 0..31 is not valid ETC1; keeping five bits makes it decode to something defined.
            base[0][c] = expand5(first);
            base[1][c] = expand5(uint32_t(int(first) + delta) & 31);
        } else {
            base[0][c] = expand4((high >> (28 - 8 * c)) & 15);
            base[1][c] = expand4((high >> (24 - 8 * c)) & 15);
        }
    }

    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            const int bit = 4 * x + y;
            const int half = flipped ? (y >= 2) : (x >= 2);
            int modifier = kModifiers[tables[half]][(low >> bit) & 1];
            if ((low >> (16 + bit)) & 1) modifier = -modifier;
            for (int c = 0; c < 3; ++c) pixels[y][x][c] = uint8_t(std::clamp(base[half][c] + modifier, 0, 255));
        }
    }
}

}  // namespace

bool etc1_pkm_is_valid(const uint8_t* header) {
    if (std::memcmp(header, "PKM 10", 6) != 0 || readBE16(header + 6) != 0) return false;
    const uint32_t encodedWidth = readBE16(header + 8), encodedHeight = readBE16(header + 10);
    const uint32_t width = readBE16(header + 12), height = readBE16(header + 14);
    return encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height && encodedHeight - height < 4;
}

uint32_t etc1_pkm_get_width(const uint8_t* header) { return readBE16(header + 12); }

uint32_t etc1_pkm_get_height(const uint8_t* header) { return readBE16(header + 14); }

uint64_t etc1_get_encoded_data_size(uint32_t width, uint32_t height) {
    return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * ETC1_ENCODED_BLOCK_SIZE;
}

int etc1_decode_image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, uint32_t pixelSize,
                      uint32_t stride) {
    if (pixelSize != 3 || uint64_t(stride) < uint64_t(width) * pixelSize) return -1;
    const uint32_t blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
    uint8_t pixels[4][4][3];
    for (uint32_t by = 0; by < blocksDown; ++by) {
        for (uint32_t bx = 0; bx < blocksAcross; ++bx) {
            decodeBlock(in, pixels);
            in += ETC1_ENCODED_BLOCK_SIZE;
            const uint32_t rows = std::min<uint32_t>(4, height - by * 4);
            const uint32_t columns = std::min<uint32_t>(4, width - bx * 4);
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* row = out + size_t(by * 4 + y) * stride + size_t(bx * 4) * pixelSize;
                std::memcpy(row, pixels[y], size_t(columns) * pixelSize);
            }
        }
    }
    return 0;
}

}  // namespace tern
