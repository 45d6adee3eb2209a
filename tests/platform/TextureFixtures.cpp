/*
 * Assembles compressed-texture files and single texture blocks in memory. The container functions
 * fill a zeroed header at fixed offsets and append the level data unchecked, so callers can also
 * build files whose fields contradict their content. The block functions mask each value to its
 * bit width, pack the words and return 8 bytes, which can be repeated and passed on as level data.
 * Byte order is the main trap: the ETC1 words and the PKM sizes are big-endian, the other
 * multi-byte fields little-endian.
 */
#include "TextureFixtures.h"

#include <cstring>

namespace tern::test {

namespace {

// Lowest byte first, whatever the host's byte order: 0x04030201 is written as 01 02 03 04. The
// four bytes must already exist in the vector, as nothing is resized or checked.
void put32(Bytes& out, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[offset + i] = uint8_t(v >> (8 * i));
}
void put64(Bytes& out, size_t offset, uint64_t v) {
    put32(out, offset, uint32_t(v));
    put32(out, offset + 4, uint32_t(v >> 32));
}
void putBE16(Bytes& out, size_t offset, int v) {
    out[offset] = uint8_t(v >> 8);
    out[offset + 1] = uint8_t(v);
}
Bytes bigEndian32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// The two bits of an index end up 16 bits apart: the high bit in the upper half-word, the low bit
// in the lower one. Index 3 at x = 1, y = 2 is pixel 6 and gives 0x00400040.
uint32_t pixelIndexBits(const BlockIndices& indices) {
    // ETC1 numbers the pixels down the columns: pixel (x, y) is bit 4x + y of each half-word.
    uint32_t msb = 0, lsb = 0;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            const int value = indices[size_t(y)][size_t(x)];
            msb |= uint32_t((value >> 1) & 1) << (4 * x + y);
            lsb |= uint32_t(value & 1) << (4 * x + y);
        }
    }
    return (msb << 16) | lsb;
}

// The colours must leave the low byte clear, since the table numbers and the two mode bits are
// OR-ed into it. Tables 3 and 5 with both bits set give 0x60 | 0x14 | 2 | 1 = 0x77.
Bytes etc1Block(uint32_t colours, int table1, int table2, bool differential, bool flip, const BlockIndices& indices) {
    const uint32_t high =
        colours | uint32_t(table1 & 7) << 5 | uint32_t(table2 & 7) << 2 | (differential ? 2u : 0u) | (flip ? 1u : 0u);
    return concat(bigEndian32(high), bigEndian32(pixelIndexBits(indices)));
}

}  // namespace

Bytes pvr2File(int width, int height, uint32_t flags, const Bytes& levels, int64_t dataLength) {
    Bytes header(52, 0);
    put32(header, 0, 52);
    put32(header, 4, uint32_t(height));
    put32(header, 8, uint32_t(width));
    put32(header, 16, flags);
    // The length is chosen in 64 bits, so a negative value can mean "measure it" while the whole
    // 32-bit range, up to 0xFFFFFFFF, remains available as a false claim.
    put32(header, 20, uint32_t(dataLength < 0 ? int64_t(levels.size()) : dataLength));
    std::memcpy(header.data() + 44, "PVR!", 4);
    return concat(header, levels);
}

Bytes pvr3File(int width, int height, uint64_t format, uint32_t mipmaps, const Bytes& levels, uint32_t flags,
               const Bytes& metadata) {
    Bytes header(52, 0);
    std::memcpy(header.data(), "PVR\x03", 4);
    put32(header, 4, flags);
    put64(header, 8, format);
    put32(header, 24, uint32_t(height));
    put32(header, 28, uint32_t(width));
    // Depth, surface count and face count: one flat texture.
    put32(header, 32, 1);
    put32(header, 36, 1);
    put32(header, 40, 1);
    put32(header, 44, mipmaps);
    // A reader finds the first level by skipping this many bytes after the header, so the field
    // has to match the metadata appended below.
    put32(header, 48, uint32_t(metadata.size()));
    return concat(concat(header, metadata), levels);
}

Bytes pkmFile(int width, int height, const Bytes& blocks) {
    Bytes header(16, 0);
    std::memcpy(header.data(), "PKM 10", 6);
    // Rounded up to whole 4x4 blocks: a width of 5 gives (5 + 3) / 4 * 4 = 8, and 4 stays 4. The
    // real sizes follow in the next two fields.
    putBE16(header, 8, (width + 3) / 4 * 4);
    putBE16(header, 10, (height + 3) / 4 * 4);
    putBE16(header, 12, width);
    putBE16(header, 14, height);
    return concat(header, blocks);
}

Bytes ddsFile(int width, int height, const std::string& fourCC, uint32_t mipmaps, const Bytes& levels) {
    Bytes header(128, 0);
    std::memcpy(header.data(), "DDS ", 4);
    put32(header, 4, 124);
    put32(header, 12, uint32_t(height));
    put32(header, 16, uint32_t(width));
    put32(header, 28, mipmaps);
    put32(header, 76, 32);
    put32(header, 80, 4);  // the four-character code is valid
    // Copies four bytes whatever the string's length, so the code must have four characters.
    std::memcpy(header.data() + 84, fourCC.data(), 4);
    return concat(header, levels);
}

