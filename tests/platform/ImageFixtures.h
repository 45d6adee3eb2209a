#pragma once
// Small images made on the fly for the image tests, the fuzz seed generator and the benchmark:
// each encoder writes through the same Debian library the decoder reads with.
#include <cstdint>
#include <string>
#include <vector>

namespace tern::test {

using Bytes = std::vector<unsigned char>;

// A PNG of the given colour type (0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA) and bit depth.
// rows: height rows of packed samples as PNG stores them (16-bit samples big-endian). palette: RGB
// triples; trns: the tRNS chunk's bytes (alpha per palette entry, or a 16-bit gray/RGB key).
Bytes encodePng(int width, int height, int colorType, int bitDepth, const Bytes& rows, const Bytes& palette = {},
                const Bytes& trns = {}, bool interlaced = false);
// A baseline JPEG of 1 (gray), 3 (RGB) or 4 (CMYK as stored: an Adobe file stores 255 - ink) components.
// CMYK is written with the Adobe marker and as YCCK when asked, else plain CMYK without the marker.
enum class CmykForm { Plain, Adobe, AdobeYcck };
Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 95,
                 CmykForm cmyk = CmykForm::Adobe);
// A grey baseline JPEG whose frame header declares width x height but which ends right after its
// scan header: no scan data at all (a decompression bomb when the size is large).
Bytes jpegWithoutScanData(int width, int height);
// A TIFF of 1 (gray), 2 (gray and unassociated alpha), 3 (RGB) or 4 (RGBA, unassociated alpha) 8-bit
// samples, stored rows first; rowsPerStrip 0 = all; orientation 1 to 8 as the tag says. The first
// strip starts at byte 8; the directory follows the strips.
Bytes encodeTiff(int width, int height, int samples, const Bytes& pixels, int rowsPerStrip = 0, bool deflate = false,
                 int orientation = 1);
// A lossless WebP from RGB (3) or RGBA (4) pixels.
Bytes encodeWebp(int width, int height, int channels, const Bytes& pixels);
// An 18-byte TGA header (ID length 0, no colour map).
Bytes tgaHeader(int type, int width, int height, int depth, bool topFirst = false);

// Wrappers the image loader unwraps.
Bytes gzipWrap(const Bytes& data);
Bytes cczWrap(const Bytes& data, int version = 2);

// Pixels with every byte different enough to catch swapped channels: byte i of pixel p.
Bytes patternPixels(int width, int height, int channels);

Bytes concat(Bytes a, const Bytes& b);

}  // namespace tern::test
