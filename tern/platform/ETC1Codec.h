#pragma once
// ETC1 texture data (8-byte blocks of 4 x 4 pixels, as GL_OES_compressed_ETC1_RGB8_texture defines
// them) and the 16-byte PKM header in front of it, decoded in software: no GL driver here samples
// ETC1. Plain functions without state; any thread.
#include <cstdint>

namespace tern {

constexpr uint32_t ETC1_PKM_HEADER_SIZE = 16;
constexpr uint32_t ETC1_ENCODED_BLOCK_SIZE = 8;

// The header's tests and sizes; each reads the first 16 bytes, which the caller must have.
// Valid: "PKM 10", format 0 (ETC1 RGB, one level), and encoded sizes that round the width and height
// up to a multiple of 4.
bool etc1_pkm_is_valid(const uint8_t* header);
uint32_t etc1_pkm_get_width(const uint8_t* header);
uint32_t etc1_pkm_get_height(const uint8_t* header);

// Bytes of the blocks that cover width x height pixels (each side rounded up to 4).
uint64_t etc1_get_encoded_data_size(uint32_t width, uint32_t height);

// Decodes the blocks covering width x height pixels into rows of `stride` bytes, pixelSize 3 (R, G, B);
// only the width x height pixels are written. `in` must hold etc1_get_encoded_data_size bytes.
// 0 on success; -1 for another pixel size or a stride narrower than a row.
int etc1_decode_image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, uint32_t pixelSize,
                      uint32_t stride);

}  // namespace tern
