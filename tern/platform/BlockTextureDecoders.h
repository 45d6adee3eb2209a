#pragma once
// Software decoders of block-compressed texture levels, for GL drivers that cannot sample the
// format: DXT1/3/5 (the data of DDS files) and the three ATC variants (the data of KTX files).
//
// Each decodes one level into width x height 32-bit pixels, rows from the top, each pixel stored
// little-endian as 4 bytes (for DXT: R, G, B, A; for ATC: B, G, R, A). Only whole 4 x 4 blocks are
// decoded: the pixels of a partial block at the right or bottom edge keep what the output held, so
// callers pass a zero-filled buffer. The encoded data must hold (width / 4) x (height / 4) blocks of
// blockTextureBytesPerBlock bytes; use blockTextureEncodedSize to check it before decoding.
#include <cstddef>
#include <cstdint>

namespace tern {

enum class S3TCDecodeFlag {
    DXT1 = 1,
    DXT3 = 3,
    DXT5 = 5,
};

enum class ATITCDecodeFlag {
    ATC_RGB = 1,
    ATC_EXPLICIT_ALPHA = 3,
    ATC_INTERPOLATED_ALPHA = 5,
};

// Bytes of encoded data a level of this size reads with the flag (1, 3 or 5); 0 for another flag.
size_t blockTextureEncodedSize(int width, int height, int flag);

// Decoders; a flag other than 1, 3 and 5 reads and writes nothing. No state is kept.
void s3tc_decode(const uint8_t* encodeData, uint8_t* decodeData, int pixelsWidth, int pixelsHeight,
                 S3TCDecodeFlag decodeFlag);
void atitc_decode(const uint8_t* encodeData, uint8_t* decodeData, int pixelsWidth, int pixelsHeight,
                  ATITCDecodeFlag decodeFlag);

}  // namespace tern