Bytes ktxFile(int width, int height, uint32_t internalFormat, const std::vector<Bytes>& levels, const Bytes& keyValues,
              int64_t mipmaps) {
    Bytes header(64, 0);
    const unsigned char identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::memcpy(header.data(), identifier, 12);
    // The KTX byte-order mark. Written lowest byte first, it tells a reader that the other fields
    // are little-endian too.
    put32(header, 12, 0x04030201);
    put32(header, 28, internalFormat);
    put32(header, 36, uint32_t(width));
    put32(header, 40, uint32_t(height));
    put32(header, 52, 1);
    put32(header, 56, uint32_t(mipmaps < 0 ? int64_t(levels.size()) : mipmaps));
    put32(header, 60, uint32_t(keyValues.size()));
    Bytes out = concat(header, keyValues);
    for (const Bytes& level : levels) {
        Bytes size(4, 0);
        put32(size, 0, uint32_t(level.size()));
        // No padding is added: the next size field starts right after the level's last byte. Two
        // levels of 8 bytes take 4 + 8 + 4 + 8 = 24 bytes.
        out = concat(concat(out, size), level);
    }
    return out;
}

BlockIndices uniformIndices(int index) {
    BlockIndices indices;
    for (auto& row : indices) row.fill(index);
    return indices;
}

Bytes etc1IndividualBlock(std::array<int, 3> first, std::array<int, 3> second, int table1, int table2, bool flip,
                          const BlockIndices& indices) {
    uint32_t colours = 0;
    for (int c = 0; c < 3; ++c) {
        // Each channel takes one byte, the first colour in its upper four bits and the second in
        // its lower four: {1, 2, 3} and {4, 5, 6} give 0x14253600.
        colours |= uint32_t(first[size_t(c)] & 15) << (28 - 8 * c);
        colours |= uint32_t(second[size_t(c)] & 15) << (24 - 8 * c);
    }
    return etc1Block(colours, table1, table2, false, flip, indices);
}

Bytes etc1DifferentialBlock(std::array<int, 3> base, std::array<int, 3> delta, int table1, int table2, bool flip,
                            const BlockIndices& indices) {
    uint32_t colours = 0;
    for (int c = 0; c < 3; ++c) {
        colours |= uint32_t(base[size_t(c)] & 31) << (27 - 8 * c);
        // The mask keeps a negative delta in three-bit two's complement, so -1 is stored as 7. The
        // sum of base and delta is not checked here.
        colours |= uint32_t(delta[size_t(c)] & 7) << (24 - 8 * c);
    }
    return etc1Block(colours, table1, table2, true, flip, indices);
}

Bytes pvrtcBlock(uint32_t modulation, uint16_t colourA, uint16_t colourB, bool mode) {
    // Bit 0 of colour A is cleared because the mode bit takes its place: A 0xFFFF and B 0x8000
    // without the mode give 0x8000FFFE.
    const uint32_t colours = (uint32_t(colourB) << 16) | (colourA & 0xFFFEu) | (mode ? 1u : 0u);
    Bytes out(8, 0);
    put32(out, 0, modulation);
    put32(out, 4, colours);
    return out;
}

// The top bit marks a colour as opaque. A's blue has one bit less and is shifted past bit 0, which
// belongs to the mode: (31, 0, 15) gives 0xFC1E.
uint16_t pvrtcOpaqueA(int r, int g, int b) { return uint16_t(0x8000 | (r & 31) << 10 | (g & 31) << 5 | (b & 15) << 1); }
uint16_t pvrtcOpaqueB(int r, int g, int b) { return uint16_t(0x8000 | (r & 31) << 10 | (g & 31) << 5 | (b & 31)); }
// Here the top bit stays clear, which marks the colour as translucent, and alpha takes the three
// bits below it: (7, 15, 0, 7) gives 0x7F0E.
uint16_t pvrtcTranslucentA(int a, int r, int g, int b) {
    return uint16_t((a & 7) << 12 | (r & 15) << 8 | (g & 15) << 4 | (b & 7) << 1);
}
uint16_t pvrtcTranslucentB(int a, int r, int g, int b) {
    return uint16_t((a & 7) << 12 | (r & 15) << 8 | (g & 15) << 4 | (b & 15));
}

Bytes colourBlock565(uint16_t c0, uint16_t c1, const BlockIndices& indices) {
    // Indices run along the rows, two bits each, unlike the columns of ETC1: x = 1, y = 2 is entry
    // 9 and starts at bit 18.
    uint32_t bits = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bits |= uint32_t(indices[size_t(y)][size_t(x)] & 3) << (2 * (4 * y + x));
    Bytes out(8, 0);
    // The endpoints keep the order they are given in. For DXT1 that order matters: c0 > c1 selects
    // four colours, otherwise the fourth entry is transparent.
    out[0] = uint8_t(c0), out[1] = uint8_t(c0 >> 8), out[2] = uint8_t(c1), out[3] = uint8_t(c1 >> 8);
    put32(out, 4, bits);
    return out;
}

Bytes repeat(const Bytes& bytes, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace tern::test
