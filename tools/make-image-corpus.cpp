// Writes the seed corpus of fuzz/image_data: tiny valid images of every decoded container, wrapped
// ones and truncated ones. Run it from the build folder and commit what it writes:
//   build/tools/tern-make-image-corpus fuzz/corpus/image_data
#include "ImageFixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace tern::test;

namespace {

// Replaces a file of the same name. The one check at the end also catches a failed open, because a
// stream that could not open stays in its failed state.
void write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
}

// `keep` may be at most the size of `bytes`; a larger value would run past its end.
Bytes cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + keep); }

} // namespace

// FOLDER must already exist, since std::ofstream creates files but no folders.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int w = 4, h = 4;

    // The numbers after the size are PNG's colour type and bit depth. The result is kept because
    // the wrapped and truncated seeds below are made from the same bytes.
    const Bytes pngRgba = encodePng(w, h, 6, 8, patternPixels(w, h, 4));
    write(dir, "png_rgba", pngRgba);
    write(dir, "png_rgb_interlaced", encodePng(w, h, 2, 8, patternPixels(w, h, 3), {}, {}, true));
    write(dir, "png_gray_1bit", encodePng(w, h, 0, 1, {0xA0, 0x50, 0xA0, 0x50}));
    // Two 16-bit samples take four bytes a pixel, hence a four-channel pattern for a two-channel
    // image.
    write(dir, "png_gray_alpha_16bit", encodePng(2, 2, 4, 16, patternPixels(2, 2, 4)));
    // Four 2-bit indices fill one byte, so each byte is a row. The palette has four colours but
    // only three alpha values; PNG treats an entry without one as opaque.
    write(dir, "png_palette_trns", encodePng(w, h, 3, 2, {0x1B, 0xE4, 0x1B, 0xE4}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255},
                                             {255, 128, 0}));
    write(dir, "png_ccz", cczWrap(pngRgba));
    write(dir, "png_gzip", gzipWrap(pngRgba));
    write(dir, "png_truncated", cut(pngRgba, pngRgba.size() / 2));

    const Bytes jpeg = encodeJpeg(8, 8, 3, patternPixels(8, 8, 3), 50);
    write(dir, "jpeg_rgb", jpeg);
    write(dir, "jpeg_gray", encodeJpeg(8, 8, 1, patternPixels(8, 8, 1), 50));
    write(dir, "jpeg_truncated", cut(jpeg, jpeg.size() / 2));

    const Bytes tiff = encodeTiff(w, h, 3, patternPixels(w, h, 3));
    write(dir, "tiff_rgb", tiff);
    write(dir, "tiff_rgba_deflate", encodeTiff(w, h, 4, patternPixels(w, h, 4), 2, true));
    write(dir, "tiff_gray", encodeTiff(w, h, 1, patternPixels(w, h, 1)));
    write(dir, "tiff_truncated", cut(tiff, tiff.size() - 20));

    const Bytes webp = encodeWebp(w, h, 4, patternPixels(w, h, 4));
    write(dir, "webp_rgba", webp);
    write(dir, "webp_rgb", encodeWebp(w, h, 3, patternPixels(w, h, 3)));
    write(dir, "webp_truncated", cut(webp, webp.size() - 6));

    write(dir, "tga_rgb24", concat(tgaHeader(2, 2, 2, 24), patternPixels(2, 2, 3)));
    write(dir, "tga_gray8_top_first", concat(tgaHeader(3, 2, 2, 8, true), {1, 2, 3, 4}));
    write(dir, "tga_rgb16", concat(tgaHeader(2, 2, 1, 16), {0x12, 0x34, 0x56, 0x78}));
    // 0x83 repeats one 4-byte pixel 3 + 1 times; 0x03 announces 3 + 1 literal pixels, the 16 bytes
    // from 5 to 20. Together they fill the 4 x 2 image.
    const Bytes rle = concat(tgaHeader(10, 4, 2, 32), {0x83, 1, 2, 3, 4, 0x03, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                       16, 17, 18, 19, 20});
    write(dir, "tga_rle32", rle);
    // The literal packet still announces 16 bytes but only 13 remain, so the data ends inside the
    // last pixel.
    write(dir, "tga_rle_truncated", cut(rle, rle.size() - 3));
    return 0;
}
