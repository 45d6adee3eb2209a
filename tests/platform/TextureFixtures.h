#pragma once
// Compressed-texture containers and blocks made on the fly for the image tests and the fuzz seed
// generator (tools/generate/make-image-corpus). Each container writes the header fields a reader looks at,
// zeros elsewhere, then the level data as given.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageFixtures.h"

namespace tern::test {

// PVR version 2: flags hold the format code in bits 0-7 (and e.g. 0x10000, flipped); the data
// length field is dataLength, or the size of levels when it is negative.
Bytes pvr2File(int width, int height, uint32_t flags, const Bytes& levels, int64_t dataLength = -1);
// PVR version 3: the 64-bit format code, a mipmap count, flags (0x02: premultiplied) and metadata
// bytes between the header and the levels.
Bytes pvr3File(int width, int height, uint64_t format, uint32_t mipmaps, const Bytes& levels, uint32_t flags = 0,
               const Bytes& metadata = {});
// PKM: "PKM 10", format 0, the encoded sizes rounded up to 4, then the ETC1 blocks.
Bytes pkmFile(int width, int height, const Bytes& blocks);
// DDS: the four-character code ("DXT1", ...) and the mipmap count, then the levels' blocks.
Bytes ddsFile(int width, int height, const std::string& fourCC, uint32_t mipmaps, const Bytes& levels);
// KTX: the GL internal format, the key-value bytes, then each level after a 4-byte size field. The
// mipmap count field is `mipmaps`, or the number of levels when negative.
Bytes ktxFile(int width, int height, uint32_t internalFormat, const std::vector<Bytes>& levels,
              const Bytes& keyValues = {}, int64_t mipmaps = -1);

// Rows of pixel indices, [y][x]: for ETC1 0 +small, 1 +large, 2 -small, 3 -large modifier; for DXT and
// ATC the palette entry.
using BlockIndices = std::array<std::array<int, 4>, 4>;
BlockIndices uniformIndices(int index);

// ETC1, individual mode: two base colours of 4 bits per channel (left and right halves, or top and
// bottom when flipped), each half's table codeword.
Bytes etc1IndividualBlock(std::array<int, 3> first, std::array<int, 3> second, int table1, int table2, bool flip,
                          const BlockIndices& indices);
// ETC1, differential mode: a base colour of 5 bits per channel and a signed 3-bit delta per channel.
Bytes etc1DifferentialBlock(std::array<int, 3> base, std::array<int, 3> delta, int table1, int table2, bool flip,
                            const BlockIndices& indices);

// PVRTC: the modulation word, then the colour word of colour A (bits 1-15 of a, bit 0 ignored), colour B
// (16 bits) and the mode bit.
Bytes pvrtcBlock(uint32_t modulation, uint16_t colourA, uint16_t colourB, bool mode);
// Opaque colours: A with 5, 5 and 4 bits, B with 5 bits per channel.
uint16_t pvrtcOpaqueA(int r, int g, int b);
uint16_t pvrtcOpaqueB(int r, int g, int b);
// Translucent colours: 3 bits of alpha, then A with 4, 4 and 3 bits, B with 4 bits per channel.
uint16_t pvrtcTranslucentA(int a, int r, int g, int b);
uint16_t pvrtcTranslucentB(int a, int r, int g, int b);

// DXT and ATC: an 8-byte colour block with two RGB565 endpoints and its indices.
Bytes colourBlock565(uint16_t c0, uint16_t c1, const BlockIndices& indices);

Bytes repeat(const Bytes& bytes, int times);

}  // namespace tern::test
